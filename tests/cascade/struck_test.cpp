// The Fermi momentum vectors of struck nucleons: the single-nucleon
// target, the first nucleon, the last nucleon in the balancing mode, and
// the cone away from the removed momentum without the spread.
#include <gtest/gtest.h>

#include <cmath>

#include "cascade/struck.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucgeo.h"
#include "records/nuclev.h"
#include "runtime/random.h"

namespace {

using namespace zqora;

// Each test starts from cleared records and the same random seed, so the statistical checks repeat
// exactly. The struck nucleon is slot 1 of the current target, index 2.
class Struck : public ::testing::Test {
 protected:
  void SetUp() override {
    NUCGEO = Nucgeo{};
    NUCLEV = Nuclev{};
    NUCFLG = Nucflg{};
    INCPOT = Incpot{};
    CURRPT.iptcur = 2;
    NUCDAT.amnucl[1] = 0.93827231, NUCDAT.amnucl[2] = 0.93956563;
    for (int k = 1; k <= 2; ++k) NUCDAT.amnusq[k] = NUCDAT.amnucl[k] * NUCDAT.amnucl[k];
    zq64in(1, 0, 0, 0);
    // Helium 4.
    NUCLEV.ntanuc(1, 2) = NUCLEV.ntanuc(2, 2) = 2;
    // Selects the mass amnucl[2] for nucleon 1, which the balancing test uses for its kinetic
    // energy.
    NUCLEV.iprnuc(1, 2) = 2;
  }
  // Nucleon 1 with magnitude p and spread-free energy 0.01 GeV.
  static void struck(double p) {
    // pfcscr can overwrite the magnitude and energies, as the balancing mode does, so they are set
    // again before each draw.
    NUCGEO.pnfrmj(1, 2) = p;
    NUCGEO.ekferj(1, 2) = 0.012;
    NUCGEO.ekfexj(1, 2) = 0.002;
  }
  static double px() { return NUCGEO.pxferj(1, 2); }
  static double py() { return NUCGEO.pyferj(1, 2); }
  static double pz() { return NUCGEO.pzferj(1, 2); }
};

TEST_F(Struck, SingleNucleonTargetGetsNoMomentum) {
  NUCFLG.lpntrg() = true;
  struck(0.2);
  // A nonzero start shows that pfcscr clears the component rather than leaving it alone.
  NUCGEO.pxferj(1, 2) = 1.0;
  pfcscr(-1);
  EXPECT_EQ(px(), 0.0);
  EXPECT_EQ(py(), 0.0);
  EXPECT_EQ(pz(), 0.0);
}

TEST_F(Struck, FirstNucleonIsIsotropicWithItsMagnitude) {
  double mean_z = 0;
  const int n = 4000;
  for (int i = 0; i < n; ++i) {
    struck(0.2);
    pfcscr(1);
    EXPECT_NEAR(std::hypot(px(), py(), pz()), 0.2, 1e-14);
    EXPECT_EQ(NUCGEO.pnfrmj(1, 2), 0.2);
    mean_z += pz() / 0.2 / n;
  }
  // An isotropic cosine has variance 1/3, so the mean of 4000 draws has sigma 0.0091 and the limit
  // is 0.027.
  EXPECT_LT(std::fabs(mean_z), 3 * std::sqrt(1.0 / 3 / n));
}

TEST_F(Struck, LastNucleonBalancesTheRemovedMomentum) {
  // Three of the four nucleons are already counted, which leaves this one as the last.
  NUCLEV.nusnuc(1, 2) = 2, NUCLEV.nusnuc(2, 2) = 1;
  NUCGEO.pxfevt[2] = 0.1, NUCGEO.pyfevt[2] = -0.05, NUCGEO.pzfevt[2] = 0.2;
  // The balancing momentum has magnitude sqrt(0.0525) = 0.229, so the 0.25 given here must be
  // replaced.
  struck(0.25);
  pfcscr(1);
  EXPECT_NEAR(px(), -0.1, 1e-15);
  EXPECT_NEAR(py(), 0.05, 1e-15);
  EXPECT_NEAR(pz(), -0.2, 1e-15);
  const double p = std::sqrt(0.01 + 0.0025 + 0.04), m = NUCDAT.amnucl[2];
  EXPECT_NEAR(NUCGEO.pnfrmj(1, 2), p, 1e-15);
  EXPECT_NEAR(NUCGEO.ekferj(1, 2), std::sqrt(p * p + m * m) - m, 1e-15);
  // The offset 0.012 - 0.002 = 0.01 survives the new kinetic energy.
  EXPECT_NEAR(NUCGEO.ekfexj(1, 2), NUCGEO.ekferj(1, 2) - 0.01, 1e-15);
}

TEST_F(Struck, WithoutTheSpreadTheDirectionStaysInTheConeAwayFromP) {
  INCPOT.lunrnf = false;
  NUCLEV.nusnuc(1, 2) = 2;  // f = 2/3: cos(angle to P) <= -1/3
  struct Case {
    double x, y, z;
  };
  // The two cases along z have no transverse part, where a rotation dividing by it would fail.
  for (const Case c : {Case{0.1, -0.05, 0.2}, Case{0, 0, -0.15}, Case{0, 0, 0.15}}) {
    NUCGEO.pxfevt[2] = c.x, NUCGEO.pyfevt[2] = c.y, NUCGEO.pzfevt[2] = c.z;
    const double pabs = std::hypot(c.x, c.y, c.z);
    double lowest = 1;
    for (int i = 0; i < 2000; ++i) {
      struck(0.2);
      pfcscr(1);
      EXPECT_NEAR(std::hypot(px(), py(), pz()), 0.2, 1e-14);
      const double cosine = (px() * c.x + py() * c.y + pz() * c.z) / (0.2 * pabs);
      EXPECT_LE(cosine, -1.0 / 3 + 1e-12);
      lowest = std::fmin(lowest, cosine);
    }
    // The cone must also be filled up to the direction opposite P, which the upper bound alone
    // would not show.
    EXPECT_LT(lowest, -0.99);
  }
}

}  // namespace
