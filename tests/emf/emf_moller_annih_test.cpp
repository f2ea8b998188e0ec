// Moller and Bhabha scattering and positron annihilation: the sharing
// distributions against the cross sections (annihilation in flight against
// Heitler's), the kinematics of both products, conservation, the photons at
// rest and the stack stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "emf/emfint.h"
#include "emf/emfprod.h"
#include "emf_setup_fixture.h"
#include "photon_media.h"
#include "records/dcdrbs.h"
#include "records/resnuc.h"
#include "runtime/random.h"

namespace {

using namespace zqora;
using emftest::kMe;

struct Knockon : emftest::EmfSetup {
  void SetUp() override {
    EmfSetup::SetUp();
    EMFMAT.nmdemf = 1;
    EMFTHR.eepmin[1] = kMe + 0.1;  // knock-on electrons above 100 keV
    zq64in(4711, 815, 0, 0);
  }
  // A particle of charge q and kinetic energy t (MeV) going along d.
  static void particle(int q, double t, double u = 0.6, double v = 0.0, double w = 0.8) {
    Emfstk& s = EMFSTK;
    s.npemf = 1;
    s.etemf[1] = t + kMe;
    s.pmemf[1] = std::sqrt(t * (t + 2.0 * kMe));
    s.uemf[1] = u, s.vemf[1] = v, s.wemf[1] = w;
    s.ichemf[1] = q;
    s.lloemf[1] = 5;
    s.wtemf[1] = 0.25;
    s.cmpemf[1] = 3.0;
    s.iremf[1] = 7;
  }
  // Histogram of the lower-energy fraction against the integrals of the
  // cross section f over the bins between xmin and xmax.
  static void check_sharing(int q, double t, double xmax, const std::function<double(double)>& f,
                            const std::function<double()>& sample) {
    constexpr int kBins = 12, kSamples = 40000;
    const double xmin = 0.1 / t;
    std::vector<double> counts(kBins, 0.0), expected(kBins, 0.0);
    // Bins equal in 1/x, where the cross sections vary slowly.
    auto edge = [&](int i) { return 1.0 / (1.0 / xmin - i * (1.0 / xmin - 1.0 / xmax) / kBins); };
    for (int i = 0; i < kBins; ++i) {
      const double a = edge(i), b = edge(i + 1);
      constexpr int kSteps = 400;
      for (int k = 0; k < kSteps; ++k) expected[i] += f(a + (k + 0.5) * (b - a) / kSteps) * (b - a) / kSteps;
    }
    for (int n = 0; n < kSamples; ++n) {
      particle(q, t);
      const double x = sample();
      int i = 0;
      while (i < kBins - 1 && x > edge(i + 1)) ++i;
      counts[i] += 1.0;
    }
    const emftest::ChiSquare c(counts, expected);
    EXPECT_LT(c.chi2, c.bound) << q;
  }
};

TEST_F(Knockon, MollerSharingFollowsTheMollerCrossSection) {
  const double t = 10.0, g = (t + kMe) / kMe;
  auto moller_xs = [g](double x) {
    return 1.0 / (x * x) + 1.0 / ((1.0 - x) * (1.0 - x)) + ((g - 1.0) / g) * ((g - 1.0) / g) -
           (2.0 * g - 1.0) / (g * g) / (x * (1.0 - x));
  };
  check_sharing(-1, t, 0.5, moller_xs, [&] {
    moller(1);
    const Emfstk& s = EMFSTK;
    EXPECT_EQ(s.npemf, 2);
    EXPECT_EQ(s.ichemf[2], -1);
    EXPECT_LE(s.etemf[2], s.etemf[1]);
    return (s.etemf[2] - kMe) / t;
  });
  // Energy, charge and momentum of the pair; the products on either side
  // of the primary direction in one plane.
  particle(-1, t);
  moller(1);
  const Emfstk& s = EMFSTK;
  EXPECT_NEAR(s.etemf[1] + s.etemf[2], t + 2.0 * kMe, 1e-12 * t);
  const double p0 = std::sqrt(t * (t + 2.0 * kMe));
  const double px = s.pmemf[1] * s.uemf[1] + s.pmemf[2] * s.uemf[2];
  const double pz = s.pmemf[1] * s.wemf[1] + s.pmemf[2] * s.wemf[2];
  EXPECT_NEAR(px, 0.6 * p0, 1e-9 * p0);
  EXPECT_NEAR(pz, 0.8 * p0, 1e-9 * p0);
  EXPECT_EQ(s.cmpemf[1], 3.0);
  EXPECT_EQ(s.cmpemf[2], 0.0);
  EXPECT_EQ(s.lloemf[1], 5);
  EXPECT_EQ(s.lloemf[2], 6);
  EXPECT_EQ(s.wtemf[2], 0.25);
  EXPECT_EQ(RESNUC.ichbln, 1);
}

TEST_F(Knockon, BhabhaSharingFollowsTheBhabhaCrossSection) {
  const double t = 10.0, g = (t + kMe) / kMe;
  // Bhabha: 1/(beta^2 x^2) - B1/x + B2 - B3 x + B4 x^2, x the electron's fraction.
  const double y = 1.0 / (g + 1.0), beta2 = 1.0 - 1.0 / (g * g), c = 1.0 - 2.0 * y;
  const double b1 = 2.0 - y * y, b2 = c * (3.0 + y * y), b4 = c * c * c, b3 = b4 + c * c;
  auto bhabha_xs = [=](double x) { return 1.0 / (beta2 * x * x) - b1 / x + b2 - b3 * x + b4 * x * x; };
  int positron_on_top = 0;
  check_sharing(1, t, 1.0, bhabha_xs, [&] {
    bhabha(1);
    const Emfstk& s = EMFSTK;
    EXPECT_EQ(s.ichemf[1] + s.ichemf[2], 0);
    EXPECT_LE(s.etemf[2], s.etemf[1]);
    const int e = s.ichemf[2] < 0 ? 2 : 1;
    positron_on_top += s.ichemf[2] > 0;
    EXPECT_EQ(s.cmpemf[e], 3.0);
    EXPECT_EQ(s.cmpemf[3 - e], 0.0);
    return (s.etemf[e] - kMe) / t;
  });
  EXPECT_GT(positron_on_top, 100);
}

TEST_F(Knockon, FullStackStops) {
  for (auto f : {+[] { moller(1); }, +[] { bhabha(1); }, +[] { annflg(1); }, +[] { annrst(); }}) {
    particle(1, 10.0);
    EMFSTK.npemf = 100;
    try {
      f();
      ADD_FAILURE() << "no stop";
    } catch (const RunStopped& s) {
      EXPECT_EQ(s.status(), 1);
    }
  }
  const std::string o = out();
  for (const char* w : {"Moller", "Bhabha", "Annflg", "Electr"})
    EXPECT_NE(o.find(std::string(" EMF stack too small! Stop in ") + w), std::string::npos) << w;
}

TEST_F(Knockon, AnnihilationInFlightConservesEnergyAndMomentum) {
  for (double t : {1e-6, 0.1, 5.0, 1e5}) {
    for (int k = 0; k < 200; ++k) {
      particle(1, t, 0.0, 0.6, 0.8);
      annflg(1);
      const Emfstk& s = EMFSTK;
      ASSERT_EQ(s.npemf, 2);
      const double e = t + 2.0 * kMe, p = std::sqrt(t * (t + 2.0 * kMe));
      ASSERT_NEAR(s.etemf[1] + s.etemf[2], e, 1e-12 * e);
      ASSERT_NEAR(s.pmemf[1] * s.uemf[1] + s.pmemf[2] * s.uemf[2], 0.0, 1e-12 * e);
      ASSERT_NEAR(s.pmemf[1] * s.vemf[1] + s.pmemf[2] * s.vemf[2], 0.6 * p, 1e-12 * e);
      ASSERT_NEAR(s.pmemf[1] * s.wemf[1] + s.pmemf[2] * s.wemf[2], 0.8 * p, 1e-12 * e);
      for (int i = 1; i <= 2; ++i) {
        ASSERT_EQ(s.ichemf[i], 0);
        ASSERT_EQ(s.etemf[i], s.pmemf[i]);
        ASSERT_NEAR(s.uemf[i] * s.uemf[i] + s.vemf[i] * s.vemf[i] + s.wemf[i] * s.wemf[i], 1.0, 1e-14);
        ASSERT_EQ(s.lloemf[i], 6);
        ASSERT_EQ(s.upol[i], -2.0);
      }
      if (t < 1e-5) {
        ASSERT_NEAR(s.etemf[1], kMe, 1e-3 * kMe);  // nearly at rest: back to back
      }
    }
  }
}

// The energy sharing of annihilation in flight against Heitler's cross
// section on an electron at rest: with eps the fraction of E + m (E the
// positron's total energy) that a photon takes, d(sigma)/d(eps) is
// proportional to S(eps) + S(1 - eps), S(eps) = -(g + 1)^2 + (g^2 + 4g + 1)/eps
// - 1/eps^2, between eps_min = (1 - sqrt((g - 1)/(g + 1)))/2 and 1 - eps_min.
// The first photon is the one emitted forward in the centre-of-mass frame,
// the harder one: eps >= 1/2.
TEST_F(Knockon, AnnihilationInFlightSharesTheEnergyAsHeitlersCrossSection) {
  for (double t : {0.1, 1.0, 10.0, 1000.0}) {
    const double g = (t + kMe) / kMe, emin = 0.5 * (1.0 - std::sqrt((g - 1.0) / (g + 1.0)));
    // The integral of S(eps) + S(1 - eps) from 1/2 to x.
    auto heitler = [g](double x) {
      auto f = [g](double e) {
        return -2.0 * (g + 1.0) * (g + 1.0) * e + (g * g + 4.0 * g + 1.0) * std::log(e / (1.0 - e)) + 1.0 / e -
               1.0 / (1.0 - e);
      };
      return f(x) - f(0.5);
    };
    constexpr int kBins = 20, kSamples = 40000;
    const double w = (0.5 - emin) / kBins;
    std::vector<double> counts(kBins, 0.0), expected(kBins);
    for (int b = 0; b < kBins; ++b) expected[b] = heitler(0.5 + (b + 1) * w) - heitler(0.5 + b * w);
    for (int n = 0; n < kSamples; ++n) {
      particle(1, t);
      annflg(1);
      const double eps = EMFSTK.etemf[1] / (t + 2.0 * kMe);
      ASSERT_GE(eps, 0.5 - 1e-12) << t;
      ASSERT_LE(eps, 1.0 - emin + 1e-12) << t;
      counts[std::min(kBins - 1, static_cast<int>((eps - 0.5) / w))] += 1.0;
    }
    const emftest::ChiSquare c(counts, expected);
    EXPECT_LT(c.chi2, c.bound) << "T = " << t;
  }
}

TEST_F(Knockon, AnnihilationAtRestGivesBackToBackPerpendicularlyPolarisedPhotons) {
  double wsum = 0.0;
  constexpr int kPairs = 4000;
  for (int k = 0; k < kPairs; ++k) {
    particle(1, 0.0, 0.0, 0.0, -1.0);
    annrst();
    const Emfstk& s = EMFSTK;
    ASSERT_EQ(s.npemf, 2);
    const Vec3 d1{s.uemf[1], s.vemf[1], s.wemf[1]}, d2{s.uemf[2], s.vemf[2], s.wemf[2]};
    const Vec3 p1{s.upol[1], s.vpol[1], s.wpol[1]}, p2{s.upol[2], s.vpol[2], s.wpol[2]};
    ASSERT_EQ(s.etemf[1], kMe);
    ASSERT_EQ(s.etemf[2], kMe);
    ASSERT_NEAR(dot(d1, d2), -1.0, 1e-14);
    ASSERT_NEAR(dot(p1, p2), 0.0, 1e-14);
    ASSERT_NEAR(dot(p1, d1), 0.0, 1e-14);
    ASSERT_NEAR(dot(p2, d2), 0.0, 1e-14);
    ASSERT_NEAR(dot(p1, p1), 1.0, 1e-14);
    ASSERT_NEAR(dot(p2, p2), 1.0, 1e-14);
    ASSERT_EQ(s.wtemf[2], 0.25);
    wsum += d1.z;
  }
  // Isotropic: the mean of cos(theta) is 0 within four standard deviations.
  EXPECT_LT(std::fabs(wsum / kPairs), 4.0 / std::sqrt(3.0 * kPairs));
}

TEST_F(Knockon, BiasedAnnihilationAtRestFavoursThePreferredDirection) {
  Dcdrbs& d = DCDRBS;
  d.ldcdrb[4] = true;
  d.aldcdr = 0.25;
  d.udcdrb = 0.0, d.vdcdrb = 0.0, d.wdcdrb = 1.0;
  double wsum = 0.0;
  for (int k = 0; k < 2000; ++k) {
    particle(1, 0.0);
    annrst();
    const Emfstk& s = EMFSTK;
    ASSERT_TRUE(d.ldcdbc);
    ASSERT_GE(s.wemf[1], 0.0);  // within 90 degrees of the preferred direction
    ASSERT_EQ(s.wtemf[1], s.wtemf[2]);
    wsum += s.wtemf[1] / 0.25;
  }
  // The weights compensate: their mean is 1 for an isotropic photon.
  EXPECT_NEAR(wsum / 2000.0, 1.0, 0.1);
  d = Dcdrbs{};
}

}  // namespace
