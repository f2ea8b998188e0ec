// Electron transmission through an aluminium foil split into slabs of the
// same material, run by the real program: 1 MeV electrons at normal
// incidence on 514 um (a quarter of their range). The boundaries between the
// slabs are not physical, so the fraction transmitted should not depend on
// how many slabs make the foil. A foil of 16 slabs let 0.833 of the
// electrons through against 0.862 in one piece (100,000 primaries):
// electrons running along a slab let their steps grow to many times the
// distance to the boundary just met, and the chords that then crossed it
// were travelled again or restarted, which leans the deflections away from
// the boundary and traps electrons in the slab. With the steps kept short
// near that boundary 16 slabs give 0.857 against 0.865; the rest of the
// difference (and most of it for slabs thinner than the shortest step near
// a boundary, 8 um) comes from the steps that a boundary still cuts.
// Whether a displaced chord crosses the boundary depends on the deflection
// sampled, so the steps kept whole in a thin slab were the more deflected
// ones: 64 slabs of 8 um transmitted 0.836 against 0.865. Near a boundary
// the steps are now short and go straight when the boundary may cut them.
//
// With single scattering at boundaries the multiple-scattering step that
// meets a boundary is pulled back short of it and straight single-scattering
// steps carry the particle over. Those straight steps were pulled back as
// well, so the particle only crept up to the boundary by ever shorter steps,
// each charged with the energy loss of the whole step proposed, until a zero
// step let it through: 16 slabs transmitted 0.767 against 0.853 in one
// (20,000 primaries), 64 slabs 0.48.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/records.h"

namespace {

using cardtest::card;

constexpr double kThickness = 0.0514;  // cm
constexpr int kPrimaries = 20000;

// The foil 0 < z < kThickness of `slabs` equal aluminium regions between
// two vacuum regions; the one-way electron currents into the vacuum behind
// (unit 23) and in front (unit 24), one energy bin up to 1.01 MeV and one
// solid-angle bin; `extra` holds further option cards.
std::string foil_deck(int slabs, const std::string& extra) {
  std::string bodies, regions, assign;
  for (int i = 0; i < slabs; ++i) {
    const std::string n = std::to_string(i);
    bodies += "RPP s" + n + " -100.0 100.0 -100.0 100.0 " + std::to_string(kThickness * i / slabs) + " " +
              std::to_string(kThickness * (i + 1) / slabs) + "\n";
    regions += "al" + n + " 5 +s" + n + "\n";
    assign += card("ASSIGNMA", {"ALUMINUM", "al" + n});
  }
  const std::string last = "al" + std::to_string(slabs - 1);
  return card("TITLE") + "Electrons through a split foil\n" + card("BEAM", {"-0.001"}, "ELECTRON") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") + "  0 0 split foil\n" +
         "SPH blkbody 0.0 0.0 0.0 10000.0\n"
         "SPH void 0.0 0.0 0.0 1000.0\n"
         "RPP foil -100.0 100.0 -100.0 100.0 0.0 " + std::to_string(kThickness) + "\n"
         "XYP front 0.0\n" +
         bodies +
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "before 5 +void +front\n"
         "after 5 +void -front -foil\n" +
         regions + "END\n" + card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {"VACUUM", "before"}) + card("ASSIGNMA", {"VACUUM", "after"}) + assign + card("EMF") +
         card("EMFCUT", {"-0.00001", "0.000001", "1.0", "ALUMINUM", "ALUMINUM"}, "PROD-CUT") +
         card("EMFCUT", {"-0.00001", "0.000001", "0.0", "al0", last}) + extra +
         card("USRBDX", {"1.0", "ELECTRON", "-23.0", last, "after", "1.0"}, "forward") +
         card("USRBDX", {"0.00101", "0.0", "1.0", "0.0", "0.0", "1.0"}, "&") +
         card("USRBDX", {"1.0", "ELECTRON", "-24.0", "al0", "before", "1.0"}, "back") +
         card("USRBDX", {"0.00101", "0.0", "1.0", "0.0", "0.0", "1.0"}, "&") +
         card("START", {std::to_string(kPrimaries) + ".0"}) + card("STOP");
}

// The current per primary of a one-bin USRBDX file: its value per GeV and
// steradian times the widths of the bins.
double current(const std::string& file) {
  const auto recs = zqtest::records_of(file);
  if (recs.size() < 3) {
    ADD_FAILURE() << "USRBDX file of " << recs.size() << " records";
    return 0.0;
  }
  return zqtest::real_word(recs[2], 0) * 0.00101 * 2.0 * M_PI;
}

// The count of single scatterings in the shower statistics of the listing
// (-1 without it).
double single_scatterings(const std::string& listing) {
  const std::string key = "Total single scatterings:";
  const auto at = listing.find(key);
  return at == std::string::npos ? -1.0 : std::strtod(listing.c_str() + at + key.size(), nullptr);
}

struct Fractions {
  double transmitted = 0.0, backscattered = 0.0, single_scatterings = 0.0;
};

Fractions run_foil(int slabs, const std::string& extra = "") {
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), foil_deck(slabs, extra));
  EXPECT_EQ(r.status, 0) << r.err;
  return {current(zqtest::slurp(dir / "fort.23")), current(zqtest::slurp(dir / "fort.24")),
          single_scatterings(zqtest::slurp(dir / "fort.11"))};
}

// The foil in 16 slabs of 32 um and in 64 slabs of 8 um; these are thinner
// than the shortest step near a boundary (13 um), so that a boundary may cut
// nearly every step.
TEST(SplitFoilRun, ElectronTransmissionDoesNotDependOnTheNumberOfSlabs) {
  const Fractions one = run_foil(1);
  // Most electrons go through and about a tenth come back out of the front.
  EXPECT_NEAR(one.transmitted, 0.86, 0.02);
  EXPECT_NEAR(one.backscattered, 0.09, 0.02);
  // The binomial error of the difference of two fractions near 0.86 from
  // 20,000 primaries each is 0.0035. The faults' differences were 0.028
  // (16 slabs) and 0.03 (64 slabs); each tolerance lies at least three of
  // those errors from no difference and from the fault.
  const struct {
    int slabs;
    double tolerance;
  } splits[] = {{16, 0.018}, {64, 0.012}};
  for (const auto& split : splits) {
    const Fractions cut = run_foil(split.slabs);
    EXPECT_NEAR(cut.transmitted, one.transmitted, split.tolerance)
        << split.slabs << " slabs " << cut.transmitted << ", one slab " << one.transmitted;
    EXPECT_NEAR(cut.backscattered, one.backscattered, split.tolerance)
        << split.slabs << " slabs " << cut.backscattered << ", one slab " << one.backscattered;
  }
}

TEST(SplitFoilRun, WithSingleScatteringAtBoundariesTransmissionDoesNotDependOnTheNumberOfSlabs) {
  const std::string option = card("MULSOPT", {"", "", "", "1.0"}, "GLOBEMF");
  const Fractions one = run_foil(1, option);
  const Fractions split = run_foil(16, option);
  EXPECT_GT(one.single_scatterings, 1000.0);
  EXPECT_GT(split.single_scatterings, one.single_scatterings);
  // The difference left (0.015, about what the cut multiple-scattering
  // steps leave without the option) and the one of the fault (0.083) lie
  // ten binomial errors of the difference (0.0035) from the tolerance.
  EXPECT_NEAR(split.transmitted, one.transmitted, 0.05)
      << "16 slabs " << split.transmitted << ", one slab " << one.transmitted;
  EXPECT_NEAR(one.transmitted, 0.86, 0.02);
  // The fault also sent more electrons back out of the front: 0.121
  // against 0.096.
  EXPECT_NEAR(split.backscattered, one.backscattered, 0.018);
}

}  // namespace
