// Whole runs in vacuum, where a particle's track length in a region is the
// chord of its straight line, so every result follows from the geometry:
// - a flood source of radius R fills its sphere with the uniform isotropic
//   fluence 1/(pi R^2) per primary, so the track length per primary in any
//   region inside it is the region's volume over pi R^2. Checked for a box
//   and a cylinder, and for two lattice cells that replicate, by two
//   translations, a prototype box holding a ball placed out of the source's
//   reach: whatever the prototype's regions get comes through the cells.
//   USRTRACK divides by the volume on its card (and the bin width), the
//   Cartesian and R-Z meshes by their cell volumes, the region binnings by
//   nothing;
// - a pencil beam across a slab rotated by 30 degrees about z by a
//   transformation block crosses the chord worked out by hand, as does the
//   same slab written as a general box with the rotated edges.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/child.h"

namespace zqtest {
namespace {

using cardtest::card;

constexpr double kPi = std::numbers::pi;
constexpr double kFloodRadius = 5.0;
constexpr double kFluence = 1.0 / (kPi * kFloodRadius * kFloodRadius);  // per cm2 and primary
const double kBallVolume = 4.0 / 3.0 * kPi * 0.4 * 0.4 * 0.4;

// The numbers of every data block of a formatted result file, one vector per
// estimator in file order.
std::vector<std::vector<double>> data_blocks(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::vector<double>> blocks;
  const std::regex number(R"(^-?\d\.\d{4}E[+-]\d\d$)");
  std::string line;
  bool open = false;
  while (std::getline(in, line)) {
    if (line.find("binning n.") != std::string::npos || line.find("Track n.") != std::string::npos) {
      blocks.emplace_back();
      open = true;
      continue;
    }
    // The low-energy neutron groups of a track estimator are not wanted.
    if (line.find("Low energy neutron data") != std::string::npos) open = false;
    if (!open) continue;
    std::istringstream f(line);
    std::vector<double> row;
    std::string tok;
    bool all = true;
    while (f >> tok) {
      if (!std::regex_match(tok, number)) {
        all = false;
        break;
      }
      row.push_back(std::stod(tok));
    }
    if (all) blocks.back().insert(blocks.back().end(), row.begin(), row.end());
  }
  return blocks;
}

std::string flood_deck() {
  std::string d = card("TITLE") + "flood in vacuum\n" + card("GLOBAL") + card("BEAM", {"-1.0"}, "NEUTRON") +
                  card("BEAMPOS", {"0.0", "0.0", "0.0"}) + card("BEAMPOS", {"5.0"}, "FLOOD") +
                  card("ROT-DEFI", {"0.0", "0.0", "0.0", "50.0", "-3.0", "0.0"}, "up") +
                  card("ROT-DEFI", {"0.0", "0.0", "0.0", "50.0", "3.0", "0.0"}, "down") +
                  card("GEOBEGIN", {}, "COMBNAME") +
                  "  0 0 flood geometry\n"
                  "SPH blkbody 0.0 0.0 0.0 1000.0\n"
                  "SPH void 0.0 0.0 0.0 6.0\n"
                  "SPH pshell 50.0 0.0 0.0 2.0\n"
                  "RPP box -2.0 0.0 -1.0 1.0 -1.5 1.5\n"
                  "RCC cyl 2.0 0.0 -2.0 0.0 0.0 4.0 1.0\n"
                  "RPP cup -0.5 0.5 2.5 3.5 -0.5 0.5\n"
                  "RPP cdn -0.5 0.5 -3.5 -2.5 -0.5 0.5\n"
                  "RPP pbox 49.5 50.5 -0.5 0.5 -0.5 0.5\n"
                  "SPH pball 50.0 0.0 0.0 0.4\n"
                  "END\n"
                  "blkhole 5 +blkbody -void -pshell\n"
                  "pvac 5 +pshell -pbox\n"
                  "vacuum 5 +void -box -cyl -cup -cdn -pbox\n"
                  "rbox 5 +box\n"
                  "rcyl 5 +cyl\n"
                  "cellup 5 +cup\n"
                  "celldn 5 +cdn\n"
                  "pout 5 +pbox -pball\n"
                  "pin 5 +pball\n"
                  "END\n" +
                  card("LATTICE", {"cellup", "", "", "Lup"}, "up") + card("LATTICE", {"celldn", "", "", "Ldn"}, "down") +
                  card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
                  card("ASSIGNMA", {"VACUUM", "pvac", "pin"});
  // One linear bin of 2 GeV: the value is the fluence over 2 GeV.
  auto track = [](const std::string& region, const std::string& volume, const std::string& name) {
    return card("USRTRACK", {"1.0", "NEUTRON", "21.0", region, volume, "1.0"}, name) +
           card("USRTRACK", {"2.0", "0.0"}, "&");
  };
  d += track("rbox", "12.0", "tbox") + track("rcyl", "12.5663706", "tcyl") + track("pin", "0.53616513", "tpin");
  d += card("USRBIN", {"12.0", "NEUTRON", "22.0", "pin", "0.0", "0.0"}, "regs") +
       card("USRBIN", {"blkhole", "0.0", "0.0", "1.0", "1.0", "1.0"}, "&") +
       card("USRBIN", {"18.0", "NEUTRON", "22.0", "pout", "Ldn", "1.0"}, "cells") +
       card("USRBIN", {"pin", "Lup", "0.0", "1.0", "1.0", "1.0"}, "&") +
       card("USRBIN", {"10.0", "NEUTRON", "22.0", "0.0", "1.0", "1.5"}, "mesh") +
       card("USRBIN", {"-2.0", "-1.0", "-1.5", "2.0", "2.0", "3.0"}, "&") +
       card("USRBIN", {"11.0", "NEUTRON", "22.0", "1.0", "0.0", "2.0"}, "rz") +
       card("USRBIN", {"0.0", "0.0", "-2.0", "2.0", "1.0", "4.0"}, "&");
  return d + card("START", {"400000.0"}) + card("STOP");
}

TEST(FloodFluenceRun, TrackLengthsInVacuumAreTheVolumesTimesTheFluence) {
  TempDir dir;
  const auto res = run_zqora(dir.path(), flood_deck());
  ASSERT_EQ(res.status, 0) << res.err;
  const auto tracks = data_blocks(dir / "fort.21");
  const auto bins = data_blocks(dir / "fort.22");
  ASSERT_EQ(tracks.size(), 3u);
  ASSERT_EQ(bins.size(), 4u);

  // Relative statistical errors at 400,000 primaries: about 0.5 % for the
  // box and the cylinder, 1.5 % for the balls and each cell's share of the
  // prototype box; the limits are about four of them.
  for (const auto& t : tracks) {
    ASSERT_EQ(t.size(), 1u);
  }
  EXPECT_NEAR(tracks[0][0], kFluence / 2.0, 0.025 * kFluence / 2.0) << "USRTRACK of the box";
  EXPECT_NEAR(tracks[1][0], kFluence / 2.0, 0.025 * kFluence / 2.0) << "USRTRACK of the cylinder";
  EXPECT_NEAR(tracks[2][0], kFluence / 2.0, 0.06 * kFluence / 2.0) << "USRTRACK of the prototype ball";

  // Regions 1 to 9: blkhole, pvac, vacuum, rbox, rcyl, cellup, celldn, pout, pin.
  const auto& regs = bins[0];
  ASSERT_EQ(regs.size(), 9u);
  EXPECT_EQ(regs[0], 0.0);
  EXPECT_EQ(regs[1], 0.0) << "the prototype is out of the source's reach";
  EXPECT_NEAR(regs[3], 12.0 * kFluence, 0.025 * 12.0 * kFluence);
  EXPECT_NEAR(regs[4], 4.0 * kPi * kFluence, 0.025 * 4.0 * kPi * kFluence);
  EXPECT_EQ(regs[5], 0.0) << "a lattice cell's tracks belong to its prototype";
  EXPECT_EQ(regs[6], 0.0);
  const double pout = 2.0 * (1.0 - kBallVolume) * kFluence;
  const double pin = 2.0 * kBallVolume * kFluence;
  EXPECT_NEAR(regs[7], pout, 0.04 * pout);
  EXPECT_NEAR(regs[8], pin, 0.06 * pin);

  // The prototype's outer region seen through each cell: one cell's volume.
  const auto& cells = bins[1];
  ASSERT_EQ(cells.size(), 2u);
  for (double c : cells) EXPECT_NEAR(c, pout / 2.0, 0.06 * pout / 2.0);
  EXPECT_NEAR(cells[0] + cells[1], regs[7], 1e-3 * regs[7]);

  // Mesh cells of 1 cm3 and R-Z rings: the fluence itself, on average.
  for (std::size_t k : {2u, 3u}) {
    const auto& m = bins[k];
    ASSERT_EQ(m.size(), k == 2 ? 12u : 8u);
    double sum = 0.0;
    for (double v : m) {
      EXPECT_NEAR(v, kFluence, 0.12 * kFluence);
      sum += v;
    }
    EXPECT_NEAR(sum / m.size(), kFluence, 0.03 * kFluence);
  }
}

// A 4 x 1 x 2 slab, x from 0 to 4 in its own frame, shifted by 1 cm along
// its length and turned by 30 degrees about z: the transformation's matrix
// R has rows (cos, sin, 0), (-sin, cos, 0), (0, 0, 1) and a body point p
// stands at R (p + o) with o = (1, 0, 0), so the slab's axis runs along
// (cos 30, -sin 30, 0) from the origin. The beam along x at y = -1 meets
// the axis at x = sqrt(3) and crosses the 1 cm wide slab on a chord of
// 1 / sin 30 = 2 cm; at y = +1 it misses the slab.
std::string slab_deck(bool by_hand, const std::string& y) {
  const double c = std::cos(kPi / 6.0), s = std::sin(kPi / 6.0);
  std::string d = card("TITLE") + "rotated slab\n" + card("GLOBAL", {}, by_hand ? "DEPRBODY" : "") +
                  card("BEAM", {"-1.0"}, "NEUTRON") + card("BEAMPOS", {"-6.0", y, "0.0", "1.0", "0.0"}) +
                  card("ROT-DEFI", {"3.0", "0.0", "30.0", "1.0", "0.0", "0.0"}, "tilt") +
                  card("GEOBEGIN", {}, "COMBNAME") +
                  "  0 0 slab\nSPH blkbody 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 100.0\n";
  if (by_hand) {
    // Corner R (1, -0.5, -1) and the edges R (4, 0, 0), R (0, 1, 0), (0, 0, 2).
    std::ostringstream b;
    b.precision(15);
    b << "BOX slab " << c - 0.5 * s << ' ' << -s - 0.5 * c << " -1 " << 4 * c << ' ' << -4 * s << " 0 " << s << ' '
      << c << " 0 0 0 2\n";
    d += b.str();
  } else {
    d += "$start_transform tilt\nRPP slab 0.0 4.0 -0.5 0.5 -1.0 1.0\n$end_transform\n";
  }
  d += "END\nblkhole 5 +blkbody -void\nvacuum 5 +void -slab\nslab 5 +slab\nEND\n" + card("GEOEND") +
       card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum", "slab"}) +
       card("USRBIN", {"12.0", "NEUTRON", "21.0", "slab", "0.0", "0.0"}, "track") +
       card("USRBIN", {"vacuum", "0.0", "0.0", "1.0", "1.0", "1.0"}, "&");
  return d + card("START", {"20.0"}) + card("STOP");
}

TEST(FloodFluenceRun, ABeamAcrossATransformedSlabCrossesTheChordWorkedOutByHand) {
  struct Case {
    bool by_hand;
    const char* y;
    double chord;
  };
  for (const Case& k : {Case{false, "-1.0", 2.0}, Case{true, "-1.0", 2.0}, Case{false, "1.0", 0.0}}) {
    SCOPED_TRACE(std::string(k.by_hand ? "box by hand" : "transformed box") + ", beam at y = " + k.y);
    TempDir dir;
    const auto res = run_zqora(dir.path(), slab_deck(k.by_hand, k.y));
    ASSERT_EQ(res.status, 0) << res.err;
    const auto bins = data_blocks(dir / "fort.21");
    ASSERT_EQ(bins.size(), 1u);
    ASSERT_EQ(bins[0].size(), 2u);
    // From x = -6 to the 100 cm sphere at |y| = 1, less the slab's chord
    // (the file holds five digits).
    const double line = 6.0 + std::sqrt(100.0 * 100.0 - 1.0);
    EXPECT_NEAR(bins[0][0], line - k.chord, 0.01);
    EXPECT_NEAR(bins[0][1], k.chord, 1e-4);
  }
}

}  // namespace
}  // namespace zqtest
