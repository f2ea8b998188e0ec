// Single diffraction: the cross sections of sdfxsc (no-diffraction returns,
// symmetric pairs, the sides, the empty second class, the normalisation
// below and far above the rescaling, the resonant-only class of the simple
// model), the probability of difpro in both variants, the densities
// against the closed forms, the diffractive event (frame, conjugation, the
// kept 26, the self-decaying resonance, no single chain) and every stop a
// fixture reaches.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "chain/chain_fixture.h"
#include "events/chnini.h"
#include "events/diffraction.h"
#include "events/hadnuc.h"
#include "hadnuc_fixture.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/difsct.h"
#include "records/genthr.h"
#include "records/global.h"
#include "records/hadpar.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "xsection/xsection.h"

namespace zqora {
namespace {

struct Diffraction : hadnuctest::HadronNucleonTest {
  void SetUp() override {
    HadronNucleonTest::SetUp();
    DIFSCT = Difsct{};
    chninp(Array<double, 1, 6>{}, GLOBCH.crvrfl.view());
    chnini();
  }
};

// sqrt(s) of kp on kt at rest at laboratory momentum p.
double sqrts(int kp, int kt, double p) {
  const double mp = PART.am[kp], mt = PART.am[kt];
  return std::sqrt(mp * mp + mt * mt + 2.0 * mt * std::sqrt(p * p + mp * mp));
}

double sdf(int kp, int kt, double umo, double& prb) { return sdfxsc(kp, kt, umo, 1.0, prb); }

// The stop text and status of f.
std::pair<std::string, int> stop_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const RunStopped& s) {
    return {s.text(), s.status()};
  }
  return {"", 0};
}

TEST_F(Diffraction, NoDiffractionBelowThresholdOrInsideANucleus) {
  double prb = 1.0;
  const double umo = sqrts(1, 1, 100.0);
  ASSERT_GT(sdf(1, 1, umo, prb), 0.0);
  const double kept = DIFSCT.zbrhlp(1, 1);
  PAREVT.lmlccr = true;
  EXPECT_EQ(sdf(1, 1, umo, prb), 0.0);
  EXPECT_EQ(prb, 0.0);
  const Difsct& d = DIFSCT;
  EXPECT_EQ(d.sdftot, 0.0);
  for (int i = 1; i <= 2; ++i) {
    EXPECT_EQ(d.sdflwm[i], 0.0);
    EXPECT_EQ(d.sdfprt[i], 0.0);
    for (int j = 1; j <= 2; ++j) EXPECT_EQ(d.sdfres(i, j) + d.sdfnrs(i, j), 0.0);
  }
  EXPECT_EQ(d.zbrhlp(1, 1), kept);  // the shape parameters stay
  EXPECT_EQ(difpro(1, 1, 100.0, 100.0, umo), 0.0);
  PAREVT.lmlccr = false;
  // A photon handed to the hadron driver (massless, no elastic slope).
  EXPECT_EQ(sdf(7, 1, 4.43, prb), 0.0);
  EXPECT_EQ(difpro(7, 1, 10.0, 10.0, 4.43), 0.0);
  DIFSCT.iflgdf = 112;
  EXPECT_EQ(difpro(7, 1, 10.0, 10.0, 4.43), 0.0);
  DIFSCT.iflgdf = 5112;
  // Below the threshold momentum of the projectile.
  const double pth = GENTHR.pthdff[1];
  EXPECT_EQ(sdf(1, 1, sqrts(1, 1, 0.9 * pth), prb), 0.0);
  EXPECT_GT(sdf(1, 1, sqrts(1, 1, 1.1 * pth), prb), 0.0);
}

TEST_F(Diffraction, SymmetricPairsUseTheProtonProtonValues) {
  for (int k : {1, 8}) {
    double prb = 0.0;
    const double tot = sdf(k, k, sqrts(k, k, 100.0), prb);
    EXPECT_GT(tot, 0.0);
    // rattpp(2) = 1 and no slope shift: the sides are alike.
    EXPECT_NEAR(DIFSCT.sdfprt[1], DIFSCT.sdfprt[2], 1e-12 * tot) << k;
    EXPECT_EQ(DIFSCT.b0sldf(1, 1), DIFSCT.b0sldf(1, 2));
  }
}

TEST_F(Diffraction, SidesClassesAndTheDiffractionSwitch) {
  double prb = 0.0;
  const double umo = sqrts(15, 1, 100.0);
  sdf(15, 1, umo, prb);  // K+ p: the kaon has no second resonance
  const Difsct& d = DIFSCT;
  EXPECT_EQ(d.sdfres(2, 1) + d.sdfnrs(2, 1), 0.0);
  EXPECT_GT(d.sdfres(1, 1) + d.sdfnrs(1, 1), 0.0);
  EXPECT_EQ(d.mlwmdf[1], 1);
  EXPECT_EQ(d.mlwmdf[2], 2);
  EXPECT_EQ(d.ijdfpt(1, 1), 190);
  PAREVT.ldiffr[15] = false;
  sdf(15, 1, umo, prb);
  EXPECT_EQ(d.sdfprt[1], 0.0);
  EXPECT_GT(d.sdfprt[2], 0.0);
  EXPECT_NEAR(prb, d.sdfprt[2] / shpine(PART.kptoip[15], 100.0), 1e-9 * prb);
}

TEST_F(Diffraction, NormalisationWithoutAndWithTheHighEnergyRescaling) {
  // At sqrt(s) = 10 no rescaling: the continuum normalisation of class 1
  // of the target side of p p is 0.75 acsgdf (1 + bcsgdf/s) bsldrs.
  double prb = 0.0;
  sdf(1, 1, 10.0, prb);
  const Difsct& d = DIFSCT;
  const double bsldrs = d.b0podf - 2.0 * d.aprdff * std::log(0.05);
  EXPECT_NEAR(d.sg0hdf(1, 2), 0.75 * 0.9 * (1.0 + 36.0 / 100.0) * bsldrs, 1e-12);
  // At sqrt(s) = 2000 the weight is 1: the p p single diffraction is close
  // to 0.12 of the parametrised total cross section.
  const double tot = sdf(1, 1, 2000.0, prb);
  const double mp = PART.am[1], s = 4e6;
  const double t = (s - 2.0 * mp * mp) / (2.0 * mp) - mp;
  const double ratio = tot / (0.12 * stppbr(std::sqrt(t * (t + 2.0 * mp))));
  EXPECT_NEAR(ratio, 1.05, 0.05);
  RecordProperty("pp_2000_over_0.12_stppbr", std::to_string(ratio));
}

TEST_F(Diffraction, SimpleModelClassWhollyResonantWhenLittleMomentumMayBeLost) {
  // p p at sqrt(s) = 20 with the intact proton keeping most of its
  // momentum: the largest reachable mass ends inside the resonance region
  // (-zmncur < z < zbdiff) and the whole class is resonant.
  DIFSCT.iflgdf = 1112;
  const Difsct& d = DIFSCT;
  bool seen = false;
  for (double omx = 0.0005; omx < 0.02 && !seen; omx += 0.0005) {
    double prb = 0.0;
    sdfxsc(1, 1, 20.0, omx, prb);
    if (d.sdfres(1, 1) > 0.0 && d.sdfnrs(1, 1) == 0.0) {
      seen = true;
      EXPECT_EQ(d.prdmdf(1, 1), 0.0);
      EXPECT_LT(d.sdfres(1, 1), 0.189);  // below the whole resonance region
    }
  }
  EXPECT_TRUE(seen);
}

TEST_F(Diffraction, ProbabilityOfBothVariants) {
  const double umo = sqrts(1, 1, 100.0);
  double prb = 0.0;
  const double tot = sdf(1, 1, umo, prb);
  EXPECT_NEAR(tot, 7.8, 0.4);
  EXPECT_NEAR(difpro(1, 1, 100.0, 100.0, umo), prb, 1e-15);
  EXPECT_NEAR(prb, tot / shpine(1, 100.0), 1e-9);
  // The older model: the same p p symmetry and a probability of the order.
  DIFSCT.iflgdf = 112;
  const double p0 = difpro(1, 1, 100.0, 100.0, umo);
  EXPECT_GT(p0, 0.05);
  EXPECT_LT(p0, 0.5);
  EXPECT_NEAR(DIFSCT.sdfprt[1], DIFSCT.sdfprt[2], 1e-12);
  // Diffraction switched off for the projectile: the other side stays.
  PAREVT.ldiffr[14] = false;
  difpro(14, 1, 100.0, 100.0, sqrts(14, 1, 100.0));
  EXPECT_EQ(DIFSCT.sdfprt[1], 0.0);
  EXPECT_GT(DIFSCT.sdfprt[2], 0.0);
  EXPECT_GT(DIFSCT.almxdf(1, 1), 0.0);
}

TEST_F(Diffraction, DensitiesAgainstTheClosedForms) {
  for (double w : {20.0, 200.0}) {
    double prb = 0.0;
    sdf(1, 1, w, prb);
    Difsct& d = DIFSCT;
    d.ilwmdf = 1, d.idifpt = 1;
    const Dfxstb& x = DFXSTB;
    // The side-1 kinematics (the record holds the last side).
    DFXSTB.amdfha = PART.am[1], DFXSTB.amdfhx = PART.am[1];
    const double lo = std::log(d.gadfrs(1, 1) * d.amdfrs(1, 1) * (d.zbrhlp(1, 1) - std::tan(d.atzmnd(1, 1))));
    const double hi = std::log(std::min(d.aldmdf(1, 1), (w - PART.am[1]) * (w - PART.am[1]) / x.umsqdf -
                                                            d.adfhlp(1, 1) * d.adfhlp(1, 1) / x.umsqdf) *
                               x.umsqdf);
    const int n = 20000;
    double sum = 0.0;
    for (int k = 0; k < n; ++k) sum += dsdfmi(lo + (k + 0.5) * (hi - lo) / n);
    sum *= (hi - lo) / n;
    const double closed = 1e5 * (d.sdfres(1, 1) + d.sdfnrs(1, 1));
    EXPECT_NEAR(sum / closed, 1.0, 0.05) << w;
    RecordProperty("integral_over_closed_" + std::to_string(static_cast<int>(w)), std::to_string(sum / closed));
    // Continuity at zbmxdf and no density where the mass does not fit.
    const double mu = (d.zbmxdf(1, 1) + d.zbrhlp(1, 1)) * d.gadfrs(1, 1) * d.amdfrs(1, 1);
    const double below = dsdfdm(mu * (1.0 - 1e-9) / x.umsqdf), above = dsdfdm(mu * (1.0 + 1e-9) / x.umsqdf);
    EXPECT_NEAR(below / above, 1.0, 1e-6);
    EXPECT_EQ(dsdfdm(1.0), 0.0);
    EXPECT_EQ(dsdftm(1.0, 1.0), 0.0);
    // d2sigma/dx dt integrates over t to dsigma/dx.
    const double xc = 0.01;
    dsdfdm(xc);
    const double b = d.bsldif;
    double tsum = 0.0;
    for (int k = 0; k < 4000; ++k) tsum += dsdftm(xc, (k + 0.5) * 10.0 / b / 4000);
    EXPECT_NEAR(tsum * 10.0 / b / 4000 / dsdfdm(xc), 1.0, 1e-3);
  }
}

// Events of kp on kt at 100 GeV/c in the centre-of-mass frame after difpro.
struct Ev {
  int kp, kt;
  double plab = 100.0;
  double umo() const { return sqrts(kp, kt, plab); }
  int run() const {
    const double e = std::sqrt(plab * plab + PART.am[kp] * PART.am[kp]);
    difpro(kp, kt, plab, e, umo());
    CMBLNC.lresmp = false;
    CMSRES.nres = 0;
    int nhad = 0;
    difevv(nhad, kp, kt, plab, e, umo(), false);
    return nhad;
  }
};

void expect_conserved(int nhad, double umo, int ich, int ibar) {
  const Hadpar& h = HADPAR;
  double s[4] = {0, 0, 0, 0};
  int c = 0, b = 0;
  for (int k = 1; k <= nhad; ++k) s[0] += h.pxh[k], s[1] += h.pyh[k], s[2] += h.pzh[k], s[3] += h.heph[k], c += h.ichh[k], b += h.ibarh[k];
  EXPECT_NEAR(s[0], 0.0, 1e-10 * umo);
  EXPECT_NEAR(s[1], 0.0, 1e-10 * umo);
  EXPECT_NEAR(s[2], 0.0, 1e-10 * umo);
  EXPECT_NEAR(s[3], umo, 1e-10 * umo);
  EXPECT_EQ(c, ich);
  EXPECT_EQ(b, ibar);
}

TEST_F(Diffraction, EventsConserveInTheCentreOfMassFrame) {
  const Ev ev{1, 1};
  int resonances = 0, chains = 0;
  for (int n = 0; n < 300; ++n) {
    const int nhad = ev.run();
    ASSERT_FALSE(CMBLNC.lresmp);
    expect_conserved(nhad, ev.umo(), 2, 2);
    resonances += DIFSCT.lrsdif, chains += DIFSCT.lscdif;
    EXPECT_EQ(CMBLNC.lprdif, DIFSCT.idifpt == 2);
  }
  EXPECT_GT(resonances, 0);
  EXPECT_GT(chains, 0);
  // In the laboratory frame the sums are those of the projectile and the
  // target at rest.
  const double e = std::sqrt(1e4 + PART.am[1] * PART.am[1]);
  for (int n = 0; n < 100; ++n) {
    difpro(1, 1, 100.0, e, ev.umo());
    CMSRES.nres = 0;
    int nhad = 0;
    difevv(nhad, 1, 1, 100.0, e, ev.umo(), true);
    ASSERT_FALSE(CMBLNC.lresmp);
    double pz = 0.0, en = 0.0;
    for (int k = 1; k <= nhad; ++k) pz += HADPAR.pzh[k], en += HADPAR.heph[k];
    EXPECT_NEAR(pz, 100.0, 1e-9 * e);
    EXPECT_NEAR(en, e + PART.am[1], 1e-9 * e);
  }
  EXPECT_EQ(cap.err(), "");
}

TEST_F(Diffraction, ExcitedAntiprotonGivesTheConjugatedEvent) {
  const Ev ev{2, 1};
  int seen = 0;
  for (int n = 0; n < 400 && seen < 20; ++n) {
    const int nhad = ev.run();
    expect_conserved(nhad, ev.umo(), 0, 0);
    if (DIFSCT.idifpt != 1 || DIFSCT.lrsdif) continue;
    ++seen;
    int b = 0;  // the state's hadrons: baryon number -1
    for (int k = 1; k < nhad; ++k) b += HADPAR.ibarh[k];
    EXPECT_EQ(b, -1);
    EXPECT_EQ(HADPAR.nreh[nhad], 1);  // the kept proton comes last
  }
  EXPECT_GT(seen, 0);
}

TEST_F(Diffraction, KeptSecondNeutralPionIsStoredAsTheFirst) {
  const Ev ev{26, 1};
  int seen = 0;
  for (int n = 0; n < 200 && seen < 5; ++n) {
    const int nhad = ev.run();
    if (DIFSCT.idifpt != 2) continue;
    ++seen;
    EXPECT_EQ(HADPAR.nreh[nhad], 23);
  }
  EXPECT_GT(seen, 0);
}

TEST_F(Diffraction, SelfDecayingResonanceGoesToTheContinuum) {
  // Give N*(1440)+ a single channel into itself.
  Part& p = PART;
  const int kres = 208, ch = p.k1[kres];
  p.k2[kres] = ch;
  DECAYC.nzk(ch, 1) = kres;
  // Such a resonance cannot end a low-mass chain either; the break-up
  // catalogue a set-up may have left in the process still holds it.
  CHNCMM.llwmjv = false;
  const Ev ev{1, 1};
  int seen = 0;
  for (int n = 0; n < 300; ++n) {
    ev.run();
    if (DIFSCT.ilwmdf != 1) continue;
    ++seen;
    EXPECT_FALSE(DIFSCT.lrsdif);
  }
  EXPECT_GT(seen, 0);
}

TEST_F(Diffraction, NoSingleChainWhenSwitchedOff) {
  PAREVT.lschdf = false;
  const Ev ev{1, 1};
  for (int n = 0; n < 200; ++n) {
    ev.run();
    EXPECT_FALSE(DIFSCT.lscdif);
  }
}

TEST_F(Diffraction, NoMassFitsAfterAThousandDraws) {
  // The values of 100 GeV/c used at sqrt(s) = 2: no diffractive mass fits.
  const Ev ev{1, 1};
  ev.run();
  CMSRES.nres = 7;
  CMBLNC.lresmp = false;
  int nhad = 5;
  difevv(nhad, 1, 1, 100.0, 100.0, 2.0, false);
  EXPECT_TRUE(CMBLNC.lresmp);
  EXPECT_EQ(nhad, 0);
  EXPECT_EQ(CMSRES.nres, 7);
  const std::string line = " *** Difevv: no diffractive mass fits: resample ***";
  EXPECT_NE(cap.out().find(line), std::string::npos);
  EXPECT_NE(cap.err().find(line), std::string::npos);
}

TEST_F(Diffraction, StopsReachedByFixtures) {
  const double umo = sqrts(1, 1, 100.0);
  double prb = 0.0;
  DIFSCT.iflgdf = 5114;
  EXPECT_EQ(stop_of([&] { sdf(1, 1, umo, prb); }), std::make_pair(std::string(" STOP:SDFXSC-UNKNOWN_SCALING_OPTION"), 1));
  DIFSCT.iflgdf = 114;
  EXPECT_EQ(stop_of([&] { difpro(1, 1, 100.0, 100.0, umo); }),
            std::make_pair(std::string(" STOP:DIFPRO-UNKNOWN_SCALING_OPTION"), 1));
  DIFSCT.iflgdf = 5112;
  const Ev ev{1, 1};
  ev.run();
  // Only continuum parts, with a mass model the continuum does not know.
  Difsct& d = DIFSCT;
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 2; ++j) d.sdfres(i, j) = 0.0;
  d.sdftot = d.sdflwm[1] = d.sdfnrs(1, 1) + d.sdfnrs(1, 2);
  d.sdflwm[2] = 0.0;
  d.iflgdf = 7112;
  int nhad = 0;
  EXPECT_EQ(stop_of([&] { difevv(nhad, 1, 1, 100.0, 100.0, umo, false); }),
            std::make_pair(std::string(" STOP:DIFEVV-UNKNOWN-MFLGDF-OPTION"), 1));
  // A side draw at the very end of the total.
  d.iflgdf = 5112;
  d.sdflwm[1] = 2.0 * d.sdftot;
  chaintest::script({1.0});
  EXPECT_EQ(stop_of([&] { difevv(nhad, 1, 1, 100.0, 100.0, umo, false); }), std::make_pair(std::string("RNDDIF"), 1));
}

}  // namespace
}  // namespace zqora
