// A whole run of a pencil beam through mesh binnings whose cells it crosses
// at a known place: 10 GeV protons along z at x = -0.5, y = 0.5 through
// vacuum from z = -2, then 1 cm of carbon from z = 3. Seen from the axis of
// an R-Phi-Z mesh at x = 1, y = 0, the beam runs at r = sqrt(2.5) = 1.58 cm
// and phi = atan2(0.5, -1.5) = 2.82 rad, so with radial bins of 1 cm from
// 0.5 cm and four phi bins it lies in the outer ring and the last sector,
// whose volume is a quarter of pi (2.5^2 - 1.5^2) = pi per cm of z. The
// primaries' track length and their stars must land in that one cell, per
// unit volume of it:
// - in the vacuum each primary runs 1 cm per cm of z: pi^-1 per cm3 in a
//   plain mesh and in a mesh folded about z = 0 (two halves in twice the
//   volume), and 4 cm in the 2 x 4 cm3 of the one cell of a Cartesian mesh
//   folded about x = 0;
// - the stars of the primaries in the carbon, whose number per primary the
//   region binning gives and 1 - exp(-t / lambda) predicts, with lambda the
//   inelastic interaction length that the listing prints for the beam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "support/child.h"

namespace zqtest {
namespace {

using cardtest::card;

constexpr double kPi = 3.14159265358979324;
constexpr double kPrimaries = 40000;

std::string pencil_deck() {
  // The R-Phi-Z meshes: radius 0.5 to 2.5 cm in two bins, axis at (1, 0),
  // four phi bins; their z bins are 2 cm, 1 cm folded, and the slab.
  auto rphiz = [](const char* type, const char* what, const char* zhi, const char* zlo, const char* nz,
                  const char* name) {
    return card("USRBIN", {type, what, "-22.0", "2.5", "0.0", zhi}, name) +
           card("USRBIN", {"0.5", "1.0", zlo, "2.0", "4.0", nz}, "&");
  };
  return card("TITLE") + "Pencil beam through offset and folded meshes\n" + card("GLOBAL") +
         card("BEAM", {"-10.0"}, "PROTON") + card("BEAMPOS", {"-0.5", "0.5", "-2.0"}) +
         card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 A carbon slab in vacuum\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "RPP void -500.0 500.0 -500.0 500.0 -500.0 500.0\n"
         "RPP slab -5.0 5.0 -5.0 5.0 3.0 4.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -slab\n"
         "carbon 5 +slab\n"
         "END\n" +
         card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"CARBON", "carbon"}) + rphiz("11.0", "BEAMPART", "2.0", "-2.0", "2.0", "track") +
         rphiz("17.0", "BEAMPART", "2.0", "0.0", "2.0", "folded") +
         card("USRBIN", {"13.0", "BEAMPART", "-22.0", "1.0", "1.0", "2.0"}, "xfolded") +
         card("USRBIN", {"0.0", "0.0", "-2.0", "1.0", "1.0", "1.0"}, "&") +
         rphiz("1.0", "BEAMPART", "4.0", "3.0", "1.0", "stars") +
         card("USRBIN", {"2.0", "BEAMPART", "-22.0", "carbon", "0.0", "0.0"}, "regions") +
         card("USRBIN", {"blkhole", "0.0", "0.0", "1.0", "1.0", "1.0"}, "&") + card("START", {"40000.0"}) +
         card("STOP");
}

// The inelastic interaction length (cm) of the beam in a material, from the
// listing's table of materials (number, name, Z, A, density, length, ...).
double inelastic_length(const std::string& listing, const std::string& material) {
  const std::size_t table = listing.find(" Material     Atomic");
  if (table == std::string::npos) {
    ADD_FAILURE() << "no table of materials";
    return 0;
  }
  for (const std::string& l : lines_of(listing.substr(table))) {
    int n = 0;
    char name[16] = {};
    double z = 0, a = 0, rho = 0, length = 0;
    if (std::sscanf(l.c_str(), " %d %15s %lf %lf %lf %lf", &n, name, &z, &a, &rho, &length) == 6 && name == material)
      return length;
  }
  ADD_FAILURE() << "no line of " << material;
  return 0;
}

TEST(MeshCellsRun, PencilBeamFillsTheCellItCrossesPerUnitVolume) {
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), pencil_deck());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto recs = usrdump::read_records((dir / "fort.22").string());
  ASSERT_EQ(recs.size(), 11u);
  // The outer ring (ir = 2) of the last sector (iphi = 4) of z bin iz.
  auto cell = [](int iz) { return 1 + 2 * (3 + 4 * iz); };

  struct Case {
    const char* name;
    std::size_t record;
    std::vector<int> filled;  // cells that hold the track
    double expect;            // their track length per cm3 and primary
  };
  const Case tracks[] = {
      {"track", 2, {cell(0), cell(1)}, 1 / kPi},
      {"folded", 4, {cell(0), cell(1)}, 1 / kPi},
      // One cell of 1 x 1 x 4 cm, twice over: 4 cm of track in 8 cm3.
      {"xfolded", 6, {0}, 0.5},
  };
  for (const Case& c : tracks) {
    const std::vector<float> v = usrdump::reals(recs[c.record]);
    const double expect = c.expect;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const bool filled = std::find(c.filled.begin(), c.filled.end(), static_cast<int>(i)) != c.filled.end();
      EXPECT_NEAR(v[i], filled ? expect : 0.0, 1e-6 * expect) << c.name << " cell " << i;
    }
  }

  const std::vector<float> stars = usrdump::reals(recs[8]), regions = usrdump::reals(recs[10]);
  ASSERT_EQ(stars.size(), 8u);
  ASSERT_EQ(regions.size(), 3u);  // blkhole, vacuum, carbon
  const double per_primary = regions[2];
  EXPECT_NEAR(stars[cell(0)] * kPi, per_primary, 1e-6 * per_primary);
  for (int i = 0; i < 8; ++i)
    if (i != cell(0)) {
      EXPECT_EQ(stars[i], 0.0f) << "cell " << i;
    }
  const double expect = 1 - std::exp(-1.0 / inelastic_length(slurp(dir / "fort.11"), "CARBON"));
  // Four standard deviations of the number of stars (about 1,000).
  EXPECT_NEAR(per_primary, expect, 4 * std::sqrt(expect / kPrimaries));
}

}  // namespace
}  // namespace zqtest
