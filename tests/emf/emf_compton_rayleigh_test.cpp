// Compton scattering on free electrons and Rayleigh scattering: the sampled
// energy against Klein-Nishina and its mean transfer, the acceptance by the
// incoherent scattering function against the library's incoherent/KN
// ratio, energy and momentum balance, the products on the stack, the
// Rayleigh angular distribution against (1 + cos^2)/2 F^2, polarisation
// vectors, the shared rotation and the full-stack stop.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "emf/emfprod.h"
#include "photon_media.h"
#include "records/resnuc.h"

namespace {

using namespace zqora;
using emftest::ChiSquare;
using emftest::kMe;

struct Compton : emftest::PhotonMedia {};

// The photon and electron after a Compton event (entries 1 and 2).
struct Products {
  int g, e;
  Products() {
    g = EMFSTK.ichemf[2] == 0 ? 2 : 1;
    e = 3 - g;
  }
};

// Klein-Nishina in eps = E'/E: 1/eps + eps - sin^2 theta.
double klein_nishina(double k, double eps) {
  const double c = 1.0 - (1.0 / eps - 1.0) / k;
  return 1.0 / eps + eps - (1.0 - c * c);
}

TEST_F(Compton, EnergyFollowsKleinNishina) {
  for (double e : {0.1, 1.0, 10.0}) {
    const double k = e / kMe, lo = 1.0 / (1.0 + 2.0 * k);
    const int nb = 40, n = 200000;
    std::vector<double> counts(nb, 0.0), expected(nb);
    double sum = 0.0, sum2 = 0.0;
    for (int i = 0; i < n; ++i) {
      photon(e);
      bool rej = true;
      comptn(false, rej, 1);
      ASSERT_FALSE(rej);
      const Products p;
      const double eps = EMFSTK.etemf[p.g] / e;
      counts[std::min(nb - 1, static_cast<int>((eps - lo) / (1.0 - lo) * nb))] += 1.0;
      sum += 1.0 - eps;
      sum2 += (1.0 - eps) * (1.0 - eps);
    }
    const double w = (1.0 - lo) / nb;
    for (int b = 0; b < nb; ++b)
      expected[b] = emftest::simpson([&](double x) { return klein_nishina(k, x); }, lo + b * w, lo + (b + 1) * w, 20);
    const ChiSquare c(counts, expected);
    EXPECT_LT(c.chi2, c.bound) << e;
    // Mean energy transfer against the Klein-Nishina mean.
    const double norm = emftest::simpson([&](double x) { return klein_nishina(k, x); }, lo, 1.0, 2000);
    const double mean = emftest::simpson([&](double x) { return (1.0 - x) * klein_nishina(k, x); }, lo, 1.0, 2000) / norm;
    const double m = sum / n, err = std::sqrt((sum2 / n - m * m) / n);
    EXPECT_NEAR(m, mean, 4.0 * err) << e;
    if (e == 1.0) {
      EXPECT_NEAR(m, 0.440, 4.0 * err);
    }
  }
}

// The fraction accepted with S(q, Z) is the incoherent cross section of the
// X-ray library over Z times Klein-Nishina (within the 3 % of the fit).
TEST_F(Compton, ScatteringFunctionGivesTheIncoherentFraction) {
  struct Case {
    int z;
    double e, ratio;
  };
  for (const Case& c : {Case{8, 0.02, 0.8277}, Case{26, 0.05, 0.861}, Case{82, 0.02, 0.4683}, Case{82, 0.05, 0.7083},
                        Case{82, 0.1, 0.8425}, Case{82, 0.3, 0.954}}) {
    const int n = 40000;
    int kept = 0;
    for (int i = 0; i < n; ++i) {
      photon(c.e);
      bool rej = false;
      comptn(true, rej, -c.z);
      if (!rej) ++kept;
    }
    EXPECT_NEAR(static_cast<double>(kept) / n, c.ratio, 0.03 * c.ratio) << c.z << " " << c.e;
  }
}

TEST_F(Compton, RejectedEventLeavesTheStackAlone) {
  bool rej = false;
  for (int tries = 0; !rej && tries < 100; ++tries) {
    photon(0.01, 0.6, 0.0, 0.8);
    RESNUC.ichbln = 5;
    comptn(true, rej, 1);  // lead at 10 keV: mostly rejected
  }
  ASSERT_TRUE(rej);
  EXPECT_EQ(EMFSTK.npemf, 1);
  EXPECT_EQ(EMFSTK.etemf[1], 0.01);
  EXPECT_EQ(EMFSTK.uemf[1], 0.6);
  EXPECT_EQ(EMFSTK.upol[1], -2.0);
  EXPECT_EQ(EMFSTK.lloemf[1], 3);
  EXPECT_EQ(RESNUC.ichbln, 0);
}

// Energy and momentum balance, the lower energy on top, the inherited
// fields, for unpolarised and polarised photons in several directions; the
// polarisation stays a unit vector perpendicular to the direction.
TEST_F(Compton, ProductsConserveEnergyAndMomentum) {
  const double s = std::sqrt(0.5);
  struct Dir {
    double u, v, w, pu, pv, pw;
  };
  for (const Dir& d : {Dir{0, 0, 1, -2, 0, 0}, Dir{0, 0, -1, -2, 0, 0}, Dir{s, 0, -s, -2, 0, 0},
                       Dir{0, 0, 1, 1, 0, 0}, Dir{0.6, 0, -0.8, 0.8, 0, 0.6}, Dir{s, s, 0, 0, 0, 1}}) {
    for (double e : {0.05, 1.0, 30.0}) {
      for (int i = 0; i < 2000; ++i) {
        photon(e, d.u, d.v, d.w, d.pu, d.pv, d.pw);
        bool rej = true;
        comptn(false, rej, 2);
        const Emfstk& st = EMFSTK;
        ASSERT_EQ(st.npemf, 2);
        const Products p;
        ASSERT_EQ(st.ichemf[p.e], -1);
        EXPECT_NEAR(st.etemf[p.g] + st.etemf[p.e], e + kMe, 1e-12 * (e + kMe));
        for (int c = 0; c < 3; ++c) {
          auto comp = [&](int j) { return c == 0 ? st.uemf[j] : c == 1 ? st.vemf[j] : st.wemf[j]; };
          const double p0 = e * (c == 0 ? d.u : c == 1 ? d.v : d.w);
          EXPECT_NEAR(st.pmemf[p.g] * comp(p.g) + st.pmemf[p.e] * comp(p.e), p0, 1e-9 * e) << d.w << " " << e;
        }
        // The lower (kinetic) energy on top.
        const double tg = st.etemf[p.g], te = st.etemf[p.e] - kMe;
        EXPECT_EQ(p.e == 2, te <= tg);
        EXPECT_EQ(st.cmpemf[p.e], 0.0);
        EXPECT_EQ(st.cmpemf[p.g], 7.0);
        EXPECT_EQ(st.lloemf[2], 4);
        EXPECT_EQ(st.wtemf[2], 0.5);
        EXPECT_EQ(st.iremf[2], 4);
        EXPECT_EQ(st.upol[p.e], -2.0);
        EXPECT_EQ(RESNUC.ichbln, 1);
        if (d.pu > -1.5) {
          const Vec3 k{st.uemf[p.g], st.vemf[p.g], st.wemf[p.g]}, q{st.upol[p.g], st.vpol[p.g], st.wpol[p.g]};
          EXPECT_NEAR(dot(k, k), 1.0, 2e-15);
          EXPECT_NEAR(dot(q, q), 1.0, 2e-15);
          EXPECT_NEAR(dot(k, q), 0.0, 2e-15);
        } else {
          EXPECT_EQ(st.upol[p.g], -2.0);
        }
      }
    }
  }
}

TEST_F(Compton, FullStackStops) {
  photon(1.0);
  EMFSTK.npemf = 100;
  EMFSTK.etemf[100] = EMFSTK.pmemf[100] = 1.0;
  EMFSTK.wemf[100] = 1.0;
  EMFSTK.upol[100] = -2.0;
  bool rej = true;
  try {
    comptn(false, rej, 1);
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.status(), 1);
    EXPECT_EQ(s.text(), "");
  }
  EXPECT_NE(out().find("EMF stack too small! Stop in Compton \n"), std::string::npos) << out();
}

TEST(SharedSteps, RotationAboutTheReferenceDirection) {
  const double th = 0.7, ph = 2.1, st = std::sin(th), ct = std::cos(th), cp = std::cos(ph), sp = std::sin(ph);
  for (double w : {1.0, -1.0}) {
    const Vec3 d = emf_rotate(st, ct, cp, sp, 0.0, 0.0, w);
    EXPECT_DOUBLE_EQ(d.x, st * cp);
    EXPECT_DOUBLE_EQ(d.y, st * sp);
    EXPECT_DOUBLE_EQ(d.z, w * ct);
  }
  const Vec3 r{0.48, -0.6, 0.64};
  const Vec3 d = emf_rotate(st, ct, cp, sp, r.x, r.y, r.z);
  EXPECT_NEAR(dot(d, d), 1.0, 1e-15);
  EXPECT_NEAR(dot(d, r), ct, 1e-15);
  // A direction with w < 0 keeps the same angle to it.
  const Vec3 d2 = emf_rotate(st, ct, cp, sp, 0.48, -0.6, -0.64);
  EXPECT_NEAR(dot(d2, Vec3{0.48, -0.6, -0.64}), ct, 1e-15);
}

struct Rayleigh : emftest::PhotonMedia {};

// The sampled cos(theta) against (1 + cos^2)/2 sum_j n_j F_j^2(q), in bins
// of x = (1 - cos)/2 equally spaced in ln x.
TEST_F(Rayleigh, AngleFollowsTheFormFactor) {
  struct Case {
    int medium;
    double e;
  };
  for (const Case& c : {Case{1, 0.1}, Case{1, 0.02}, Case{2, 0.05}, Case{2, 0.005}}) {
    const Emfcmp& m = EMFCMP;
    auto density = [&](double x) {  // per unit x
      const double q = 2.0 * c.e * std::sqrt(x);
      double f2 = 0.0;
      for (int s = m.ic0emf[c.medium] + 1; s <= m.ic0emf[c.medium] + m.iclemf[c.medium]; ++s) {
        const double f = atelff(q, static_cast<int>(m.zetemf[s]));
        f2 += m.aocmbe[s] * f * f;
      }
      return (1.0 - 2.0 * x * (1.0 - x)) * f2;
    };
    const int nb = 30, n = 100000;
    const double l0 = std::log(1e-7);
    std::vector<double> counts(nb + 1, 0.0), expected(nb + 1);
    for (int i = 0; i < n; ++i) {
      photon(c.e, 0.0, 0.6, 0.8);
      raylgh(c.medium);
      const double x = 0.5 * (1.0 - (0.6 * EMFSTK.vemf[1] + 0.8 * EMFSTK.wemf[1]));
      const int b = x <= 1e-7 ? 0 : 1 + std::min(nb - 1, static_cast<int>((std::log(x) - l0) / (-l0) * nb));
      counts[b] += 1.0;
    }
    expected[0] = emftest::simpson(density, 0.0, 1e-7, 20);
    for (int b = 1; b <= nb; ++b) {
      const double a = std::exp(l0 * (1.0 - (b - 1.0) / nb)), z = std::exp(l0 * (1.0 - static_cast<double>(b) / nb));
      expected[b] = emftest::simpson([&](double t) { return density(std::exp(t)) * std::exp(t); }, std::log(a),
                                     std::log(z), 40);
    }
    const ChiSquare chi(counts, expected);
    EXPECT_LT(chi.chi2, chi.bound) << c.medium << " " << c.e;
  }
}

TEST_F(Rayleigh, KeepsEnergyAndRecordsTheRecoil) {
  for (double w : {1.0, -1.0}) {
    photon(0.03, 0.0, 0.0, w);
    RESNUC.ichbln = 3;
    raylgh(1);
    const Emfstk& st = EMFSTK;
    EXPECT_EQ(st.npemf, 1);
    EXPECT_EQ(st.etemf[1], 0.03);
    EXPECT_EQ(st.pmemf[1], 0.03);
    EXPECT_EQ(st.lloemf[1], 4);
    EXPECT_EQ(RESNUC.ichbln, 0);
    EXPECT_EQ(st.upol[1], -2.0);
    EXPECT_NEAR(RESNUC.pzres, 0.03 * (w - st.wemf[1]), 1e-17);
    EXPECT_NEAR(RESNUC.pxres, -0.03 * st.uemf[1], 1e-17);
    const Vec3 d{st.uemf[1], st.vemf[1], st.wemf[1]};
    EXPECT_NEAR(dot(d, d), 1.0, 1e-15);
  }
}

// Polarised photons: unit polarisation perpendicular to the new direction;
// at large angles the azimuth avoids the polarisation plane.
TEST_F(Rayleigh, PolarisationStaysUnitAndPerpendicular) {
  const double s = std::sqrt(0.5);
  double near_plane = 0.0, wide = 0.0;
  for (int i = 0; i < 20000; ++i) {
    photon(0.02, s, 0.0, s, -s, 0.0, s);  // water at 20 keV: many wide angles
    raylgh(2);
    const Emfstk& st = EMFSTK;
    const Vec3 k{st.uemf[1], st.vemf[1], st.wemf[1]}, e{st.upol[1], st.vpol[1], st.wpol[1]};
    ASSERT_NEAR(dot(k, k), 1.0, 2e-15);
    ASSERT_NEAR(dot(e, e), 1.0, 2e-15);
    ASSERT_NEAR(dot(k, e), 0.0, 2e-15);
    const double c = k.x * s + k.z * s;  // cos theta
    if (std::abs(c) < 0.2) {
      wide += 1.0;
      // The component along the old polarisation (-s, 0, s) is sin theta cos phi.
      const double cphi = (-s * k.x + s * k.z) / std::sqrt(1.0 - c * c);
      if (std::abs(cphi) > 0.95) near_plane += 1.0;
    }
  }
  ASSERT_GT(wide, 50.0);
  EXPECT_LT(near_plane / wide, 0.05);  // 0.2 for a uniform azimuth
}

}  // namespace
