// The transformation table: ROT-DEFI cards, their composition, the printout,
// the name look-ups, the apply operations and transformed bodies.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../geometry/body_builder.h"
#include "geometry/transform.h"
#include "records/chrtdf.h"
#include "scoring/rotdefi.h"
#include "support/capture.h"

namespace {

using zqora::Array;
using zqora::FString;
using zqora::RTDFCM;

// Builds the six card values by their 1-based numbers: axis and index code, polar angle, azimuth,
// then the x, y, z offset. Values left out are zero, so a call gives only the leading ones it
// needs.
Array<double, 1, 6> W(double a, double b = 0, double c = 0, double d = 0, double e = 0, double f = 0) {
  Array<double, 1, 6> w;
  w[1] = a, w[2] = b, w[3] = c, w[4] = d, w[5] = e, w[6] = f;
  return w;
}

// The transformation table is global, so a second card for an index composes with whatever is
// already there. Each test therefore starts from a table emptied by rtmtxi, and its cards count as
// first cards unless it repeats an index or a name.
class RotDefi : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  void SetUp() override { zqora::rtmtxi(); }
  // Feeds one card to setrot. The name goes in as a ten-character field that setrot may overwrite,
  // so the field is read back afterwards into last_sdum.
  void card(Array<double, 1, 6> w, const char* sdum = "") {
    FString<10> s(sdum);
    zqora::setrot(w, s);
    last_sdum = std::string(s.view());
  }
  // Runs one of the four table operations on a single point. They take a count and separate x, y
  // and z arrays, so the three components of p serve as arrays of length one; p is a copy and the
  // caller's point stays unchanged.
  static std::array<double, 3> apply(void (*op)(int, double*, double*, double*, int), std::array<double, 3> p,
                                     int irot) {
    op(1, &p[0], &p[1], &p[2], irot);
    return p;
  }
  std::string last_sdum;
};

using P = std::array<double, 3>;

// Follows new = R (old + offset) through one card and then a second on the same entry. For (1, 2,
// 3) the offset gives (1, 2, 13) and the quarter turn about z gives (2, -1, 13).
TEST_F(RotDefi, WorkedExampleAndComposition) {
  card(W(3, 0, 90, 0, 0, 10));
  EXPECT_EQ(std::string(zqora::CHRTDF.rtname[3].view()), "ROT00003  ");
  // A quarter turn must give exact zeros and ones, hence the comparisons without tolerance. The
  // inverse matrix is checked as the transpose, with its indices swapped.
  const double rows[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(RTDFCM.rtmtrx(i, j, 3), rows[i - 1][j - 1]) << i << j;
      EXPECT_EQ(RTDFCM.rimtrx(j, i, 3), rows[i - 1][j - 1]) << i << j;
    }
  EXPECT_EQ(RTDFCM.rtofst(3, 3), 10.0);
  EXPECT_EQ(RTDFCM.thertn[3], 0.0);
  EXPECT_EQ(RTDFCM.phirtn[3], 90.0);
  EXPECT_EQ(RTDFCM.jaxrtn[3], 3);
  EXPECT_EQ(apply(zqora::dotrsf, {1, 2, 3}, 3), (P{2, -1, 13}));
  EXPECT_EQ(apply(zqora::undotr, {2, -1, 13}, 3), (P{1, 2, 3}));
  // Directions are only rotated: the offset of 10 in z must not show up here, unlike in the point
  // operations above.
  EXPECT_EQ(apply(zqora::dortno, {1, 0, 0}, 3), (P{0, -1, 0}));
  EXPECT_EQ(apply(zqora::undrto, {0, -1, 0}, 3), (P{1, 0, 0}));
  EXPECT_EQ(cap.out(), "") << "a first card prints nothing";

  // A second card composes after the first; the entry is printed first.
  card(W(3, 0, 0, 1, 0, 0));
  // This card had a blank name, so the name can only have come from the table entry.
  EXPECT_EQ(last_sdum, "ROT00003  ") << "the stored name is handed back";
  EXPECT_EQ(apply(zqora::dotrsf, {1, 2, 3}, 3), (P{3, -1, 13}));
  // The new shift of 1 acts along the turned x axis, but the entry keeps one offset that is
  // applied before the rotation. Carried back through the inverse, (1, 0, 0) becomes (0, 1, 0), so
  // the stored offset is (0, 1, 10).
  EXPECT_EQ(RTDFCM.rtofst(2, 3), 1.0);
  EXPECT_EQ(RTDFCM.thertn[3], 0.0);
  EXPECT_EQ(RTDFCM.phirtn[3], 90.0);
  const std::string out = cap.out();
  EXPECT_EQ(out.rfind(" * Rotation #      3 (ROT00003  ) just before input * \n", 0), 0u) << out;
  EXPECT_NE(out.find("offset of (  0.000000E+00  0.000000E+00  1.000000E+01)"), std::string::npos) << out;
}

TEST_F(RotDefi, PrintoutBlocks) {
  card(W(3, 0, 90, 0, 0, 10));
  zqora::prnrot();
  // The inverse block subtracts the offset after the transposed matrix has acted, as old = R^T new
  // - offset. The axes block lists the columns of R, the images of the unit vectors: u goes to (0,
  // -1, 0).
  const std::string expected =
      "\n"
      " *** Transformation #     3 (ROT00003  ): rotation around the 3 axis\n"
      " *** with polar angle   0.000 deg., and azimuthal angle  90.000 deg.\n"
      " *** with origin offset of (  0.000000E+00  0.000000E+00  1.000000E+01)\n"
      "\n"
      " *** The direct transformation is:\n"
      "     | Xnew | = |  0.00000000E+00  1.00000000E+00  0.00000000E+00 |  | Xold +  0.00000000E+00|\n"
      "     | Ynew |   | -1.00000000E+00  0.00000000E+00  0.00000000E+00 |  | Yold +  0.00000000E+00|\n"
      "     | Znew |   |  0.00000000E+00  0.00000000E+00  1.00000000E+00 |  | Zold +  1.00000000E+01|\n"
      "\n"
      " *** The inverse transformation is:\n"
      "     | Xold | = |  0.00000000E+00 -1.00000000E+00  0.00000000E+00 |  | Xnew | - |  0.00000000E+00|\n"
      "     | Yold |   |  1.00000000E+00  0.00000000E+00  0.00000000E+00 |  | Ynew | - |  0.00000000E+00|\n"
      "     | Zold |   |  0.00000000E+00  0.00000000E+00  1.00000000E+00 |  | Znew | - |  1.00000000E+01|\n"
      " \n"
      "\n"
      " *** The axes direct transformation is:\n"
      "     u -> |   0.00000000E+00 |, v -> |   1.00000000E+00 |, w -> |   0.00000000E+00 |\n"
      "          |  -1.00000000E+00 |,      |   0.00000000E+00 |,      |   0.00000000E+00 |\n"
      "          |   0.00000000E+00 |,      |   0.00000000E+00 |,      |   1.00000000E+00 |\n"
      " \n";
  EXPECT_EQ(cap.out(), expected);
}

// An entry without rotation or offset still counts as defined, with its name and the default axis
// 3, but prnrot passes over it.
TEST_F(RotDefi, IdentityCardsDefineButPrintNothing) {
  card(W(4, 0, 0, 0, 0, 0), "UNIT");
  EXPECT_EQ(RTDFCM.jaxrtn[4], 3);
  EXPECT_EQ(std::string(zqora::CHRTDF.rtname[4].view()), "UNIT      ");
  zqora::prnrot();
  EXPECT_EQ(cap.out(), "");
}

TEST_F(RotDefi, IndexAxisAndNameSelection) {
  // Below 1000 the hundreds give the axis and the rest the index; above 1000 the thousands give
  // the index and the rest the axis. So 102 and 2001 both mean entry 2 about axis 1, and a code
  // without an axis means axis 3. Codes that yield no usable index need a name, otherwise the card
  // is dropped.
  struct Case {
    double what1;
    const char* sdum;
    int index, axis;  // 0: the card is ignored
  } cases[] = {
      {102, "", 2, 1}, {2001, "", 2, 1}, {201, "", 1, 2}, {12001, "", 12, 1}, {5, "", 5, 3},
      {1000, "", 0, 0}, {0, "", 0, 0}, {10000000, "", 0, 0}, {1000, "TARGET", 1, 3}, {-7, "TGT", 1, 3},
  };
  for (const Case& c : cases) {
    zqora::rtmtxi();
    card(W(c.what1, 30, 0), c.sdum);
    int defined = 0;
    // The whole table is scanned, so a card that also touched a second entry would fail. A
    // positive axis number marks an entry as defined.
    for (int k = 1; k <= zqora::MXROTR; ++k)
      if (RTDFCM.jaxrtn[k] > 0) {
        ++defined;
        EXPECT_EQ(k, c.index) << c.what1;
        EXPECT_EQ(RTDFCM.jaxrtn[k], c.axis) << c.what1;
      }
    EXPECT_EQ(defined, c.index ? 1 : 0) << c.what1;
  }
  // Selection by name: the lowest free entry, then the same entry again.
  zqora::rtmtxi();
  // This card occupies entry 1, which forces the new name into entry 2.
  card(W(1, 0, 0, 1));
  card(W(1000, 0, 0, 0, 0, 5), "TARGET");
  EXPECT_EQ(RTDFCM.rtofst(3, 2), 5.0);
  card(W(0, 0, 0, 0, 0, 1), "TARGET");
  // The shifts add up, 5 + 1, which shows that the card found entry 2 by its name and did not open
  // another one.
  EXPECT_EQ(RTDFCM.rtofst(3, 2), 6.0);
  EXPECT_NE(cap.out().find(" * Rotation #      2 (TARGET    ) just before input * "), std::string::npos);
  // Two entries with one name: a card by name takes the highest, nm2rot the lowest.
  card(W(7, 0, 0, 0, 0, 1), "TARGET");
  card(W(0, 0, 0, 0, 0, 1), "TARGET");
  EXPECT_EQ(RTDFCM.rtofst(3, 7), 2.0);
  EXPECT_EQ(RTDFCM.rtofst(3, 2), 6.0);
  int irot = -99;
  zqora::nm2rot(irot, "  TARGET");
  EXPECT_EQ(irot, 2);
}

TEST_F(RotDefi, AnglesAndExactValues) {
  // Each card here uses its own index, so none of them compose. A negative polar angle is made
  // positive by turning the azimuth half a circle: (-30, 10) becomes (30, 190), which is stored as
  // -170.
  card(W(1, -30, 10));
  EXPECT_NEAR(RTDFCM.thertn[1], 30.0, 1e-12);
  EXPECT_NEAR(RTDFCM.phirtn[1], -170.0, 1e-12);
  card(W(2, 0, 540));  // phi -180: exact cosine -1, sine 0
  EXPECT_EQ(RTDFCM.rtmtrx(1, 1, 2), -1.0);
  EXPECT_EQ(RTDFCM.rtmtrx(1, 2, 2), 0.0);
  EXPECT_EQ(RTDFCM.rtmtrx(2, 1, 2), 0.0);
  card(W(3, 90, 0));  // exact zeros
  EXPECT_EQ(RTDFCM.rtmtrx(1, 1, 3), 0.0);
  EXPECT_EQ(RTDFCM.rtmtrx(3, 3, 3), 0.0);
  EXPECT_EQ(RTDFCM.rtmtrx(1, 3, 3), -1.0);
  // The sine of 180 degrees in radians leaves a rounding residue, so this element is tiny but not
  // zero.
  card(W(4, 180, 0));  // no exact case for 180
  EXPECT_NE(RTDFCM.rtmtrx(1, 3, 4), 0.0);
  EXPECT_LT(std::fabs(RTDFCM.rtmtrx(1, 3, 4)), 1e-15);
  card(W(105, 90, 0));  // about x: the cyclic triple (y, z, x), H(1, 2) = 1
  EXPECT_EQ(apply(zqora::dortno, {0, 1, 0}, 5), (P{1, 0, 0}));
  EXPECT_EQ(apply(zqora::dortno, {1, 0, 0}, 5), (P{0, -1, 0}));
}

// An index whose stored name differs from the card's is a conflict. The card is dropped whole: the
// offset stays (0, 0, 10), and only the warning is printed, without the usual listing of the
// entry.
TEST_F(RotDefi, NameConflictLeavesTheEntry) {
  card(W(3, 0, 90, 0, 0, 10), "FIRST");
  card(W(3, 0, 0, 5, 5, 5), "SECOND");
  EXPECT_EQ(RTDFCM.rtofst(1, 3), 0.0);
  EXPECT_EQ(RTDFCM.rtofst(3, 3), 10.0);
  EXPECT_EQ(cap.out(),
            "\n **** Transformation #      3 has name SECOND     different from previously defined FIRST      **** \n"
            " **** The new card is ignored !!!! ****\n\n");
}

TEST_F(RotDefi, NameLookups) {
  card(W(3, 0, 90));
  int irot = 0;
  // A leading minus asks for the inverse and comes back as a negative index. Zero means that the
  // name is unknown.
  zqora::nm2rot(irot, "-ROT00003");
  EXPECT_EQ(irot, -3);
  zqora::nm2rot(irot, "ROT00003  ");
  EXPECT_EQ(irot, 3);
  zqora::nm2rot(irot, "NOSUCH");
  EXPECT_EQ(irot, 0);
  FString<10> name("x");
  zqora::rot2nm(3, name);
  EXPECT_EQ(std::string(name.view()), "ROT00003  ");
  for (int k : {0, 10000}) {
    zqora::rot2nm(k, name);
    EXPECT_TRUE(name.blank());
  }
}

TEST_F(RotDefi, ApplyOperationsRoundTripAndIgnoreOtherIndices) {
  // Entry 2 is built from two oblique rotations about different axes, so its matrix has no simple
  // zeros that could hide swapped indices.
  card(W(2001, 37, -71, 1.5, -2.5, 3.25));
  card(W(2002, -113, 12, -4, 0.5, 7));
  card(W(3002, 61, 200));
  void (*const ops[4])(int, double*, double*, double*, int) = {zqora::dotrsf, zqora::undotr, zqora::dortno,
                                                              zqora::undrto};
  double x[3] = {1, -2, 30}, y[3] = {4, 0.5, -6}, z[3] = {-7, 8, 0.25};
  const double x0[3] = {1, -2, 30}, y0[3] = {4, 0.5, -6}, z0[3] = {-7, 8, 0.25};
  // Zero, an index beyond the table, an undefined entry and a negative index must all leave the
  // points untouched, bit for bit.
  for (int irot : {0, 10000, 17, -2})
    for (auto op : ops) {
      op(3, x, y, z, irot);
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(x[i] == x0[i] && y[i] == y0[i] && z[i] == z0[i]) << irot;
    }
  // With a count of zero the arrays must not be read at all.
  zqora::dotrsf(0, nullptr, nullptr, nullptr, 2);
  for (int pair = 0; pair < 2; ++pair) {
    ops[2 * pair](3, x, y, z, 2);
    // Makes sure the forward step really moved the points; otherwise the round trip would also
    // pass if both operations did nothing.
    EXPECT_GT(std::fabs(x[0] - x0[0]) + std::fabs(y[1] - y0[1]), 1e-3);
    ops[2 * pair + 1](3, x, y, z, 2);
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(x[i], x0[i], 1e-13);
      EXPECT_NEAR(y[i], y0[i], 1e-13);
      EXPECT_NEAR(z[i], z0[i], 1e-13);
    }
  }
  // The rotation stays orthonormal after composition.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) {
      double s = 0;
      // Dot product of rows i and j of the composed matrix.
      for (int k = 1; k <= 3; ++k) s += RTDFCM.rtmtrx(i, k, 2) * RTDFCM.rtmtrx(j, k, 2);
      EXPECT_NEAR(s, i == j ? 1.0 : 0.0, 1e-15);
    }
}

TEST_F(RotDefi, TransformedBodiesThroughTheIntersection) {
  zqtest::FpTraps traps;
  card(W(3, 0, 90, 0, 0, 10));
  zqtest::Bodies bodies;
  const int sph = bodies.add("SPH", {0, 0, 0, 1}, 3);
  const int inv = bodies.add("SPH", {0, 0, 0, 1}, -3);
  const int box = bodies.add("RPP", {0, 1, 0, 2, 0, 3}, 3);
  bodies.place();
  // The sphere moves to R (0 + o) = (0, 0, 10); its inverse to -o = (0, 0, -10).
  zqtest::Answer a = zqtest::intersect(sph, {0, 0, 0}, {0, 0, 1});
  EXPECT_NEAR(a.rin, 9, 1e-12);
  EXPECT_NEAR(a.rout, 11, 1e-12);
  a = zqtest::intersect(inv, {0, 0, 0}, {0, 0, -1});
  EXPECT_NEAR(a.rin, 9, 1e-12);
  EXPECT_NEAR(a.rout, 11, 1e-12);
  // The box x in [0,1], y in [0,2], z in [0,3] becomes x in [0,2], y in [-1,0], z in [10,13].
  a = zqtest::intersect(box, {1, -0.5, 0}, {0, 0, 1});
  EXPECT_NEAR(a.rin, 10, 1e-12);
  EXPECT_NEAR(a.rout, 13, 1e-12);
  a = zqtest::intersect(box, {-5, -0.5, 11}, {1, 0, 0});
  EXPECT_NEAR(a.rin, 5, 1e-12);
  EXPECT_NEAR(a.rout, 7, 1e-12);
  // The caller's line is left as it was.
  EXPECT_EQ(zqora::COMLAT.sb[1], -5.0);
  EXPECT_EQ(zqora::COMLAT.ub[1], 1.0);
}

}  // namespace
