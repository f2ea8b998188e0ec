// The deep-inelastic event driver in-process: the chain quarks of a struck
// valence quark, the momentum shares of a struck sea parton, the balance of
// the products, the aborts of the hadronisation, the full start buffer and
// the quasi-elastic replacement without a generator with its threshold stops.
#include <cmath>

#include "neutrino/nuenv.h"
#include "nu_fixture.h"
#include "records/cmblnc.h"
#include "support/event_models.h"

namespace zqtest {
namespace {

using namespace zqora;

class EventTest : public DisTest {
 protected:
  void SetUp() override {
    DisTest::SetUp();
    prepare_event_models();
    reset_envelope_tables();
    reset_dis_events();
    CMBLNC.lresmp = false;
    NIKNCM.lnunok = true;
  }
  void TearDown() override {
    reset_envelope_tables();
    reset_dis_events();
    DisTest::TearDown();
  }
  // One collision of its kinematics; false when it asks to be made again.
  static bool collision(int kp, int kt, int ic, double e) {
    EXPECT_FALSE(setup(kp, kt, ic, 3, e));
    NDNICM.ncdcsc = 0;
    CMBLNC.lresmp = false;
    int ismpln = 0;
    dodsnc(ismpln);
    return !CMBLNC.lresmp;
  }
  // A sampled event with its partons replaced, hadronised again.
  static void rehadronise(int pin, int pout, bool valence) {
    NIKNCM.npfink = pin, NIKNCM.npfonk = pout, NIKNCM.lvcknk = valence;
    NDNICM.ncdcsc = 0;
    int ismpln = 0;
    fnunev(ismpln);
  }
  // Largest energy and momentum imbalance of NDNICM against sqrt(s) at rest.
  static double imbalance() {
    const Ndnicm& d = NDNICM;
    double e = -NIKNCM.umnikn, p[3] = {0, 0, 0};
    for (int k = 1; k <= d.ncdcsc; ++k) {
      e += d.etndni[k];
      p[0] += d.pxndni[k], p[1] += d.pyndni[k], p[2] += d.pzndni[k];
    }
    return std::max(std::fabs(e), std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2])) / NIKNCM.umnikn;
  }
  static int charge() {
    int q = 0;
    for (int k = 1; k <= NDNICM.ncdcsc; ++k) q += PART.ich[NDNICM.kncdcs[k]];
    return q;
  }
};

// The struck d of a neutron (u, d, d) becoming a u: the first d is chain
// quark 1 as u, the target's u and second d follow.
TEST_F(EventTest, StruckValenceQuarkLeadsTheChain) {
  ASSERT_TRUE(collision(kNuMu, kNeutron, 1, 50.0));
  rehadronise(2, 1, true);
  const FnunevTrace& t = fnunev_trace();
  ASSERT_TRUE(t.valence);
  EXPECT_EQ(t.chain[0], 1);
  EXPECT_EQ(t.chain[1], 1);
  EXPECT_EQ(t.chain[2], 2);
  EXPECT_EQ(NDNICM.kncdcs[1], NIKNCM.klnikn);
  EXPECT_LT(imbalance(), 1e-9);
  // mu- and the hadrons of u u u: charge 0 in all, as the neutrino and neutron.
  EXPECT_EQ(charge(), 0);
}

// The sea pair: the outgoing parton carries at least half of the meson's
// momentum, whichever member of the pair it is.
TEST_F(EventTest, OutgoingSeaPartonCarriesTheLargerShare) {
  struct Case {
    int kp, kt, pin, pout;
    int q1, q2, outgoing;  // pair and the member equal to the outgoing parton
  };
  const Case cases[] = {
      {kNuMu, kProton, 3, 1, 1, -3, 0},      // s -> u leaves s-bar
      {kNuMuBar, kProton, 7, 8, 1, -2, 1},   // u-bar -> d-bar leaves u
      {kNuMu, kNeutron, 8, 7, 2, -1, 1},     // d-bar -> u-bar leaves d
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(collision(c.kp, c.kt, 1, 50.0));
    for (int i = 0; i < 40; ++i) {
      rehadronise(c.pin, c.pout, false);
      const FnunevTrace& t = fnunev_trace();
      ASSERT_FALSE(t.valence);
      EXPECT_EQ(t.chain[0], c.q1);
      EXPECT_EQ(t.chain[1], c.q2);
      EXPECT_GE(t.fraction[c.outgoing], 0.5) << c.pin << " " << i;
      EXPECT_NEAR(t.fraction[0] + t.fraction[1], 1.0, 1e-15);
      EXPECT_GT(t.urminn, 0.05);
      EXPECT_LT(imbalance(), 1e-9);
    }
  }
}

// Whole events of both currents and of charm balance and keep the charge.
TEST_F(EventTest, EventsBalanceAndKeepTheCharge) {
  struct Case {
    int kp, kt, ic, id;
    double e;
    int q;  // charge of lepton and nucleon
  };
  for (const Case c : {Case{kNuMu, kProton, 1, 3, 20.0, 1}, Case{kNuMuBar, kNeutron, 1, 3, 20.0, 0},
                       Case{kNuE, kProton, 0, 3, 20.0, 1}, Case{kNuMu, kProton, 1, 4, 40.0, 1}}) {
    for (int i = 0; i < 20; ++i) {
      ASSERT_FALSE(setup(c.kp, c.kt, c.ic, c.id, c.e));
      NDNICM.ncdcsc = 0;
      CMBLNC.lresmp = false;
      int ismpln = 0;
      if (c.id == 4) dochnc(ismpln);
      else dodsnc(ismpln);
      if (CMBLNC.lresmp) {
        EXPECT_EQ(NDNICM.ncdcsc, 0);
        continue;
      }
      ASSERT_GE(NDNICM.ncdcsc, 3);
      EXPECT_LT(imbalance(), 1e-9) << c.kp << " " << c.id;
      EXPECT_EQ(charge(), c.q) << c.kp << " " << c.id;
    }
  }
}

TEST_F(EventTest, HadronisationStops) {
  ASSERT_TRUE(collision(kNuMu, kNeutron, 1, 50.0));
  struct Case {
    int pin, pout;
    bool valence;
    int before;  // products already in the buffer
    const char* stop;
  };
  const Case cases[] = {
      {0, 1, true, 0, "ABORT FNUNEV NPFINK/NPFONK <= 0"},
      {2, 0, false, 0, "ABORT FNUNEV NPFINK/NPFONK <= 0"},
      {3, 4, true, 0, "ABORT FNUNEV  ??? IQT2/3 != 0"},  // no valence s in the neutron
      {2, 1, true, 99, "ABORT FNUNEV NDNICM FULL"},
  };
  for (const Case& c : cases) {
    const auto s = stop_of([&] {
      NIKNCM.npfink = c.pin, NIKNCM.npfonk = c.pout, NIKNCM.lvcknk = c.valence;
      NDNICM.ncdcsc = c.before;
      int ismpln = 0;
      fnunev(ismpln);
    });
    EXPECT_EQ(s.first, c.stop);
  }
}

// Without a generator the collision is a quasi-elastic one, lepton and
// baryon back to back; below the quasi-elastic threshold the run stops.
TEST_F(EventTest, QuasiElasticWithoutAGenerator) {
  NIKNCM.lnunok = false;
  ASSERT_FALSE(setup(kNuMu, kNeutron, 1, 3, 5.0));
  NDNICM.ncdcsc = 0;
  int ismpln = 0;
  dodsnc(ismpln);
  ASSERT_EQ(NDNICM.ncdcsc, 2);
  EXPECT_EQ(NIKNCM.idnikn, 1);
  EXPECT_EQ(NDNICM.kncdcs[2], kProton);
  EXPECT_LT(imbalance(), 1e-12);
  struct Case {
    int kp, ic;
    const char* stop;
  };
  for (const Case c : {Case{kNuTau, 1, " STOP:DORS/DISNC-CC-BELOW-THRESHOLD"},
                       Case{kNuTau, 0, " STOP:DORS/DISNC-NC-BELOW-THRESHOLD"}}) {
    ASSERT_FALSE(setup(c.kp, kNeutron, c.ic, 3, 10.0));
    // A neutral quasi-elastic collision below its threshold: a zero energy.
    NIKNCM.eneink = c.ic == 1 ? 3.0 : 0.0;
    const auto s = stop_of([] {
      int ismpln = 0;
      doqanc(ismpln);
    });
    EXPECT_EQ(s.first, c.stop);
    EXPECT_EQ(s.second, 1);
  }
}

}  // namespace
}  // namespace zqtest
