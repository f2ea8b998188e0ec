// The single-chain probability and its chain ends (exclusions, the pion,
// kaon and antinucleon classes, the momentum clamp, meson targets, the
// pseudo-particle 30, charge conjugation), the single-chain events with
// their stops and frames, and the low-mass hadron-nucleon event (the single
// resonance, the two-body channel, the lowered sea flavour, the resample).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chain/chain.h"
#include "chain/chain_fixture.h"
#include "events/hadnuc.h"
#include "hadnuc_fixture.h"
#include "input/paprop.h"
#include "records/chncmm.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/hadpar.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/random.h"
#include "support/capture.h"

namespace zqora {
namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using SingleChain = hadnuctest::HadronNucleonTest;

// sigma(p) of a row (A, B, n, C, D), mb.
double row(double a, double b, double n, double c, double d, double p) {
  const double l = std::log(p);
  return a + b * std::pow(p, n) + c * l * l + d * l;
}
double inel_pim_p(double p) { return row(33.0, 14.0, -1.36, 0.456, -4.03, p) - row(1.76, 11.2, -0.64, 0.043, 0, p); }
double inel_pip_p(double p) { return row(16.4, 19.3, -0.42, 0.19, 0, p) - row(0, 11.4, -0.4, 0.079, 0, p); }

struct Ends {
  int f1, f2, b1, b2;
};
Ends last_ends() {
  Ends e{};
  EXPECT_EQ(schqua(e.f1, e.f2, e.b1, e.b2), 1.0);
  return e;
}
std::vector<int> flavours(const Ends& e) { return {e.f1, e.f2, e.b1, e.b2}; }

TEST_F(SingleChain, ProbabilityOfThePionClassAndItsEnds) {
  const double p = 10.0, sigdia = inel_pim_p(p) - inel_pip_p(p);
  EXPECT_NEAR(inel_pim_p(p), 22.20, 0.01);
  EXPECT_NEAR(pschhn(14, 1, p), 2.0 * sigdia / inel_pim_p(p), 1e-12);  // pi- p: two diagrams
  Ends e = last_ends();
  EXPECT_EQ(flavours(e), (std::vector<int>{2, 0, 1, 2}));
  EXPECT_NEAR(pschhn(13, 1, p), sigdia / inel_pip_p(p), 1e-12);  // pi+ p: one
  EXPECT_NEAR(pschhn(13, 8, p), 2.0 * sigdia / inel_pim_p(p), 1e-12);  // pi+ n as pi- p
  e = last_ends();
  EXPECT_EQ(flavours(e), (std::vector<int>{1, 0, 2, 1}));
  // Outside [3, 50] GeV/c: the cross sections of the limit, the odds scaled by umorat.
  const auto clamped = [&](double plab, double limit) {
    const double mi = PART.am[14], mt = PART.am[1];
    const auto s = [&](double q) { return mi * mi + mt * mt + 2.0 * mt * std::sqrt(mi * mi + q * q); };
    const double umorat = std::sqrt(s(plab) / s(limit));
    const double pl = 2.0 * (inel_pim_p(limit) - inel_pip_p(limit)) / inel_pim_p(limit);
    return 1.0 / ((1.0 / pl - 1.0) * umorat + 1.0);
  };
  EXPECT_NEAR(pschhn(14, 1, 100.0), clamped(100.0, 50.0), 1e-12);
  EXPECT_LT(pschhn(14, 1, 100.0), pschhn(14, 1, 50.0));
  EXPECT_NEAR(pschhn(14, 1, 1.0), clamped(1.0, 3.0), 1e-12);
  EXPECT_GT(pschhn(14, 1, 1.0), pschhn(14, 1, 3.0));
  EXPECT_EQ(cap.err(), "");
}

TEST_F(SingleChain, ExcludedPairsHaveNoSingleChain) {
  struct Case {
    const char* what;
    int kp, kt;
  };
  const Case cases[] = {{"proton", 1, 1},  {"K+", 15, 1},          {"K0", 24, 8},
                        {"target Lambda", 14, 17}, {"pi+ on K0", 13, 24}, {"pi0 on pi0 of the other kind", 23, 26}};
  for (const Case& c : cases) EXPECT_EQ(pschhn(c.kp, c.kt, 10.0), 0.0) << c.what;
  PAREVT.lsngch = false;
  EXPECT_EQ(pschhn(14, 1, 10.0), 0.0);
  PAREVT.lsngch = true;
  // The pseudo-particle 30 without a flavour of its own stops the run.
  try {
    pschhn(30, 1, 10.0);
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.text(), "STOP:PSCHHN-30-MQUARK");
    EXPECT_EQ(s.status(), 1);
  }
}

TEST_F(SingleChain, AntiprotonEndsMixEightyToTwenty) {
  int ud = 0;
  const int n = 10000;
  for (int k = 0; k < n; ++k) {
    const double p = pschhn(2, 1, 10.0);
    ASSERT_GT(p, 0.0);
    const Ends e = last_ends();
    ASSERT_EQ(e.f1, -1);
    ASSERT_EQ(e.b1, 1);
    ASSERT_EQ(e.b2, -e.f2);
    ud += e.f2 == -2;
  }
  EXPECT_NEAR(ud / static_cast<double>(n), 0.8, 0.012);
  // On an antiproton target the charge conjugate: a pi+ on an antiproton is a pi- on a proton.
  EXPECT_DOUBLE_EQ(pschhn(13, 2, 10.0), pschhn(14, 1, 10.0));
  const Ends e = last_ends();
  EXPECT_EQ(flavours(e), (std::vector<int>{-2, 0, -1, -2}));
  EXPECT_EQ(cap.err(), "");
}

TEST_F(SingleChain, NeutralPionOnNeutralPionIsAMesonChain) {
  const double pp = pschhn(23, 1, 10.0);  // the same collision on a proton
  int forward_u = 0;
  for (int k = 0; k < 2000; ++k) {
    // 23 on 23 at the momentum of equal centre-of-mass momentum is 23 on a proton.
    const double p = pschhn(23, 23, 10.0);
    EXPECT_GT(p, 0.0);
    const Ends e = last_ends();
    ASSERT_EQ(e.f2 + 10 * e.b2, 0);
    ASSERT_EQ(e.b1, -e.f1);
    ASSERT_EQ(std::abs(e.f1), 1);
    forward_u += e.f1 == 1;
  }
  EXPECT_NEAR(forward_u / 2000.0, 0.5, 0.04);
  EXPECT_GT(pp, 0.0);
  // At 100 GeV/c on a pi0 the equal centre-of-mass momentum on a proton lies inside [3, 50].
  const double m = PART.am[23], mp = PART.am[1], p = 100.0;
  const double w = std::sqrt(2.0 * m * m + 2.0 * m * std::sqrt(p * p + m * m)), pst = p * m / w;
  const double pproton = pst * (std::sqrt(pst * pst + m * m) + std::sqrt(pst * pst + mp * mp)) / mp;
  ASSERT_GT(pproton, 3.0);
  const double p0 = pschhn(23, 1, pproton);
  EXPECT_NEAR(pschhn(23, 23, p), p0 / (p0 + (1.0 - p0) * 2.0 / 3.0), 1e-12);
  EXPECT_EQ(cap.err(), "");
}

// Charge, baryon number and energy of HADPAR 1..n.
struct Totals {
  int charge = 0, baryon = 0;
  double e = 0, pz = 0;
};
Totals hadpar_totals(int n) {
  Totals t;
  for (int i = 1; i <= n; ++i)
    t.charge += HADPAR.ichh[i], t.baryon += HADPAR.ibarh[i], t.e += HADPAR.heph[i], t.pz += HADPAR.pzh[i];
  return t;
}

TEST_F(SingleChain, EventsConserveTheInitialState) {
  int nhad = 0;
  schqev(nhad, 2, 1, 2, true, true, true, 5.0, false);  // d forward, (u, d) backward
  ASSERT_FALSE(CMBLNC.lresmp);
  Totals t = hadpar_totals(nhad);
  EXPECT_EQ(t.charge, 0);
  EXPECT_EQ(t.baryon, 1);
  EXPECT_NEAR(t.e, 5.0, 1e-10);
  schqev(nhad, 1, 1, 2, true, true, true, 5.0, false);
  t = hadpar_totals(nhad);
  EXPECT_EQ(t.charge, 1);
  EXPECT_EQ(t.baryon, 1);
  EXPECT_EQ(clsrlt_trace().iopt, 4);
  // An antiproton on a proton, in the laboratory frame of the target at rest.
  const double p = 10.0, ep = std::sqrt(p * p + PART.am[2] * PART.am[2]);
  const double umo = std::sqrt(2.0 * PART.am[1] * PART.am[1] + 2.0 * PART.am[1] * ep);
  ASSERT_GT(pschhn(2, 1, p), 0.0);
  CMSRES.nres = 0;
  schevv(nhad, 2, 1, p, ep, umo, true);
  ASSERT_FALSE(CMBLNC.lresmp);
  t = hadpar_totals(nhad);
  EXPECT_EQ(t.charge, 0);
  EXPECT_EQ(t.baryon, 0);
  EXPECT_NEAR(t.e, ep + PART.am[1], 1e-9);
  EXPECT_NEAR(t.pz, p, 1e-9);
  EXPECT_GT(CMSRES.nres, 0);
  // A chain of the target's own valence quarks.
  schevv(nhad, 0, 8, 0.0, 0.0, 3.0, false);
  ASSERT_FALSE(CMBLNC.lresmp);
  t = hadpar_totals(nhad);
  EXPECT_EQ(t.charge, 0);
  EXPECT_EQ(t.baryon, 1);
  EXPECT_NEAR(t.e, 3.0, 1e-10);
  EXPECT_FALSE(has(cap.err(), "Schevv"));
}

TEST_F(SingleChain, LaboratoryFrameIsRefusedWhereNotProvided) {
  int nhad = 0;
  const auto stop = [&](const std::function<void()>& f) -> std::string {
    try {
      f();
    } catch (const RunStopped& s) {
      return s.text();
    }
    return "";
  };
  EXPECT_EQ(stop([&] { schqev(nhad, 2, 1, 2, true, true, true, 5.0, true); }), "STOP:SCHQEV-LLABFR");
  EXPECT_EQ(stop([&] { schevv(nhad, 0, 1, 1.0, 1.0, 3.0, true); }), "STOP:SCHEVV-LLABFR-KPROJ");
  zqtest::expect_abort([&] { lwmsev(nhad, 2, -1, 0, 0, 0, 0, 0, 0, 0, 1, 1.3, true); }, "LWMSEV",
                       "LLABFR NOT IMPLEMENTED");
  zqtest::expect_abort([&] { lwmsev(nhad, 5, -5, 0, 0, 0, 0, 0, 0, 0, 1, 1.3, false); }, "LWMSEV", "NONSENSE IQP1");
  zqtest::expect_abort([&] { lwmsev(nhad, 1, 2, 0, 0, 0, 0, 0, 0, 0, 1, 1.3, false); }, "LWMSEV",
                       "OPTION NOT YET IMPLEMENTED");
}

int decuplet_of(int i, int j, int k) {
  int i8 = 0, i10 = 0, i2nd8 = 0;
  hselec(i, j, k, i8, i10, i2nd8, true);
  return i10;
}

TEST_F(SingleChain, LowMassEventNearTheDeltaIsTheSingleResonance) {
  const int delta0 = decuplet_of(2, 1, 2);
  const double umo = PART.am[delta0];
  for (int k = 0; k < 50; ++k) {
    CMSRES.nres = 0;
    int nhad = 0;
    lwmsev(nhad, 2, -1, 0, 0, 0, 0, 0, 0, 0, 1, umo, false);  // pi- (d u-bar) on a proton
    ASSERT_FALSE(CMBLNC.lresmp);
    ASSERT_EQ(CMSRES.nres, 1);
    EXPECT_EQ(CMSRES.nrer[1], delta0);
    EXPECT_EQ(CMSRES.ichnr(2, 1), 3);
    EXPECT_EQ(CMSRES.her[1], umo);
    ASSERT_GE(nhad, 2);  // decayed
    const Totals t = hadpar_totals(nhad);
    EXPECT_EQ(t.charge, 0);
    EXPECT_EQ(t.baryon, 1);
    EXPECT_NEAR(t.e, umo, 1e-9);
    for (int i = 1; i <= nhad; ++i) EXPECT_EQ(HADPAR.ichnh(3, i), 1);
  }
  // K+ (u s-bar) on a proton: no antiquark matches a target quark.
  for (int k = 0; k < 200; ++k) {
    CMSRES.nres = 0;
    int nhad = 0;
    lwmsev(nhad, 1, -3, 0, 0, 0, 0, 0, 0, 0, 1, 1.9, false);
    ASSERT_FALSE(CMBLNC.lresmp);
    ASSERT_EQ(nhad >= 2, true);
    for (int j = 1; j <= CMSRES.nres; ++j) EXPECT_NE(CMSRES.ichnr(2, j), 3);
    EXPECT_EQ(hadpar_totals(nhad).charge, 2);
  }
}

TEST_F(SingleChain, LowMassEventLowersTheStrangeSeaOrResamples) {
  int nhad = 0;
  // s s-bar on a proton at 1.5 GeV: K Lambda is too heavy, pi Lambda is not.
  lwmsev(nhad, 3, -3, 0, 0, 0, 0, 0, 0, 0, 1, 1.5, false);
  EXPECT_FALSE(CMBLNC.lresmp);
  EXPECT_GE(nhad, 2);
  EXPECT_TRUE(has(cap.err(), " *** Lwmsev: insufficient Umo for charm/strange sea quarks"));
  EXPECT_FALSE(has(cap.out(), "insufficient"));
  EXPECT_NEAR(hadpar_totals(nhad).e, 1.5, 1e-9);
  // pi- p below pi0 n.
  lwmsev(nhad, 2, -1, 0, 0, 0, 0, 0, 0, 0, 1, 1.0, false);
  EXPECT_TRUE(CMBLNC.lresmp);
  EXPECT_EQ(nhad, 0);
  EXPECT_TRUE(has(cap.err(), " *** Lwmsev: insufficient Sqrt(s) for interaction, resampling"));
  EXPECT_TRUE(has(cap.out(), " *** Lwmsev: insufficient Sqrt(s) for interaction, resampling"));
}

}  // namespace
}  // namespace zqora
