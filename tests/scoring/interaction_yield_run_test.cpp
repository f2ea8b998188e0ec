// Whole runs of the yield estimators of interactions (no regions given):
// the products of every inelastic interaction, the residual nucleus among
// them, are scored with their own kinematics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "support/child.h"

namespace zqtest {
namespace {

using cardtest::card;

// 200 MeV protons on 2 cm of carbon; for each particle three estimators of
// the interaction products, one bin each over all angles: the sum of pT^2
// (first variable pT^2 weighted by itself), of pL^2 and of p^2 (weighted by
// the square of the first variable). Per product pT^2 + pL^2 = p^2 exactly,
// so the three sums close whatever the physics; a residual nucleus scored
// along a wrong direction breaks the sum.
TEST(InteractionYieldRun, TransverseAndLongitudinalMomentaAddUpToTheMomentum) {
  const std::vector<std::string> particles = {"HEAVYION", "4-HELIUM", "PROTON"};
  std::string estimators;
  for (const std::string& p : particles) {
    // Scoring kinds 5 and 8 (x1 and x1^2 weights) with no cross section.
    estimators += card("USRYIELD", {"1416.0", p, "-50.0", "", "", "1.0"}, "pt2") +
                  card("USRYIELD", {"100.0", "0.0", "1.0", "3.1416", "0.0", "5.0"}, "&") +
                  card("USRYIELD", {"1411.0", p, "-50.0", "", "", "1.0"}, "pl2") +
                  card("USRYIELD", {"100.0", "-100.0", "1.0", "3.1416", "0.0", "8.0"}, "&") +
                  card("USRYIELD", {"1402.0", p, "-50.0", "", "", "1.0"}, "p2") +
                  card("USRYIELD", {"100.0", "0.0", "1.0", "3.1416", "0.0", "8.0"}, "&");
  }
  const std::string deck = card("TITLE") + "Protons on carbon: momenta of the interaction products\n" +
                           card("DEFAULTS", {}, "PRECISIO") + card("BEAM", {"-0.2"}, "PROTON") +
                           card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
                           cardtest::target_geometry("Carbon slab", "RPP targ -50.0 50.0 -50.0 50.0 0.0 2.0", "CARBON") + estimators + card("START", {"1000.0"}) + card("STOP");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  // The header, the beam record, then a definition and a data record per
  // estimator. The pL bin is twice as wide as the others.
  const auto recs = usrdump::read_records((dir / "fort.50").string());
  ASSERT_EQ(recs.size(), 2 + 2 * 3 * particles.size());
  for (std::size_t i = 0; i < particles.size(); ++i) {
    SCOPED_TRACE(particles[i]);
    auto sum = [&](std::size_t k) {
      const std::vector<float> v = usrdump::reals(recs[3 + 2 * (3 * i + k)]);
      EXPECT_EQ(v.size(), 1u);
      return v.empty() ? 0.0 : static_cast<double>(v[0]);
    };
    const double pt2 = sum(0), pl2 = 2 * sum(1), p2 = sum(2);
    ASSERT_GT(p2, 0.0);
    EXPECT_NEAR((pt2 + pl2) / p2, 1.0, 1e-5);
  }
}

// A yield of the LET reads the stopping-power tables of its material
// (WHAT(6) of the continuation / 100, material 3 by default). Those exist
// only for a material that a region holds: the run stops with a message
// naming the material, where it used to die of a division by zero at the
// first proton leaving the lead.
TEST(InteractionYieldRun, LetInAMaterialNoRegionHoldsStopsTheRun) {
  const std::string geometry = cardtest::target_geometry("Lead slab", "RPP targ -10.0 10.0 -10.0 10.0 0.0 5.0", "LEAD");
  auto deck = [&](const std::string& scoring) {
    return card("TITLE") + "LET of protons leaving lead\n" + card("BEAM", {"-1.0"}, "PROTON") +
           card("BEAMPOS", {"0.0", "0.0", "-50.0"}) + geometry +
           card("USRYIELD", {"123.0", "PROTON", "-24.0", "target", "vacuum", "1.0"}, "let") +
           card("USRYIELD", {"1.0", "0.0", "10.0", "180.0", "0.0", scoring}, "&") + card("START", {"5.0"}) +
           card("STOP");
  };
  {
    TempDir dir;
    const ChildResult r = run_zqora(dir.path(), deck("3.0"));
    EXPECT_EQ(r.status, 1) << r.err;
    const std::string line =
        " *** USRYIELD: yield n.    1 scores the LET in material    3 (HYDROGEN), which no region holds ***\n";
    EXPECT_NE(slurp(dir / "fort.11").find(line), std::string::npos);
    EXPECT_NE(slurp(dir / "fort.15").find(line), std::string::npos);
  }
  // In the lead of the slab (material 17) the LET is scored.
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), deck("1703.0"));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(usrdump::read_records((dir / "fort.24").string()).size(), 4u);
}

}  // namespace
}  // namespace zqtest
