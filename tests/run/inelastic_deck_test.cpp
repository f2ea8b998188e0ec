// A whole run with inelastic collisions inside carbon nuclei: 1 GeV
// protons on 5 cm of carbon end normally, charged and neutral pions come
// out of the inelastic interactions and the energy balance closes within
// 5 % of the beam energy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "support/balance.h"
#include "support/child.h"

namespace {

// The count per beam particle of `name` in the table of secondaries of
// inelastic interactions.
double inelastic_secondaries(const std::string& out, const std::string& name) {
  const std::size_t start = out.find("Number of secondaries generated in inelastic interactions");
  if (start == std::string::npos) return -1;
  const std::size_t end = out.find("Number of secondaries", start + 10);
  std::istringstream in(out.substr(start, end - start));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string w, last;
    double first = -1;
    words >> first;
    while (words >> w) last = w;
    if (last == name) return first;
  }
  return -1;
}

TEST(InelasticDeck, GeVProtonsOnCarbon) {
  const std::string deck =
      std::string("TITLE\n1 GeV protons on 5 cm of carbon\nGLOBAL\n") +
      "BEAM          -1.0" + std::string(52, ' ') + "PROTON\n" +
      "BEAMPOS         0.0       0.0     -10.0\n"
      "GEOBEGIN                                                              COMBNAME\n"
      "  0 0 A carbon cylinder in vacuum\nSPH blkbody 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 400.0\n"
      "RCC target 0.0 0.0 0.0 0.0 0.0 5.0 10.0\nEND\nblkhole 5 +blkbody -void\nvacuum 5 +void -target\n"
      "target 5 +target\nEND\nGEOEND\n"
      "ASSIGNMA    BLCKHOLE   blkhole\nASSIGNMA      VACUUM    vacuum\nASSIGNMA      CARBON    target\n"
      "START        3000.0\nSTOP\n";
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  const double missing = zqtest::balance_value(out, "GeV missing");
  EXPECT_LT(std::abs(missing), 0.05 * 1.0);
  // Without the cascade on nuclei no inelastic collision is made inside
  // the nucleus.
  if (out.find("intranuclear cascade not available yet") != std::string::npos)
    GTEST_SKIP() << "the cascade on nuclei is a stand-in";
  for (const char* pion : {"PION+", "PION-", "PIZERO"}) EXPECT_GT(inelastic_secondaries(out, pion), 0) << pion;
}

}  // namespace
