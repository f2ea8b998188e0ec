// Whole runs with point-wise collisions in one sphere: lithium-6 absorbing
// 1 keV neutrons by (n,t), liquid hydrogen capturing 2 MeV neutrons after
// thermalising, free hydrogen slowing down to a group cut-off (one
// collision plus ln(E0/Ec) on average, exact for continuous-energy
// scattering on hydrogen), and water with bound point-wise hydrogen.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "input/deck_helpers.h"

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

}  // namespace
