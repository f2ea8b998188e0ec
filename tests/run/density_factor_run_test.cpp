// The density scaling factors of a region (CORRFACT) in whole runs of the
// hadron transport: a water slab whose ionisation and nuclear densities are
// both scaled by 1.4 must behave as water of density 1.4 g/cm3 (1.4 g/cm2
// of water per cm either way), and each factor must act alone.
// - 100 MeV protons through 1 cm, nuclear interactions off, mean loss
//   without fluctuations and no delta rays: the "hadron and muon dE/dx"
//   line holds the continuous loss, 7.50 MeV through 1 g/cm2 and 10.63 MeV
//   through 1.4 g/cm2 (the stopping power of water, 7.29 MeV cm2/g at
//   100 MeV, rises as the protons slow);
// - 200 MeV protons through 10 cm, their neutral secondaries and electrons
//   not followed: about 0.09 stars per proton in 10 g/cm2 of water (a
//   reaction cross section near 0.3 b on oxygen, the protons the stars give
//   back interacting too) and about 0.13 in 14 g/cm2.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/deck_helpers.h"
#include "support/balance.h"
#include "support/child.h"

namespace {

using cardtest::card;

struct SlabRun {
  double dedx = -1.0;   // GeV per primary
  double stars = -1.0;  // per primary
};

// Protons of `energy` GeV through `thick` cm of `material`; `extra` cards
// before START.
SlabRun run(const char* energy, const char* material, const char* thick, const std::string& extra,
            int primaries) {
  const std::string deck =
      card("TITLE") + "Density scaling of a water slab\n" + card("GLOBAL") + card("BEAM", {energy}, "PROTON") +
      card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
      "  0 0 slab\n"
      "SPH blkbody 0.0 0.0 0.0 10000.0\n"
      "SPH void 0.0 0.0 0.0 5000.0\n"
      "RPP slab -1000.0 1000.0 -1000.0 1000.0 0.0 " +
      std::string(thick) +
      "\nEND\n"
      "blkhole 5 +blkbody -void\n"
      "vacuum 5 +void -slab\n"
      "target 5 +slab\n"
      "END\n" +
      card("GEOEND") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
      card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("MATERIAL", {"", "", "1.4"}, "DWATER") +
      card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "DWATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
      card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {material, "target"}) + extra +
      card("START", {std::to_string(primaries) + ".0"}) + card("STOP");
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  EXPECT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  SlabRun s;
  s.dedx = zqtest::balance_value(out, "GeV hadron and muon dE/dx");
  const std::string tag = "Total number of inelastic interactions (stars):";
  const std::size_t at = out.find(tag);
  if (at != std::string::npos) s.stars = std::stod(out.substr(at + tag.size())) / primaries;
  return s;
}

const std::string kMeanLossOnly = card("THRESHOL", {"0.0", "0.0", "1.0E+5", "1.0E+5", "0.0", "0.0"}) +
                                  card("DELTARAY", {"-1.0", "", "", "WATER", "DWATER"}) +
                                  card("IONFLUCT", {"-1.0", "", "", "WATER", "DWATER"});

std::string corrfact(const char* ionisation, const char* other) {
  return card("CORRFACT", {ionisation, other, "", "target"});
}

TEST(DensityFactorRun, ScaledRegionLosesEnergyAsDenserWater) {
  const SlabRun plain = run("-0.1", "WATER", "1.0", kMeanLossOnly, 20);
  const SlabRun dense = run("-0.1", "DWATER", "1.0", kMeanLossOnly, 20);
  const SlabRun both = run("-0.1", "WATER", "1.0", kMeanLossOnly + corrfact("1.4", "1.4"), 20);
  const SlabRun ionisation = run("-0.1", "WATER", "1.0", kMeanLossOnly + corrfact("1.4", "1.0"), 20);
  const SlabRun other = run("-0.1", "WATER", "1.0", kMeanLossOnly + corrfact("1.0", "1.4"), 20);
  EXPECT_NEAR(plain.dedx, 0.00750, 0.00005);
  EXPECT_NEAR(dense.dedx, 0.01063, 0.0001);
  // Scaled water is the known compound water and takes its shell term from
  // the water coefficients; water of 1.4 g/cm3 is too dense to be matched
  // to it and takes the shell term of its hydrogen and oxygen: the two
  // losses are within 0.1 %.
  EXPECT_NEAR(both.dedx, dense.dedx, 1e-3 * dense.dedx);
  // The mean loss is the same calculation either way: equal to rounding.
  EXPECT_NEAR(ionisation.dedx, both.dedx, 1e-6);
  EXPECT_NEAR(other.dedx, plain.dedx, 1e-6);
}

// 10,000 protons: about 900 and 1,300 stars, each count spreading by its
// square root; a difference within four spreads of it (0.018 per proton).
TEST(DensityFactorRun, ScaledRegionInteractsAsDenserWater) {
  const std::string unfollowed = card("DISCARD", {"NEUTRON", "PHOTON", "ELECTRON", "POSITRON"});
  const int n = 10000;
  const SlabRun dense = run("-0.2", "DWATER", "10.0", unfollowed, n);
  const SlabRun both = run("-0.2", "WATER", "10.0", unfollowed + corrfact("1.4", "1.4"), n);
  const SlabRun plain = run("-0.2", "WATER", "10.0", unfollowed, n);
  const double spread = 4.0 * std::sqrt((dense.stars + both.stars) / n);
  EXPECT_NEAR(both.stars, dense.stars, spread) << "plain water: " << plain.stars;
  EXPECT_GT(both.stars, 1.25 * plain.stars);
}

}  // namespace
