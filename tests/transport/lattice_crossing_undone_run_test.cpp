// Whole runs of protons along a column of 15 lattice cells of 1.1 cm, each
// seen through a translation into one prototype: a water box holding a
// lead plate that covers the half x > 0 of the cell over 0.4 cm of its
// depth. A step of a proton running near x = 0 can leave one cell for the
// next (the same water region, in another cell) and then stop at the
// plate's face; when the scattering at the end of the step turns the
// proton back from the plate, the crossing into the plate is undone. The
// proton must then stay in the cell where the step ended, not go back to
// the cell the step started in: in that cell's frame its position lies
// in no region, and the geometry reported it as causing trouble and moved
// it by a random step (2 in 100 runs of 100 protons).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "input/deck_helpers.h"

namespace zqtest {
namespace {

using cardtest::card;

std::string fixed(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.4f", v);
  return b;
}

// Cell i is the box [-5, 5] x [-5, 5] x [1.1 i, 1.1 (i + 1)]; the prototype
// is the box [28.3, 38.3] x [-5, 5] x [100.3, 101.4] with the plate
// [33.3, 38.3] x [-5, 5] x [100.6, 101.0].
std::string lattice_column_deck(const std::string& seed, const std::string& primaries) {
  const int cells = 15;
  const double th = 1.1, z0 = 100.3;
  std::string rotations, bodies, regions, lattice;
  for (int i = 0; i < cells; ++i) {
    const std::string n = std::to_string(i);
    rotations += card("ROT-DEFI", {"0.0", "0.0", "0.0", "33.3", "0.0", fixed(z0 - th * i)}, "tp" + n);
    bodies += "RPP c" + n + " -5.0 5.0 -5.0 5.0 " + fixed(th * i) + " " + fixed(th * (i + 1)) + "\n";
    regions += "cell" + n + " 5 +c" + n + "\n";
    lattice += card("LATTICE", {"cell" + n, "", "", "Lat" + n}, "tp" + n);
  }
  return card("TITLE") + "protons along a column of lattice cells\n" + card("GLOBAL") +
         card("BEAM", {"-0.2", "0.0", "300.0"}, "PROTON") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + rotations +
         card("GEOBEGIN", {}, "COMBNAME") + "  0 0 lattice\nSPH blkbody 0.0 0.0 0.0 10000.0\n" +
         "SPH void 0.0 0.0 0.0 1000.0\n" + bodies + "RPP pbox 28.3000 38.3000 -5.0 5.0 100.3000 101.4000\n" +
         "RPP pin 33.3000 38.3000 -5.0 5.0 100.6000 101.0000\n" + "RPP lbox -5.0 5.0 -5.0 5.0 0.0 16.5000\nEND\n" +
         "blkhole 5 +blkbody -void\nvacuum 5 +void -pbox -lbox\n" + regions + "pwat 5 +pbox -pin\nplead 5 +pin\n" +
         "END\n" + lattice + card("GEOEND") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
         card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"VACUUM", "cell0", "cell14"}) +
         card("ASSIGNMA", {"WATER", "pwat"}) + card("ASSIGNMA", {"LEAD", "plead"}) +
         card("EMFCUT", {"-0.0001", "0.00001", "0.0", "pwat", "plead"}) + card("RANDOMIZ", {"1.0", seed}) +
         card("START", {primaries}) + card("STOP");
}

TEST(LatticeCrossingUndoneRun, ProtonTurnedBackFromAFaceStaysInTheCellItReached) {
  const struct {
    const char* seed;
    const char* primaries;  // the proton whose crossing was undone is the last
  } cases[] = {{"39.0", "68.0"}, {"35.0", "86.0"}};
  // Any seed file: one of another seed is refused and the run starts from
  // its own.
  const cardtest::Files seed_file = {{"fort.1", "       0       0   181CD    3039       1\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seed);
    const cardtest::DeckRun r = cardtest::run_deck(lattice_column_deck(c.seed, c.primaries), seed_file);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err_log.find("causing trouble"), std::string::npos) << r.err_log.substr(0, 3000);
    EXPECT_EQ(r.err_log.find("saving the particle"), std::string::npos);
  }
}

}  // namespace
}  // namespace zqtest
