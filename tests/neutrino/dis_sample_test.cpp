// The kinematics sampling of the deep-inelastic generator in-process: the
// lower Q2 limit of the neutral current and of the set, events whose
// kinematics are consistent with their x, y and Q2, the mean inelasticity
// of the charged current, the flat and linear envelopes and the option stops.
#include <cmath>

#include "neutrino/nuenv.h"
#include "nu_fixture.h"
#include "records/cmblnc.h"

namespace zqtest {
namespace {

using namespace zqora;

class SampleTest : public DisTest {
 protected:
  void SetUp() override {
    DisTest::SetUp();
    reset_envelope_tables();
    CMBLNC.lresmp = false;
  }
  void TearDown() override {
    reset_envelope_tables();
    DisTest::TearDown();
  }
  int nunevt = 0;
  // One event of the collision; false when it is to be generated again.
  bool event(int kp, int kt, int ic, int id, double e) {
    EXPECT_FALSE(setup(kp, kt, ic, id, e));
    CMBLNC.lresmp = false;
    int ismpln = 0;
    double x = 0.0;
    nundis(ismpln, nunevt, x);
    xbj = x;
    return !CMBLNC.lresmp;
  }
  double xbj = 0.0;
};

// The preamble alone (type 81 returns after it): a neutral current starts
// at 1e-15 GeV2 there, and the set's lower limit is only counted with
// iq2exp 2 but raises the Q2 range with 0.
TEST_F(SampleTest, LowerQ2LimitOfTheNeutralCurrentAndOfTheSet) {
  struct Case {
    int iq2exp;
    bool raised;
  };
  NUNCOM.isimid = 81;
  for (const Case c : {Case{2, false}, Case{0, true}}) {
    NUNCOM.iq2exp = c.iq2exp;
    NUNCOM.nq2mil = 0;
    ASSERT_FALSE(setup(kNuMu, kProton, 0, 3, 10.0));
    ASSERT_EQ(NIKNCM.q2mnnk, 0.0);
    NIKNCM.q2nikn = 1.0;
    int ismpln = 0;
    double x = 0.1;
    nundis(ismpln, nunevt, x);
    const double pq2min = NUNCOM.pq2min;
    ASSERT_GT(pq2min, 1e-15);
    EXPECT_EQ(NIKNCM.q2mnnk, c.raised ? pq2min : 1e-15) << c.iq2exp;
    EXPECT_EQ(NUNCOM.nq2mil, 1);
    EXPECT_TRUE(NUNCOM.lq2mil);
  }
}

TEST_F(SampleTest, EventsAreConsistentAndHaveTheMeanInelasticity) {
  struct Case {
    int kp;
    double mean_y;
  };
  for (const Case c : {Case{kNuMu, 0.50}, Case{kNuMuBar, 0.355}}) {
    double ysum = 0.0;
    const int n = 300;
    for (int k = 0; k < n; ++k) {
      ASSERT_TRUE(event(c.kp, k % 2 ? kNeutron : kProton, 1, 3, 50.0));
      const Nikncm& m = NIKNCM;
      const Nuncom& nu = NUNCOM;
      const double y = nu.yinela, q2 = m.q2nikn, x = xbj, am = m.amtnik;
      ASSERT_GE(q2, m.q2mnnk);
      ASSERT_LE(q2, m.q2mxnk);
      EXPECT_NEAR(m.w2nikn, am * am + q2 * (1.0 - x) / x, 1e-9 * m.w2nikn);
      EXPECT_GE(m.w2nikn, nu.w2mnhq);
      EXPECT_LE(m.w2nikn, m.w2mxnk);
      EXPECT_NEAR(nu.elllab, (1.0 - y) * 50.0, 1e-12);
      EXPECT_LE(std::fabs(nu.costhl), 1.0);
      EXPECT_NEAR(m.omcsnk, 1.0 - nu.costhc, 1e-15);
      // The lepton's centre-of-mass energy from W2 and from the boost agree.
      const double ecm = (m.umnksq + m.amlnik * m.amlnik - m.w2nikn) / (2.0 * m.umnikn);
      EXPECT_NEAR(m.ecmlnk, ecm, 1e-12);
      ysum += y;
    }
    EXPECT_NEAR(ysum / n, c.mean_y, 0.04) << c.kp;
  }
}

TEST_F(SampleTest, FlatAndLinearEnvelopes) {
  ASSERT_FALSE(setup(kNuMu, kProton, 1, 3, 100.0));
  NIKNCM.isnikn = -1;
  struct Case {
    int kt, ic, is;
    double p, c;
  };
  const Case cases[] = {{kProton, 0, -1, 0.055, 0.9},  {kProton, 1, -1, 0.112, 0.83}, {kNeutron, 1, -1, 0.13, 0.73},
                        {kProton, 1, 1, 0.125, 0.82},  {kNeutron, 1, 1, 0.115, 0.87}, {2, 1, 1, 0.0, 0.0}};
  for (const Case& c : cases) {
    NIKNCM.ktnikn = c.kt, NIKNCM.icnikn = c.ic, NIKNCM.isnikn = c.is;
    const double want = c.kt == 2 ? 0.0 : std::pow(100.0, c.p) - c.c;
    EXPECT_NEAR(fgmnun(0), want, 1e-12) << c.kt << c.ic << c.is;
  }
  Nuncom& nu = NUNCOM;
  NIKNCM.q2mnnk = 1.0, NIKNCM.q2mxnk = 11.0;
  nu.q2fumi = 3.0, nu.q2fuma = 1.0;  // slope -0.2, intercept 3.2
  nu.lgprim = false;
  EXPECT_NEAR(fgqnun(6.0), 2.0, 1e-12);
  nu.lgprim = true;
  EXPECT_NEAR(fgqnun(6.0), 6.0 * (3.2 - 0.1 * 6.0), 1e-12);
  nu.lgprim = false;
}

TEST_F(SampleTest, Stops) {
  struct Case {
    int isimid, iq2sam;
    const char* want;
  };
  const Case cases[] = {{9, 2, "ABORT NUNKI2 Not available option, ISIMID"},
                        {1, 5, "ABORT NUNSAQ IQ2SAM > 1 not implemented yet"}};
  for (const Case& c : cases) {
    NUNCOM.isimid = c.isimid, NUNCOM.iq2sam = c.iq2sam;
    EXPECT_EQ(stop_of([&] { event(kNuMu, kProton, 1, 3, 50.0); }).first, c.want);
  }
}

}  // namespace
}  // namespace zqtest
