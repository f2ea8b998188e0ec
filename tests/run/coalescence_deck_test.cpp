// Whole runs with coalescence switched on. 0.2 GeV protons on carbon with
// PHYSICS COALESCE end normally with the energy balance of the summary
// closed up to the binding energy of the freed nucleons; 1 GeV protons on
// lead, with and without the card: the nucleons the cascade emits close
// together in phase space become deuterons, tritons and heavier clusters,
// so the card gives several times the deuterons and tritons of the
// evaporation alone, and takes the nucleons that form them.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "support/balance.h"
#include "support/child.h"

namespace {

std::string deck(const char* title, const char* ekin, const char* material, const char* length, bool coalesce,
                 const char* primaries) {
  return std::string("TITLE\n") + title + "\nGLOBAL\n" + "BEAM      " + std::string(10 - std::strlen(ekin), ' ') + ekin +
         std::string(50, ' ') + "PROTON\n" +
         "BEAMPOS         0.0       0.0     -10.0\n"
         "GEOBEGIN                                                              COMBNAME\n"
         "  0 0 A cylinder in vacuum\nSPH blkbody 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 400.0\n"
         "RCC target 0.0 0.0 0.0 0.0 0.0 " +
         length + " 10.0\nEND\nblkhole 5 +blkbody -void\nvacuum 5 +void -target\n" +
         "target 5 +target\nEND\nGEOEND\n" +
         (coalesce ? "PHYSICS          1.0" + std::string(50, ' ') + "COALESCE\n" : std::string()) +
         "ASSIGNMA    BLCKHOLE   blkhole\nASSIGNMA      VACUUM    vacuum\nASSIGNMA  " +
         std::string(10 - std::strlen(material), ' ') + material + "    target\n" + "START     " +
         std::string(10 - std::strlen(primaries), ' ') + primaries + "\nSTOP\n";
}

// The prompt yield per primary of `name` in the summary table of the
// secondaries of inelastic interactions.
double inelastic_yield(const std::string& out, const std::string& name) {
  const std::size_t at = out.find(" Number of secondaries generated in inelastic interactions per beam particle:");
  if (at == std::string::npos) return -1.0;
  std::istringstream s(out.substr(at));
  std::string line;
  std::getline(s, line);
  while (std::getline(s, line) && !line.empty()) {
    // "   8.0000E-02 (10.8%)   0.0000E+00 ( 0.0%) DEUTERON": the first number and the name at the end.
    const std::size_t e = line.find_last_not_of(' ');
    const std::size_t b = line.find_last_of(' ', e);
    if (e == std::string::npos || b == std::string::npos || line.substr(b + 1, e - b) != name) continue;
    return std::stod(line);
  }
  return -1.0;
}

TEST(CoalescenceDeck, LowEnergyProtonsOnCarbon) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck("0.2 GeV protons on carbon with coalescence", "-0.2", "CARBON",
                                                    "20.0", true, "200.0"));
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  const double missing = zqtest::balance_value(out, "GeV missing");
  EXPECT_GT(missing, -0.01 * 0.2);
  EXPECT_LT(missing, 0.08 * 0.2);
  const std::string err = zqtest::slurp(dir / "fort.15");
  EXPECT_EQ(err.find("conservation failure"), std::string::npos);
}

TEST(CoalescenceDeck, CascadeNucleonsFormClustersInLead) {
  double d[2], t[2], nucleons[2];
  for (int coal = 0; coal < 2; ++coal) {
    zqtest::TempDir dir;
    const auto r = zqtest::run_zqora(dir.path(), deck("1 GeV protons on lead", "-1.0", "LEAD", "5.0", coal == 1,
                                                      "2000.0"));
    const std::string out = zqtest::slurp(dir / "fort.11");
    ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
    d[coal] = inelastic_yield(out, "DEUTERON");
    t[coal] = inelastic_yield(out, "TRITON");
    nucleons[coal] = inelastic_yield(out, "PROTON") + inelastic_yield(out, "NEUTRON");
    ASSERT_GE(d[coal], 0.0) << out;
    const double missing = zqtest::balance_value(out, "GeV missing");
    EXPECT_GT(missing, -0.01 * 1.0) << coal;
    EXPECT_LT(missing, 0.15 * 1.0) << coal;
    EXPECT_EQ(zqtest::slurp(dir / "fort.15").find("conservation failure"), std::string::npos);
  }
  // About three times the deuterons and two and a half times the tritons.
  // 2000 primaries leave some 100 deuterons and 45 tritons without the card
  // (400 left a handful, whose ratio moved by a factor of two from one
  // random sequence to another), so the bounds sit well below those ratios.
  EXPECT_GT(d[1], 2.0 * d[0]);
  EXPECT_GT(t[1], 1.5 * t[0]);
  EXPECT_LT(nucleons[1], nucleons[0]);
}

}  // namespace
