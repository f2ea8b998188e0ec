// Positive pions near the Coulomb barrier of iron: the inelastic length of
// the START printout's material table at the beam energy. Iron's barrier
// for a positive pion, B = Z e^2 / (1.12 A^(1/3) fm) = 8.75 MeV, lies above
// two thirds of the first table energy (10 MeV), so the table's 10 MeV
// point is replaced by the barrier and the reaction cross section rises
// straight from 0 at B to its 20 MeV value: sigma(T) = sigma(20 MeV) (T -
// B) / (20 MeV - B), the same line on both sides of 10 MeV. The expected
// lengths follow from the printed 20 MeV length alone.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "input/deck_helpers.h"

namespace zqtest {
namespace {

using cardtest::card;

std::string iron_deck(const std::string& energy) {
  return card("TITLE") + "Positive pions on iron near the barrier\n" + card("BEAM", {energy}, "PION+") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 Iron block\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 100.0\n"
         "RPP blk -10.0 10.0 -10.0 10.0 0.0 10.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -blk\n"
         "target 5 +blk\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"IRON", "target"}) + card("START", {"1.0"}) + card("STOP");
}

// The inelastic length (cm) of IRON at the beam energy in the material table.
double iron_inelastic_length(const std::string& energy) {
  const cardtest::DeckRun r = cardtest::run_deck(iron_deck(energy));
  EXPECT_EQ(r.status, 0) << r.err;
  const auto at = r.main_out.find("   11 IRON ");
  if (at == std::string::npos) {
    ADD_FAILURE() << "no IRON row in the material table at " << energy;
    return 0.0;
  }
  std::istringstream row(r.main_out.substr(at, r.main_out.find('\n', at) - at));
  int index = 0;
  std::string name;
  double z = 0, a = 0, rho = 0, inelastic = 0;
  row >> index >> name >> z >> a >> rho >> inelastic;
  return inelastic;
}

TEST(PionBarrierRun, IronReactionLengthFollowsOneLineAcrossTenMeV) {
  const double b = 26 * 0.0014399651731164017 / (1.12 * std::cbrt(55.845));
  ASSERT_NEAR(b, 0.00875, 0.00001);
  const double l20 = iron_inelastic_length("-0.02");
  ASSERT_GT(l20, 50.0);
  ASSERT_LT(l20, 150.0);
  for (double t : {0.0095, 0.0099, 0.0101, 0.015}) {
    char field[16];
    std::snprintf(field, sizeof field, "%.4f", -t);
    const double expected = l20 * (0.02 - b) / (t - b);
    EXPECT_NEAR(iron_inelastic_length(field), expected, 0.01 * expected) << t << " GeV";
  }
}

}  // namespace
}  // namespace zqtest
