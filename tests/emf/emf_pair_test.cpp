// Pair production: the LPM and dielectric suppression functions at their
// edge cases, the energy-integrated d(sigma)/du against the complete-
// screening cross section and the library's pair tables, the sampled positron fraction against d(sigma)/du (Bethe-Heitler
// with screening) and against its LPM-suppressed form with the fraction of
// suppressed events, the two leptons on the stack, the full-stack stop, and
// muon pairs in a material without their cross section.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "emf/emfprod.h"
#include "photon_media.h"
#include "records/resnuc.h"

namespace {

using namespace zqora;
using emftest::ChiSquare;
using emftest::kMe;

TEST(Lpm, MigdalFunctionsAtTheirEdges) {
  EMFMAT.es1lpm[1] = 5.6e-4;
  EMFMAT.as1lpm[1] = std::log(5.6e-4);
  CMPEMF.mdpmf = 1;
  EXPECT_DOUBLE_EQ(philpm(0.01), 0.06 * (1.0 - 0.01 * M_PI));
  EXPECT_DOUBLE_EQ(psilpm(0.01), 0.04);
  EXPECT_EQ(philpm(2.0), 1.0);
  EXPECT_EQ(psilpm(2.0), 1.0);
  // The fits are continuous at their switch points.
  EXPECT_NEAR(philpm(0.0100001), philpm(0.01), 1e-3);
  EXPECT_NEAR(psilpm(1.99999), 1.0, 1e-3);
  const double s1 = 5.6e-4;
  EXPECT_EQ(xsilpm(s1), 2.0);
  EXPECT_EQ(xsilpm(0.5 * s1), 2.0);
  EXPECT_NEAR(xsilpm(std::sqrt(s1)), 1.5, 1e-15);
  EXPECT_EQ(xsilpm(1.0), 1.0);
  EXPECT_NEAR(xslpms(s1), xsilpm(std::sqrt(s1)), 1e-15);
  EXPECT_NEAR(xslpms(0.3), xsilpm(std::sqrt(0.3)), 1e-15);
}

TEST(Lpm, SuppressionFactors) {
  CMPEMF = Cmpemf{};
  CMPEMF.mdpmf = 1;
  EMFMAT.e0lpm[1] = 3.45e7;
  EMFMAT.es1lpm[1] = 5.6e-4;
  EMFMAT.as1lpm[1] = std::log(5.6e-4);
  EMFMAT.zinvrt[1] = 0.0163;
  BREANG.accrit[1] = 1e-4;
  const double e = 1e5;
  // Bremsstrahlung at k = 0.
  EXPECT_EQ(fcmig2(e, 0.0), 0.0);
  CMPEMF.lmigd1 = false;
  EXPECT_EQ(fcmig2(e, 0.0), 1.0);
  // Dielectric suppression alone: 1/2 at k = accrit E.
  CMPEMF.lmigd1 = true;
  CMPEMF.lmigd2 = false;
  EXPECT_DOUBLE_EQ(fcmig1(e, 1e-4 * e), 0.5);
  EXPECT_EQ(fcmig2(e, 10.0), 1.0);
  CMPEMF.lmigd2 = true;
  EXPECT_EQ(fcmig1(e, 10.0), 1.0);
  // Far above the LPM scale soft photons and asymmetric pairs are
  // suppressed; no factor exceeds 1.
  for (double k : {1.0, 1e3, 1e6, 9e7}) {
    const double f = fcmig2(1e8, k);
    EXPECT_GE(f, 0.0);
    EXPECT_LE(f, 1.0);
  }
  EXPECT_LT(fcmig2(1e8, 1e3), 0.1);
  // Pairs: the symmetric sharing is the most suppressed.
  EXPECT_LT(fcmigp(5e8, 1e9), 0.3);
  EXPECT_GT(fcmigp(1e5, 1e9), fcmigp(5e8, 1e9));
  EXPECT_LE(fcmigp(1e5, 1e9), 1.0);
  EXPECT_NEAR(fcmigp(5.0, 10.0), 1.0, 1e-6);  // far below the LPM scale
  CMPEMF.lmigdp = false;
  EXPECT_EQ(fcmigp(5e8, 1e9), 1.0);
  // A slowly converging fixed point writes its pass lines; it always ends.
  double gamma;
  EXPECT_GT(essbrm(1e8, 1e3, gamma), 0.0);
  EXPECT_GT(gamma, 1.0);
}

struct Pair : emftest::PhotonMedia {
  // d(sigma)/du summed over the medium's elements (atom densities).
  static double medium_dsdu(int mmat, double k, double u, int iflg) {
    double s = 0.0;
    for (int i = EMFCMP.ic0emf[mmat] + 1; i <= EMFCMP.ic0emf[mmat] + EMFCMP.iclemf[mmat]; ++i)
      s += EMFCMP.aocmbe[i] * prdsdu(k, u, -1.0, static_cast<int>(EMFCMP.zetemf[i]), true, iflg);
    return s;
  }
  // Its integral over the positron fraction (per cm).
  static double medium_sigma(int mmat, double k, int iflg) {
    const double lo = kMe / k, hi = 1.0 - lo;
    auto f = [&](double u) { return medium_dsdu(mmat, k, u, iflg); };
    return 1e-3 * (emftest::simpson(f, lo, 0.5, 400) + emftest::simpson(f, 0.5, hi, 400));
  }
  // Positron fraction of the entries left by pair.
  static double positron_fraction(double k) {
    const Emfstk& st = EMFSTK;
    return (st.ichemf[1] == 1 ? st.etemf[1] : st.etemf[2]) / k;
  }
};

// Complete screening (10 GeV): the integral of d(sigma)/du against the
// analytic cross section with the radiation logarithms and the Coulomb
// correction, 4 alpha re^2 Z^2 (7/9 (Lrad - f(Z)) - 1/54) in the nuclear and
// 4 alpha re^2 Z (7/9 L'rad - 1/54) in the electron field (barn).
double complete_screening(int z, int iflg) {
  const double c = 4.0 / 137.035999 * 0.079407877, a2 = (z / 137.035999) * (z / 137.035999);
  const double lrad = z == 1 ? 5.31 : std::log(184.15 / std::cbrt(z));
  const double lprad = z == 1 ? 6.144 : std::log(1194.0 / std::cbrt(z * z));
  const double f = a2 * (1.0 / (1.0 + a2) + 0.20206 - 0.0369 * a2 + 0.0083 * a2 * a2 - 0.002 * a2 * a2 * a2);
  return iflg == 1 ? c * z * z * (7.0 / 9.0 * (lrad - f) - 1.0 / 54.0) : c * z * (7.0 / 9.0 * lprad - 1.0 / 54.0);
}

// The sampler's d(sigma)/du only shapes the sharing (and weighs the
// elements of a compound); the library's tables are the standard ones, from
// which its integral departs by a few per cent in the nuclear field (up to
// 8 % in lead at 100 MeV) and more in the electron field at low energies.
TEST_F(Pair, IntegratedCrossSection) {
  for (int m : {1, 2}) {
    CMPEMF.mdpmf = m;
    for (int iflg : {1, 2}) {
      double ref = 0.0;
      for (int i = EMFCMP.ic0emf[m] + 1; i <= EMFCMP.ic0emf[m] + EMFCMP.iclemf[m]; ++i)
        ref += EMFCMP.aocmbe[i] * complete_screening(static_cast<int>(EMFCMP.zetemf[i]), iflg);
      EXPECT_NEAR(medium_sigma(m, 1e4, iflg), ref, 0.02 * ref) << m << " " << iflg;
    }
    for (double k : {5.0, 10.0, 100.0, 1e3}) {
      if (m == 1 && k < 100.0) continue;
      const double tab = xsprnc(k);
      EXPECT_NEAR(medium_sigma(m, k, 1), tab, 0.1 * tab) << m << " " << k;
    }
  }
}

TEST_F(Pair, PositronFractionFollowsTheCrossSection) {
  CMPEMF.lmigdp = false;
  struct Case {
    int mmat, iprflg;
    double k;
  };
  for (const Case& c : {Case{1, 1, 10.0}, Case{1, 1, 100.0}, Case{2, 1, 1e3}, Case{2, 2, 50.0}}) {
    const int nb = 30, n = 60000;
    const double lo = kMe / c.k, hi = 1.0 - lo, w = (hi - lo) / nb;
    std::vector<double> counts(nb, 0.0), expected(nb);
    for (int i = 0; i < n; ++i) {
      photon(c.k, 0.0, 0.0, 1.0);
      bool rej = true;
      pair(c.mmat, c.iprflg, rej);
      ASSERT_FALSE(rej);
      const double u = positron_fraction(c.k);
      counts[std::clamp(static_cast<int>((u - lo) / w), 0, nb - 1)] += 1.0;
    }
    for (int b = 0; b < nb; ++b)
      expected[b] = emftest::simpson([&](double u) { return medium_dsdu(c.mmat, c.k, u, c.iprflg); }, lo + b * w,
                                     lo + (b + 1) * w, 20);
    const ChiSquare chi(counts, expected);
    EXPECT_LT(chi.chi2, chi.bound) << c.mmat << " " << c.k;
  }
}

// At 100 TeV in lead the LPM effect suppresses asymmetric sharings: the
// accepted fractions follow d(sigma)/du times fcmigp, and the share of
// suppressed events is the one the integrals give.
TEST_F(Pair, LpmSuppression) {
  const double k = 1e8;
  CMPEMF.mdpmf = 1;
  auto suppressed = [&](double u) {
    const double s = medium_dsdu(1, k, u, 1);
    return EMFMAT.e0lpm[1] / (k * u * (1.0 - u)) / 64.0 < 4.0 ? s * fcmigp(u * k, k) : s;
  };
  const int nb = 20, n = 40000;
  const double lo = kMe / k, hi = 1.0 - lo, w = (hi - lo) / nb;
  std::vector<double> counts(nb, 0.0), expected(nb);
  int rejected = 0;
  for (int i = 0; i < n; ++i) {
    photon(k);
    bool rej = false;
    pair(1, 1, rej);
    if (rej) {
      ++rejected;
      ASSERT_EQ(EMFSTK.npemf, 1);
      ASSERT_EQ(EMFSTK.etemf[1], k);
      continue;
    }
    counts[std::clamp(static_cast<int>((positron_fraction(k) - lo) / w), 0, nb - 1)] += 1.0;
  }
  double all = 0.0, kept = 0.0;
  for (int b = 0; b < nb; ++b) {
    expected[b] = emftest::simpson(suppressed, lo + b * w, lo + (b + 1) * w, 40);
    kept += expected[b];
    all += emftest::simpson([&](double u) { return medium_dsdu(1, k, u, 1); }, lo + b * w, lo + (b + 1) * w, 40);
  }
  const ChiSquare chi(counts, expected);
  EXPECT_LT(chi.chi2, chi.bound);
  const double p = 1.0 - kept / all, f = static_cast<double>(rejected) / n;
  EXPECT_GT(p, 0.05);
  EXPECT_NEAR(f, p, 4.0 * std::sqrt(p * (1.0 - p) / n));
}

TEST_F(Pair, LeptonsOnTheStack) {
  CMPEMF.lmigdp = false;
  const double s = std::sqrt(0.5);
  for (double k : {1.2, 30.0, 5e3}) {
    for (int i = 0; i < 2000; ++i) {
      photon(k, s, 0.0, -s);
      bool rej = true;
      pair(1, 1, rej);
      const Emfstk& st = EMFSTK;
      ASSERT_EQ(st.npemf, 2);
      EXPECT_EQ(st.ichemf[1] + st.ichemf[2], 0);
      EXPECT_NEAR(st.etemf[1] + st.etemf[2], k, 1e-12 * k);
      EXPECT_LE(st.etemf[2], st.etemf[1]);
      if (st.etemf[1] == st.etemf[2]) {
        EXPECT_EQ(st.ichemf[1], -1);
      }
      for (int j : {1, 2}) {
        EXPECT_NEAR(st.pmemf[j], std::sqrt(st.etemf[j] * st.etemf[j] - kMe * kMe), 1e-12 * k);
        EXPECT_NEAR(st.uemf[j] * st.uemf[j] + st.vemf[j] * st.vemf[j] + st.wemf[j] * st.wemf[j], 1.0, 1e-14);
        EXPECT_EQ(st.upol[j], -2.0);
        EXPECT_EQ(st.cmpemf[j], 0.0);
        EXPECT_EQ(st.lloemf[j], 4);
        EXPECT_EQ(st.wtemf[j], 0.5);
        EXPECT_EQ(st.zemf[j], 3.0);
      }
      // The recoil is the momentum transfer: at least k m^2/(2 E1 E2).
      const double q = std::sqrt(RESNUC.pxres * RESNUC.pxres + RESNUC.pyres * RESNUC.pyres +
                                 RESNUC.pzres * RESNUC.pzres);
      EXPECT_GT(q, (1.0 - 1e-6) * k * kMe * kMe / (2.0 * st.etemf[1] * st.etemf[2]) - 1e-9 * k);
      EXPECT_EQ(RESNUC.ichbln, 0);
    }
  }
}

TEST_F(Pair, FullStackStops) {
  CMPEMF.lmigdp = false;
  photon(10.0);
  EMFSTK.npemf = 100;
  EMFSTK.etemf[100] = EMFSTK.pmemf[100] = 10.0;
  EMFSTK.wemf[100] = 1.0;
  bool rej;
  try {
    pair(1, 1, rej);
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.status(), 1);
  }
  EXPECT_NE(out().find("EMF stack too small! Stop in Pair\n"), std::string::npos) << out();
}

// A material without muon-pair tables: the photon goes on unchanged. The
// atom's charge of an earlier event (a Compton electron's +1) is not left
// for the photon's scoring to count again.
TEST_F(Pair, MuonPairsWithoutCrossSectionLeaveThePhoton) {
  EMFCMP.memfmt[1] = 3;
  photon(5e4);
  RESNUC.ichbln = 1;
  bool rej = true;
  pairmu(1, -1, rej);
  EXPECT_FALSE(rej);
  EXPECT_EQ(EMFSTK.npemf, 1);
  EXPECT_EQ(EMFSTK.etemf[1], 5e4);
  EXPECT_EQ(RESNUC.ichbln, 0);
}

}  // namespace
