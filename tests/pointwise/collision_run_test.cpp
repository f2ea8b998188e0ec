// Whole runs with point-wise collisions in one sphere: lithium-6 absorbing
// 1 keV neutrons by (n,t), liquid hydrogen capturing 2 MeV neutrons after
// thermalising, free hydrogen slowing down to a group cut-off (one
// collision plus ln(E0/Ec) on average, exact for continuous-energy
// scattering on hydrogen), water with bound point-wise hydrogen, and a
// thin lithium-6 gas converting thermal neutrons into tritons and alphas
// that escape with their two-body energies.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/records.h"

namespace {

using cardtest::card;

std::string sphere_deck(const std::string& energy, const std::string& materials, const std::string& material,
                        const std::string& radius, const std::string& primaries, const std::string& extra = "") {
  const std::string geometry = "GEOBEGIN                                                              COMBNAME\n"
                               "  0 0 One sphere\n"
                               "SPH blkbody 0.0 0.0 0.0 10000.0\n"
                               "SPH sph 0.0 0.0 0.0 " + radius + "\n"
                               "END\n"
                               "blkhole 5 +blkbody -sph\n"
                               "inside 5 +sph\n"
                               "END\n"
                               "GEOEND\n";
  return card("TITLE") + "Point-wise sphere\n" + card("BEAM", {energy}, "NEUTRON") +
         card("BEAMPOS", {"0.0", "0.0", "0.0"}) + geometry + materials + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {material, "inside"}) + extra + card("LOW-NEUT", {"", "", "", "", "", "1.0"}) +
         card("START", {primaries}) + card("STOP");
}

// The prompt value of the first line after `section` that ends with `name`.
double summary_value(const std::string& out, const std::string& section, const std::string& name) {
  const std::size_t at = out.find(section);
  if (at == std::string::npos) return NAN;
  std::istringstream in(out.substr(at));
  std::string line;
  while (std::getline(in, line))
    if (line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0)
      return std::stod(line);
  return NAN;
}

const char* kLowSecondaries = "Number of secondaries created by low energy neutron per beam particle:";
const char* kEnergies = "GeV available per beam particle divided into";

std::string hydrogen() { return card("MATERIAL", {"1.0", "1.00794", "0.0708"}, "HYDROGEN"); }
std::string free_hydrogen() { return card("LOW-MAT", {"HYDROGEN", "1.0", "-5.0", "296.0"}, "HYDROGEN"); }

// The lower edge of neutron group g of the generated library (edges
// log-spaced from 20 MeV to 3.059023 eV-9 GeV over the 229 upper groups,
// stored in single precision).
double group_lower_edge(int g) {
  return static_cast<float>(0.02 * std::pow(3.059023e-9 / 0.02, static_cast<double>(g) / 229.0));
}

TEST(PointwiseCollisionRun, LithiumSixAbsorbsEveryNeutronByTritonAlpha) {
  const cardtest::DeckRun r = cardtest::run_deck(
      sphere_deck("-1e-6", card("MATERIAL", {"3.0", "6.0151", "0.46"}, "LITHIU-6"), "LITHIU-6", "50.0", "2000"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NEAR(summary_value(r.main_out, kLowSecondaries, "TRITON"), 1.0, 0.03);
  EXPECT_NEAR(summary_value(r.main_out, kLowSecondaries, "4-HELIUM"), 1.0, 0.03);
  // Released energy: the (n,t) Q-value from the mass tables.
  EXPECT_NEAR(-summary_value(r.main_out, kEnergies, "GeV missing"), 4.7838e-3, 0.02 * 4.7838e-3);
}

TEST(PointwiseCollisionRun, LiquidHydrogenCapturesEveryNeutronAfterThermalising) {
  const cardtest::DeckRun r =
      cardtest::run_deck(sphere_deck("-0.002", hydrogen() + free_hydrogen(), "HYDROGEN", "500.0", "500"));
  ASSERT_EQ(r.status, 0) << r.err;
  // Every neutron is captured once; the neutron roulette keeps this on
  // average, not exactly.
  EXPECT_NEAR(summary_value(r.main_out, kLowSecondaries, "PHOTON"), 1.0, 1e-3);
  EXPECT_NEAR(summary_value(r.main_out, kLowSecondaries, "DEUTERON"), 1.0, 1e-3);
  EXPECT_NEAR(-summary_value(r.main_out, kEnergies, "GeV missing"), 2.22455e-3, 0.03 * 2.22455e-3);
}

TEST(PointwiseCollisionRun, FreeHydrogenSlowsDownInOnePlusLogCollisions) {
  // Cut-off group 213: killed at or below the lower edge of group 212.
  const cardtest::DeckRun r = cardtest::run_deck(sphere_deck(
      "-0.002", hydrogen() + free_hydrogen(), "HYDROGEN", "500.0", "2000",
      card("LOW-BIAS", {"213.0", "230.0", "0.95", "inside", "inside"})));
  ASSERT_EQ(r.status, 0) << r.err;
  const double ec = group_lower_edge(212);
  EXPECT_NEAR(ec, 1e-8, 0.05e-8);
  // Surviving collisions are counted as outgoing neutrons; captures above
  // the cut-off are one in a thousand.
  const double collisions = summary_value(r.main_out, kLowSecondaries, "NEUTRON") +
                            summary_value(r.main_out, kLowSecondaries, "DEUTERON");
  const double expected = 1.0 + std::log(0.002 / ec);
  EXPECT_NEAR(collisions, expected, 0.03 * expected);
}

TEST(PointwiseCollisionRun, WaterWithBoundHydrogenKeepsItsEnergyBalance) {
  const std::string water = card("MATERIAL", {"", "", "1.0"}, "WATER") +
                            card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER");
  const cardtest::DeckRun r = cardtest::run_deck(
      sphere_deck("-0.002", water, "WATER", "100.0", "300", card("LOW-BIAS", {"146.0", "230.0", "0.95", "inside", "inside"})));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.contains("Pointwise cross sections activated for Xsec mat. #    1 HYDROGEN"));
  EXPECT_LT(std::fabs(summary_value(r.main_out, kEnergies, "GeV missing")), 0.02 * 0.002);
  EXPECT_GT(summary_value(r.main_out, kLowSecondaries, "PROTON"), 0.5);
}

// Thermal neutrons (0.0253 eV) from the centre of a lithium-6 gas sphere,
// 1e-8 g/cm3 and 10 m in radius: one neutron in a thousand makes (n,t), at
// the rate 1 - exp(-n sigma R) with the evaluated 940 b, and its triton and
// alpha (transported down to 1 keV) leave the sphere, having lost on
// average 3 and 18 keV in the gas, the least-slowed with their birth
// energies. The two-body energies from the atomic mass excesses of n, 6Li,
// t and 4He (Q = 4.7835 MeV) are 2.7276 MeV for the triton and 2.0559 MeV
// for the alpha; each lies inside bin 18 of its twenty 5 keV bins, and
// nothing is scored in bin 19 above it.
TEST(PointwiseCollisionRun, ThinLithiumSixGasSharesTheTritonAlphaEnergy) {
  const std::string estimators =
      card("PART-THR", {"-1.0e-6", "4-HELIUM", "TRITON"}) +
      card("USRBDX", {"1.0", "TRITON", "-47.0", "inside", "blkhole", "1.0"}, "triton") +
      card("USRBDX", {"0.002735", "0.002635", "20.0", "", "", "1.0"}, "&") +
      card("USRBDX", {"1.0", "4-HELIUM", "-47.0", "inside", "blkhole", "1.0"}, "alpha") +
      card("USRBDX", {"0.0020635", "0.0019635", "20.0", "", "", "1.0"}, "&");
  const int primaries = 500000;
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(
      dir.path(), sphere_deck("-2.53e-11", card("MATERIAL", {"3.0", "6.0151", "1.0e-8"}, "LITHIU-6"), "LITHIU-6",
                              "1000.0", "500000.0", estimators));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = zqtest::slurp(dir / "fort.11");
  const double n_sigma_r = 1.0e-8 * 6.02214076e23 / 6.0151 * 940e-24 * 1000.0;
  const double p = 1.0 - std::exp(-n_sigma_r);
  const double tritons = summary_value(out, kLowSecondaries, "TRITON");
  EXPECT_NEAR(tritons, p, 4.0 * std::sqrt(p / primaries));
  EXPECT_EQ(summary_value(out, kLowSecondaries, "4-HELIUM"), tritons);

  const auto recs = zqtest::records_of(zqtest::slurp(dir / "fort.47"));
  ASSERT_EQ(recs.size(), 5u);
  const struct {
    const char* what;
    std::vector<float> current;  // per GeV and sr, per primary
  } products[] = {{"triton", zqtest::reals_of(recs[2])}, {"alpha", zqtest::reals_of(recs[4])}};
  for (const auto& k : products) {
    ASSERT_EQ(k.current.size(), 20u) << k.what;
    double escaped = 0.0;
    for (float c : k.current) escaped += c * 5e-6 * 2.0 * M_PI;
    EXPECT_NEAR(escaped, tritons, 1e-3 * tritons) << k.what << ": every one leaves inside the binning";
    EXPECT_GT(k.current[18], 0.0f) << k.what;
    EXPECT_EQ(k.current[19], 0.0f) << k.what;
  }
}

}  // namespace
