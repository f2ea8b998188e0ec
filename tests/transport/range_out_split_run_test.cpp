// Whole runs of protons that start at the default proton transport
// threshold (10 MeV), so that they are carried to the end of their range
// by the range-out of particles below threshold, through a water slab made
// of one or of several regions of the same material. The range-out takes
// one step per region it crosses; how far the protons get and the energy
// they keep must not depend on how many regions the slab is cut into.
//
// The reference values come from the CSDA range of protons in water
// (0.1230 g/cm2 at 10 MeV, 0.0124 at 2.75 MeV, 0.0144 at 3 MeV in the
// standard tables): a 0.11 cm slab leaves 0.013 cm of range, that is 2.8
// to 2.9 MeV; a thicker slab stops them 0.123 cm deep. Before the energy
// kept over a step cut short of the range was taken from the range, the
// loss was proportional to the path: one region let the protons out with
// 1.07 MeV, eight regions stopped them 0.086 cm deep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "input/deck_helpers.h"
#include "support/child.h"
#include "support/records.h"

namespace zqtest {
namespace {

using cardtest::card;

constexpr double kProtonMass = 0.938272;

// A water slab 0 < z < thickness of `regions` equal layers in vacuum, a
// pencil beam of 10 MeV protons along z and the dump of the trajectories.
std::string water_deck(double thickness, int regions) {
  std::string bodies, layers;
  for (int i = 0; i < regions; ++i) {
    const std::string n = std::to_string(i);
    bodies += "RPP s" + n + " -50.0 50.0 -50.0 50.0 " + std::to_string(thickness * i / regions) + " " +
              std::to_string(thickness * (i + 1) / regions) + "\n";
    layers += "w" + n + " 5 +s" + n + "\n";
  }
  std::string deck = card("TITLE") + "Protons ranging out in water\n" + card("GLOBAL") +
                     card("BEAM", {"-0.01"}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) +
                     card("GEOBEGIN", {}, "COMBNAME") + "  0 0 water slab\n" +
                     "SPH blkbody 0.0 0.0 0.0 100000.0\nSPH void 0.0 0.0 0.0 1000.0\n"
                     "RPP slab -50.0 50.0 -50.0 50.0 0.0 " +
                     std::to_string(thickness) + "\n" + bodies + "END\nblkhole 5 +blkbody -void\nvacuum 5 +void -slab\n" +
                     layers + "END\n" + card("GEOEND") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
                     card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
                     card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"});
  for (int i = 0; i < regions; ++i) deck += card("ASSIGNMA", {"WATER", "w" + std::to_string(i)});
  return deck + card("USERDUMP", {"100.0", "", "2.0"}, "dump") + card("START", {"20.0"}) + card("STOP");
}

struct Reach {
  double deepest = 0.0;      // largest depth a proton reached in the water (cm)
  double exit_energy = 0.0;  // mean kinetic energy of the protons leaving the far face (GeV)
  int exits = 0;
};

Reach proton_reach(const std::string& dump, double thickness) {
  const auto recs = records_of(dump);
  Reach r;
  double sum = 0.0;
  for (std::size_t i = 0; i + 1 < recs.size(); i += 2) {
    const int n = int_word(recs[i], 0);
    if (n < 1 || int_word(recs[i], 2) != 1) continue;
    const std::string& p = recs[i + 1];
    const double z0 = real_word(p, 2), z1 = real_word(p, 3 * n + 2);
    if (z1 <= thickness) r.deepest = std::max(r.deepest, static_cast<double>(z1));
    if (std::fabs(z0 - thickness) < 1e-5 && z1 > thickness + 1.0) {
      sum += real_word(recs[i], 3) - kProtonMass;
      ++r.exits;
    }
  }
  if (r.exits > 0) r.exit_energy = sum / r.exits;
  return r;
}

TEST(RangeOutSplitRun, ProtonsBelowThresholdReachAsFarInOneRegionAsInMany) {
  const struct {
    double thickness;
    int regions;
    bool through;  // the slab is thinner than the range
  } cases[] = {{0.11, 1, true}, {0.11, 8, true}, {0.2, 1, false}, {0.2, 16, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.regions) + " regions of " + std::to_string(c.thickness) + " cm");
    TempDir dir;
    const ChildResult run = run_zqora(dir.path(), water_deck(c.thickness, c.regions));
    ASSERT_EQ(run.status, 0) << run.err;
    const Reach r = proton_reach(slurp(dir / "dump"), c.thickness);
    if (c.through) {
      EXPECT_EQ(r.exits, 20);
      EXPECT_NEAR(r.exit_energy, 0.00285, 0.00025);
    } else {
      EXPECT_EQ(r.exits, 0);
      EXPECT_NEAR(r.deepest, 0.123, 0.004);
    }
  }
}

}  // namespace
}  // namespace zqtest
