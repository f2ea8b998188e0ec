// The high-energy hadron-nucleus model in-process: the collision-number
// tables and their shapes, the x-fractions of the valence ends and sea
// pairs and the charm probability, the set-up on lead, and the event
// assembly's leftover road, grey stage and last-nucleon collision through
// the dispatcher.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chain/chain.h"
#include "chain/chainkin.h"
#include "events/events.h"
#include "events/eventv_state.h"
#include "events/hadron_nucleus.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/corinc.h"
#include "records/depnuc.h"
#include "records/genstk.h"
#include "records/genthr.h"
#include "records/inpdat.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucold.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "support/event_models.h"

namespace zqora {
namespace {


class HighEnergy : public ::testing::Test {
 protected:
  void SetUp() override {
    prepare_event_models();
    zq64in(2468013, 0, 0, 0);
    PAREVT = Parevt{};
    NUCFLG = Nucflg{};
    GENTHR = Genthr{};
  }
  void TearDown() override {
    PAREVT = Parevt{};
    NUCFLG = Nucflg{};
    GENTHR = Genthr{};
  }
  // The records as the dispatcher leaves them before corevt, for a proton
  // of momentum p along +z on (A, Z).
  static void prepare(double p, int a, int z) { prepare_high_energy(1, p, a, z); }
  static double eke_of(double p) { return std::sqrt(p * p + PART.am[1] * PART.am[1]) - PART.am[1]; }
};

struct Draw {
  int nu;
  double aseasq, apower, przero, rndbim, frmfct;
};

Draw draw_nu(double anu, double frmrdc = 1.0) {
  Draw d{};
  d.nu = nudisv(anu, 1, std::exp(-(anu - 1.0)), d.aseasq, d.apower, d.przero, d.rndbim, frmrdc, d.frmfct);
  return d;
}

TEST_F(HighEnergy, NudisvFirstCallBuildsTheTablesWithoutDrawing) {
  nudisv_reset();
  zq64in(97531, 0, 0, 0);
  double aseasq = 0, apower = PAREVT.dpower, przero = 0, rndbim = 0, frmfct = 0;
  EXPECT_EQ(nudisv(1.0, 1, 0.0, aseasq, apower, przero, rndbim, 0.0, frmfct), -1);
  const double next = zqrndm();
  zq64in(97531, 0, 0, 0);
  EXPECT_EQ(next, zqrndm()) << "the first call drew a random number";
  // nubar = 1 selects columns 1 and 2 with no weight on 2.
  for (int i = 0; i < 200; ++i) {
    const Draw d = draw_nu(1.0);
    ASSERT_EQ(d.nu, 1);
    ASSERT_EQ(d.przero, 1.0);
  }
}

TEST_F(HighEnergy, NudisvMeanFollowsTheTabulatedColumn) {
  // Column 8 as tabulated: its mean is the program's anub(8).
  const double p[] = {0.3387, 0.2105, 0.167, 0.1291, 0.0849, 0.0441, 0.018, 0.0059, 0.0014, 0.0003, 0.0001};
  double s = 0, m = 0;
  for (int k = 0; k < 11; ++k) s += p[k], m += (k + 1) * p[k];
  m /= s;
  double sum = 0;
  int top = 0;
  constexpr int kDraws = 100000;
  for (int i = 0; i < kDraws; ++i) {
    const Draw d = draw_nu(2.66, 0.8);
    sum += d.nu;
    top = std::max(top, d.nu);
    ASSERT_GT(d.frmfct, 0.0);
  }
  EXPECT_NEAR(sum / kDraws, m, 0.01 * m);
  EXPECT_LE(top, 30);
  EXPECT_EQ(draw_nu(2.66, 0.999999999999999).frmfct, 0.0);
}

TEST_F(HighEnergy, NudisvBeyondTheLastColumnIsPoissonWithItsWarning) {
  zqtest::Capture cap;
  double sum = 0;
  int top = 0;
  for (int i = 0; i < 20000; ++i) {
    const Draw d = draw_nu(7.0);
    ASSERT_EQ(d.aseasq, -1.0);
    ASSERT_EQ(d.apower, -1.0);
    ASSERT_DOUBLE_EQ(d.przero, std::exp(-6.0));
    sum += d.nu;
  }
  EXPECT_NEAR(sum / 20000, 7.0, 0.05);
  for (int i = 0; i < 2000; ++i) top = std::max(top, draw_nu(40.0).nu);
  EXPECT_EQ(top, 30) << "nu is kept to the 30 collisions the records hold";
  const std::string err = cap.err();
  const std::size_t at = err.find(" *** Nudisv called with <nu> >= 8 !!");
  ASSERT_NE(at, std::string::npos);
  const std::string line = err.substr(at, err.find('\n', at) - at);
  EXPECT_NE(line.find(" 7. ***"), std::string::npos) << line;
}

TEST_F(HighEnergy, FpowerSelectors) {
  for (int sel : {10, 0, -3, 33}) EXPECT_EQ(fpower(sel, 3, 2.5), 2.0) << sel;
  const double a = 2.5;
  EXPECT_DOUBLE_EQ(fpower(2, 3, a), (a / 3) * (a / 3) + 1);
  EXPECT_DOUBLE_EQ(fpower(13, 1, a), 1.0);
  EXPECT_DOUBLE_EQ(fpower(9, 4, a), 1.0);
  EXPECT_DOUBLE_EQ(fpower(9, 1, a), 4.2019 / std::pow(a, 2.2835973));
  // n^L(kappa, P) = kappa n^P.
  const double k = 4.2019 / std::pow(a, 2.2835973);
  EXPECT_NEAR(std::pow(3.0, fpower(15, 3, a)), k * std::pow(3.0, a / 3 + 1), 1e-12);
}

// Draws of hdxfrc and their checks: the sum rule and every end above its
// cut-off.
struct XDraw {
  int n;
  double xq, xd;
  SeaFractions xs{}, xa{};
};

XDraw draw_x(int n, std::vector<double>& cut, int inmxct, double xminim = 0.0) {
  XDraw d{n, 0, 0};
  hdxfrc(d.n, 0.5, 2.5, 0.0, 1.0, 0.01, false, cut, xminim, d.xq, d.xs, d.xa, d.xd, MXSEA, inmxct);
  return d;
}

void expect_sum_rule(const XDraw& d) {
  double s = d.xq + d.xd;
  for (int k = 1; k <= d.n; ++k) s += d.xs[k] + d.xa[k];
  ASSERT_NEAR(s, 1.0, 1e-12);
}

TEST_F(HighEnergy, HdxfrcKeepsTheSumRuleAndTheCutoffs) {
  std::vector<double> common{0.02};
  for (int i = 0; i < 2000; ++i) {
    const XDraw d = draw_x(6, common, 1);
    expect_sum_rule(d);
    ASSERT_LE(d.n, 6);
    for (int k = 1; k <= d.n; ++k) ASSERT_TRUE(d.xs[k] >= 0.02 && d.xa[k] >= 0.02) << k;
    if (d.n > 0) {
      ASSERT_TRUE(d.xq >= 0.02 && d.xd >= 0.02);
    }
  }
  // No pair: the valence ends take everything.
  const XDraw none = draw_x(0, common, 1);
  EXPECT_EQ(none.xd, 1.0 - none.xq);
  // A cut-off that leaves room for one pair only lowers nseaqq first.
  std::vector<double> wide{0.2};
  for (int i = 0; i < 200; ++i) {
    const XDraw d = draw_x(5, wide, 1);
    expect_sum_rule(d);
    ASSERT_LE(d.n, 1);
  }
  // Per pair: 4 x 0.3 + 0.2 leave no room; removed pairs read 0.
  for (int i = 0; i < 200; ++i) {
    std::vector<double> per{0.15, 0.15, 0.15, 0.15, 0.1};
    const XDraw d = draw_x(4, per, 5);
    expect_sum_rule(d);
    int zeros = 0;
    for (int k = 0; k < 4; ++k) zeros += per[k] == 0.0;
    ASSERT_EQ(zeros, 4 - d.n);
    ASSERT_LE(d.n, 2);
    for (int k = 1; k <= d.n; ++k) ASSERT_TRUE(d.xs[k] >= 0.15 && d.xa[k] >= 0.15);
  }
  zqtest::Capture cap;
  zqtest::expect_abort([&] { draw_x(4, common, 3); }, "HDXFRC", "INMXFR !=NSEAQQ+1");
}

TEST_F(HighEnergy, GccbarThresholdRiseAndCharmSlope) {
  hdrini();
  const Inpdat& p = INPDAT;
  ASSERT_GT(p.cqmsrl, 0.0);
  EXPECT_EQ(gccbar(0.5, 0.5), 0.0);
  const double low = gccbar(20.0, 20.0), high = gccbar(500.0, 500.0);
  EXPECT_GT(low, 0.0);
  EXPECT_GT(high, low);
  // ln of the charm integral at the first call's slope is alpha.
  const auto integral = [](double m, double b) { return std::exp(-b * m) * (b * m + 1.0) / (b * b); };
  const double b = p.betmvx;
  const double alpha = std::log(0.005 * (integral(p.uqmsrl, b) + integral(p.dqmsrl, b) + integral(p.sqmsrl, b)));
  const double bc = gccbar_charm_slope();
  EXPECT_NEAR(std::log(zqbeta(p.cqmsrl + 138.15510557964274 / bc, p.cqmsrl, bc)), alpha, 1e-10);
}

TEST_F(HighEnergy, CorevtOnLeadAt100GeV) {
  constexpr double kP = 100.0;
  constexpr int kCalls = 10000;
  double nu_sum = 0, nubar = 0;
  for (int i = 0; i < kCalls; ++i) {
    prepare(kP, 208, 82);
    corevt(82, 208, 1, kP, eke_of(kP));
    const Corinc& c = CORINC;
    nubar = c.anuav;
    nu_sum += c.nseald + 1;
    ASSERT_LE(c.nsea, 207);
    double s = c.xquark + c.xqbdiq;
    for (int k = 1; k <= c.nsea; ++k) s += c.xsea[k] + c.xasea[k];
    ASSERT_NEAR(s, 1.0, 1e-12);
    ASSERT_LE(CMBLNC.ngreyp, 82);
    ASSERT_LE(CMBLNC.ngreyn, 126);
    ASSERT_EQ(RESNUC.ancoll, c.nsea + 1);
    ASSERT_GE(CMBLNC.llprct, 0);
  }
  // nubar = (Z sigma_p + N sigma_n) / sigma_hA: about 3.7 at 100 GeV/c.
  EXPECT_GT(nubar, 3.0);
  EXPECT_LT(nubar, 4.5);
  EXPECT_NEAR(nu_sum / kCalls, nubar, 0.02 * nubar);
  std::printf("nubar(p Pb, 100 GeV/c) = %.4f, <nu> = %.4f\n", nubar, nu_sum / kCalls);
}

TEST_F(HighEnergy, CorevtWithoutGreyNucleonsAndItsNucleusCache) {
  PAREVT.linctv = false;
  prepare(100.0, 208, 82);
  corevt(82, 208, 1, 100.0, eke_of(100.0));
  const Cmblnc& b = CMBLNC;
  EXPECT_EQ(b.ngreyp + b.ngreyn, 0);
  EXPECT_EQ(b.eincp + b.eincn + b.tvgre0 + b.tvgrey, 0.0);
  EXPECT_EQ(NUCDAT.ekupnu[1], 10.0);
  EXPECT_EQ(NUCDAT.ekinav[2], 1e10);
  // The same nucleus again: only fincup is recomputed.
  NUCDAT.efrmmx[1] = 123.0;
  NUCDAT.fincup[1] = -1.0;
  prepare(100.0, 208, 82);
  corevt(82, 208, 1, 100.0, eke_of(100.0));
  EXPECT_EQ(NUCDAT.efrmmx[1], 123.0);
  EXPECT_NEAR(NUCDAT.fincup[1], (1 - 0.208) * (0.11 + 0.1) * 0.6, 1e-15);
  // Another nucleus is set up anew.
  prepare(100.0, 56, 26);
  corevt(26, 56, 1, 100.0, eke_of(100.0));
  EXPECT_LT(NUCDAT.efrmmx[1], 0.1);
  EXPECT_EQ(NUCOLD.bbold, 56.0);
}

// A large positive power makes the grey counts of the mixed law reach the
// nucleons there are: the count is capped, with a warning above A = 12.
TEST_F(HighEnergy, CappedGreyCountsWarnAboveMassTwelve) {
  PAREVT.dpower = 12.0;
  struct Case {
    int a, z;
    bool warned;
  };
  for (const Case& k : {Case{12, 6, false}, Case{16, 8, true}}) {
    zqtest::Capture cap;
    int capped = 0;
    for (int i = 0; i < 3000; ++i) {
      prepare(100.0, k.a, k.z);
      corevt(k.z, k.a, 1, 100.0, eke_of(100.0));
      ASSERT_LE(CMBLNC.ngreyp, k.z);
      ASSERT_LE(CMBLNC.ngreyn, k.a - k.z);
      capped += CMBLNC.ngreyp + CMBLNC.ngreyn == k.a - CORINC.nsea - 1 ? 1 : 0;
    }
    const std::string err = cap.err();
    const bool warned = err.find(" *** RRPCR,I,NSEA,ANCOSQ*XIXIXI ***") != std::string::npos ||
                        err.find(" *** RRNCR,I,NSEA,ANCOSQ*XIXIXI ***") != std::string::npos;
    EXPECT_EQ(warned, k.warned) << k.a << " capped " << capped;
    EXPECT_GT(capped, 100) << k.a;
  }
}

TEST_F(HighEnergy, LeftoverMomentumRoad) {
  struct Case {
    double q, poo;
    LeftoverRoad road;
  };
  // A nucleon projectile, whose hydrogen chain threshold is 5 GeV/c.
  const Case cases[] = {
      {2.5, 6.0, LeftoverRoad::intermediate},  // q_ref = 2.7
      {2.8, 6.0, LeftoverRoad::chains},
      {2.4, 6.0, LeftoverRoad::resample},  // at 0.4 poo
      {4.2, 10.0, LeftoverRoad::chains},   // q_ref capped at 4
      {3.9, 9.0, LeftoverRoad::intermediate},  // q_ref = 4
      {3.9, 10.0, LeftoverRoad::resample},
      {5.5, 20.0, LeftoverRoad::chains},  // above the threshold
  };
  for (const Case& c : cases) EXPECT_EQ(leftover_road(c.q, c.poo, 1), c.road) << c.q << " " << c.poo;
}

// Whole interactions through the dispatcher with the cascade off: the
// closing identities of every accepted event.
void expect_balance() {
  const Cmblnc& b = CMBLNC;
  const Resnuc& r = RESNUC;
  const bool res = r.ibres >= 1;
  ASSERT_NEAR(b.ettot, b.euz + b.enucr + b.eintr + (res ? r.eres : 0.0), 1e-9);
  ASSERT_NEAR(b.pzttot, b.puz + b.pznucr + b.pzintr + (res ? r.pzres : 0.0), 1e-9);
  ASSERT_EQ(b.ibtot, b.ibu + b.ibnucr + b.ibintr + (res ? r.ibres : 0));
  ASSERT_EQ(b.ichtot, b.icu + b.icnucr + b.icintr + (res ? r.icres : 0));
}

TEST_F(HighEnergy, GreyNucleonsOnIronAndNoneWithoutThem) {
  NUCFLG.lpreeq = false;
  PAREVT.levprt = false;
  int greys = 0;
  for (int i = 0; i < 300; ++i) {
    interact_on_nucleus(1, 10.0, 56, 26);
    if (PAREVT.lvoske) continue;
    expect_balance();
    greys += RESNUC.igreyp + RESNUC.igreyn;
    int nucleons = 0;
    for (int k = 1; k <= GENSTK.np; ++k) nucleons += GENSTK.kpart[k] == 1 || GENSTK.kpart[k] == 8;
    ASSERT_GE(nucleons, RESNUC.igreyp + RESNUC.igreyn);
  }
  EXPECT_GT(greys, 300);
  PAREVT.linctv = false;
  for (int i = 0; i < 100; ++i) {
    interact_on_nucleus(1, 10.0, 56, 26);
    ASSERT_FALSE(PAREVT.lvoske);
    ASSERT_EQ(RESNUC.igreyp + RESNUC.igreyn, 0);
    ASSERT_EQ(CMBLNC.eintr, 0.0);
  }
}

TEST_F(HighEnergy, HeliumReachesTheLastNucleonCollision) {
  NUCFLG.lpreeq = false;
  int last = 0;
  for (int i = 0; i < 400; ++i) {
    interact_on_nucleus(1, 10.0, 4, 2);
    if (!DEPNUC.llastn) continue;
    ++last;
    // No residual: everything is on GENSTK, balanced to 1e-10.
    const Cmblnc& b = CMBLNC;
    const Resnuc& r = RESNUC;
    ASSERT_EQ(r.ibres, 0);
    ASSERT_EQ(r.icres, 0);
    ASSERT_LE(std::abs(b.ettot - b.euz - b.eintr), 1e-10 * b.ettot);
    ASSERT_LE(std::abs(b.pzttot - b.puz - b.pzintr), 1e-10 * b.pttot);
    double e = 0;
    for (int k = 1; k <= GENSTK.np; ++k) {
      ASSERT_GE(GENSTK.tki[k], 0.0);
      e += GENSTK.tki[k];
    }
    ASSERT_GT(e, 0.0);
  }
  EXPECT_GT(last, 0);
  std::printf("last-nucleon events on He-4: %d of 400\n", last);
}

}  // namespace
}  // namespace zqora
