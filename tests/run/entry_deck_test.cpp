// A whole run whose nuclear interactions enter the nuclei through the
// projectile entry of the cascade: 0.2 GeV protons stopping in 20 cm of
// iron end normally with their energy accounted for but the binding of
// the freed nucleons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/balance.h"
#include "support/child.h"

namespace {

TEST(EntryDeck, ProtonsStoppingInIronBalance) {
  const std::string deck =
      "TITLE\n0.2 GeV protons on 20 cm of iron\nGLOBAL\n"
      "BEAM          -0.2                                                    PROTON\n"
      "BEAMPOS         0.0       0.0     -10.0\n"
      "GEOBEGIN                                                              COMBNAME\n"
      "  0 0 An iron cylinder in vacuum\nSPH blkbody 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 400.0\n"
      "RCC target 0.0 0.0 0.0 0.0 0.0 20.0 30.0\nEND\nblkhole 5 +blkbody -void\nvacuum 5 +void -target\n"
      "target 5 +target\nEND\nGEOEND\n"
      "ASSIGNMA    BLCKHOLE   blkhole\nASSIGNMA      VACUUM    vacuum\nASSIGNMA        IRON    target\n"
      "START        3000.0\nSTOP\n";
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0) << r.err;
  EXPECT_EQ(out.find("INTRANUCLEAR TRANSPORT: not available yet"), std::string::npos);
  // The binding energy of the nucleons the interactions free has no line of
  // its own in the balance and counts as missing (some 8 MeV each): 4.4 %
  // of the beam energy on average, spread by 0.5 % over runs of 300
  // primaries and by 0.15 % over runs of 3,000.
  const double missing = zqtest::balance_value(out, "GeV missing");
  EXPECT_GT(missing, -0.01 * 0.2) << missing;
  EXPECT_LT(missing, 0.05 * 0.2) << missing;
}

}  // namespace
