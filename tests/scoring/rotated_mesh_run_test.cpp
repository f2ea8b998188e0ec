// Whole runs of 100 MeV protons into a water box, scored in meshes tied to
// ROT-DEFI transformations by ROTPRBIN. Each transformation below turns by a
// quarter turn or shifts by whole centimetres, so it carries the cells of a
// reference mesh in the global coordinates onto the cells of a mesh written
// in the new coordinates: the two must hold the same values, cell for cell,
// in the same run. The new coordinates of each case are written out by
// hand (new = R (old + offset), a second card for the same transformation
// acting after the first), so a rotation in the wrong sense, a card order
// taken the wrong way round or an offset applied in the wrong frame moves
// the deposits to other cells.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/binning_file.h"
#include "support/child.h"

namespace zqtest {
namespace {

using zqtest::binning_data;

using cardtest::card;
using cardtest::number;

// One new coordinate: sign times an old coordinate (0 x, 1 y, 2 z) plus a shift.
struct Axis {
  int from;
  double sign, shift;
};
using Map = std::array<Axis, 3>;

struct Case {
  const char* name;
  std::vector<std::vector<std::string>> rotdefi;  // WHAT(1..6) of the ROT-DEFI cards, index 5
  bool inverse;                                   // ROTPRBIN asks for the inverse
  Map map;                                        // the new coordinates, by hand
};

const Case kCases[] = {
    {"z axis, azimuth 90", {{"305.0", "0.0", "90.0"}}, false, {{{1, 1, 0}, {0, -1, 0}, {2, 1, 0}}}},
    {"x axis, azimuth 90", {{"105.0", "0.0", "90.0"}}, false, {{{0, 1, 0}, {2, 1, 0}, {1, -1, 0}}}},
    {"y axis, azimuth 90", {{"205.0", "0.0", "90.0"}}, false, {{{2, -1, 0}, {1, 1, 0}, {0, 1, 0}}}},
    {"z axis, polar 90", {{"305.0", "90.0", "0.0"}}, false, {{{2, -1, 0}, {1, 1, 0}, {0, 1, 0}}}},
    {"x axis, azimuth -90, index after the axis", {{"5001.0", "0.0", "-90.0"}}, false,
     {{{0, 1, 0}, {2, -1, 0}, {1, 1, 0}}}},
    {"translation", {{"5.0", "0.0", "0.0", "1.0", "2.0", "-3.0"}}, false, {{{0, 1, 1}, {1, 1, 2}, {2, 1, -3}}}},
    {"rotation and translation on one card", {{"305.0", "0.0", "-90.0", "1.0", "0.5", "2.0"}}, false,
     {{{1, -1, -0.5}, {0, 1, 1}, {2, 1, 2}}}},
    // The second card's offset is along the axes the first card made.
    {"rotation card, then translation card",
     {{"105.0", "0.0", "90.0"}, {"5.0", "0.0", "0.0", "1.0", "2.0", "3.0"}},
     false,
     {{{0, 1, 1}, {2, 1, 2}, {1, -1, 3}}}},
    {"translation card, then rotation card",
     {{"5.0", "0.0", "0.0", "1.0", "2.0", "3.0"}, {"105.0", "0.0", "90.0"}},
     false,
     {{{0, 1, 1}, {2, 1, 3}, {1, -1, -2}}}},
    {"inverse of rotation card, then translation card",
     {{"105.0", "0.0", "90.0"}, {"5.0", "0.0", "0.0", "1.0", "2.0", "3.0"}},
     true,
     {{{0, 1, -1}, {2, -1, 3}, {1, 1, -2}}}},
};

// The reference mesh, in the global coordinates; the water box fills it.
constexpr double kLow[3] = {-3.0, -3.0, 0.0}, kHigh[3] = {3.0, 3.0, 12.0};
constexpr int kBins[3] = {6, 4, 8};

// Energy along the tracks, proton stars at points, proton track length.
const std::pair<const char*, const char*> kQuantities[] = {{"10.0", "ENERGY"}, {"0.0", "PROTON"}, {"10.0", "PROTON"}};

struct Mesh {
  double low[3], high[3];
  int bins[3];
};

// The reference mesh seen in the new coordinates.
Mesh mapped_mesh(const Map& m) {
  Mesh b{};
  for (int i = 0; i < 3; ++i) {
    const Axis& a = m[i];
    const double u = a.sign * kLow[a.from] + a.shift, v = a.sign * kHigh[a.from] + a.shift;
    b.low[i] = std::min(u, v);
    b.high[i] = std::max(u, v);
    b.bins[i] = kBins[a.from];
  }
  return b;
}

std::string mesh_cards(const char* kind, const char* what, int unit, const Mesh& m, const std::string& name) {
  return card("USRBIN", {kind, what, number(-unit), number(m.high[0]), number(m.high[1]), number(m.high[2])}, name) +
         card("USRBIN", {number(m.low[0]), number(m.low[1]), number(m.low[2]), number(m.bins[0]), number(m.bins[1]),
                         number(m.bins[2])},
              "&");
}

// The water box of both decks (region water), in vacuum, with its materials.
std::string water_box() {
  return card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 water box\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 100.0\n"
         "RPP box -3.0 3.0 -3.0 3.0 0.0 12.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -box\n"
         "water 5 +box\n"
         "END\n" +
         card("GEOEND") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
         card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"WATER", "water"});
}

// Binnings 1 to 3: the reference mesh of each quantity; 4 to 6: the same
// quantities in the mesh of the new coordinates, tied to transformation 5.
std::string deck(const Case& c) {
  std::string d = card("TITLE") + "meshes in turned and shifted coordinates\n" + card("GLOBAL") +
                  card("BEAM", {"-0.1"}, "PROTON") + card("BEAMPOS", {"0.7", "-0.4", "-1.0"});
  for (const auto& w : c.rotdefi) d += card("ROT-DEFI", w);
  d += water_box();
  const Mesh ref{{kLow[0], kLow[1], kLow[2]}, {kHigh[0], kHigh[1], kHigh[2]}, {kBins[0], kBins[1], kBins[2]}};
  const Mesh turned = mapped_mesh(c.map);
  int k = 0;
  for (const auto& [kind, what] : kQuantities) d += mesh_cards(kind, what, 21, ref, "ref" + std::to_string(++k));
  for (const auto& [kind, what] : kQuantities) d += mesh_cards(kind, what, 22, turned, "new" + std::to_string(++k));
  d += card("ROTPRBIN", {"0.0", c.inverse ? "-5.0" : "5.0", "", "4.0", "6.0"});
  return d + card("START", {"200.0"}) + card("STOP");
}

TEST(RotatedMeshRun, TurnedAndShiftedMeshesHoldTheReferenceCells) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const ChildResult r = run_zqora(dir.path(), deck(c));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const auto ref = binning_data(dir / "fort.21"), turned = binning_data(dir / "fort.22");
    ASSERT_EQ(ref.size(), 3u);
    ASSERT_EQ(turned.size(), 3u);
    const Mesh m = mapped_mesh(c.map);
    const double width[3] = {1.0, 1.5, 1.5};
    for (int q = 0; q < 3; ++q) {
      SCOPED_TRACE(kQuantities[q].second);
      ASSERT_EQ(ref[q].size(), 192u);
      ASSERT_EQ(turned[q].size(), 192u);
      double total = 0.0;
      for (int iz = 0; iz < kBins[2]; ++iz)
        for (int iy = 0; iy < kBins[1]; ++iy)
          for (int ix = 0; ix < kBins[0]; ++ix) {
            const int cell[3] = {ix, iy, iz};
            double centre[3];
            for (int i = 0; i < 3; ++i) centre[i] = kLow[i] + (cell[i] + 0.5) * width[i];
            int j[3];
            for (int i = 0; i < 3; ++i) {
              const Axis& a = c.map[i];
              const double p = a.sign * centre[a.from] + a.shift;
              j[i] = static_cast<int>(std::floor((p - m.low[i]) / (m.high[i] - m.low[i]) * m.bins[i]));
            }
            const float want = ref[q][ix + kBins[0] * (iy + kBins[1] * iz)];
            const float got = turned[q][j[0] + m.bins[0] * (j[1] + m.bins[1] * j[2])];
            total += want;
            EXPECT_NEAR(got, want, 1e-6 * std::fabs(want)) << "cell " << ix << " " << iy << " " << iz;
          }
      EXPECT_GT(total, 0.0);
    }
  }
}

// R-Phi-Z meshes with their axis off the origin, turned a quarter turn about
// z and shifted by (1, 2, 1): the new coordinates are (y + 2, -(x + 1), z + 1),
// so the axis at (0.5, -0.3) lies at (1.7, -1.5) in them, each azimuth is a
// quarter turn less, and the depth is 1 cm more. With eight azimuthal bins
// a cell of the reference mesh is the cell two azimuthal bins lower (modulo
// eight) of the new mesh; its inverse puts the axis at (-0.7, -1.5), the
// azimuth a quarter turn more and the depth 1 cm less.
TEST(RotatedMeshRun, TurnedRPhiZMeshesHoldTheReferenceCells) {
  const std::pair<const char*, const char*> quantities[] = {
      {"1.0", "ENERGY"}, {"11.0", "ENERGY"}, {"1.0", "PROTON"}, {"11.0", "PROTON"}};
  for (const bool inverse : {false, true}) {
    SCOPED_TRACE(inverse ? "inverse" : "direct");
    std::string d = card("TITLE") + "R-Phi-Z meshes in turned coordinates\n" + card("GLOBAL") +
                    card("BEAM", {"-0.1"}, "PROTON") + card("BEAMPOS", {"0.7", "-0.4", "-1.0"}) +
                    card("ROT-DEFI", {"305.0", "0.0", "90.0", "1.0", "2.0", "1.0"});
    d += water_box();
    const char* axis_x = inverse ? "-0.7" : "1.7";
    const char* zlow = inverse ? "-1.0" : "1.0";
    const char* zhigh = inverse ? "11.0" : "13.0";
    for (const auto& [kind, what] : quantities)
      d += card("USRBIN", {kind, what, "-21.0", "3.0", "-0.3", "12.0"}, "ref") +
           card("USRBIN", {"0.0", "0.5", "0.0", "3.0", "8.0", "6.0"}, "&") +
           card("USRBIN", {kind, what, "-22.0", "3.0", "-1.5", zhigh}, "new") +
           card("USRBIN", {"0.0", axis_x, zlow, "3.0", "8.0", "6.0"}, "&");
    d += card("ROTPRBIN", {"0.0", inverse ? "-5.0" : "5.0", "", "2.0", "8.0", "2.0"}) + card("START", {"200.0"}) +
         card("STOP");
    TempDir dir;
    const ChildResult r = run_zqora(dir.path(), d);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const auto ref = binning_data(dir / "fort.21"), turned = binning_data(dir / "fort.22");
    ASSERT_EQ(ref.size(), 4u);
    ASSERT_EQ(turned.size(), 4u);
    const int shift = inverse ? 2 : -2;
    for (int q = 0; q < 4; ++q) {
      SCOPED_TRACE(std::string(quantities[q].first) + " " + quantities[q].second);
      ASSERT_EQ(ref[q].size(), 144u);
      ASSERT_EQ(turned[q].size(), 144u);
      double total = 0.0;
      for (int iz = 0; iz < 6; ++iz)
        for (int ip = 0; ip < 8; ++ip)
          for (int ir = 0; ir < 3; ++ir) {
            const float want = ref[q][ir + 3 * (ip + 8 * iz)];
            const float got = turned[q][ir + 3 * ((ip + shift + 8) % 8 + 8 * iz)];
            total += want;
            EXPECT_NEAR(got, want, 1e-6 * std::fabs(want)) << "cell " << ir << " " << ip << " " << iz;
          }
      EXPECT_GT(total, 0.0);
    }
  }
}

}  // namespace
}  // namespace zqtest
