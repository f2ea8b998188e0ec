// Delta rays of charged hadrons, muons and ions: the split of the mean loss
// between the restricted tables and the explicit spectrum, the sampled
// spectrum against the cross section (chi-square), the Moller and Bhabha
// cross sections against their differential forms, the maximum search, the
// event's kinematics, and the heavy-fragment events on a nearly full stack.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "dedx/dedx_fixture.h"
#include "dedx/dedxtab.h"
#include "records/emfswt.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/resnuc.h"
#include "records/zqxstk.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "transport/delta_rays.h"
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_services.h"

namespace {

using namespace zqora;
using namespace zqora::test;

constexpr int kArgon = 20;
constexpr double kMu = 0.105658389;

struct DeltaRays : DedxFixture {
  zqtest::Capture cap;
  void SetUp() override {
    DedxFixture::SetUp();
    reset_random_generator();
    for (int m : {kIron, kArgon, kWater, kLead}) {
      DPDXCM.ldelta[m] = true;
      DPDXCM.t0dpdx[m] = 1e-3;
      DPDXCM.tedpdx[m] = 1e-3;
    }
  }
  static double momentum(int ij, double t) { return std::sqrt(t * (t + 2.0 * PAPROP.am[ij])); }
  static double tmax(int ij, double t) { return delta_tmax(PAPROP.am[ij], momentum(ij, t), t + PAPROP.am[ij]); }
  // A projectile of code ij at kinetic energy t along (0.6, 0, 0.8) through one delta-ray event.
  static bool event(int ij, double t, int m, double& tel) {
    double eke = t, pla = momentum(ij, t), u = 0.6, v = 0.0, w = 0.8, px = -2.0, py = 0.0, pz = 0.0;
    bool lrejec = false;
    deltar(ij, eke, pla, u, v, w, px, py, pz, 1.0, m, lrejec);
    tel = lrejec ? 0.0 : GENSTK.tki[2];
    return !lrejec;
  }
  // Chi-square of the sampled energies against the expected share of each
  // of 20 logarithmic bins between t1 and t2.
  static double chi_square(const std::vector<double>& t, double t1, double t2,
                           const std::function<double(double, double)>& share) {
    const int nb = 20;
    std::vector<double> obs(nb, 0.0);
    const double l = std::log(t2 / t1);
    for (double x : t) obs[std::min(nb - 1, static_cast<int>(std::log(x / t1) / l * nb))] += 1.0;
    double total = 0.0, chi = 0.0;
    std::vector<double> expect(nb);
    for (int i = 0; i < nb; ++i) total += expect[i] = share(t1 * std::exp(l * i / nb), t1 * std::exp(l * (i + 1) / nb));
    for (int i = 0; i < nb; ++i) {
      const double e = expect[i] / total * t.size();
      chi += (obs[i] - e) * (obs[i] - e) / e;
    }
    return chi;
  }
};

// Restricted loss plus the energy carried by the explicit delta rays above
// 1 MeV is the unrestricted loss: muons of 1 and 100 GeV and protons of
// 1 GeV in iron and argon gas.
TEST_F(DeltaRays, MeanLossIsConservedBySplit) {
  struct Case { int ij; double t; };
  for (int m : {kIron, kArgon})
    for (const Case c : {Case{10, 1.0 - kMu}, Case{10, 100.0 - kMu}, Case{1, 1.0}}) {
      const double p = momentum(c.ij, c.t), rho = ZQXMAT.rho[m];
      const double t1 = DPDXCM.t0dpdx[m], t2 = tmax(c.ij, c.t);
      ASSERT_GT(t2, t1);
      double explicit_loss = 0.0;
      const int n = 4000;
      for (int i = 0; i < n; ++i) {
        const double a = t1 * std::pow(t2 / t1, double(i) / n), b = t1 * std::pow(t2 / t1, double(i + 1) / n);
        explicit_loss += std::sqrt(a * b) * dlts01(c.ij, c.t, p, m, a, b);
      }
      const double restricted = -dpdxre(c.ij, c.t, t1, m, true);
      const double unrestricted = -dpdxio(c.ij, c.t, m, true);
      EXPECT_NEAR(restricted + explicit_loss / rho, unrestricted, 0.01 * unrestricted) << m << " " << c.ij << " " << c.t;
      // The total cross section is the sum of its pieces.
      EXPECT_NEAR(deltas(c.ij, c.t, p, m), dlts01(c.ij, c.t, p, m, t1, 1e30), 1e-12 * deltas(c.ij, c.t, p, m));
    }
}

// The knock-on energies of 100 GeV muons in iron follow
// 1/T^2 (1 - beta^2 T/Tmax + T^2/(2E^2)) over the whole range.
TEST_F(DeltaRays, SampledSpectrumOfMuonsFollowsTheCrossSection) {
  const double t0 = 100.0 - kMu, p = momentum(10, t0);
  std::vector<double> t;
  t.reserve(100000);
  double tel = 0.0;
  for (int i = 0; i < 100000; ++i)
    if (event(10, t0, kIron, tel)) t.push_back(tel);
  ASSERT_EQ(t.size(), 100000u);
  const double chi = chi_square(t, 1e-3, tmax(10, t0), [&](double a, double b) { return dlts01(10, t0, p, kIron, a, b); });
  EXPECT_LT(chi, 43.8);  // 19 degrees of freedom, 0.1 % level
}

// Each event conserves energy and momentum, and an electron polarisation
// marker is set.
TEST_F(DeltaRays, EventKinematicsConserveEnergyAndMomentum) {
  for (int i = 0; i < 200; ++i) {
    const int ij = i % 2 == 0 ? 10 : 1;
    const double t0 = 2.0, p0 = momentum(ij, t0);
    double eke = t0, pla = p0, u = 0.6, v = 0.0, w = 0.8, px = 0.0, py = 1.0, pz = 0.0;
    bool lrejec = true;
    deltar(ij, eke, pla, u, v, w, px, py, pz, 0.5, kIron, lrejec);
    if (lrejec) {
      // Only the proton's form factor thins.
      ASSERT_EQ(ij, 1);
      EXPECT_EQ(GENSTK.np, 1);
      EXPECT_EQ(GENSTK.tki[1], t0);
      EXPECT_EQ(RESNUC.ichbln, 0);
      continue;
    }
    const Genstk& g = GENSTK;
    ASSERT_EQ(g.np, 2);
    EXPECT_EQ(g.kpart[2], 3);
    EXPECT_NEAR(g.tki[1] + g.tki[2], t0, 1e-12);
    EXPECT_EQ(eke, g.tki[1]);
    EXPECT_EQ(u, g.cxr[1]);
    for (int k = 0; k < 3; ++k) {
      const double d0[3] = {0.6, 0.0, 0.8};
      const double* cx[3] = {&g.cxr[1], &g.cyr[1], &g.czr[1]};
      const double* ce[3] = {&g.cxr[2], &g.cyr[2], &g.czr[2]};
      EXPECT_NEAR(g.plr[1] * *cx[k] + g.plr[2] * *ce[k], p0 * d0[k], 1e-9 * p0);
    }
    EXPECT_EQ(g.cxrpol[2], -2.0);
    EXPECT_EQ(g.wei[2], 0.5);
    EXPECT_EQ(RESNUC.ichbln, 1);
    // The polarisation survives or is lost as a whole.
    EXPECT_TRUE((px == 0.0 && py == 1.0 && g.cyrpol[1] == 1.0) || (px == -2.0 && g.cxrpol[1] == -2.0));
  }
}

// Below the threshold nothing is produced; an electron whose half energy
// lies below its threshold has no Moller cross section.
TEST_F(DeltaRays, NoDeltaRayBelowThreshold) {
  const double t0 = 0.01;  // a proton of 10 MeV: Tmax about 22 keV
  EXPECT_EQ(deltas(1, t0, momentum(1, t0), kIron), 1e-30);
  double eke = t0, pla = momentum(1, t0), u = 0, v = 0, w = 1, px = -2, py = 0, pz = 0;
  bool lrejec = false;
  deltar(1, eke, pla, u, v, w, px, py, pz, 1.0, kIron, lrejec);
  EXPECT_TRUE(lrejec);
  EXPECT_EQ(GENSTK.np, 1);
  EXPECT_EQ(GENSTK.tki[1], t0);
  EXPECT_EQ(deltas(3, 0.0019, momentum(3, 0.0019), kIron), 0.0);
  EXPECT_EQ(deltas(4, 0.0009, momentum(4, 0.0009), kIron), 0.0);
}

// The Moller and Bhabha cross sections are the integrals of their
// differential forms, with the upper limits T0/2 and T0 and a chosen cut.
TEST_F(DeltaRays, MollerAndBhabhaMatchTheirDifferentialForms) {
  for (double t0 : {0.005, 0.1, 10.0}) {
    const double p3 = momentum(3, t0), e = t0 + PAPROP.am[3];
    const double b2 = (p3 / e) * (p3 / e), g = e / 0.00051099906;
    const double k = DPDXCM.d0dpdx[kIron] * ZQXMAT.rho[kIron] / b2;
    auto moller = [&](double t) {
      const double x = t / t0, r = (g - 1.0) / g;
      return k / t0 * (1.0 / (x * x) + 1.0 / ((1 - x) * (1 - x)) + r * r - (2 * g - 1) / (g * g) / (x * (1 - x))) / t0;
    };
    const double y = 1.0 / (g + 1.0), c = 1.0 - 2.0 * y;
    auto bhabha = [&](double t) {
      const double x = t / t0;
      return k / t0 * (1.0 / (x * x) - b2 * ((2.0 - y * y) / x - c * (3.0 + y * y) + (c * c + c * c * c) * x - c * c * c * x * x)) / t0;
    };
    for (double tf : {1e30, 0.3 * t0}) {
      const double m = dgausf(moller, 1e-3, std::min(t0 / 2.0, tf), 1e-8);
      EXPECT_NEAR(dlts01(3, t0, p3, kIron, 1e-3, tf), m, 1e-6 * m) << t0 << " " << tf;
      const double b = dgausf(bhabha, 1e-3, std::min(t0, tf), 1e-8);
      EXPECT_NEAR(dlts01(4, t0, p3, kIron, 1e-3, tf), b, 1e-6 * b) << t0 << " " << tf;
    }
  }
}

// The largest cross section: 1.05 times the value at the plain spectrum's
// peak for muons, and for heavy ions the scanned maximum with a 1.05^2
// margin, both against a fine scan; materials without delta rays and
// electrons are refused.
TEST_F(DeltaRays, LargestCrossSectionAndProductionThreshold) {
  double td = 0.0, eks = 0.0, sg = 0.0, eth = 0.0;
  mxsgdl(10, td, kIron, eks, sg, eth);
  EXPECT_EQ(td, 1e-3);  // the material's threshold, written back
  EXPECT_NEAR(tmax(10, eth), 1e-3, 1e-9);
  auto fine_max = [](int ij, int m) {
    double best = 0.0;
    for (double le = -4.0; le < 3.0; le += 0.0005) {
      const double e = std::pow(10.0, le);
      best = std::max(best, deltas(ij, e, momentum(ij, e), m));
    }
    return best;
  };
  EXPECT_DOUBLE_EQ(sg, 1.05 * deltas(10, eks, momentum(10, eks), kIron));
  EXPECT_GT(sg, 0.98 * fine_max(10, kIron));
  // A carbon and an iron ion in the generic heavy-ion slot.
  for (int z : {6, 26}) {
    PAPROP.am[-2] = z == 6 ? 11.17486 : 52.08981;
    PAPROP.ichrge[-2] = z;
    PAPROP.jspinp[-2] = 0;
    td = 0.0;
    mxsgdl(-2, td, kWater, eks, sg, eth);
    EXPECT_NEAR(sg / (1.05 * 1.05), fine_max(-2, kWater), 0.02 * sg) << z;
  }
  DPDXCM.ldelta[kLead] = false;
  td = 0.0;
  mxsgdl(10, td, kLead, eks, sg, eth);
  EXPECT_EQ(sg, 0.0);
  EXPECT_EQ(eks, 1e30);
  EXPECT_EQ(eth, 1e30);
  td = 0.0;
  EXPECT_THROW(mxsgdl(3, td, kIron, eks, sg, eth), RunAborted);
}

// Carbon and iron ions at 100 MeV/u and 1 GeV/u: the sampled energies of the
// Mott-corrected sampler follow the corrected spectrum (above 100 keV: the
// largest transfer at 100 MeV/u is 230 keV).
TEST_F(DeltaRays, MottCorrectedSamplerOfHeavyIons) {
  DPDXCM.t0dpdx[kWater] = 1e-4;
  for (int z : {6, 26})
    for (double tu : {0.1, 1.0}) {
      const int a = z == 6 ? 12 : 56;
      PAPROP.am[-2] = z == 6 ? 11.17486 : 52.08981;
      PAPROP.ichrge[-2] = z;
      PAPROP.ibarch[-2] = a;
      PAPROP.jspinp[-2] = 0;
      const double t0 = tu * a, p = momentum(-2, t0), e = t0 + PAPROP.am[-2];
      const double tm = tmax(-2, t0), beta = p / e;
      std::vector<double> t;
      double tel = 0.0;
      for (int i = 0; i < 20000; ++i)
        if (event(-2, t0, kWater, tel)) t.push_back(tel);
      ASSERT_GT(t.size(), 10000u);
      auto share = [&](double lo, double hi) {
        return dgausf([&](double x) { return emottc(beta, std::sqrt(x / tm), z, true, true) / (x * x); }, lo, hi, 1e-7);
      };
      EXPECT_LT(chi_square(t, 1e-4, tm, share), 43.8) << z << " " << tu;
    }
}

// A heavy fragment next to a full stack: with the shower on its electron
// goes through the shower at once, without it the fragment has lost the
// energy and the electron is not made; below the limit it is stacked.
TEST_F(DeltaRays, HeavyFragmentElectronAndTheMainStack) {
  const int kind = 6;  // alpha
  const double t0 = 4.0, p0 = std::sqrt(t0 * (t0 + 2.0 * FHEAVY.amnhea[kind]));
  EXPECT_GT(delths(kind, t0, p0, kIron), 1e-30);
  EXPECT_EQ(delths(kind, 0.001, std::sqrt(0.001 * (0.001 + 2.0 * FHEAVY.amnhea[kind])), kIron), 1e-30);
  static const Zqxstk fresh{};
  ZQXSTK = fresh;
  auto run = [&](int top, bool& lovflw, bool& lrejec) {
    ZQXSTK.npzqxa = top;
    double eke = t0, pla = p0, u = 0.0, v = 0.0, w = 1.0;
    for (int i = 0; i < 1000; ++i) {
      delthr(kind, eke, pla, 1.0, 2.0, 3.0, u, v, w, 0.25, 0.5, 1e-9, kIron, 2, 0, 4, lovflw, lrejec);
      if (!lrejec) break;
    }
    return eke;
  };
  bool lovflw = true, lrejec = true;
  EMFSWT.lemfon = false;
  const double left = run(100, lovflw, lrejec);
  ASSERT_FALSE(lrejec);
  EXPECT_FALSE(lovflw);
  EXPECT_EQ(ZQXSTK.npzqxa, 101);
  EXPECT_EQ(ZQXSTK.ilozqx[101], 3);
  EXPECT_NEAR(ZQXSTK.tkezqx[101] + left, t0, 1e-12);
  EXPECT_EQ(ZQXSTK.lozqx[101], 5);
  EXPECT_EQ(ZQXSTK.wtzqx[101], 0.25);
  run(69750, lovflw, lrejec);
  EXPECT_TRUE(lovflw);
  EXPECT_EQ(ZQXSTK.npzqxa, 69750);
  EXPECT_NE(cap.out().find(" **** Delthr: stack overflow ****"), std::string::npos);
}

}  // namespace

namespace {

using namespace zqora;
using namespace zqora::test;

// Ion charge-state fluctuations in the loss sampler: carbon ions in water
// keep their mean loss, and at 1 MeV/u, where the charge states spread, the
// loss spreads more than at the fixed charge of a fully stripped ion (the
// relative spread of a fixed charge falls as 1/z; at 10 MeV/u the ion is
// almost stripped and its charge spread adds a few per mille only).
TEST_F(DedxFixture, ChargeStateFluctuationsOfIons) {
  reset_random_generator();
  PAPROP.am[-2] = 11.17486;
  PAPROP.ichrge[-2] = 6;
  PAPROP.ibarch[-2] = 12;
  PAPROP.jspinp[-2] = 0;
  auto moments = [&](double t, double step, double z, double& mean, double& rel) {
    const double p = std::sqrt(t * (t + 2.0 * PAPROP.am[-2]));
    const double zf = zffctv(6, p / PAPROP.am[-2], ZQXMAT.ztar[kWater]);
    const double loss = -dpdxio(-2, t, kWater, true) * ZQXMAT.rho[kWater] * step * (z * z) / (zf * zf);
    double s = 0.0, s2 = 0.0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
      double e = loss;
      bool stop = false;
      dedxfl(-2, z, t, e, step, kWater, 4, 4, 0, stop);
      s += e;
      s2 += e * e;
    }
    mean = s / n / loss;
    rel = std::sqrt(s2 / n - (s / n) * (s / n)) / (s / n);
  };
  for (double t : {0.12, 0.012}) {
    const double p = std::sqrt(t * (t + 2.0 * PAPROP.am[-2]));
    const double zeff = zffctv(6, p / PAPROP.am[-2], ZQXMAT.ztar[kWater]);
    ASSERT_GT(std::fabs(zeff - 6.0), 0.012) << zeff;
    const double step = t > 0.1 ? 2e-4 : 2e-5;
    double m1, r1, m0, r0;
    moments(t, step, zeff, m1, r1);
    // Within 0.002 z of the nuclear charge the charge does not fluctuate.
    moments(t, step, 6.0 - 0.01, m0, r0);
    EXPECT_NEAR(m1, 1.0, 0.01) << t;
    EXPECT_NEAR(m0, 1.0, 0.01) << t;
    if (t < 0.1) {
      EXPECT_GT(r1 * zeff, 1.05 * r0 * 5.99) << r1 << " " << r0 << " " << zeff;
    }
  }
}

}  // namespace
