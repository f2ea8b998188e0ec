// Whole runs through a lattice cell whose prototype is turned by two
// ROT-DEFI cards (30 degrees about x, then -45 degrees about z with an
// offset along the axes the first card made) against the same run with the
// cell filled by its own water. The cell is a tilted cylinder written in
// the global coordinates; its prototype, far away, is the cylinder carried
// by the transformation, worked out here by hand. The transport follows
// the particles in the global frame, so the two runs must write the same
// deposits in a global mesh, the same user dump (the step points a user
// routine sees), and the same cells of a mesh tied to the transformation by
// ROTPRBIN: that mesh is laid over the prototype in its own frame, so it
// also holds, in cells eight times larger, the energy of the global mesh.
// The cell is taken once through the transformation and once through its
// inverse (the prototype then carried by the inverse).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/binning_file.h"
#include "support/child.h"

namespace zqtest {
namespace {

using zqtest::binning_data;

using cardtest::card;
using V3 = std::array<double, 3>;

const double kC1 = std::cos(std::numbers::pi / 6), kS1 = std::sin(std::numbers::pi / 6);    // 30 degrees
const double kC2 = std::cos(-std::numbers::pi / 4), kS2 = std::sin(-std::numbers::pi / 4);  // -45 degrees

// The first card's rotation about x and the second's about z, as new
// coordinates of a vector, and their inverses.
V3 turn_x(const V3& v) { return {v[0], kC1 * v[1] + kS1 * v[2], -kS1 * v[1] + kC1 * v[2]}; }
V3 unturn_x(const V3& v) { return {v[0], kC1 * v[1] - kS1 * v[2], kS1 * v[1] + kC1 * v[2]}; }
V3 turn_z(const V3& v) { return {kC2 * v[0] + kS2 * v[1], -kS2 * v[0] + kC2 * v[1], v[2]}; }
V3 unturn_z(const V3& v) { return {kC2 * v[0] - kS2 * v[1], kS2 * v[0] + kC2 * v[1], v[2]}; }

// The second card's offset (60, 5, -3) is along the axes of the first card.
const V3 kOffset = unturn_x({60.0, 5.0, -3.0});

V3 point(const V3& x, bool inverse) {
  if (!inverse) return turn_z(turn_x({x[0] + kOffset[0], x[1] + kOffset[1], x[2] + kOffset[2]}));
  const V3 p = unturn_x(unturn_z(x));
  return {p[0] - kOffset[0], p[1] - kOffset[1], p[2] - kOffset[2]};
}
V3 direction(const V3& u, bool inverse) { return inverse ? unturn_x(unturn_z(u)) : turn_z(turn_x(u)); }

std::string vec(const V3& v) {
  char b[96];
  std::snprintf(b, sizeof b, "%.15g %.15g %.15g", v[0], v[1], v[2]);
  return b;
}

// The cell; its prototype the cell carried into the prototype's frame.
const V3 kBase = {0.2, 0.1, 0.0}, kHeight = {1.0, 2.0, 10.0};

std::string deck(bool lattice, bool inverse) {
  const V3 base = point(kBase, inverse), height = direction(kHeight, inverse);
  const V3 centre = {base[0] + 0.5 * height[0], base[1] + 0.5 * height[1], base[2] + 0.5 * height[2]};
  std::string d = card("TITLE") + "a tilted lattice cell\n" + card("GLOBAL") + card("BEAM", {"-0.1"}, "PROTON") +
                  card("BEAMPOS", {"0.3", "0.2", "-1.0"}) +
                  card("ROT-DEFI", {"101.0", "0.0", "30.0"}, "toproto") +
                  card("ROT-DEFI", {"301.0", "0.0", "-45.0", "60.0", "5.0", "-3.0"}, "toproto");
  d += card("GEOBEGIN", {}, "COMBNAME") + "  0 0 a tilted cell and its prototype\n" +
       "SPH blkbody 0.0 0.0 0.0 1000.0\n"
       "SPH void 0.0 0.0 0.0 100.0\n"
       "RCC cellb " + vec(kBase) + " " + vec(kHeight) + " 2.0\n" +
       "RCC protob " + vec(base) + " " + vec(height) + " 2.0\n" +
       "END\n"
       "blkhole 5 +blkbody -void\n"
       "vacuum 5 +void -cellb -protob\n"
       "cell 5 +cellb\n"
       "water 5 +protob\n"
       "END\n";
  if (lattice) d += card("LATTICE", {"cell", "", "", "Tilted"}, inverse ? "-toproto" : "toproto");
  d += card("GEOEND") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
       card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
       card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"WATER", "water"}) +
       card("ASSIGNMA", {lattice ? "VACUUM" : "WATER", "cell"});
  // Global meshes of 1 cm cells over the cell; a mesh of 2 cm cells over
  // the prototype, in the prototype's frame.
  d += card("USRBIN", {"10.0", "ENERGY", "-21.0", "4.0", "4.0", "12.0"}, "energy") +
       card("USRBIN", {"-4.0", "-4.0", "-2.0", "8.0", "8.0", "14.0"}, "&") +
       card("USRBIN", {"10.0", "PROTON", "-21.0", "4.0", "4.0", "12.0"}, "fluence") +
       card("USRBIN", {"-4.0", "-4.0", "-2.0", "8.0", "8.0", "14.0"}, "&");
  auto at = [&](int i, double d0) { return cardtest::number(centre[i] + d0); };
  d += card("USRBIN", {"10.0", "ENERGY", "-22.0", at(0, 7), at(1, 7), at(2, 7)}, "proto") +
       card("USRBIN", {at(0, -7), at(1, -7), at(2, -7), "7.0", "7.0", "7.0"}, "&") +
       card("ROTPRBIN", {"0.0", inverse ? "-toproto" : "toproto", "", "proto"});
  return d + card("USERDUMP", {"100.0", "49.0", "2.0"}, "dump") + card("START", {"200.0"}) + card("STOP");
}

double sum(const std::vector<float>& v) {
  double s = 0.0;
  for (float x : v) s += x;
  return s;
}

TEST(LatticeTiltedRun, CellThroughTwoTurnsAndAnOffsetIsItsOwnWater) {
  for (const bool inverse : {false, true}) {
    SCOPED_TRACE(inverse ? "inverse transformation" : "transformation");
    TempDir plain_dir, cell_dir;
    const ChildResult plain = run_zqora(plain_dir.path(), deck(false, inverse));
    ASSERT_EQ(plain.status, 0) << plain.out << plain.err;
    const ChildResult cell = run_zqora(cell_dir.path(), deck(true, inverse));
    ASSERT_EQ(cell.status, 0) << cell.out << cell.err;
    const auto want = binning_data(plain_dir / "fort.21"), got = binning_data(cell_dir / "fort.21");
    const auto want_proto = binning_data(plain_dir / "fort.22"), got_proto = binning_data(cell_dir / "fort.22");
    ASSERT_EQ(want.size(), 2u);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_EQ(want_proto.size(), 1u);
    ASSERT_EQ(got_proto.size(), 1u);
    for (int q = 0; q < 2; ++q) {
      ASSERT_EQ(got[q].size(), want[q].size());
      for (std::size_t i = 0; i < want[q].size(); ++i)
        EXPECT_NEAR(got[q][i], want[q][i], 1e-6 * std::fabs(want[q][i])) << "binning " << q + 1 << " cell " << i;
    }
    ASSERT_EQ(got_proto[0].size(), want_proto[0].size());
    for (std::size_t i = 0; i < want_proto[0].size(); ++i)
      EXPECT_NEAR(got_proto[0][i], want_proto[0][i], 1e-6 * std::fabs(want_proto[0][i])) << "cell " << i;
    // All the energy is deposited in the cell: 1 cm3 cells globally, 8 cm3 over the prototype.
    EXPECT_GT(sum(want[0]), 0.05);
    EXPECT_NEAR(8.0 * sum(got_proto[0]), sum(got[0]), 1e-5 * sum(got[0]));
    EXPECT_EQ(slurp(cell_dir / "dump"), slurp(plain_dir / "dump"));
  }
}

}  // namespace
}  // namespace zqtest
