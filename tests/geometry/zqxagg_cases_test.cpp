// One table of (body, line) cases for the ray-body intersections: entry and
// exit distances and faces against values worked out by hand, safety
// distances against each type's formula and the true distance to the
// surface, and the conventions for lines on a surface, grazing lines and
// crossings closer than dsmall (1e-13 at the start of a line).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "body_builder.h"
#include "records/geowrk.h"

namespace {

using zqtest::V3;

// Stands for infinity along the line. A stretch whose exit is -PINF is empty: most missed bodies
// give entry PINF and exit -PINF, but a capped body left behind gives entry 0 with exit -PINF, so
// the exit is the end that tells. The opposite pair, -PINF to PINF, means that the whole line is
// inside.
constexpr double PINF = 1e20;
// A crossing nearer than this to the origin counts as already made. Rows placed 1e-14 or 5e-14
// from a surface rely on it, and quadric_safety subtracts it as a margin.
constexpr double DS = 1e-13;    // dsmall at dist 0
// Factor 1 + 1e-12 that opens a stretch of zero length. The exit must end up beyond the entry, so
// an edge ahead multiplies by it and an edge behind the origin, where the distance is negative,
// divides by it.
constexpr double EPSP1 = 1.000000000001;
// Negative because a true distance is 0 or more, so it cannot be mistaken for a real one, not even
// for an origin on the surface.
constexpr double NONE = -1.0;   // no true distance to compare with

// One row of the table: the body, the line and the answer expected from it. The four flags at the
// end have defaults, so a row spells them out only as far as the last one it changes.
struct Case {
  const char* why;
  const char* code;
  // Parameters in the order of the body's input card, for instance base point, height vector and
  // radius for an RCC.
  std::vector<double> par;
  // Origin and direction. The direction has unit length, up to rounding, so that the expected
  // values can be read as lengths along the line.
  V3 x, u;
  // Signed distances from x: a sphere lying wholly behind the origin has -9 and -5. An origin
  // inside a sphere gives a negative entry, while an RPP or a half-space gives -PINF there.
  double rin, rout;
  // Face numbers at entry and exit, 0 where no face is reported. An empty stretch does not always
  // mean 0 and 0: the BOX whose slabs do not overlap keeps 4 and 2, and an XYP left from its own
  // surface keeps entry face 1.
  int lri, lro;
  // Not read for the types listed in gives_no_safety; their rows carry 0 as a filler.
  double bn;        // safety distance by the type's formula
  double truedist;  // true distance from the origin to the surface (NONE: not checked)
  // Needed where the 1e-12 tolerance of expect_distance would hide the point of the row: an entry
  // at -1e-13, for example, would otherwise pass for 0.
  bool exact_in = false, exact_out = false;  // a convention value, compared exactly
  // Changes the RPP answer. From (0, 0, 5) above the box the safety is 1 when asked for, since the
  // x half-width is folded in, and 2, the z gap alone, when not.
  bool ldnear = true;                        // safety distance asked for
  // Set for a line that is inside the body at both far ends. For the two-sheet hyperboloid the
  // stretch 4 to 6 is then the gap between the sheets, and the negated body number says so.
  bool flipped = false;                      // complement convention: nbo negated
};

// The safety distance of a normalised quadric at a point, by its formula.
double quadric_safety(std::vector<double> c, V3 x) {
  // Scale the ten coefficients to unit length. The scale cancels in the result, so this affects
  // rounding only, but it has to follow the same steps as the tested code to agree within 2e-15.
  // Coefficients that are all zero would divide by zero.
  double s = 0;
  for (double v : c) s += v * v;
  s = std::sqrt(s);
  for (double& v : c) v /= s;
  // Value of the quadric at x, which also fixes the coefficient order: xx, yy, zz, xy, xz, yz, x,
  // y, z, constant.
  const double C = c[0] * x[0] * x[0] + c[1] * x[1] * x[1] + c[2] * x[2] * x[2] + c[3] * x[0] * x[1] +
                   c[4] * x[0] * x[2] + c[5] * x[1] * x[2] + c[6] * x[0] + c[7] * x[1] + c[8] * x[2] + c[9];
  // Gradient of the quadric at x. Its length g bounds how fast the value can change for a small
  // step.
  const double g0 = 2 * c[0] * x[0] + c[3] * x[1] + c[4] * x[2] + c[6];
  const double g1 = 2 * c[1] * x[1] + c[3] * x[0] + c[5] * x[2] + c[7];
  const double g2 = 2 * c[2] * x[2] + c[4] * x[0] + c[5] * x[1] + c[8];
  const double g = std::sqrt(g0 * g0 + g1 * g1 + g2 * g2), a = std::fabs(C);
  // Squared Frobenius norm of the symmetric matrix of the second-order terms. Each mixed
  // coefficient sits there twice as half its value, and 2 (c/2)^2 is c^2/2.
  const double S = c[0] * c[0] + c[1] * c[1] + c[2] * c[2] + (c[3] * c[3] + c[4] * c[4] + c[5] * c[5]) / 2;
  // Smallest d with g d + sqrt(S) d^2 = |C|, so no shorter step can bring the value to zero. This
  // form of the root avoids cancellation and still works for a plane, where S = 0 leaves |C|/g.
  // For x^2 + y^2 + z^2 - 4 at (0, 0, -5), before scaling: |C| = 21, g = 10, sqrt(S) = 1.732, so d
  // = 42 / (15.67 + 10) = 1.64, below the true 3. The last factor and DS shave it further, which
  // gives -DS on the surface itself.
  return 2 * a / (std::sqrt(g * g + 4 * a * std::sqrt(S)) + g) * 0.999999999999999 - DS;
}

// Eight corners, then six faces whose digits are corner numbers. Face 5 (1584) is the side x = 0
// and face 6 (2376) the side x = 1, hence 5 and 6 for the line along x.
const std::vector<double> kCube = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1,
                                   1234, 5678, 1265, 4378, 1584, 2376};
// The sphere of radius 2 about the origin.
const std::vector<double> kSphQua = {1, 1, 1, 0, 0, 0, 0, 0, 0, -4};
const double kS99 = std::sqrt(0.99);
// Path length per unit of height along a side that narrows from 4 to 2 over 10. From (-1.8, 0, -1)
// the base comes after height 1 at x = -2; then 2 + 0.2 z = 4 - 0.2 z gives z = 5, that is height
// 6, hence 6 kS104. Parallel to a generator there is one crossing of the side, not two.
const double kS104 = std::sqrt(1.04);
// Path length per unit of height for the direction (0.5, 0, -1). Starting at z = 12, the top at 10
// comes after 2 units; with h the height fallen, 0.5 + 0.5 h = 4 - 0.2 (12 - h) gives h = 11/3.
const double kS125 = std::sqrt(1.25);
// The ARB row leaves (2, 0) this way, so the edge x = y = 1 lies behind it at -sqrt(2). Expected
// values divide by the rounded component itself, not by a separate sqrt(2), so that they can be
// compared exactly.
const V3 kDiag = zqtest::unit({1, -1, 0});
// From (2, 0) this direction meets the edge x = y = 1 at sqrt(2). From (4, -1) it is between the y
// faces from sqrt(2) to 2 sqrt(2) but reaches x = 1 only at 3 sqrt(2), so the two stretches do not
// overlap.
const V3 kDiagIn = zqtest::unit({-1, 1, 0});

// Builds the table afresh on each call, grouped by body type. To add a row, work out the answer by
// hand rather than copying what the code returns, and name the convention it pins down in its
// first string.
std::vector<Case> cases() {
  // Margin taken off the cylinder's safety distance. It is far above the 2e-15 tolerance used for
  // safety distances, so leaving it out would fail the rows.
  const double rcc_m = 14 * 2e-14;  // (rt + rb + |H|) x 2e-14 for R = 2, |H| = 10
  // The same margin with radii 4 and 2 and height 10. The TRC with radii equal within rounding
  // uses rcc_m instead, because its radii are both 2.
  const double trc_m = 16 * 2e-14;
  // Two rows traced. RCC in through the base: from z = -1 with direction (0.6, 0, 0.8), z = 0
  // comes at 1 / 0.8 = 1.25 and the radius 2 at 2 / 0.6 = 10/3. TRC at mid height: the radius at z
  // = 5 is 3, so a start at x = -10 enters at 7 and leaves at 13; the gap of 7 measured square to
  // the sloping side is 7 x 10 / sqrt(104), the safety before its margin.
  return {
      // SPH
      {"sphere: in and out", "SPH", {1, 2, 3, 2}, {1, 2, -5}, {0, 0, 1}, 6, 10, 1, 1, 6, 6},
      {"sphere: from the centre", "SPH", {1, 2, 3, 2}, {1, 2, 3}, {1, 0, 0}, -2, 2, 1, 1, 2, 2},
      {"sphere: passes beside", "SPH", {1, 2, 3, 2}, {1, 5, -5}, {0, 0, 1}, PINF, -PINF, 0, 0,
       std::sqrt(73.0) - 2, std::sqrt(73.0) - 2, true, true},
      {"sphere: a tangent line misses", "SPH", {1, 2, 3, 2}, {1, 4, -5}, {0, 0, 1}, PINF, -PINF, 0, 0,
       std::sqrt(68.0) - 2, std::sqrt(68.0) - 2, true, true},
      {"sphere: both crossings behind", "SPH", {1, 2, 3, 2}, {1, 2, 10}, {0, 0, 1}, -9, -5, 1, 1, 5, 5},
      // RCC
      {"RCC: along the axis, the caps alone", "RCC", {0, 0, 0, 0, 0, 10, 2}, {0, 0, -5}, {0, 0, 1}, 5, 15, 1,
       2, 5 - rcc_m, 5},
      {"RCC: parallel to the axis outside the radius misses", "RCC", {0, 0, 0, 0, 0, 10, 2}, {3, 0, -5},
       {0, 0, 1}, PINF, -PINF, 0, 0, std::sqrt(26.0) - rcc_m, std::sqrt(26.0), true, true},
      {"RCC: across the lateral surface twice", "RCC", {0, 0, 0, 0, 0, 10, 2}, {-5, 0, 5}, {1, 0, 0}, 3, 7, 3,
       3, 3 - rcc_m, 3},
      {"RCC: in through the base, out through the side", "RCC", {0, 0, 0, 0, 0, 10, 2}, {0, 0, -1},
       {0.6, 0, 0.8}, 1.25, 10.0 / 3, 1, 3, 1 - rcc_m, 1},
      {"RCC: down through the top and the base", "RCC", {0, 0, 0, 0, 0, 10, 2}, {0, 0, 20}, {0, 0, -1}, 10, 20,
       2, 1, 10 - rcc_m, 10},
      {"RCC: above the top moving away", "RCC", {0, 0, 0, 0, 0, 10, 2}, {0, 0, 20}, {0, 0, 1}, 0, -PINF, 0, 0,
       10 - rcc_m, 10, true, true},
      {"RCC: zero height has no interior", "RCC", {0, 0, 0, 0, 0, 0, 2}, {0, 0, -5}, {0, 0, 1}, 0, -PINF, 0, 0,
       0, NONE, true, true},
      // TRC
      {"TRC: along the axis", "TRC", {0, 0, 0, 0, 0, 10, 4, 2}, {0, 0, -5}, {0, 0, 1}, 5, 15, 1, 2, 5 - trc_m,
       5},
      {"TRC: across at mid height", "TRC", {0, 0, 0, 0, 0, 10, 4, 2}, {-10, 0, 5}, {1, 0, 0}, 7, 13, 3, 3,
       70 / std::sqrt(104.0) - trc_m, 70 / std::sqrt(104.0)},
      {"TRC: other root on the mirror cone, the base gives the entry", "TRC", {0, 0, 0, 0, 0, 10, 4, 2},
       {0.5, 0, -5}, {0.1, 0, kS99}, 5 / kS99, 4.5 / (0.1 + 0.2 * kS99), 1, 3, 5 - trc_m, 5},
      {"TRC: parallel to a generator line: in through the base, out through the side", "TRC",
       {0, 0, 0, 0, 0, 10, 4, 2}, {-1.8, 0, -1}, zqtest::unit({-0.2, 0, 1}), kS104, 6 * kS104, 1, 3, 1 - trc_m, 1},
      {"TRC: down through the top, out through the side", "TRC", {0, 0, 0, 0, 0, 10, 4, 2}, {0.5, 0, 12},
       zqtest::unit({0.5, 0, -1}), 2 * kS125, 11.0 / 3 * kS125, 2, 3, 2 - trc_m, 2},
      {"TRC: radii equal within rounding, a cylinder", "TRC", {0, 0, 0, 0, 0, 10, 2, std::nextafter(2.0, 3.0)},
       {-5, 0, 5}, {1, 0, 0}, 3, 7, 3, 3, 3 - rcc_m, 3},
      {"TRC: below a widening cone, nearest point on the side", "TRC", {0, 0, 0, 0, 0, 10, 2, 4}, {5, 0, -0.1},
       {0, 1, 0}, PINF, -PINF, 0, 0, 30.2 / std::sqrt(104.0) - trc_m, 30.2 / std::sqrt(104.0), true, true},
      // REC
      {"REC: across along the first semi-axis", "REC", {0, 0, 0, 0, 0, 10, 3, 0, 0, 0, 2, 0}, {-10, 0, 5},
       {1, 0, 0}, 7, 13, 3, 3, 0, NONE},
      {"REC: across along the second semi-axis", "REC", {0, 0, 0, 0, 0, 10, 3, 0, 0, 0, 2, 0}, {0, -10, 5},
       {0, 1, 0}, 8, 12, 3, 3, 0, NONE},
      {"REC: in through the side, out through the top", "REC", {0, 0, 0, 0, 0, 10, 3, 0, 0, 0, 2, 0}, {-5, 0, 7},
       zqtest::unit({1, 0, 1}), 2 * std::sqrt(2.0), 3 * std::sqrt(2.0), 3, 2, 0, NONE},
      {"REC: along the axis, the caps", "REC", {0, 0, 0, 0, 0, 10, 3, 0, 0, 0, 2, 0}, {0, 0, -5}, {0, 0, 1}, 5,
       15, 1, 2, 0, NONE},
      {"REC: parallel to the axis outside the section misses", "REC", {0, 0, 0, 0, 0, 10, 3, 0, 0, 0, 2, 0},
       {3.5, 0, -5}, {0, 0, 1}, PINF, -PINF, 0, 0, 0, NONE, true, true},
      {"REC: parallel to the caps above the slab misses", "REC", {0, 0, 0, 0, 0, 10, 3, 0, 0, 0, 2, 0},
       {-10, 0, 12}, {1, 0, 0}, PINF, -PINF, 0, 0, 0, NONE, true, true},
      // ELL
      {"ELL: along the major axis", "ELL", {-3, 0, 0, 3, 0, 0, 10}, {-10, 0, 0}, {1, 0, 0}, 5, 15, 1, 1, 0,
       NONE},
      {"ELL: along a minor axis", "ELL", {-3, 0, 0, 3, 0, 0, 10}, {0, -10, 0}, {0, 1, 0}, 6, 14, 1, 1, 0, NONE},
      {"ELL: length equal to the focal distance has no interior", "ELL", {-3, 0, 0, 3, 0, 0, 6}, {-10, 0, 0},
       {1, 0, 0}, PINF, -PINF, 0, 0, 0, NONE, true, true},
      // BOX
      {"BOX: through the faces across H1", "BOX", {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4}, {-1, 1, 1}, {1, 0, 0}, 1,
       3, 3, 4, 0, NONE},
      {"BOX: through the faces across H2", "BOX", {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4}, {1, -1, 1}, {0, 1, 0}, 1,
       4, 1, 2, 0, NONE},
      {"BOX: down through the faces across H3", "BOX", {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4}, {1, 1, 6},
       {0, 0, -1}, 2, 6, 6, 5, 0, NONE},
      {"BOX: turned by 45 degrees", "BOX", {0, 0, 0, 1, 1, 0, -1, 1, 0, 0, 0, 1}, {0.25, -1, 0.5}, {0, 1, 0},
       1.25, 2.75, 1, 4, 0, NONE},
      {"BOX: through an edge ahead, the stretch of zero length is widened", "BOX",
       {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {2, 0, 0.5}, kDiagIn, 1 / kDiagIn[1], 1 / kDiagIn[1] * EPSP1, 4, 2,
       0, NONE, true, true},
      {"BOX: slabs whose stretches do not overlap: empty, the entry kept", "BOX",
       {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, {4, -1, 0.5}, kDiagIn, 3 / kDiagIn[1], -PINF, 4, 2, 0, NONE, true,
       true},
      // ARB
      {"ARB: a cube crossed along x", "ARB", kCube, {-1, 0.5, 0.5}, {1, 0, 0}, 1, 2, 5, 6, 0, NONE},
      {"ARB: through an edge behind the origin, a stretch of zero length", "ARB", kCube, {2, 0, 0.5}, kDiag,
       -1 / kDiag[0], -1 / kDiag[0] / EPSP1, 6, 4, 0, NONE, true, true},
      // WED
      {"WED: in through the H1 leg face, out through the slant", "WED", {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4},
       {-1, 1, 1}, {1, 0, 0}, 1, 7.0 / 3, 3, 2, 0, NONE},
      {"WED: in through the H2 leg face, out through the slant", "WED", {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4},
       {0.5, -1, 1}, {0, 1, 0}, 1, 3.25, 1, 2, 0, NONE},
      {"WED: down through top and base", "WED", {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4}, {0.5, 0.5, 6}, {0, 0, -1},
       2, 6, 6, 5, 0, NONE},
      {"WED: beyond the slant moving away", "WED", {0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4}, {5, 1, 1}, {1, 0, 0},
       PINF, -PINF, 0, 0, 0, NONE, true, true},
      // RPP
      {"RPP: along x", "RPP", {-1, 1, -2, 2, -3, 3}, {-5, 0, 0}, {1, 0, 0}, 4, 6, 3, 4, 2, 4},
      {"RPP: from the centre up", "RPP", {-1, 1, -2, 2, -3, 3}, {0, 0, 0}, {0, 0, 1}, -PINF, 3, 0, 6, 1, 1, true},
      {"RPP: above moving away, x and y folded into the safety", "RPP", {-1, 1, -2, 2, -3, 3}, {0, 0, 5},
       {0, 0, 1}, PINF, -PINF, 0, 0, 1, 2, true, true},
      {"RPP: above moving away, no safety asked: z alone", "RPP", {-1, 1, -2, 2, -3, 3}, {0, 0, 5}, {0, 0, 1},
       PINF, -PINF, 0, 0, 2, 2, true, true, false},
      {"RPP: on a face moving out is already out", "RPP", {-1, 1, -2, 2, -3, 3}, {1, 0, 0}, {1, 0, 0}, PINF,
       -PINF, 0, 0, 0, 0, true, true},
      {"RPP: a component below csneps does not count", "RPP", {-1, 1, -2, 2, -3, 3}, {0, -5, 0}, {1, 4e-16, 0},
       PINF, -PINF, 0, 0, 1, 3, true, true},
      {"RPP: from inside, equal exits through y and x: y, clipped first, wins", "RPP", {-1, 1, -1, 1, -3, 3},
       {0, 0, 0}, zqtest::unit({1, 1, 0}), -PINF, 1 / zqtest::unit({1, 1, 0})[1], 0, 2, 1, 1, true, true},
      {"RPP: from inside, out through a lower face", "RPP", {-1, 1, -2, 2, -3, 3}, {0.5, -1, 2}, {-0.6, 0, -0.8},
       -PINF, 2.5, 0, 3, 0.5, 0.5, true},
      {"RPP: on a lower face moving in", "RPP", {-1, 1, -2, 2, -3, 3}, {-1, 0, 0}, {1, 0, 0}, -PINF, 2, 0, 4, 0, 0,
       true, true},
      {"RPP: from inside, a component just above csneps counts", "RPP", {-1, 1, -2, 2, -3, 3},
       {0, 2 - 1e-15, 0}, {0, 6e-16, 1}, -PINF, (2 - (2 - 1e-15)) / 6e-16, 0, 2, 2 - (2 - 1e-15), NONE, true},
      {"RPP: from inside, a component at csneps does not", "RPP", {-1, 1, -2, 2, -3, 3}, {0, 2 - 1e-15, 0},
       {0, 5e-16, 1}, -PINF, 3, 0, 6, 2 - (2 - 1e-15), NONE, true},
      {"RPP: from inside, an exit closer than dsmall is already passed", "RPP", {-1, 1, -2, 2, -3, 3},
       {0, 0, 3 - 5e-14}, {0, 0, 1}, PINF, -PINF, 0, 0, 3 - (3 - 5e-14), NONE, true, true},
      // infinite cylinders
      {"ZCC: across", "ZCC", {1, 2, 3}, {-5, 2, 7}, {1, 0, 0}, 3, 9, 1, 1, 3, 3},
      {"ZCC: along the axis inside, the whole line", "ZCC", {1, 2, 3}, {1, 2, 0}, {0, 0, 1}, -PINF, PINF, 0, 0,
       3, 3, true, true},
      {"ZCC: leaving within dsmall is already out", "ZCC", {1, 2, 3}, {4 - 1e-14, 2, 0}, {1, 0, 0}, PINF, -PINF,
       0, 0, 3 - (4 - 1e-14 - 1), 3 - (4 - 1e-14 - 1), true, true},
      {"ZCC: entering within dsmall, entry at -dsmall", "ZCC", {1, 2, 3}, {-2 - 5e-14, 2, 0}, {1, 0, 0}, -DS,
       6 + 5e-14, 1, 1, std::fabs(-2 - 5e-14 - 1) - 3, NONE, true, false},
      {"ZCC: outside moving away", "ZCC", {1, 2, 3}, {-5, 2, 0}, {-1, 0, 0}, PINF, -PINF, 0, 0, 3, 3, true, true},
      {"YEC: across along x", "YEC", {0, 0, 2, 1}, {-5, 7, 0}, {1, 0, 0}, 4, 6, 1, 1, 3, 4},
      {"YEC: across along z", "YEC", {0, 0, 2, 1}, {0, 0, -5}, {0, 0, 1}, 3, 7, 1, 1, 3, 3},
      {"XCC: across along y", "XCC", {0, 0, 1}, {5, -3, 0}, {0, 1, 0}, 2, 4, 1, 1, 2, 2},
      // axis planes
      {"XYP: from outside in", "XYP", {2}, {0, 0, 5}, {0, 0, -1}, 3, PINF, 1, 0, 3, 3, false, true},
      {"XYP: from inside out", "XYP", {2}, {0, 0, 0}, {0, 0, 1}, -PINF, 2, 0, 1, 2, 2, true},
      {"XYP: on the plane moving out", "XYP", {2}, {0, 0, 2}, {0, 0, 1}, PINF, -PINF, 1, 0, 0, 0, true, true},
      {"XYP: on the plane moving in", "XYP", {2}, {0, 0, 2}, {0, 0, -1}, -PINF, PINF, 1, 0, 0, 0, true, true},
      {"XYP: parallel inside", "XYP", {2}, {0, 0, 0}, {1, 0, 0}, -PINF, PINF, 0, 0, 2, 2, true, true},
      {"XYP: leaving within dsmall is already out", "XYP", {2}, {0, 0, 2 - 1e-14}, {0, 0, 1}, PINF, -PINF, 0, 0,
       2 - (2 - 1e-14), 2 - (2 - 1e-14), true, true},
      {"YZP: from outside in", "YZP", {-1}, {3, 0, 0}, {-1, 0, 0}, 4, PINF, 1, 0, 4, 4, false, true},
      {"XZP: from inside out", "XZP", {1}, {0, 0, 0}, {0, 1, 0}, -PINF, 1, 0, 1, 1, 1, true},
      // PLA
      {"PLA: from inside out", "PLA", {0, 0, 2, 0, 0, 5}, {0, 0, 0}, {0, 0, 1}, -PINF, 5, 0, 1, 5, 5, true},
      {"PLA: from outside in", "PLA", {0, 0, 2, 0, 0, 5}, {0, 0, 10}, {0, 0, -1}, 5, PINF, 1, 0, 5, 5, false,
       true},
      {"PLA: on the plane moving out", "PLA", {0, 0, 2, 0, 0, 5}, {0, 0, 5}, {0, 0, 1}, PINF, -PINF, 0, 0, 0, 0,
       true, true},
      {"PLA: on the plane moving in", "PLA", {0, 0, 2, 0, 0, 5}, {0, 0, 5}, {0, 0, -1}, -PINF, PINF, 0, 0, 0, 0,
       true, true},
      {"PLA: entering within dsmall is already in", "PLA", {0, 0, 2, 0, 0, 5}, {0, 0, 5 + 1e-14}, {0, 0, -1},
       -PINF, PINF, 0, 0, (5 + 1e-14) - 5, (5 + 1e-14) - 5, true, true},
      {"PLA: a slanted normal", "PLA", {1, 1, 1, 1, 1, 1}, {0, 0, 0}, {1, 0, 0}, -PINF, 3, 0, 1, std::sqrt(3.0),
       std::sqrt(3.0), true},
      // QUA
      {"QUA: a sphere written as a quadric", "QUA", kSphQua, {0, 0, -5}, {0, 0, 1}, 3, 7, 1, 0,
       quadric_safety(kSphQua, {0, 0, -5}), 3},
      {"QUA: both sheets of a hyperboloid, the complement", "QUA", {1, 1, -1, 0, 0, 0, 0, 0, 0, 1}, {0, 0, -5},
       {0, 0, 1}, 4, 6, 0, 1, quadric_safety({1, 1, -1, 0, 0, 0, 0, 0, 0, 1}, {0, 0, -5}), std::sqrt(11.5), false,
       false, true, true},
      {"QUA: inside, leaving within dsmall is already out", "QUA", kSphQua, {0, 0, 2 - 1e-14}, {0, 0, 1}, PINF,
       -PINF, 0, 0, quadric_safety(kSphQua, {0, 0, 2 - 1e-14}), 1e-14, true, true},
      {"QUA: outside, entering within dsmall: entry at minus infinity", "QUA", kSphQua, {0, 0, -2 - 1e-14},
       {0, 0, 1}, -PINF, 4 + 1e-14, 0, 0, quadric_safety(kSphQua, {0, 0, -2 - 1e-14}), 1e-14, true, false},
      {"QUA: a plane, the linear case", "QUA", {0, 0, 0, 0, 0, 0, 0, 0, 1, -1}, {0, 0, 0}, {0, 0, 1}, -PINF, 1, 0,
       1, quadric_safety({0, 0, 0, 0, 0, 0, 0, 0, 1, -1}, {0, 0, 0}), 1, true},
      {"QUA: on the surface, tangent, B = 0", "QUA", kSphQua, {2, 0, 0}, {0, 0, 1}, PINF, -PINF, 0, 0, -DS, 0,
       true, true},
      {"QUA: linear case with B = 0", "QUA", {1e-16, 0, 0, 0, 0, 0, 0, 0, 0, -1}, {0, 0, 0}, {1, 0, 0}, -PINF,
       PINF, 0, 0, quadric_safety({1e-16, 0, 0, 0, 0, 0, 0, 0, 0, -1}, {0, 0, 0}), 1e8, true, true},
  };
}

// For these types the request for a safety distance comes back refused: ldnear false and bnnear 0.
// A type that starts to give one must leave this list, and its rows then need real bn values.
bool gives_no_safety(const std::string& code) {
  return code == "ARB" || code == "REC" || code == "ELL" || code == "BOX" || code == "WED";
}

// The tolerance is relative above 1 and absolute below, so 15 may be off by 1.5e-11 and 0 by
// 1e-12. Infinite values are compared exactly, since at 1e20 the relative tolerance would let
// through an error of 1e8.
void expect_distance(double got, double want, bool exact, const char* what) {
  if (exact || std::fabs(want) >= PINF / 2) {
    EXPECT_EQ(got, want) << what;
  } else {
    EXPECT_NEAR(got, want, 1e-12 * std::max(1.0, std::fabs(want))) << what;
  }
}

// Computes each row twice: first as a new line, checked against the table, then again with nothing
// changed, checked against the first answer.
TEST(RayBody, TableOfCases) {
  zqtest::FpTraps traps;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.why);
    // A new set for each row, so the body under test is the only one in it. Bodies are added first
    // and laid out by place() before a line can be followed.
    zqtest::Bodies bodies;
    const int b = bodies.add(c.code, c.par);
    bodies.place();
    // The search starts at distance 0, where dsmall is the 1e-13 that the rows are written for.
    const zqtest::Answer a = zqtest::intersect(b, c.x, c.u, 0.0, c.ldnear);
    expect_distance(a.rin, c.rin, c.exact_in, "rin");
    expect_distance(a.rout, c.rout, c.exact_out, "rout");
    EXPECT_EQ(a.lri, c.lri);
    EXPECT_EQ(a.lro, c.lro);
    // The sign carries the complement convention, so a caller must look at it before reading the
    // stretch as the inside of the body.
    EXPECT_EQ(a.nbo, c.flipped ? -b : b);
    if (gives_no_safety(c.code)) {
      EXPECT_FALSE(a.ldnear);
      EXPECT_EQ(a.bnnear, 0.0);
    } else {
      EXPECT_EQ(a.ldnear, c.ldnear);
      // Much tighter than the check on the distances, so that margins of about 1e-13 are
      // themselves tested.
      EXPECT_NEAR(a.bnnear, c.bn, 2e-15 * std::max(1.0, std::fabs(c.bn)));
      // Exact safety distances (planes, spheres) may differ from the true
      // distance in the last bit.
      if (c.truedist != NONE) {
        // One-sided on purpose: a safety distance may be too short, as 2 against a true 4 for the
        // RPP along x, but one that is too long would allow a step through the surface.
        EXPECT_LE(a.bnnear, c.truedist + 4e-16 * std::max(1.0, c.truedist));
      }
    }
    // The same line again in the same pass: the cached answer, ldnear untouched.
    zqora::CMNEAR.ldnear = true;
    // Set again because the first call may have left -b here, as in the complement row.
    zqora::PAREM.nbo = b;
    // Called directly, without intersect(), so that the line recorded by the first call stays the
    // current one.
    zqora::zqxagg(zqtest::Bodies::locat(b), zqora::geometry_ma(), zqora::geometry_fpd());
    EXPECT_EQ(zqora::PAREM.rin, a.rin);
    EXPECT_EQ(zqora::PAREM.rout, a.rout);
    EXPECT_EQ(zqora::PAREM.lri, a.lri);
    EXPECT_EQ(zqora::PAREM.lro, a.lro);
    EXPECT_EQ(zqora::CMNEAR.bnnear, a.bnnear);
    // The negated number has to come back from the stored answer as well, not only the distances.
    EXPECT_EQ(zqora::PAREM.nbo, a.nbo);
    // Shows that the stored answer was used: a fresh computation for an ARB, REC, ELL, BOX or WED
    // would have cleared the flag.
    EXPECT_TRUE(zqora::CMNEAR.ldnear);
  }
}

// A search that starts at dist > 0 along the line: an end within dist x
// 1e-12 of dist is returned as dist, and a crossing less than that ahead
// of the origin counts as passed; from dist 0 neither happens.
TEST(RayBody, EndsNearTheSearchStartSnapOntoIt) {
  zqtest::FpTraps traps;
  struct Row {
    const char* why;
    const char* code;
    std::vector<double> par;
    V3 x, u;
    // Where the search starts, and the two expected ends. A snapped end is written as the start
    // value itself.
    double dist, rin, rout;
  };
  // Each start lies inside its window of dist x 1e-12 around the true end: 3e-12 off against
  // 6e-12, 1e-12 against 3e-12, 2e-12 against 4e-12 and 1e-11 against 1.5e-11.
  const double near6 = 6 + 3e-12, near3 = 3 - 1e-12, near4 = 4 + 2e-12, near15 = 15 - 1e-11;
  // The rows come partly in pairs that straddle the limit. A start 1e-10 beyond the entry at 6 is
  // outside the 6e-12 window and leaves it at 6. An exit 5e-13 ahead is passed from dist 1, where
  // the limit is 1e-12, but kept from dist 0, where it is 1e-13.
  const Row rows[] = {
      {"sphere: the entry snaps", "SPH", {1, 2, 3, 2}, {1, 2, -5}, {0, 0, 1}, near6, near6, 10},
      {"sphere: further away it does not", "SPH", {1, 2, 3, 2}, {1, 2, -5}, {0, 0, 1}, 6 + 1e-10, 6, 10},
      {"RPP from inside: the exit snaps", "RPP", {-1, 1, -2, 2, -3, 3}, {0, 0, 0}, {0, 0, 1}, near3, -PINF, near3},
      {"RPP from outside: the entry snaps", "RPP", {-1, 1, -2, 2, -3, 3}, {-5, 0, 0}, {1, 0, 0}, near4, near4, 6},
      {"RPP from inside: an exit 5e-13 ahead is passed from dist 1", "RPP", {-1, 1, -2, 2, -3, 3},
       {0, 0, 3 - 5e-13}, {0, 0, 1}, 1, PINF, -PINF},
      {"RPP from inside: but not from dist 0", "RPP", {-1, 1, -2, 2, -3, 3}, {0, 0, 3 - 5e-13}, {0, 0, 1}, 0, -PINF,
       3 - (3 - 5e-13)},
      {"RCC along its axis: the exit snaps", "RCC", {0, 0, 0, 0, 0, 10, 2}, {0, 0, -5}, {0, 0, 1}, near15, 5,
       near15},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    zqtest::Bodies bodies;
    const int b = bodies.add(r.code, r.par);
    bodies.place();
    const zqtest::Answer a = zqtest::intersect(b, r.x, r.u, r.dist);
    // Compared exactly, because a snapped and an unsnapped end differ by only a few 1e-12.
    EXPECT_EQ(a.rin, r.rin);
    EXPECT_EQ(a.rout, r.rout);
  }
}

// Radii that differ by one rounding step must take the cylinder's path, while 2 against 2.001 must
// still be treated as a cone.
TEST(RayBody, AConeOfEqualRadiiIsComputedAsACylinder) {
  zqtest::FpTraps traps;
  zqtest::Bodies bodies;
  // nextafter gives the next double above 2, the smallest difference that two radii of this size
  // can have.
  const int trc = bodies.add("TRC", {0, 0, 0, 0, 0, 10, 2, std::nextafter(2.0, 3.0)});
  const int rcc = bodies.add("RCC", {0, 0, 0, 0, 0, 10, 2});
  const int cone = bodies.add("TRC", {0, 0, 0, 0, 0, 10, 2, 2.001});
  bodies.place();
  // The cylinder goes first: PAREM is shared and overwritten by the next call, so the type read
  // below has to come from the TRC.
  const zqtest::Answer c = zqtest::intersect(rcc, {-5, 0, 5}, {0.6, 0.8, 0});
  const zqtest::Answer t = zqtest::intersect(trc, {-5, 0, 5}, {0.6, 0.8, 0});
  // 3 is the type recorded for the cylinder's path and 5 the one for the cone's; the equal
  // distances alone would not prove which path was taken.
  EXPECT_EQ(zqora::PAREM.itype, 3);
  EXPECT_EQ(t.rin, c.rin);
  EXPECT_EQ(t.rout, c.rout);
  EXPECT_EQ(t.bnnear, c.bnnear);
  // Only the recorded type matters here, so the answer is dropped.
  zqtest::intersect(cone, {-5, 0, 5}, {0.6, 0.8, 0});
  EXPECT_EQ(zqora::PAREM.itype, 5);
}

}  // namespace
