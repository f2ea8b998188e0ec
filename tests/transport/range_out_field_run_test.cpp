// Whole runs of stopping charged particles in a magnetic field, in a stack
// of thin iron slabs that are a region of their own in an iron block: the
// slabs (0.01 cm, every 0.05 cm) are thinner than the field tracker's
// boundary precision, so many range-out steps end just beyond a face. Such
// a step reaches the end of the range in the region it entered; the
// particle must stop there and not in the region it left, or whatever it
// leaves at rest (the muon of a stopped positive pion, the positron of a
// stopped positive muon) starts in a region that does not contain its
// position, which the geometry reports as a hard tracking error.
#include <gtest/gtest.h>

#include <string>

#include "input/deck_helpers.h"

namespace zqtest {
namespace {

using cardtest::card;

constexpr int SLABS = 30;

// The iron block [-10, 10] x [-10, 10] x [0, 30] in a vacuum sphere; the
// slabs "b<i>" cover z in [0.05 i + 0.04, 0.05 i + 0.05] and make up region
// "thin", the rest of the block is region "thick". The beam starts in the
// vacuum at z = -1 along z; all regions are in a 1 T field along x.
std::string slab_deck(const std::string& particle, const std::string& energy) {
  std::string bodies = "RPP box -10.0 10.0 -10.0 10.0 0.0 30.0\n";
  std::string thin = "thin 5", thick = "thick 5 +box";
  for (int i = 0; i < SLABS; ++i) {
    const std::string name = "b" + std::to_string(i);
    const std::string z0 = std::to_string(0.05 * i + 0.04), z1 = std::to_string(0.05 * i + 0.05);
    bodies += "RPP " + name + " -10.0 10.0 -10.0 10.0 " + z0 + " " + z1 + "\n";
    const bool first = i % 10 == 0;  // ten bodies a line, then a continuation line
    thin += (first && i > 0 ? "\n  | +" : (i > 0 ? " | +" : " +")) + name;
    thick += (first && i > 0 ? "\n  -" : " -") + name;
  }
  const std::string geo = "  0 0 thin slabs in a block\nSPH blk 0.0 0.0 0.0 1000.0\nSPH vac 0.0 0.0 0.0 100.0\n" +
                          bodies + "END\nblkhole 5 +blk -vac\nvacuum 5 +vac -box\n" + thick + "\n" + thin + "\nEND\n";
  return card("TITLE") + "stopping in thin slabs in a field\n" + card("BEAM", {"-" + energy}, particle) +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") + geo + card("GEOEND") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum", "", "", "1.0"}) +
         card("ASSIGNMA", {"IRON", "thick", "", "", "1.0"}) + card("ASSIGNMA", {"IRON", "thin", "", "", "1.0"}) +
         card("MGNFIELD", {"", "", "", "1.0", "0.0", "0.0"}) + card("START", {"200.0"}) + card("STOP");
}

// Before the fix, 200 primaries gave 28 (pions) and 15 (muons) hard
// tracking errors, of the muons and positrons born where a particle had
// stopped beyond a face in the region it had left.
TEST(RangeOutFieldRun, ParticlesStoppingJustBeyondAFaceStopInTheRegionEntered) {
  const struct {
    const char* particle;
    const char* energy;  // GeV: ranges of 0.4 to 0.5 cm, within the slabs
  } cases[] = {{"PION+", "0.03"}, {"MUON+", "0.03"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.particle);
    const cardtest::DeckRun r = cardtest::run_deck(slab_deck(c.particle, c.energy));
    ASSERT_EQ(r.status, 0) << r.err_log.substr(0, 3000);
    EXPECT_EQ(r.err_log.find("causing trouble"), std::string::npos) << r.err_log.substr(0, 3000);
    EXPECT_EQ(r.err_log.find("saving the particle"), std::string::npos);
  }
}

}  // namespace
}  // namespace zqtest
