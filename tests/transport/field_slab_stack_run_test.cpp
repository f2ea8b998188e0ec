// Whole runs of protons through an iron block cut into many thin slabs of
// the same material, all in a 2 T field along y (the vacuum before and
// after has none), with the deposited energy binned on a Cartesian mesh.
// Every step of a charged hadron in the field crosses or grazes slab
// faces; the mesh scoring reads the polyline of every step, and a step
// scored without a track segment stops the run ("NTRACK=<0"). Such a step
// came from field steps that stood on a face they had just met and were
// cut short without moving, then taken as if made.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input/deck_helpers.h"

namespace zqtest {
namespace {

using cardtest::card;

// The iron block [-100, 100] x [-100, 100] x [0, 10] cut along z into
// `slabs` equal regions "fe<i>", in a vacuum sphere; a pencil beam from
// z = -1 along +z; seed `seed` of the generator.
std::string slab_stack_deck(int slabs, const std::string& energy, const std::string& seed,
                            const std::string& primaries) {
  std::string bodies = "RPP block -100.0 100.0 -100.0 100.0 0.0 10.0\n", regions;
  for (int i = 0; i < slabs; ++i) {
    char line[128];
    std::snprintf(line, sizeof line, "RPP s%d -100.0 100.0 -100.0 100.0 %.9f %.9f\n", i, 10.0 * i / slabs,
                  10.0 * (i + 1) / slabs);
    bodies += line;
    regions += "fe" + std::to_string(i) + " 5 +s" + std::to_string(i) + "\n";
  }
  const std::string last = "fe" + std::to_string(slabs - 1);
  return card("TITLE") + "protons through iron slabs in a field\n" + card("BEAM", {"-" + energy}, "PROTON") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 iron slabs\nSPH blkbody 0.0 0.0 0.0 10000.0\nSPH void 0.0 0.0 0.0 1000.0\n" + bodies +
         "END\nblkhole 5 +blkbody -void\nvacuum 5 +void -block\n" + regions + "END\n" + card("GEOEND") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"IRON", "fe0", last, "1.0", "1.0"}) + card("MGNFIELD", {"", "", "", "0.0", "2.0", "0.0"}) +
         card("USRBIN", {"10.0", "ENERGY", "-21.0", "100.0", "100.0", "10.0"}, "edep") +
         card("USRBIN", {"-100.0", "-100.0", "0.0", "1.0", "1.0", "64.0"}, "&") + card("RANDOMIZ", {"1.0", seed}) +
         card("START", {primaries}) + card("STOP");
}

TEST(FieldSlabStackRun, ChargedStepsInTheFieldAreScoredWithTheirTrack) {
  const struct {
    const char* what;
    int slabs;
    const char* energy;     // GeV
    const char* seed;
    const char* primaries;  // the run stopped at history:
  } cases[] = {
      // 20: a hadron step after a shower whose last electron step was a
      // sensing step took the electron's sense distance for its own.
      {"sense request of a shower step", 200, "5.0", "5.0", "40.0"},
      // 104: a step below the scattering cut-off took the lateral
      // displacement of the scattered step before it for its own.
      {"displacement of the step before", 64, "0.5", "91.0", "150.0"},
  };
  // Any seed file: one of another seed is refused and the run starts from
  // its own.
  const cardtest::Files seed_file = {{"fort.1", "       0       0   181CD    3039       1\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const cardtest::DeckRun r = cardtest::run_deck(slab_stack_deck(c.slabs, c.energy, c.seed, c.primaries), seed_file);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.main_out.find("Abort called"), std::string::npos)
        << r.main_out.substr(r.main_out.size() > 2000 ? r.main_out.size() - 2000 : 0);
  }
}

}  // namespace
}  // namespace zqtest
