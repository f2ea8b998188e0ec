// The USRBDX estimators: the WHAT(1) decoding, the binning defaults and
// the neutron cells of the set-up, the printout, the scoring of crossings
// through a box face (normal and grazing incidence, reverse crossings, the
// cosine message, neutron groups) and the normalised result files.
#include <cmath>
#include <numbers>

#include "estim_fixture.h"
#include "geometry/zone_builder.h"
#include "records/trackr.h"
#include "records/usrbx.h"
#include "records/usryl.h"
#include "scoring/newplo.h"
#include "scoring/usrscx.h"
#include "scoring/usrscy.h"

namespace zqtest {
namespace {

using namespace zqora;
constexpr double kPi = std::numbers::pi;

class UsrbdxTest : public EstimTest {
 protected:
  std::string printout() {
    usxset();
    usxpro();
    return cap.out();
  }
  bool has_line(const std::string& text, const std::string& line) {
    for (const std::string& l : lines_of(text))
      if (l == line) return true;
    ADD_FAILURE() << "missing line [" << line << "] in\n" << text;
    return false;
  }
  std::vector<float> floats(const std::string& name, size_t k) {
    auto recs = usrdump::read_records((cap.dir.path() / name).string());
    std::vector<float> v;
    if (k >= recs.size()) return v;
    usrdump::Fields f(recs[k]);
    for (size_t p = 0; p + 4 <= recs[k].size(); p += 4) v.push_back(f.r4());
    return v;
  }
};

TEST_F(UsrbdxTest, WhatOneGivesTypeDirectionsAndQuantity) {
  struct Row {
    double what1;
    int type;
    bool two_way, fluence;
  } rows[] = {{0, 1, false, false},  {-1, -1, false, false}, {2, 2, false, false}, {11, 1, true, false},
              {111, 1, true, true},  {99, -1, false, true},  {9, -1, true, false}, {5, 2, false, false}};
  for (const Row& r : rows) usrbdx(W(r.what1), "d");
  for (int n = 1; n <= 8; ++n) {
    const Row& r = rows[n - 1];
    EXPECT_EQ(USRBX.itusbx[n], r.type) << r.what1;
    EXPECT_EQ(USRBX.lwusbx[n], r.two_way) << r.what1;
    EXPECT_EQ(USRBX.lfusbx[n], r.fluence) << r.what1;
  }
  // Card defaults: particle, unit, regions and area.
  EXPECT_EQ(USRBX.idusbx[1], 201);
  EXPECT_EQ(USRBX.ipusbx[1], 11);
  EXPECT_EQ(USRBX.nr1usx[1], 1);
  EXPECT_EQ(USRBX.nr2usx[1], 2);
  EXPECT_EQ(USRBX.ausbdx[1], 1.0);
}

TEST_F(UsrbdxTest, DefaultBinningsAsPrinted) {
  usrbdx(W(-1), "log");
  usrbdx(W(1), "lin");
  usrbdx(W(11), "twoway");
  usrbdx(W(2), "logang");
  usrbdx(W(2), "onebin");
  usrbdx(W(0, 0, 0, 0, 0, 1), "&");
  const std::string out = printout();
  has_line(out, "      logar. energy binning from  1.0000E-03 to  2.0000E+02 GeV,    10 bins (ratio : 3.3892E+00)");
  has_line(out, "      linear energy binning from   0.0000E+00 to  2.0000E+02 GeV,    10 bins ( 2.0000E+01 GeV wide)");
  has_line(out, "      linear angular binning from  0.0000E+00 to  6.2832E+00 sr ,     1 bins ( 6.2832E+00 sr wide )");
  has_line(out, "      linear angular binning from  0.0000E+00 to  1.2566E+01 sr ,     1 bins ( 1.2566E+01 sr wide )");
  has_line(out, "      logar. angular binning, first bin =  1.0000E-03 sr, upper limit  6.2832E+00 sr,     3 bins ( ratio : "
                "7.9267E+01)");
  has_line(out, "   Bdrx n.   1  \"log       \" , generalized particle n.  201, from region n.     1 to region n.     2");
  has_line(out, "      this is a two ways estimator");
  has_line(out, "      data will be printed on unit   11 (unformatted if < 0)");
  // Run form: log10 limits, angles in units of 2 pi; one angle bin is linear.
  EXPECT_DOUBLE_EQ(USRBX.ebxlow[1], -3.0);
  EXPECT_DOUBLE_EQ(USRBX.abxhgh[1], 1.0);
  EXPECT_DOUBLE_EQ(USRBX.abxhgh[3], 2.0);
  EXPECT_EQ(USRBX.itusbx[5], 1);
  EXPECT_EQ(USRBX.nabxbn[5], 1);
  // A beam below twice the lower limit: the upper limit is twice it.
  reset();
  BEAMCM.pbeam = 0.0015;
  usrbdx(W(-1), "low");
  usxset();
  EXPECT_NEAR(std::pow(10.0, USRBX.ebxhgh[1]), 0.002, 1e-15);
}

TEST_F(UsrbdxTest, NeutronBinsBelowTheGroupLimit) {
  THRSCM.llownt = true;
  THRSCM.ennmax = 0.02;
  usrbdx(W(1, 8), "below");  // linear 0 .. 0.01: all below the limit
  usrbdx(W(0.01, 0, 5), "&");
  usrbdx(W(-1, 8), "above");  // 0.05 .. 1: above the limit and group 1
  usrbdx(W(1, 0.05, 10), "&");
  usrbdx(W(-1, 8), "rounding");  // one bin reaching just past the limit
  usrbdx(W(0.02000000000000003, 0.001, 1), "&");
  const std::string out = printout();
  EXPECT_EQ(USRBX.nebxbn[1], 0);
  EXPECT_DOUBLE_EQ(USRBX.ebxlow[1], 0.02);
  EXPECT_DOUBLE_EQ(USRBX.ebxhgh[1], 0.02);
  EXPECT_TRUE(USRBX.llnusx[1]);
  EXPECT_EQ(USRBX.igmusx[1], 260);  // down to the group holding 0 GeV: the last
  EXPECT_EQ(USRBX.nebxbn[2], 10);
  EXPECT_FALSE(USRBX.llnusx[2]);
  EXPECT_EQ(USRBX.igmusx[2], 0);
  // Rounding drops the only bin although the upper limit stays above the
  // group limit: no range is left, and nothing was divided by zero bins.
  EXPECT_EQ(USRBX.nebxbn[3], 0);
  EXPECT_DOUBLE_EQ(USRBX.ebxlow[3], std::log10(0.02));
  EXPECT_DOUBLE_EQ(USRBX.ebxhgh[3], std::log10(0.02));
  has_line(out, "      low energy neutrons scored from group 1 to group   260");
}

TEST_F(UsrbdxTest, FilterTextOfAnIsotope) {
  usrbdx(W(0), "iron");
  USRBX.jdusbx[1] = -(100 * 26 + 100000 * 56);
  has_line(printout(),
           "      Secondary selection criterium: generalized particle n.     -5602600 (A: 56 Z:26 m:* )");
}

TEST_F(UsrbdxTest, ForbiddenQuantityStops) {
  try {
    usrbdx(W(0, 234), "act");
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.status(), 1);
  }
  const std::string want = " *** Activity/fission/momentum/neutron balance/Dose/Net charge/Dose with Q(L) scoring ***\n"
                           " *** cannot be boundary crossing estimators!!! ***\n";
  EXPECT_EQ(cap.out(), want);
  EXPECT_EQ(cap.err(), want);
}

// Crossings of the x = -1 face of a box [-1,1]^3 (region 2) from the
// sphere around it (region 3).
class CrossingTest : public UsrbdxTest {
 protected:
  Geometry g;
  void SetUp() override {
    UsrbdxTest::SetUp();
    const int box = g.body("RPP", {-1, 1, -1, 1, -1, 1});
    const int sph = g.body("SPH", {0, 0, 0, 5});
    g.region("BLKHOLE", {{-sph}}, 1);
    g.region("BOX", {{box}});
    g.region("AIR", {{sph, -box}});
    g.place();
    georst();
    // The estimators go above the geometry tables.
    ADDRCM.kblnkl = static_cast<std::int32_t>(ADDRCM.mblnmx - 801);
    TRACKR.ktrack = 0;
  }
  // Track one straight step from x along u in region reg to the box face:
  // the geometry then knows the crossed surface.
  void cross(V3 x, V3 u, int reg) {
    double ustep = 100;
    int nnreg = reg, idisc = 0, newreg = 0, nsurf = 0, nfrom = 3;
    geofar(x[0], x[1], x[2], u[0], u[1], u[2], nnreg, ustep, idisc, newreg, nsurf, nfrom);
    ASSERT_NE(newreg, reg);
  }
  double cell(int n, int e, int a) { return BLNKCM.gmstor(USRBX.kbusbx[n] + e + USRBX.nebxbn[n] * a); }
};

TEST_F(CrossingTest, DirectionsAnglesAndFluence) {
  usrbdx(W(1, 1, 0, 3, 2), "oneway");  // current, 10 bins to 10 GeV, one angle bin
  usrbdx(W(10, 0, 10, 0, 0, 1), "&");
  usrbdx(W(11, 1, 0, 3, 2), "twoway");  // two angle bins of 2 pi sr
  usrbdx(W(10, 0, 10, 0, 0, 2), "&");
  usrbdx(W(101, 1, 0, 3, 2), "fluence");  // ten angle bins
  usrbdx(W(10, 0, 10, 0, 0, 10), "&");
  usrbdx(W(2, 1, 0, 3, 2), "logang");  // three logarithmic angle bins
  usrbdx(W(10, 0, 10, 0, 0, 3), "&");
  usxset();

  // Along the normal into the box, at the upper energy limit.
  cross({-3, 0, 0}, {1, 0, 0}, 3);
  usrscx(1, -1, 0, 0, 1, 0, 0, 3, 2, 2.0, 201, 1, 10.0);
  EXPECT_EQ(cell(1, 9, 0), 2.0);
  EXPECT_EQ(cell(2, 9, 0), 2.0);
  EXPECT_EQ(cell(3, 9, 0), 2.0);
  EXPECT_EQ(cell(4, 9, 0), 2.0) << "u = 0 is in the first logarithmic bin";

  // Out of the box through the same face: reverse for the two-way
  // estimator only, at u = 2 (its second bin).
  cross({0, 0, 0}, {-1, 0, 0}, 2);
  usrscx(1, -1, 0, 0, -1, 0, 0, 2, 3, 1.0, 201, 1, 5.5);
  EXPECT_EQ(cell(1, 5, 0), 0.0);
  EXPECT_EQ(cell(2, 5, 1), 1.0);
  EXPECT_EQ(cell(3, 5, 9), 0.0);

  // Grazing: |cos| = 1e-7 counts the weight over 1e-6 as fluence, at u
  // just below 1 (the last of ten bins).
  cross({-3, 0, 0}, {1, 0, 0}, 3);
  usrscx(1, -1, 0.5, 0, 1e-7, std::sqrt(1 - 1e-14), 0, 3, 2, 1.0, 201, 1, 0.5);
  EXPECT_EQ(cell(1, 0, 0), 1.0);
  EXPECT_NEAR(cell(3, 0, 9), 1e6, 1e-6);
}

TEST_F(CrossingTest, CosineMessageAbandonsTheRestOfTheCrossing) {
  usrbdx(W(1, 1, 0, 3, 2), "current");  // needs no normal
  usrbdx(W(10, 0, 10), "&");
  usrbdx(W(101, 1, 0, 3, 2), "fluence");
  usrbdx(W(10, 0, 10), "&");
  usrbdx(W(1, 1, 0, 3, 2), "later");
  usrbdx(W(10, 0, 10), "&");
  usxset();
  // A direction that leaves the box side of the face it is said to enter.
  cross({-3, 0, 0}, {1, 0, 0}, 3);
  usrscx(1, -1, 0, 0, -1, 0, 0, 3, 2, 1.0, 201, 1, 0.5);
  EXPECT_EQ(cell(1, 0, 0), 1.0);
  EXPECT_EQ(cell(2, 0, 0), 0.0);
  EXPECT_EQ(cell(3, 0, 0), 0.0);
  // The free-form layout: one blank first, the line broken before column 80.
  EXPECT_EQ(cap.err(), "  **** Usrsco:costhe,mreg,nreg,txx,tyy,tzz,xa,ya,za  1. 3 2 -1.  0.  0. -1.  0.\n  0.\n");
}

TEST_F(CrossingTest, NeutronGroupCellAfterTheEnergyCells) {
  THRSCM.llownt = true;
  THRSCM.ennmax = 0.02;
  int ng = 0;
  const double* edge = neutron_group_edges(ng);
  // From the lower edge of group 10 (groups 1 to 10 scored) to 1 GeV, two
  // angle bins.
  usrbdx(W(1, 8, 0, 3, 2), "neutrons");
  usrbdx(W(1, edge[10], 4, 0, 0, 2), "&");
  usxset();
  ASSERT_EQ(USRBX.igmusx[1], 10);
  const int ne = USRBX.nebxbn[1];
  TRACKR.ktrack = 3;
  cross({-3, 0, 0}, {1, 0, 0}, 3);
  usrscx(8, -1, 0, 0, 0.3, std::sqrt(0.91), 0, 3, 2, 1.0, 201, 1, 1e-9);  // u = 0.7: angle bin 1
  EXPECT_EQ(BLNKCM.gmstor(USRBX.kbusbx[1] + ne * 2 + 2 + 10), 1.0);
  TRACKR.ktrack = 0;
}

TEST_F(CrossingTest, YieldsOfReverseCrossingsMeasureAnglesToTheTurnedNormal) {
  // First variable the laboratory angle in degree bins, second the kinetic
  // energy; scoring code 6 (over |cos| to the normal, reverse crossings
  // too) and 3 (forward only, angles to the beam axis along z).
  for (int code : {6, 3}) {
    usryld(W(114, 1, 0, 3, 2), "y");
    usryld(W(kPi, 0, 180, 100, 0, code), "&");
  }
  usyset();
  const double c40 = std::cos(40 * kPi / 180), s40 = std::sin(40 * kPi / 180);
  auto bin = [](int n, int i) { return BLNKCM.gmstor(USRYL.kbusyl[n] + i); };
  cross({-3, 0, 0}, {1, 0, 0}, 3);
  usrscy(1, -1, 0, 0, c40, s40, 0, 3, 2, 1.0, 201, 1, 1.0, 1.7);  // into the box at 40 degrees
  EXPECT_NEAR(bin(1, 41), 1 / c40, 1e-12);
  EXPECT_EQ(bin(2, 91), 1.0) << "90 degrees to the beam axis";
  cross({0, 0, 0}, {-1, 0, 0}, 2);
  usrscy(1, -1, 0, 0, -c40, s40, 0, 2, 3, 1.0, 201, 1, 1.0, 1.7);  // out of it at 40 degrees to its normal
  EXPECT_NEAR(bin(1, 141), 1 / c40, 1e-12) << "against the normal turned against the crossing";
  double others = 0;
  for (int i = 1; i <= 180; ++i) others += bin(2, i);
  EXPECT_EQ(others, 1.0);
}

TEST_F(UsrbdxTest, NormalisedRecordsAndTextBlock) {
  // Logarithmic energy 1 .. 100 GeV in 2 bins, logarithmic angle: 0 .. 0.1
  // sr, then 0.1 .. 2 pi in 2 bins; area 3, weight 2.
  usrbdx(W(-2, 1, -21, 3, 4, 3), "unf");
  usrbdx(W(100, 1, 2, 2 * kPi, 0.1, 3), "&");
  usrbdx(W(1, 1, 22, 3, 4, 1), "txt");
  usrbdx(W(4, 0, 2, 0, 0, 1), "&");
  usxset();
  for (int n = 1; n <= 2; ++n)
    for (int k = 0; k < USRBX.nebxbn[n] * USRBX.nabxbn[n]; ++k) BLNKCM.gmstor(USRBX.kbusbx[n] + k) = 1.0;
  SUMCOU.weipri = 2.0;
  CASLIM.ncase = 2;
  newplo();
  EXPECT_EQ(record_sizes("fort.21"), (std::vector<size_t>{128, 78, 24}));
  const double g = std::sqrt(2 * kPi / 0.1);
  const double de[2] = {9.0, 90.0}, da[3] = {0.1, 0.1 * g - 0.1, 2 * kPi - 0.1 * g};
  const std::vector<float> v = floats("fort.21", 2);
  ASSERT_EQ(v.size(), 6u);
  for (int ia = 0; ia < 3; ++ia)
    for (int ie = 0; ie < 2; ++ie) EXPECT_NEAR(v[ie + 2 * ia], 1.0 / (de[ie] * da[ia] * 6.0), 1e-6 * v[ie + 2 * ia]);
  const std::string text = file("fort.22");
  has_line(text, "1");
  has_line(text, "      linear energy binning from   0.0000E+00 to  4.0000E+00 GeV,     2 bins ( 2.0000E+00 GeV wide)");
  has_line(text, "      Data follow in a matrix A(ie,ia), format (1(5x,1p,10(1x,e11.4)))");
  has_line(text, "       3.9789E-02  3.9789E-02");  // 1 / (2 GeV x 2 pi sr x 1 cm2 x weight 2)
}

TEST_F(UsrbdxTest, NoWidthOrNoWeightIsWrittenAsZeros) {
  usrbdx(W(1, 1, -21), "nowidth");
  usrbdx(W(1, 2, 2), "&");  // upper limit below the lower one
  usrbdx(W(1, 1, -21), "noweight");
  usrbdx(W(2, 1, 2), "&");
  usxset();
  BLNKCM.gmstor(USRBX.kbusbx[1]) = 1.0;
  BLNKCM.gmstor(USRBX.kbusbx[2]) = 1.0;
  SUMCOU.weipri = 0.0;
  usxend();
  EXPECT_EQ(floats("fort.21", 2), (std::vector<float>{0.0f, 0.0f}));
  EXPECT_EQ(floats("fort.21", 4), (std::vector<float>{0.0f, 0.0f}));
  EXPECT_NE(cap.out().find(" *** Zero primary weight for bdrx n.    2: results written as zeros ***"),
            std::string::npos);
  reset();
  usrbdx(W(1, 1, -21), "nowidth");
  usrbdx(W(1, 2, 2), "&");
  usxset();
  // Nothing scores into a binning of negative width.
  usrscx(1, 0, 0, 0, 0, 0, 1, 1, 2, 1.0, 201, 1, 1.5);
  EXPECT_EQ(BLNKCM.gmstor(USRBX.kbusbx[1]), 0.0);
  SUMCOU.weipri = 1.0;
  usxend();
  EXPECT_NE(cap.out().find(" *** Zero bin width for bdrx n.    1: results written as zeros ***"), std::string::npos);
}

}  // namespace
}  // namespace zqtest
