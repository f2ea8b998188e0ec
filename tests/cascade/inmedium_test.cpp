// The in-medium cross sections on made-up states: the Delta width and
// Breit-Wigner factors, the nucleon-nucleon elastic inside the nucleus, the
// pion cross sections with their absorption channels, the Fermi-averaged
// channels of the current particle, the nucleon accounting and the
// in-medium nucleon-nucleon angle.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/inmedium.h"
#include "cascade/medium.h"
#include "cascade/medium_fixture.h"
#include "input/paprop.h"
#include "records/cmpisg.h"
#include "records/corinc.h"
#include "records/currpt.h"
#include "records/global.h"
#include "records/nnxinm.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nuclev.h"
#include "records/paprop.h"
#include "records/part.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "support/datadir.h"
#include "xsection/elastic.h"
#include "xsection/xsection.h"

namespace zqtest {
namespace {

using namespace zqora;

constexpr double kPi = 3.141592653589793;
constexpr double kHbarc = 0.197327053;

int count_lines(const std::string& text, const std::string& what) {
  int n = 0;
  for (const std::string& l : lines_of(text)) n += l.find(what) != std::string::npos;
  return n;
}

double momentum(int kp, double t) { return std::sqrt(t * (t + 2 * PAPROP.am[kp])); }

// The low-energy nucleon-nucleon formula, worked out here.
double sigma0(double e) {
  const double a = 130.6 * e * e + 94.15 * e - 1.86, b = 130.0 * e + 0.4223;
  return 3000 * kPi / (1206 * e + a * a) + 1000 * kPi / (1206 * e + b * b);
}

// The pion tables, a nucleus of 6 protons and 6 neutrons available in
// table set 2, a free-proton window (no Fermi motion, no potential).
struct InMedium : ::testing::Test {
  KeptMediumRecords kept_medium_;
  Capture cap;
  void SetUp() override {
    reset_medium_records();
    PAPROP = Paprop{};
    compute_discard_energies();
    derive_paprop();
    shxini(1);
    use_data_directory();
    pisgrd();
    NUCDAT.amnucl[1] = PAPROP.am[1], NUCDAT.amnucl[2] = PAPROP.am[8];
    for (int k = 1; k <= 2; ++k) NUCDAT.amnusq[k] = NUCDAT.amnucl[k] * NUCDAT.amnucl[k];
    CURRPT.iptcur = 2;
    CURRPT.ichcur = 6;
    NUCLEV.nacnuc(1, 2) = NUCLEV.nacnuc(2, 2) = 6;
    NUCGEO.itncmx[2] = 1;
    NUCFLG = Nucflg{};
    CORINC = Corinc{};
    GLOBAL.lzqora = false;
    sigfer_reset_warnings();
  }
  void direct(int kp, double t, double p = -1) {
    const double rho[2] = {0.08, 0.08};
    sigfer(kp, t, p < 0 ? momentum(kp, t) : p, false, rho, rho, 1, 2, false, false);
  }
  void fermi(int kp, double t) {
    const double rho[2] = {0.08, 0.08};
    sigfer(kp, t, momentum(kp, t), true, rho, rho, 1, 1, false, false);
  }
  static double channel_sum() {
    double s = 0;
    for (int i = 1; i <= 6; ++i) s += std::fabs(NUCGE3.sigmpr[i]) + std::fabs(NUCGE3.sigmnu[i]);
    for (int i = 1; i <= 4; ++i) s += std::fabs(NUCGE3.sigsxp[i]) + std::fabs(NUCGE3.sigsxn[i]);
    return s;
  }
};

// --- Delta(1232) -------------------------------------------------------------

TEST_F(InMedium, DeltaWidthAndBreitWigner) {
  EXPECT_NEAR(fgamgn(0.22692611095), 0.112, 1e-15);
  EXPECT_EQ(fgamgn(0.0), 0.0);
  double delfac = 0, amrsdl = 0;
  for (const auto& [ip, it] : {std::pair{13, 1}, std::pair{14, 8}, std::pair{23, 1}}) {
    EXPECT_EQ(fgamde(ip, it, 0.2, delfac, amrsdl), fgamgn(0.2));
    EXPECT_EQ(delfac, 1.0);
    EXPECT_EQ(amrsdl, 1.232);
  }
  // At W = M: 80 pi (hbar c / q)^2 times the branching, and the profile q_r / q.
  const double mp = PART.am[1], mpi = PART.am[13], md = PART.am[53];
  const double t = (md * md - mp * mp - mpi * mpi) / (2 * mp) - mpi;
  const double p = std::sqrt(t * (t + 2 * mpi));
  const double q = mp * p / md;
  EXPECT_NEAR(fpirbw(13, 1, p, t, 0.5) / (0.5 * 80 * kPi * std::pow(kHbarc / q, 2)), 1.0, 1e-12);
  double profile = 0;
  EXPECT_NEAR(fgampi(13, p, t, profile), fgamgn(q), 1e-15);
  EXPECT_NEAR(profile, 0.22692611095 / q, 1e-12);
  // fpires for a pi-: the width from the neutron partner, the rest from the mean mass.
  const double mn = PART.am[8], mm = 0.5 * (mp + mn), m = PART.am[14];
  const double pm = 0.3, tm = std::sqrt(pm * pm + m * m) - m;
  const double wn = std::sqrt(std::pow(mn + m + tm, 2) - pm * pm);
  const double gam = fgamgn(mn * pm / wn);
  const double w = std::sqrt(std::pow(mm + m + tm, 2) - pm * pm), qm = mm * pm / w;
  const double expect = 80 * kPi * std::pow(kHbarc / qm, 2) * std::pow(md * gam, 2) /
                        (std::pow(w * w - md * md, 2) + std::pow(md * gam, 2));
  EXPECT_NEAR(fpires(14, pm, tm) / expect, 1.0, 1e-12);
}

// --- Nucleon-nucleon elastic ----------------------------------------------------

TEST_F(InMedium, NucleonNucleonElasticByRegion) {
  auto sg = [](int kp, int kt, double e, bool pre = false) {
    return sgnnim(kp, kt, e, momentum(kp, e), 0.1, 0.2, pre);
  };
  auto beta = [](int kp, double e) { return momentum(kp, e) / (e + PAPROP.am[kp]); };
  auto like = [](double b) { return 68.67 * std::pow(b, 4) + 8.76 / (b * b) + 13.73 - 15.04 / b; };
  auto unlike = [](double b) { return 113.85 * b + 25.26 / (b * b) - 70.67 - 18.18 / b; };
  EXPECT_NEAR(sg(1, 1, 0.01), sigma0(0.01) / 3, 1e-9);
  EXPECT_NEAR(sg(1, 8, 0.01), sigma0(0.01), 1e-9);
  EXPECT_NEAR(sg(8, 8, 0.01), sigma0(0.01) / 3, 1e-9);
  // 0.04 GeV: the like pair on the beta formula, the unlike pair on the low-energy one.
  EXPECT_NEAR(sg(1, 1, 0.04), like(beta(1, 0.04)), 1e-9);
  EXPECT_NEAR(sg(8, 1, 0.04), sigma0(0.04), 1e-9);
  // 0.3 GeV: the formula less the inelastic part; 0.5 GeV the tabulated elastic.
  EXPECT_NEAR(sg(1, 1, 0.3), like(beta(1, 0.3)) - sppine(0.3), 1e-9);
  EXPECT_NEAR(sg(8, 1, 0.3), unlike(beta(8, 0.3)) - snpine(0.3), 1e-9);
  EXPECT_NEAR(sg(1, 1, 0.5), shpela(1, momentum(1, 0.5)), 1e-12);
  EXPECT_NEAR(sg(1, 8, 0.5), shnela(1, momentum(1, 0.5)), 1e-12);
  const double e = 0.4999, p = momentum(1, e);
  EXPECT_NEAR(sg(1, 1, e), shptot(1, p) - sppine(e), 0.01);
  // The pre-equilibrium form between 0.02 and 0.04 GeV.
  const double b = beta(1, 0.03);
  EXPECT_NEAR(sg(1, 1, 0.03, true), 10.63 / (b * b) - 29.92 / b + 42.9, 1e-9);
  EXPECT_NEAR(sg(1, 8, 0.03, true), sigma0(0.03), 1e-9);
  // The densities do not matter; the medium factor is 1 afterwards.
  NNXINM.fnnxim[2] = 0.5;
  EXPECT_EQ(sgnnim(1, 8, 0.2, momentum(1, 0.2), 0.0, 0.0, false), sg(1, 8, 0.2));
  EXPECT_EQ(NNXINM.fnnxim[2], 1.0);
}

// --- Pions in the medium -----------------------------------------------------------

TEST_F(InMedium, PionAtZeroDensityIsFree) {
  const double t = 0.19, p = momentum(13, t);
  double out[6], free[6];
  const double total = pinusg(13, 1, p, t, t, 0, 0, 0.085, out, 0, 0, false);
  const double fr = pincsg(13, 1, p, std::log(p), free);
  EXPECT_NEAR(total, fr, 1e-12 * fr);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], free[i]);
}

TEST_F(InMedium, PionWithNoNucleonOfItsKind) {
  NUCLEV.nacnuc(2, 2) = 0;
  double out[6] = {1, 1, 1, 1, 1, 1};
  EXPECT_EQ(pinusg(14, 8, 0.3, momentum(14, 0.3), 0.2, 0.08, 0.08, 0.085, out, 0, 0, false), 0.0);
  for (double v : out) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(NUCLEV.nacnuc(2, 2), 0);
}

TEST_F(InMedium, PionFermiModeKeepsTheFreeResonance) {
  const double t = 0.19, p = momentum(13, t);
  double medium[6], free[6];
  pinusg(13, 1, p, t, t, 0, 0, 0.085, free, 0, 0, true);
  const double total = pinusg(13, 1, p, t, t, 0.085, 0.085, 0.085, medium, 0, 0, true);
  EXPECT_NEAR(medium[0], free[0], 1e-9 * free[0]);
  EXPECT_GT(medium[3], 0.0);
  EXPECT_NEAR(total, free[0] + free[1] + free[2] + medium[3], 1e-9 * total);
  EXPECT_EQ(NUCLEV.nacnuc(1, 2), 6);
}

TEST_F(InMedium, PionAbsorptionPartnersAndCumulativeShares) {
  Cmpisg& c = CMPISG;
  const double t = 0.15, p = momentum(13, t);
  double out[6];
  // One further nucleon of each kind: no three-nucleon channel with two of a kind.
  NUCLEV.nacnuc(1, 2) = 2, NUCLEV.nacnuc(2, 2) = 1;
  pinusg(13, 1, p, t, t, 0.08, 0.08, 0.085, out, 0, 0, true);
  EXPECT_EQ(c.sg3brs(1, 1, 1), 0.0);
  EXPECT_EQ(c.sg3brs(1, 2, 2), 0.0);
  EXPECT_GT(c.sg3brs(1, 1, 2) + c.sg3brs(1, 2, 1), 0.0);
  // No proton left: no channel with a proton partner.
  NUCLEV.nacnuc(1, 2) = 1, NUCLEV.nacnuc(2, 2) = 5;
  pinusg(13, 1, p, t, t, 0.08, 0.08, 0.085, out, 0, 0, true);
  EXPECT_EQ(c.sg2brs(1, 1), 0.0);
  EXPECT_EQ(c.sgabsw(1, 1), 0.0);
  EXPECT_EQ(c.sg3brs(1, 1, 1) + c.sg3brs(1, 1, 2) + c.sg3brs(1, 2, 1), 0.0);
  EXPECT_GT(c.sg2brs(1, 2), 0.0);
  EXPECT_EQ(NUCLEV.nacnuc(1, 2), 1);
  // Direct mode: the shares of the struck kind rise to 1.
  NUCLEV.nacnuc(1, 2) = NUCLEV.nacnuc(2, 2) = 6;
  pinusg(14, 8, p, t, t, 0.08, 0.08, 0.085, out, 0, 0, false);
  double prev = 0;
  for (int l = 1; l <= 4; ++l)
    for (int k = 1; k <= 2; ++k) {
      EXPECT_GE(c.sgabsr(2, k, l), prev);
      prev = c.sgabsr(2, k, l);
    }
  EXPECT_NEAR(prev, 1.0, 1e-12);
  EXPECT_GT(out[3], 0.0);
}

TEST_F(InMedium, PionHighMomentumAbsorptionAboveP1) {
  // At the reference density P0 = 0.35 and P1 = 0.50 GeV/c; above P1 the
  // two-nucleon channel is the high-energy estimate alone.
  Cmpisg& c = CMPISG;
  const double p = 0.6, t = std::sqrt(p * p + PART.am[13] * PART.am[13]) - PART.am[13];
  double out[6], h2[2], h3[2];
  pinusg(13, 1, p, t, t, 0.0425, 0.0425, 0.085, out, 0, 0, true);
  piabhe(13, p, t, 0.0425, 0.0425, h2, h3);
  const double h = 4.0 / 3.0 * c.brrein[1];
  const double a2 = h * c.brdeou(2, 2), b2 = h * (c.brdeou(1, 2) + c.brdeou(2, 2));
  EXPECT_NEAR(c.sg2brs(1, 2), a2 * h2[0] / b2, 1e-12 * h2[0]);
}

// --- Fermi-averaged cross sections of the current particle --------------------------

TEST_F(InMedium, NucleonDirectMode) {
  NUCGE3.kprin = 1;
  direct(1, 0.1);
  const double p = momentum(1, 0.1);
  EXPECT_NEAR(NUCGE3.sigmpe(), sgnnim(1, 1, 0.1, p, 0, 0, false), 1e-12);
  EXPECT_NEAR(NUCGE3.sigmne(), sgnnim(1, 8, 0.1, p, 0, 0, false), 1e-12);
  EXPECT_EQ(NUCGE3.sigmpi(), 0.0);
  EXPECT_NEAR(NUCGE2.sigmap, 0.1 * NUCGE3.sigmpe(), 1e-14);
  EXPECT_NEAR(NUCGE2.sigman, 0.1 * NUCGE3.sigmne(), 1e-14);
  // Below the lowest energy: at the minimum when the particle moves outside, a tenth of it otherwise.
  NUCGE2.ekecon = 0.1;
  direct(1, 0.001);
  EXPECT_EQ(sigfer_window().ekemin, 0.006746372528484383);
  NUCGE2.ekecon = 0.0;
  direct(1, 0.001);
  EXPECT_EQ(sigfer_window().ekemin, 0.0006746372528484383);
  // The pion threshold of the proton.
  direct(1, 0.28);
  EXPECT_EQ(NUCGE3.sigmpi() + NUCGE3.sigmni(), 0.0);
  direct(1, 0.40);
  EXPECT_GT(NUCGE3.sigmpi(), 0.0);
  EXPECT_GT(NUCGE3.sigmni(), 0.0);
}

TEST_F(InMedium, NucleonTabulatedAboveItsMomentumLimit) {
  const double p = 20.0;
  NUCGE3.kprin = 8;
  direct(8, std::sqrt(p * p + PAPROP.am[8] * PAPROP.am[8]) - PAPROP.am[8], p);
  EXPECT_EQ(NUCGE3.sigmpe(), shpela(8, p));
  EXPECT_NEAR(NUCGE3.sigmni(), shntot(8, p) - shnela(8, p), 1e-12);
  NUCGE3.kprin = 1;
  const double t = std::sqrt(p * p + PAPROP.am[1] * PAPROP.am[1]) - PAPROP.am[1];
  direct(1, t, p);
  EXPECT_EQ(NUCGE3.sigmpe(), sgnnim(1, 1, t, p, 0, 0, false));
}

TEST_F(InMedium, NucleonFermiWindowBelowPionThreshold) {
  NUCGE3.kprin = 1;
  NUCGEO.ekfbim[2] = 0.033, NUCGEO.pfrbim[2] = 0.25;
  NUCGE2.vprbim = 0.045;
  fermi(1, 0.12);
  const SigferWindow w = sigfer_window();
  ASSERT_GT(w.ekemin, 0.04);
  ASSERT_LT(w.ekemin, 0.27966140397498);
  EXPECT_GT(w.ekemax, 0.12);
  EXPECT_EQ(channel_sum(), 0.0);
  EXPECT_GT(NUCGE2.sigmap, 0.0);
  EXPECT_GT(NUCGE2.sigman, NUCGE2.sigmap);
  EXPECT_NEAR(NUCGE2.ekewll, 0.165, 1e-15);
  // A particle that is no nucleon gets factors 1 in Fermi mode.
  NUCGE3.kprin = 13;
  fermi(13, 0.12);
  EXPECT_EQ(NUCGE2.fexnuc[1], 1.0);
  EXPECT_EQ(NUCGE2.fexnuc[2], 1.0);
}

TEST_F(InMedium, KaonWarningsAndTheirChargeExchange) {
  const double p = 1.6, m = PAPROP.am[15];
  const double t = std::sqrt(p * p + m * m) - m;
  for (int i = 0; i < 25; ++i) direct(15, t, p);
  EXPECT_EQ(count_lines(cap.err(), " *** Kaon: P_min > 1.5 GeV/c: "), 20);
  EXPECT_EQ(count_lines(cap.out(), " *** Kaon: P_min > 1.5 GeV/c: "), 20);
  const double pl = 1.4999, tl = std::sqrt(pl * pl + m * m) - m;
  double st, si, se, scx;
  sgkaon(15, 8, pl, tl, st, si, se, scx);
  const double mn = PAPROP.am[8];
  const double ratio = std::sqrt(((m + mn) * (m + mn) + 2 * mn * tl) / ((m + mn) * (m + mn) + 2 * mn * t));
  EXPECT_NEAR(NUCGE3.sigmnc(), scx * ratio, 1e-12 * scx);
  EXPECT_NEAR(NUCGE3.sigmni(), shntot(15, p) - shnela(15, p) - NUCGE3.sigmnc(), 1e-9);
}

TEST_F(InMedium, AntikaonStrangenessExchangeIsItsHyperonSum) {
  for (const bool lfermi : {false, true})
    for (const double t : {0.05, 0.4, 2.5}) {
      NUCGE3.kprin = 16;
      if (lfermi) fermi(16, t);
      else direct(16, t);
      const Nucge3& g = NUCGE3;
      EXPECT_NEAR(g.sigmpr[5], g.sigsxp[1] + g.sigsxp[2] + g.sigsxp[3] + g.sigsxp[4], 1e-12) << t;
      EXPECT_NEAR(g.sigmnu[5], g.sigsxn[1] + g.sigsxn[2] + g.sigsxn[3] + g.sigsxn[4], 1e-12) << t;
    }
  EXPECT_GT(NUCGE3.sigmpr[1], 0.0);
}

TEST_F(InMedium, CodesWithoutCollisionsAndTheRefusedOnes) {
  for (const int kp : {50, 64, 7, 5, 40}) {
    direct(1, 0.3);
    direct(kp, 0.3);
    EXPECT_EQ(channel_sum() + NUCGE2.sigmap + NUCGE2.sigman + NUCGE3.sigmdc, 0.0) << kp;
  }
  expect_abort([this] { direct(-3, 0.3); }, "SIGFER", "SIGFER-DEUTERON");
  expect_abort([this] { direct(-6, 0.3); }, "SIGFER", "SIGFER-ALPHA");
  expect_abort([this] { direct(-7, 0.3, 0.5); }, "SIGFER", "SIGFER-KP");
  EXPECT_EQ(NUCGE2.sigmap, 0.0);
}

TEST_F(InMedium, DecayRates) {
  direct(0, 0.3);
  EXPECT_EQ(NUCGE3.sigmdc, 2e15);
  EXPECT_EQ(NUCGE2.sigmap + NUCGE2.sigman, 0.0);
  NUCFLG.lftcac = true;
  direct(0, 0.3);
  EXPECT_EQ(NUCGE3.sigmdc, 0.0);
  // The vector-meson state decays only once a collision is on record.
  NUCFLG.lftcac = false;
  CORINC.stvmdp = 10, CORINC.sivmdp = 4;
  direct(30, 1.0);
  EXPECT_EQ(NUCGE3.sigmdc, 0.0);
  EXPECT_NEAR(NUCGE3.sigmpe(), 6.0, 1e-15);
  EXPECT_NEAR(NUCGE2.sigmap, 1.0, 1e-15);
  // Without a mean life the decay-only rate, with one mass / (p tau c).
  NUCGII.nuscin[2] = 1;
  PAPROP.tmnlf[30] = 0.0;
  direct(30, 1.0);
  EXPECT_EQ(NUCGE3.sigmdc, 2e15);
  PAPROP.am[30] = 0.77, PAPROP.tmnlf[30] = 4.4e-24;
  direct(30, 1.0);
  const double p = momentum(30, 1.0);
  EXPECT_NEAR(NUCGE3.sigmdc, 0.77 / (p * 4.4e-24 * 2.99792458e23), 1e-12 * NUCGE3.sigmdc);
}

TEST_F(InMedium, PionDirectModeSharesEndAtOne) {
  NUCGE2.ekecon = 0.19;
  direct(13, 0.19);
  EXPECT_GT(NUCGE3.sigmpa(), 0.0);
  EXPECT_NEAR(CMPISG.sgabsr(1, 2, 4), 1.0, 1e-12);
  EXPECT_NEAR(NUCGE2.sigmap, 0.1 * (NUCGE3.sigmpe() + NUCGE3.sigmpc() + NUCGE3.sigmpi() + NUCGE3.sigmpa()),
              1e-12);
}

// --- Nucleon accounting ---------------------------------------------------------------

TEST_F(InMedium, NucleonAccounting) {
  struct Case {
    int np, nn, used, n;
    double lo, hi;  // range of the antinucleon floor, none when lo > hi
  };
  const Case cases[] = {{20, 20, 1, 39, 1, 0}, {1, 1, 1, 1, -0.005, 0.005}, {1, 0, 1, 0, 0.0, 0.015},
                        {2, 1, 8, 2, -0.010, -0.005}};
  for (const Case& c : cases) {
    NUCLEV.nacnuc(1, 2) = c.np, NUCLEV.nacnuc(2, 2) = c.nn;
    int seed = 5, in = 1;
    rninit(in, seed, 0, 0);
    const double before = zqrndm();
    rninit(in, seed, 0, 0);
    int np = 0, nn = 0;
    double emnabc = 0.005, efmsmn = 0, efhymn = 0, efahmn = 0;
    const int kn[1] = {c.used};
    EXPECT_EQ(nnucac(np, nn, kn, 1, emnabc, efmsmn, efhymn, efahmn), c.n);
    EXPECT_EQ(np + nn, c.n);
    EXPECT_EQ(efhymn, -1e30);
    EXPECT_EQ(efahmn, -1e30);
    if (c.lo > c.hi) {
      EXPECT_EQ(emnabc, -1e30);
      EXPECT_EQ(efmsmn, -1e30);
      EXPECT_EQ(zqrndm(), before);  // no draw
      continue;
    }
    EXPECT_GE(emnabc, c.lo);
    EXPECT_LT(emnabc, c.hi);
    EXPECT_EQ(efmsmn, emnabc > 0 ? emnabc / 3 : -1e30);
  }
  // One nucleon handled alone: a positive nucleus and a used neutron.
  NUCFLG.lpnncl[2] = true;
  int np = 0, nn = 0;
  double emnabc = 0.005, efmsmn = 1, efhymn = 1, efahmn = 1;
  const int neutron[1] = {8};
  EXPECT_EQ(nnucac(np, nn, neutron, 1, emnabc, efmsmn, efhymn, efahmn), 0);
  EXPECT_EQ(np, 1);
  EXPECT_EQ(nn, -1);
  EXPECT_EQ(emnabc + efmsmn + efhymn + efahmn, 0.0);
  const int pion[1] = {14};
  expect_abort([&] { nnucac(np, nn, pion, 1, emnabc, efmsmn, efhymn, efahmn); }, "NNUCAC", "INVALID KNCUSD");
}

// --- The in-medium angle ----------------------------------------------------------------

TEST_F(InMedium, AngleSamplerFoldsLikePairs) {
  int in = 1, seed = 3;
  const double e = 0.2, p = momentum(1, e);
  rninit(in, seed, 0, 0);
  double c1 = 0, o1 = 0, c2 = 0, o2 = 0;
  const double s1 = ssncnc(1, 8, e, p, c1, o1);
  rninit(in, seed, 0, 0);
  NNXINM.fnnxim = {{1.0, 1.0}};
  EXPECT_EQ(ssnnim(1, 8, e, p, c2, o2), s1);  // medium factor 1: the free sampler, no extra draw
  EXPECT_EQ(c2, c1);
  NNXINM.fnnxim = {{0.5, 0.5}};
  for (int i = 0; i < 2000; ++i) {
    ssnnim(8, 8, e, p, c2, o2);
    ASSERT_GE(c2, 0.0);
    ASSERT_NEAR(o2, 1.0 - c2, 1e-15);
  }
}

TEST_F(InMedium, BackwardFractionRows) {
  const double mp = 0.93827231, mn = 0.93956563;
  auto pla = [](double t, double m) { return std::sqrt(t * (t + 2 * m)); };
  // At 90 degrees both terms carry the same exponent: the row's amplitudes alone.
  EXPECT_NEAR(prcxnp(8, 1.0, 0.005, pla(0.005, mn)), 0.53004 / (0.53004 + 0.48794), 1e-14);
  EXPECT_NEAR(prcxnp(8, 1.0, 0.01, pla(0.01, mn)), 0.53004 / (0.53004 + 0.48794), 1e-14);
  EXPECT_NEAR(prcxnp(8, 1.0, 8.52, pla(8.52, mn)), 0.56702 / (0.56702 + 67.601), 1e-14);
  // A proton is looked up at the neutron energy of the same invariant mass: row 5.
  const double e5 = 0.01 * std::pow(1.2, 4), tp = e5 * mp / mn;
  EXPECT_NEAR(prcxnp(1, 1.0, tp, pla(tp, mp)), 0.55488 / (0.55488 + 0.48783), 1e-9);
  // Forward scattering is mostly forward, and above 8.8 GeV near 90 degrees both terms vanish.
  EXPECT_LT(prcxnp(8, 0.05, 1.0, pla(1.0, mn)), 0.5);
  EXPECT_EQ(prcxnp(8, 1.0, 10.0, pla(10.0, mn)), 0.5);
}

}  // namespace
}  // namespace zqtest
