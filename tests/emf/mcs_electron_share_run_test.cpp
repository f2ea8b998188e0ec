// The atomic electrons of a material scatter electrons and positrons as its
// nuclei do, with weight Z per atom against Z^2: unless an EMFCUT card with
// SDUM PROD-CUT says otherwise, the Moliere constants of a medium are those
// of Z(Z + 1). Checked on the constants the set-up prints and on the width
// of the projected angle behind a thin layer, run by the real program and
// compared with the three-term Moliere distribution worked out here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/scattering.h"
#include "support/child.h"
#include "support/records.h"

namespace {

using cardtest::card;

// A slab 0 < z < thickness of the material, vacuum behind it, a pencil
// beam along z and the user dump of every track.
std::string slab_deck(const std::string& particle, const std::string& energy, const std::string& material,
                      const std::string& thickness, const std::string& primaries) {
  return card("TITLE") + "Scattering in a thin layer\n" + card("GLOBAL") + card("BEAM", {energy}, particle) +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 thin layer\n"
         "SPH blkbody 0.0 0.0 0.0 100000.0\n"
         "SPH void 0.0 0.0 0.0 1000.0\n"
         "RPP slab -5000.0 5000.0 -5000.0 5000.0 0.0 " +
         thickness +
         "\nEND\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -slab\n"
         "target 5 +slab\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {material, "target"}) + card("USERDUMP", {"100.0", "", "0.0"}, "dump") +
         card("START", {primaries}) + card("STOP");
}

// The two Moliere constants of the listing line " BLCCE,XCCE,...".
bool printed_constants(const std::string& listing, double& blcce, double& xcce) {
  const std::string tag = " BLCCE,XCCE,TFEMF0,XR0EMF=";
  const auto p = listing.find(tag);
  return p != std::string::npos && std::sscanf(listing.c_str() + p + tag.size(), "%lf %lf", &blcce, &xcce) == 2;
}

// For one element at beta = 1 (before the velocity term is folded in):
// b_c = 6702.406 rho Z(Z+1)/A Z^(-2/3)/(1 + 3.34 (alpha Z)^2) per cm, and
// chi_cc = sqrt(4 pi N_A e^4 rho Z(Z+1)/A) in MeV/sqrt(cm).
TEST(McsElectronShareRun, MoliereConstantsCountTheAtomicElectrons) {
  struct Case {
    const char* material;
    double blcce, xcce;  // with Z(Z+1); Z^2 alone gives the second pair
    double blcce_z2, xcce_z2;
  } cases[] = {
      {"BERYLLIU", 1.08774e4, 8.02201e-1, 8.70192e3, 7.17510e-1},
      {"LEAD", 6.02886e4, 7.64859, 5.95622e4, 7.60237},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material);
    zqtest::TempDir dir;
    ASSERT_EQ(zqtest::run_zqora(dir.path(), slab_deck("ELECTRON", "-0.01", c.material, "0.1", "1.0")).status, 0);
    double b = 0.0, x = 0.0;
    ASSERT_TRUE(printed_constants(zqtest::slurp(dir / "fort.11"), b, x));
    EXPECT_NEAR(b / c.blcce, 1.0, 2e-5) << "Z^2 alone gives " << c.blcce_z2;
    EXPECT_NEAR(x / c.xcce, 1.0, 2e-5) << "Z^2 alone gives " << c.xcce_z2;
  }
}

// The reference widths: the same fit to the projected three-term Moliere
// distribution with chi_c^2 = 0.156915 MeV^2 cm^2/g Z(Z+1)/A x / (p beta)^2
// averaged over the mean energy loss in the layer (1.1 % and 1.7 %) and
// the screening angle of Moliere (with the Coulomb correction). With Z^2
// alone the program gave 0.890 and 0.938 of them.
TEST(McsElectronShareRun, WidthBehindALightLayerMatchesMoliere) {
  struct Case {
    const char* particle;
    int code;
    const char* energy;
    const char* material;
    const char* thickness;
    double moliere;  // rad
  } cases[] = {
      {"ELECTRON", 3, "-0.01", "BERYLLIU", "0.03528", 0.02979},
      {"POSITRON", 4, "-0.1", "WATER", "0.3608", 0.01125},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.particle) + " in " + c.material);
    zqtest::TempDir dir;
    ASSERT_EQ(zqtest::run_zqora(dir.path(), slab_deck(c.particle, c.energy, c.material, c.thickness, "8000.0")).status,
              0);
    const std::vector<double> angles =
        zqtest::far_face_exits(zqtest::slurp(dir / "dump"), c.code, std::stod(c.thickness)).angles;
    ASSERT_GT(angles.size(), 15000u);
    const double w = zqtest::central_width(angles);
    EXPECT_NEAR(w / c.moliere, 1.0, 0.035) << "fitted width " << w << " rad, Moliere " << c.moliere << " rad";
  }
}

}  // namespace
