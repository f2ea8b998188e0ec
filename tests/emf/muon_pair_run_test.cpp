// Muon pairs made by photons, through the whole program: a thin slab of
// lead oxide under 10 GeV photons, with the muon-pair production switched
// on (and biased) for the compound, counts the positive muons leaving the
// slab. The yield per photon is n t (sigma_Pb + sigma_O) for a slab thin
// enough that the photons hardly attenuate, with the coherent cross
// sections integrated apart from the program (Tsai's double-differential
// cross section with the elastic form factor 1/(1 + t/d)^2, d = 0.164 GeV^2
// A^(-2/3), the small-angle minimum transfer and the Coulomb correction
// 2 Z^2 f(alpha Z)): 0.232 mb on natural lead and 0.00479 mb on oxygen-16
// at 10 GeV.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "input/deck_helpers.h"
#include "support/child.h"

namespace {

using cardtest::card;

// 10 GeV photons on a 0.02 cm slab of lead oxide (9.53 g/cm3); the muon
// pairs are biased by 1e-6 in the materials of `pairs`; mu+ leaving the
// slab go to a formatted one-way current on unit 21.
std::string lead_oxide_slab(const std::string& pairs) {
  return card("TITLE") + "Muon pairs from 10 GeV photons in a thin lead oxide slab\n" +
         card("BEAM", {"-10.0"}, "PHOTON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 Slab\n"
         "SPH blkbody 0.0 0.0 0.0 10000.0\n"
         "SPH void 0.0 0.0 0.0 1000.0\n"
         "RPP slab -500.0 500.0 -500.0 500.0 0.0 0.02\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -slab\n"
         "slab 5 +slab\n"
         "END\n"
         "GEOEND\n" +
         card("MATERIAL", {"", "", "9.53"}, "PBOX") + card("COMPOUND", {"1.0", "LEAD", "1.0", "OXYGEN"}, "PBOX") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"PBOX", "slab"}) + card("EMF") +
         card("EMFCUT", {"-1.0", "1.0", "1.0", "PBOX", "PBOX"}, "PROD-CUT") + pairs +
         card("USRBDX", {"1.0", "MUON+", "21.0", "slab", "vacuum", "1.0"}, "mup") +
         card("USRBDX", {"10.1", "0.0", "1.0", "", "", "1.0"}, "&") + card("START", {"5000.0"}) + card("STOP");
}

std::string muon_pairs_in(const std::string& material) {
  return card("PHOTONUC", {"1.0", "1e-6", "", material}, "MUMUPAIR");
}

// The mu+ leaving the slab per photon: the single bin of the current
// (per GeV and sr) times its width in energy and solid angle.
double muons_per_photon(const std::string& file) {
  const std::size_t data = file.find("Data follow");
  EXPECT_NE(data, std::string::npos);
  std::smatch m;
  const std::string rest = file.substr(file.find('\n', data));
  EXPECT_TRUE(std::regex_search(rest, m, std::regex(R"(-?\d\.\d{4}E[+-]\d\d)")));
  return std::stod(m.str()) * 10.1 * 2.0 * 3.141592653589793;
}

double run_yield(const std::string& pairs, std::string* listing = nullptr) {
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), lead_oxide_slab(pairs));
  EXPECT_EQ(r.status, 0) << r.err;
  if (listing) *listing = zqtest::slurp(dir / "fort.11");
  return muons_per_photon(zqtest::slurp(dir / "fort.21"));
}

// The switch on the compound alone makes the pairs: its cross section and
// the choice of the target element are built from its elements' tables,
// which the set-up fills for the compound's sake. Asked for the elements
// as well, the run is the same one.
TEST(MuonPairRun, CompoundSwitchAloneMakesThePairs) {
  std::string listing;
  const double alone = run_yield(muon_pairs_in("PBOX"), &listing);
  EXPECT_NE(listing.find("Gamma mu-pair production activated for media #    26"), std::string::npos);
  // n = 9.53 / 223.2 x 6.022e23 molecules per cm3, 0.02 cm, photon
  // attenuation 0.42 /cm.
  const double expected = 2.5712e22 * 0.02 * (0.232 + 0.00479) * 1e-27 * (1.0 - 0.42 * 0.01);
  EXPECT_NEAR(alone / expected, 1.0, 0.12) << alone;
  const double with_elements =
      run_yield(muon_pairs_in("PBOX") + muon_pairs_in("LEAD") + muon_pairs_in("OXYGEN"));
  EXPECT_EQ(with_elements, alone);
}

}  // namespace
