// A whole run with coalescence switched on: 0.2 GeV protons on carbon with
// PHYSICS COALESCE, ending normally with the energy balance of the summary
// closed up to the binding energy of the freed nucleons.
#include <gtest/gtest.h>

#include <string>

#include "support/balance.h"
#include "support/child.h"

namespace {

TEST(CoalescenceDeck, LowEnergyProtonsOnCarbon) {
  const std::string deck =
      std::string("TITLE\n0.2 GeV protons on carbon with coalescence\nGLOBAL\n") +
      "BEAM          -0.2" + std::string(52, ' ') + "PROTON\n" +
      "BEAMPOS         0.0       0.0     -10.0\n"
      "GEOBEGIN                                                              COMBNAME\n"
      "  0 0 A carbon cylinder in vacuum\nSPH blkbody 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 400.0\n"
      "RCC target 0.0 0.0 0.0 0.0 0.0 20.0 10.0\nEND\nblkhole 5 +blkbody -void\nvacuum 5 +void -target\n"
      "target 5 +target\nEND\nGEOEND\n" +
      "PHYSICS          1.0" + std::string(50, ' ') + "COALESCE\n" +
      "ASSIGNMA    BLCKHOLE   blkhole\nASSIGNMA      VACUUM    vacuum\nASSIGNMA      CARBON    target\n"
      "START         200.0\nSTOP\n";
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  const double missing = zqtest::balance_value(out, "GeV missing");
  EXPECT_GT(missing, -0.01 * 0.2);
  EXPECT_LT(missing, 0.08 * 0.2);
  const std::string err = zqtest::slurp(dir / "fort.15");
  EXPECT_EQ(err.find("conservation failure"), std::string::npos);
}

}  // namespace
