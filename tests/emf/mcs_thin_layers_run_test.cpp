// Multiple scattering of 1 MeV electrons in a 50 um aluminium foil made
// of many thin layers of the same material, run by the real program. A
// layer of 0.78 um holds about two collisions, too few for the Moliere
// theory: such a step is deflected, with the probability of its number of
// collisions over 13.65, as a block of 13.65 collisions. The block's angle
// must be that of the path holding its collisions; with the angle of the
// short step the foil of 64 layers scattered the electrons to a width of
// 0.071 rad against 0.175 rad for the foil in one piece.
//
// The reference is the exact small-angle transport of the screened
// Rutherford law (Moliere's screening angle, Z(Z+1)) over the foil with the
// mean collision loss (1 to 0.980 MeV), worked out independently of the
// program: the Gaussian fitted to its central 98 % has a width of 0.1703
// rad; the small-angle theory is good to a few per cent only at these
// angles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/scattering.h"
#include "support/child.h"
#include "support/records.h"

namespace {

using cardtest::card;

// A foil 0 < z < 0.005 cm of `layers` aluminium regions in vacuum, a pencil
// beam of 1 MeV electrons along z and the dump of every source particle
// and trajectory.
std::string foil_deck(int layers) {
  std::string bodies, regions, cards;
  for (int i = 0; i < layers; ++i) {
    const std::string n = std::to_string(i);
    bodies += "RPP s" + n + " -100.0 100.0 -100.0 100.0 " + std::to_string(0.005 * i / layers) + " " +
              std::to_string(0.005 * (i + 1) / layers) + "\n";
    regions += "al" + n + " 5 +s" + n + "\n";
    cards += card("ASSIGNMA", {"ALUMINUM", "al" + n}) + card("EMFCUT", {"-0.00001", "0.000001", "0.0", "al" + n, "al" + n});
  }
  return card("TITLE") + "Electrons through a layered foil\n" + card("BEAM", {"-0.001"}, "ELECTRON") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") + "  0 0 layered foil\n" +
         "SPH blkbody 0.0 0.0 0.0 10000.0\n"
         "SPH void 0.0 0.0 0.0 1000.0\n"
         "RPP foil -100.0 100.0 -100.0 100.0 0.0 0.005\n" +
         bodies +
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -foil\n" +
         regions + "END\n" + card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("EMF") +
         card("EMFCUT", {"-0.00001", "0.000001", "1.0", "ALUMINUM", "ALUMINUM"}, "PROD-CUT") + cards +
         card("USERDUMP", {"100.0", "", "4.0"}, "dump") + card("START", {"4000.0"}) + card("STOP");
}

TEST(McsThinLayersRun, ElectronWidthIsTheSameForAFoilOfThinLayers) {
  const double moliere = 0.1703;
  double width[2] = {0.0, 0.0};
  const int layers[2] = {1, 64};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(std::to_string(layers[k]) + " layers");
    zqtest::TempDir dir;
    const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), foil_deck(layers[k]));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<double> a = zqtest::far_face_exits(zqtest::slurp(dir / "dump"), 3, 0.005).angles;
    ASSERT_GT(a.size(), 7800u);
    width[k] = zqtest::central_width(a);
    EXPECT_NEAR(width[k] / moliere, 1.0, 0.05) << "width " << width[k] << " rad, Moliere " << moliere << " rad";
  }
  EXPECT_NEAR(width[1] / width[0], 1.0, 0.04) << "64 layers " << width[1] << " rad, one layer " << width[0] << " rad";
}

}  // namespace
