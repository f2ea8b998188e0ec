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

#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/nuclear_load.h"
#include "xsection/photonuclear.h"

namespace {

using cardtest::card;

// A slab from z = 0 to `thickness` cm, in vacuum inside a black hole.
std::string slab_geometry(const std::string& thickness) {
  return card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 Slab\n"
         "SPH blkbody 0.0 0.0 0.0 10000.0\n"
         "SPH void 0.0 0.0 0.0 1000.0\n"
         "RPP slab -500.0 500.0 -500.0 500.0 0.0 " +
         thickness +
         "\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -slab\n"
         "slab 5 +slab\n"
         "END\n"
         "GEOEND\n";
}

// 10 GeV photons on a 0.02 cm slab of lead oxide (9.53 g/cm3); the muon
// pairs are biased by 1e-6 in the materials of `pairs`; mu+ leaving the
// slab go to a formatted one-way current on unit 21.
std::string lead_oxide_slab(const std::string& pairs) {
  return card("TITLE") + "Muon pairs from 10 GeV photons in a thin lead oxide slab\n" +
         card("BEAM", {"-10.0"}, "PHOTON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         slab_geometry("0.02") +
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


// The target element of a muon pair in a compound whose elements differ much
// in density as materials (argon and oxygen are gases, carbon a solid): the
// pairs must fall on each element in proportion to its atom density in the
// compound times its cross section per nucleus, whatever density the
// element has as a material of its own. 10 GeV photons cross 1 cm of the
// compound at 1 g/cm3 with the pairs biased by 1e-6; the test build of the
// program writes the target of every pair.
std::string gas_and_solid(const std::string& compound) {
  return card("TITLE") + "Muon pairs from 10 GeV photons in a compound of gases and a solid\n" +
         card("BEAM", {"-10.0"}, "PHOTON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
         slab_geometry("1.0") +
         card("MATERIAL", {"", "", "1.0"}, "GASMIX") + compound + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"GASMIX", "slab"}) + card("EMF") +
         card("EMFCUT", {"-1.0", "1.0", "1.0", "GASMIX", "GASMIX"}, "PROD-CUT") +
         card("PHOTONUC", {"1.0", "1e-6", "", "GASMIX"}, "MUMUPAIR") + card("USERDUMP", {"100.0", "", "7.0", "1.0"}) +
         card("START", {"3000.0"}) + card("STOP");
}

// The compound's cards and its atoms of argon, carbon and oxygen (in any
// unit), worked out from the fractions on the cards.
struct Mixture {
  const char* name;
  std::string cards;
  double ar, c, o;
};

TEST(MuonPairRun, TargetElementFollowsAtomDensityTimesCrossSection) {
  const Mixture cases[] = {
      {"atom fractions", card("COMPOUND", {"0.7", "ARGON", "0.3", "CARBON", "0.6", "OXYGEN"}, "GASMIX"), 0.7, 0.3,
       0.6},
      {"mass fractions", card("COMPOUND", {"-0.5", "ARGON", "-0.2", "CARBON", "-0.3", "OXYGEN"}, "GASMIX"),
       0.5 / 39.948, 0.2 / 12.011, 0.3 / 15.999},
      {"compound of compounds",
       card("MATERIAL", {"", "", "0.001842"}, "CO2") + card("COMPOUND", {"1.0", "CARBON", "2.0", "OXYGEN"}, "CO2") +
           card("COMPOUND", {"-0.7", "ARGON", "-0.3", "CO2"}, "GASMIX"),
       0.7 / 39.948, 0.3 / 44.0095, 0.6 / 44.0095},
  };
  // The cross section per nucleus of the most abundant isotopes (the other
  // isotopes change it by far less than the statistics of the test).
  zqora::load_nuclear_data();
  double sigma_ar = 0.0, sigma_c = 0.0, sigma_o = 0.0;
  zqora::sigpmu(10.0, 18, 40, sigma_ar);
  zqora::sigpmu(10.0, 6, 12, sigma_c);
  zqora::sigpmu(10.0, 8, 16, sigma_o);
  EXPECT_NEAR(sigma_o / 0.00479, 1.0, 0.1) << sigma_o;
  for (const Mixture& m : cases) {
    zqtest::TempDir dir;
    const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), gas_and_solid(m.cards), {}, ZQORA_TARGETS_BIN);
    ASSERT_EQ(r.status, 0) << m.name << r.err;
    std::map<int, int> hits;
    for (const std::string& line : zqtest::lines_of(zqtest::slurp(dir / "fort.11"))) {
      std::istringstream in(line);
      std::string tag;
      int code = 0, z = 0, a = 0;
      if (in >> tag >> code >> z >> a && tag == "target:" && code == 217) ++hits[z];
    }
    const double n = hits[18] + hits[6] + hits[8];
    ASSERT_GT(n, 400.0) << m.name;
    const double w[3] = {m.ar * sigma_ar, m.c * sigma_c, m.o * sigma_o}, total = w[0] + w[1] + w[2];
    const int z[3] = {18, 6, 8};
    for (int k = 0; k < 3; ++k) {
      const double p = w[k] / total;
      EXPECT_NEAR(hits[z[k]], n * p, 4.0 * std::sqrt(n * p * (1.0 - p)) + 1.0) << m.name << ", Z = " << z[k];
    }
  }
}

}  // namespace
