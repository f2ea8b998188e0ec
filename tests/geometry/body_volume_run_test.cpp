// Whole runs in vacuum over one geometry that holds a region made of each
// kind of body the other run tests leave out: a right-angled wedge, a
// convex polyhedron, an ellipsoid of revolution, a truncated cone, a general
// box, an elliptical cylinder, an infinite elliptical cylinder cut by two
// planes, a two-nappe cone written as a quadric and cut by two planes and a
// general plane through its axis, two overlapping balls written as a union
// with parentheses, and an infinite circular cylinder cut by two planes.
// - A flood source of radius 10 fills its sphere with the uniform isotropic
//   fluence 1/(100 pi) per primary, so the track length per primary in each
//   region is its volume over 100 pi. The bodies are placed by an expansion,
//   a translation and a rotation all at once, which scales every volume by
//   the cube of the expansion factor and moves nothing out of the source.
// - Pencil beams along known lines through the bodies as written cross the
//   chords worked out by hand.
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

// Regions in input order, as the region binning lists them.
enum Region { kBlkhole, kVacuum, kWed, kArb, kEll, kTrc, kBox, kRec, kYec, kConeA, kConeB, kLens, kWings, kXcc, kCount };

// The bodies, with the volume of each region worked out by hand:
// - wed: legs (2, 2, 0) and (-1, 1, 0), height 2: half of 2 sqrt2 x sqrt2 x 2 = 4;
// - arb: a square frustum, sides 2 and 1, height 2: 2/3 (4 + 1 + 2) = 14/3;
// - ell: foci 2 apart on the diagonal, major axis 4, so a = 2 and b = sqrt3:
//   4/3 pi a b^2 = 8 pi;
// - trc: height 2 along (0, 0.6, 0.8), radii 1.5 and 0.5: 2 pi / 3 x 3.25;
// - box: orthogonal edges of lengths sqrt3, sqrt2 and sqrt6: 6;
// - rec: semi-axes 1.5 and 0.7 turned in the xy plane, height 3: 3.15 pi;
// - yec between y = 2.5 and 4.5, semi-axes 0.8 (z) and 1.2 (x): 1.92 pi;
// - cone x^2 + y^2 <= (z + 1)^2 between z = 0 and 1 (radii 1 and 2, the
//   lower nappe cut away): 7 pi / 3, halved by the plane x + y = 0;
// - unit balls 1 apart: the lens they share 5 pi / 12, the rest of their
//   union 8 pi / 3 - 2 x 5 pi / 12 = 11 pi / 6;
// - xcc of radius 1 between x = -3 and 0: 3 pi.
constexpr double kVolume[kCount] = {0.0,
                                    0.0,
                                    4.0,
                                    14.0 / 3.0,
                                    8.0 * kPi,
                                    6.5 * kPi / 3.0,
                                    6.0,
                                    3.15 * kPi,
                                    1.92 * kPi,
                                    7.0 * kPi / 6.0,
                                    7.0 * kPi / 6.0,
                                    5.0 * kPi / 12.0,
                                    11.0 * kPi / 6.0,
                                    3.0 * kPi};

std::string geometry(bool placed) {
  std::ostringstream g;
  g.precision(17);
  const double h = std::sqrt(0.5);
  g << "  0 0 bodies\n"
       "SPH blkbody 0.0 0.0 0.0 1000.0\n"
       "SPH void 0.0 0.0 0.0 11.0\n";
  if (placed) g << "$start_transform turn\n$start_expansion 0.9\n$start_translat 0.3 -0.2 0.2\n";
  g << "WED wed -7.0 -1.0 -1.0 2.0 2.0 0.0 -1.0 1.0 0.0 0.0 0.0 2.0\n"
       "ARB arb -3.0 -7.0 -1.0 -1.0 -7.0 -1.0 -1.0 -5.0 -1.0 -3.0 -5.0 -1.0\n"
       "        -2.5 -6.5 1.0 -1.5 -6.5 1.0 -1.5 -5.5 1.0 -2.5 -5.5 1.0\n"
       "        1234.0 5678.0 1265.0 2376.0 3487.0 4158.0\n"
    << "ELL ell " << 3.0 - h << ' ' << -4.0 - h << " 0.0 " << 3.0 + h << ' ' << -4.0 + h << " 0.0 4.0\n"
    << "TRC trc 5.0 0.0 -1.5 0.0 1.2 1.6 1.5 0.5\n"
       "BOX box -1.0 4.0 0.0 1.0 1.0 1.0 1.0 -1.0 0.0 1.0 1.0 -2.0\n"
       "REC rec -5.0 5.0 -1.5 0.0 0.0 3.0 1.2 0.9 0.0 -0.42 0.56 0.0\n"
       "YEC yec 4.0 4.5 0.8 1.2\n"
       "XZP yhi 4.5\n"
       "XZP ylo 2.5\n"
       "QUA cone 1.0 1.0 -1.0 0.0 0.0 0.0 0.0 0.0 -2.0 -1.0\n"
       "XYP zlo 0.0\n"
       "XYP zhi 1.0\n"
       "PLA cut 1.0 1.0 0.0 0.0 0.0 0.0\n"
       "SPH s1 -0.5 0.0 -6.0 1.0\n"
       "SPH s2 0.5 0.0 -6.0 1.0\n"
       "XCC xcc 4.0 -5.0 1.0\n"
       "YZP xhi 0.0\n"
       "YZP xlo -3.0\n";
  if (placed) g << "$end_translat\n$end_expansion\n$end_transform\n";
  g << "END\n"
       "blkhole 5 +blkbody -void\n"
       "vacuum 5 +void -wed -arb -ell -trc -box -rec -( +yec +yhi -ylo ) -( +cone +zhi -zlo )\n"
       "  -( +s1 | +s2 ) -( +xcc +xhi -xlo )\n"
       "rwed 5 +wed\n"
       "rarb 5 +arb\n"
       "rell 5 +ell\n"
       "rtrc 5 +trc\n"
       "rbox 5 +box\n"
       "rrec 5 +rec\n"
       "ryec 5 +yec +yhi -ylo\n"
       "conea 5 +cone +zhi -zlo +cut\n"
       "coneb 5 +cone +zhi -zlo -cut\n"
       "lens 5 +s1 +s2\n"
       "wings 5 ( +s1 | +s2 ) -( +s1 +s2 )\n"
       "rxcc 5 +xcc +xhi -xlo\n"
       "END\n";
  return g.str();
}

// source: the BEAMPOS card(s) that place the primaries.
std::string deck(bool placed, const std::string& source, const std::string& primaries) {
  return card("TITLE") + "bodies in vacuum\n" + card("GLOBAL", {}, "DEPRBODY") + card("BEAM", {"-1.0"}, "NEUTRON") +
         source + card("ROT-DEFI", {"1.0", "35.0", "50.0", "0.0", "0.0", "0.0"}, "turn") +
         card("GEOBEGIN", {}, "COMBNAME") + geometry(placed) + card("GEOEND") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum", "rxcc"}) +
         card("USRBIN", {"12.0", "NEUTRON", "21.0", "rxcc", "0.0", "0.0"}, "regions") +
         card("USRBIN", {"blkhole", "0.0", "0.0", "1.0", "1.0", "1.0"}, "&") + card("START", {primaries}) +
         card("STOP");
}

// The track length per primary in every region, from the region binning.
std::vector<double> region_tracks(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<double> v;
  const std::regex number(R"(-?\d\.\d{4}E[+-]\d\d)");
  std::string line;
  bool data = false;
  while (std::getline(in, line)) {
    if (line.find("track-length binning") != std::string::npos) {
      data = true;
      continue;
    }
    if (!data) continue;
    for (std::sregex_iterator it(line.begin(), line.end(), number), end; it != end; ++it)
      v.push_back(std::stod(it->str()));
  }
  return v;
}

const char* const kName[kCount] = {"blkhole", "vacuum", "rwed",  "rarb",  "rell", "rtrc",  "rbox",
                                   "rrec",    "ryec",   "conea", "coneb", "lens", "wings", "rxcc"};

TEST(BodyVolumeRun, FloodTrackLengthsAreTheVolumesOfThePlacedBodies) {
  TempDir dir;
  const auto res = run_zqora(dir.path(),
                             deck(true, card("BEAMPOS", {"0.0", "0.0", "0.0"}) + card("BEAMPOS", {"10.0"}, "FLOOD"),
                                  "500000.0"));
  ASSERT_EQ(res.status, 0) << res.err;
  const auto v = region_tracks(dir / "fort.21");
  ASSERT_EQ(v.size(), static_cast<std::size_t>(kCount));
  EXPECT_EQ(v[kBlkhole], 0.0);
  // Relative statistical errors at 500,000 primaries: about 1.4 % for most
  // bodies, 0.9 % for the ellipsoid and 2.2 % for the lens; the limits are
  // some four and a half of them. The wedge's slanted face, a polyhedron face or a quadric
  // nappe taken on the wrong side moves a result by far more.
  const double fluence = 1.0 / (100.0 * kPi);
  const double scale = 0.9 * 0.9 * 0.9;
  for (int r = kWed; r < kCount; ++r) {
    const double want = kVolume[r] * scale * fluence;
    const double tol = (r == kEll ? 0.04 : r == kLens ? 0.10 : 0.065) * want;
    EXPECT_NEAR(v[r], want, tol) << kName[r];
  }
}

TEST(BodyVolumeRun, PencilBeamsCrossTheChordsWorkedOutByHand) {
  const double r2 = std::sqrt(0.5), r3 = 1.0 / std::sqrt(3.0);
  struct Case {
    const char* what;
    double x, y, z, u, v;  // start and the first two direction cosines (the third is positive)
    Region a;
    double ca;
    Region b;  // kCount: none
    double cb;
  };
  // Each beam starts in the vacuum and runs through one body, or two
  // regions of one body group, on a line whose chord follows from the
  // figure: the wedge's triangle at y = 0.5 runs from its hypotenuse at
  // x = -6.5 to its leg at x = -5.5; the frustum's side is 2 - (z + 1) / 2,
  // 1.25 at z = 0.5; the truncated cone's radius is 1 at mid-height; the
  // elliptical section, turned by 36.87 degrees, has the chord
  // 2 / sqrt(cos^2 / 1.5^2 + sin^2 / 0.7^2) along x; the quadric cone is 3
  // wide at z = 0.5; the line along z at 0.3, 0.3 (beside the plane
  // x + y = 0) starts inside the lower nappe, leaves it at z = -1.42 and is
  // inside the upper one from z = -0.58 up, so in the region from the cut
  // at z = 0 on; the line along x at z = -0.5 crosses only the part of the
  // cone that the cut removes.
  const Case cases[] = {
      {"wedge across its slanted face", -9.0, 0.5, 0.0, 1.0, 0.0, kWed, 1.0, kCount, 0.0},
      {"wedge along its height", -6.75, -0.25, -3.0, 0.0, 0.0, kWed, 2.0, kCount, 0.0},
      {"polyhedron half-way up", -4.0, -6.0, 0.5, 1.0, 0.0, kArb, 1.25, kCount, 0.0},
      {"ellipsoid along its major axis", 3.0 - 3.0 * r2, -4.0 - 3.0 * r2, 0.0, r2, r2, kEll, 4.0, kCount, 0.0},
      {"ellipsoid along a minor axis", 3.0, -4.0, -3.0, 0.0, 0.0, kEll, 2.0 * std::sqrt(3.0), kCount, 0.0},
      {"truncated cone along its axis", 5.0, -0.6, -2.3, 0.0, 0.6, kTrc, 2.0, kCount, 0.0},
      {"truncated cone across at mid-height", 3.0, 0.6, -0.7, 1.0, 0.0, kTrc, 2.0, kCount, 0.0},
      {"box through its centre along an edge", 0.5 - 2.0 * r3, 4.5 - 2.0 * r3, -0.5 - 2.0 * r3, r3, r3, kBox, std::sqrt(3.0), kCount,
       0.0},
      {"elliptical cylinder across", -8.0, 5.0, 0.0, 1.0, 0.0, kRec, 2.0 / std::sqrt(0.64 / 2.25 + 0.36 / 0.49),
       kCount, 0.0},
      {"cut elliptical cylinder across", 2.5, 3.0, 4.0, 1.0, 0.0, kYec, 2.4, kCount, 0.0},
      {"quadric cone across both halves", -3.0, 0.0, 0.5, 1.0, 0.0, kConeA, 1.5, kConeB, 1.5},
      {"quadric cone from the cut-away nappe", 0.3, 0.3, -3.0, 0.0, 0.0, kConeB, 1.0, kConeA, 0.0},
      {"quadric cone below its cut", -3.0, 0.0, -0.5, 1.0, 0.0, kConeA, 0.0, kConeB, 0.0},
      {"balls along their centres", -3.0, 0.0, -6.0, 1.0, 0.0, kLens, 1.0, kWings, 2.0},
      {"balls across the lens", 0.0, -3.0, -6.0, 0.0, 1.0, kLens, std::sqrt(3.0), kWings, 0.0},
      {"cut cylinder along its axis", -5.0, 4.0, -5.0, 1.0, 0.0, kXcc, 3.0, kCount, 0.0},
  };
  auto field = [](double x) {
    char b[16];
    std::snprintf(b, sizeof b, "%.7f", x);
    return std::string(b).substr(0, 10);
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    TempDir dir;
    const auto res = run_zqora(
        dir.path(), deck(false, card("BEAMPOS", {field(k.x), field(k.y), field(k.z), field(k.u), field(k.v)}), "5.0"));
    ASSERT_EQ(res.status, 0) << res.err;
    const auto v = region_tracks(dir / "fort.21");
    ASSERT_EQ(v.size(), static_cast<std::size_t>(kCount));
    // Five digits in the file.
    EXPECT_NEAR(v[k.a], k.ca, 1e-4 * std::max(1.0, k.ca)) << kName[k.a];
    if (k.b != kCount) {
      EXPECT_NEAR(v[k.b], k.cb, 1e-4 * std::max(1.0, k.cb)) << kName[k.b];
    }
  }
}

}  // namespace
}  // namespace zqtest
