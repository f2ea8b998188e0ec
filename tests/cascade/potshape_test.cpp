// Potential shapes of the two slots: the saturation function, the tapered
// model, the shape-consistent model without saturation terms, and the
// restoration of the selection members.
#include <cmath>

#include "cascade/density.h"
#include "cascade/medium_fixture.h"

namespace zqtest {
namespace {

TEST(Saturation, SeriesAndClosedFormMeet) {
  EXPECT_EQ(fsatpn(0.0), 1.0);
  for (const double x : {0.001, -0.001}) {
    const double below = fsatpn(std::nextafter(x, 0.0)), at = fsatpn(x);
    EXPECT_NEAR(below, at, 1e-12) << x;  // series truncation and cancellation
    EXPECT_NEAR(at, (1 - std::exp(-x)) / x, 1e-12);
  }
}

class PotShape : public ::testing::Test {
 protected:
  KeptMediumRecords kept_medium_;
  void SetUp() override {
    reset_medium_records();
    CURRPT.iptcur = 2;
    NCDNVP.jnrhvp = 2;
    NCDNVP.jbouvp = 1;
    NCDNVP.jrhodn = 5;
    NCDNVP.lshmdu = false;
    for (int i = 1; i <= 2; ++i)
      for (int d = 1; d <= 8; ++d) {
        NCDNVP.rhcpsf(i, d) = 4.0;
        NCDNVP.rhapsf(i, d) = 0.5;
        NCDNVP.rh0psf(i, d) = 0.08;
      }
  }
};

// Model 500 of neutrons: the inner form up to rcut, linear down to 0 at
// Rout, 0 beyond.
TEST_F(PotShape, TaperOfModel500IsLinear) {
  INCPOT.iflgnp[2] = -532;
  NUCSFT.vparvp[2] = -0.05;
  NUCSFT.aparvp(2, 2) = 0.6;
  NUCSFT.expvca[2] = std::exp(-4.0 / 0.6);
  NUCSFT.bnvpsf(2, 2) = 0.008;
  NUCGEO.rdttnc(2, 2) = 6.0;
  NUCSFT.ravpsf(2, 2) = 8.0;
  const auto inner = [](double r) { return -0.05 * std::sinh(4 / 0.6) / (std::cosh(r / 0.6) + std::cosh(4 / 0.6)) - 0.008; };
  EXPECT_NEAR(fvposf(2.0, 2), inner(2.0), 1e-15);
  EXPECT_NEAR(fvposf(6.0, 2), inner(6.0), 1e-15);
  for (const double r : {6.5, 7.0, 7.9}) EXPECT_NEAR(fvposf(r, 2), inner(6.0) * (8 - r) / 2, 1e-15) << r;
  EXPECT_EQ(fvposf(8.0, 2), 0.0);
  EXPECT_EQ(fvposf(11.0, 2), 0.0);
  EXPECT_EQ(NCDNVP.jnrhvp, 2);
  EXPECT_EQ(NCDNVP.jbouvp, 1);
}

// Model 600 with both saturation volumes 0 is minus the shape of the kind;
// the slot-2 replacement radius is put back.
TEST_F(PotShape, Model600WithoutSaturationIsMinusTheShape) {
  INCPOT.kflgnp[1] = 632;
  INCPOT.lnptun = true;
  NUCGEO.rdttnc(1, 2) = 5.5;
  NCDNVP.rhrdsf(1, 5) = 7.0;
  NCDNVP.jbouvp = 2;
  // Both kinds, as the set-up fills them: the model forms the shapes of
  // both (an empty kind divides 0 by 0, which traps once a run has
  // switched the floating-point traps on).
  for (int i = 1; i <= 2; ++i) {
    NCDNVP.vpcpsf(i, 2) = 4.2;
    NCDNVP.vpapsf(i, 2) = 0.65;
    NCDNVP.vp0psf(i, 2) = 0.045;
  }
  for (const double r : {0.0, 3.0, 4.2, 7.5}) {
    const double shape = 0.045 * std::sinh(4.2 / 0.65) / (std::cosh(r / 0.65) + std::cosh(4.2 / 0.65));
    EXPECT_NEAR(fvpesf(r, 1), -shape, 1e-15) << r;
  }
  EXPECT_EQ(NUCGEO.rdttnc(1, 2), 5.5);
  EXPECT_EQ(NCDNVP.jrhodn, 5);
  EXPECT_EQ(NCDNVP.jbouvp, 2);
  EXPECT_EQ(NCDNVP.jnrhvp, 2);
}

}  // namespace
}  // namespace zqtest
