// Point-wise collisions in process: elastic recoils (kinds, the residual
// below half the threshold, the charge balance), channels without products
// or cross sections, argon-40 inelastic levels and the argon-41 capture
// cascade from the committed file, the impossible two-body case, hydrogen-1
// capture in both branches and thermal up-scattering against a direct
// sampling of the free-gas model, and the group-based photon generation.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "lowneut/lowneut.h"
#include "pointwise/pointwise.h"
#include "pointwise/pw_fixture.h"
#include "records/blnkcm.h"
#include "records/cmblnc.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/lowneu.h"
#include "records/lwnpwx.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "records/thrscm.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace {

using namespace zqora;

constexpr double kMn = 0.93956563, kMp = 0.93827231, kMd = 1.87561339;

class PwCollision : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  std::vector<int> igsec = std::vector<int>(MXP + 1);

  void SetUp() override {
    pwtest::fresh_records();
    ADDRCM.kblnkl = 100000;  // the sets above the words the tests write
    pwtest::reset_record(THRSCM);
    pwtest::reset_record(FHEAVY);
    GENSTK.np = 0;
    RESNUC = Resnuc{};
    CMBLNC = Cmblnc{};
    Paprop& p = PAPROP;
    const struct { int code; double m; int z, b; } parts[] = {
        {8, kMn, 0, 1}, {1, kMp, 1, 1}, {-3, kMd, 1, 2}, {-4, 2.80892159, 1, 3}, {-5, 2.80839266, 2, 3},
        {-6, 3.72737824, 2, 4}, {7, 0.0, 0, 0}};
    for (const auto& x : parts) p.am[x.code] = x.m, p.ichrge[x.code] = x.z, p.ibarch[x.code] = x.b;
    zq64in(1234, 5678, 0, 0);
  }
  // A set with the given reactions of target code za, on medium 1 and material 1.
  void load(int za, const std::vector<std::pair<int, std::vector<float>>>& reactions) {
    pwtest::Block b;
    b.za = za;
    b.reactions = reactions;
    pwtest::write_file(pwxs_file_name(za, 293), {b});
    use_file(za);
  }
  void use_file(int za) {
    int k = 0;
    pwxsrd(za, 293, 1, k);
    ASSERT_EQ(k, 1000);
    LOWNEU.icnmed[1] = k;
    LOWNEU.tmnmln[1] = 293.0;
  }
  LowCollision neutron(double e) {
    LowCollision c;
    c.ig = 100;
    c.ekneu = e;
    c.planeu = std::sqrt(e * (e + 2.0 * kMn));
    c.u = c.v = 0.0;
    c.w = 1.0;
    c.wate = 1.0;
    c.imed = c.imat = 1;
    c.igsec = igsec.data();
    c.lcnene = true;
    c.lcnint = true;
    return c;
  }
};

std::vector<float> flat(float sigma) { return {1e-14f, sigma, 0.02f, sigma}; }

TEST_F(PwCollision, ElasticRecoilKindsAndTheResidualBelowHalfItsThreshold) {
  struct Case {
    int za, kind, z;
    double pthr;  // alpha momentum threshold
    bool on_fheavy;
  } cases[] = {{60120, 7, 6, 1e-9, true}, {60120, 7, 6, 10.0, false}, {20040, 6, 2, 0.0, true}};
  for (const Case& k : cases) {
    SetUp();
    load(k.za, {{2, flat(4.0f)}});
    THRSCM.pthrij[-6] = k.pthr;
    THRSCM.ethrij[-6] = k.pthr > 1.0 ? 1.0 : 0.0;
    LowCollision c = neutron(1e-3);
    evepwn(c);  // aborts on a charge imbalance
    ASSERT_TRUE(c.lcnint);
    EXPECT_EQ(c.ig, -1);
    EXPECT_TRUE(c.lcnene);
    EXPECT_EQ(c.wninou, 0.0);
    EXPECT_LT(c.ekneu, 1e-3);
    if (k.on_fheavy) {
      ASSERT_EQ(FHEAVY.npheav, 1) << k.za;
      EXPECT_EQ(FHEAVY.kheavy[1], k.kind);
      EXPECT_EQ(FHEAVY.icheav[k.kind], k.z);
      EXPECT_EQ(RESNUC.icres, 0);
      EXPECT_NEAR(c.ekneu + FHEAVY.tkheav[1] + GENSTK.tv, 1e-3, 1e-12);
    } else {
      EXPECT_EQ(FHEAVY.npheav, 0);
      EXPECT_EQ(FHEAVY.icheav[7], 6);
      EXPECT_EQ(RESNUC.ibres, 12);
      EXPECT_EQ(RESNUC.icres, 6);
      EXPECT_NEAR(GENSTK.tv, 1e-3 - c.ekneu, 1e-15);
      EXPECT_EQ(GENSTK.tvrecl, RESNUC.ekres);
    }
  }
}

TEST_F(PwCollision, EnergiesOutsideTheSetGoToTheGroupCollision) {
  load(60120, {{2, flat(4.0f)}});
  LowCollision c = neutron(0.021);
  evepwn(c);
  EXPECT_FALSE(c.lcnint);
  EXPECT_EQ(c.ekneu, 0.021);
  LowCollision d = neutron(0.02);  // the upper end is inside
  evepwn(d);
  EXPECT_TRUE(d.lcnint);
}

TEST_F(PwCollision, ChannelsWithoutProductsOrCrossSections) {
  load(60120, {{48, flat(1.0f)}});
  LowCollision c = neutron(0.015);
  c.lcnene = false;
  LOWNEU.idxsec = 0;
  BLNKCM.gmstor(100) = 0.016;
  BLNKCM.gmstor(101) = 0.014;
  evepwn(c);
  EXPECT_TRUE(c.lcnint);
  EXPECT_EQ(c.wninou, 0.0);
  EXPECT_EQ(c.wate, 1.0);
  EXPECT_EQ(c.ig, 100);
  EXPECT_TRUE(c.lcnene);
  EXPECT_GE(c.ekneu, 0.014);
  EXPECT_LE(c.ekneu, 0.016);
  EXPECT_EQ(c.w, 1.0);
  EXPECT_EQ(GENSTK.np + FHEAVY.npheav, 0);

  SetUp();
  load(60120, {{2, flat(0.0f)}});
  LowCollision z = neutron(1e-3);
  zqtest::expect_abort([&] { evepwn(z); }, "EVPWXS", "NO CHANNEL SELECTED");
}

TEST_F(PwCollision, ArgonLevelsShareTheIncidentEnergyExactly) {
  std::filesystem::copy_file(ZQORA_SOURCE_DIR "/data/180400-293.pwx", "180400-293.pwx");
  use_file(180400);
  int inelastic = 0, captures = 0;
  for (int n = 0; n < 3000; ++n) {
    LowCollision c = neutron(2e-3);
    evepwn(c);
    double photons = 0.0;
    int nphot = 0;
    for (int i = 1; i <= GENSTK.np; ++i)
      if (GENSTK.kpart[i] == 7) photons += GENSTK.tki[i], ++nphot;
    double heavy = 0.0;
    for (int i = 1; i <= FHEAVY.npheav; ++i) heavy += FHEAVY.tkheav[i];
    if (c.wate > 0.0 && nphot > 0) {
      ++inelastic;
      ASSERT_EQ(nphot, 1);  // only the first level is open at 2 MeV
      EXPECT_NEAR(photons, 1.4608e-3, 5e-6);  // with the recoil's Doppler shift
      EXPECT_NEAR(c.ekneu + photons + heavy, 2e-3, 1e-12);
      EXPECT_EQ(FHEAVY.kheavy[1], 7);
      EXPECT_EQ(FHEAVY.ibheav[7], 40);
    } else if (c.wate == 0.0 && nphot > 0) {
      ++captures;
      EXPECT_EQ(c.ig, -1);
      EXPECT_FALSE(c.lcnene);
    }
  }
  EXPECT_GT(inelastic, 20);
}

// Thermal captures on argon-40 from the committed file: the capture state
// of argon-41 decays to the ground state and the levels at 0.1673, 0.5159
// and 1.3540 MeV with branchings 0.05, 0.1, 0.3, 0.55, the 1.3540 MeV level
// to the three below it with 0.1, 0.8, 0.1 and the 0.5159 MeV level with
// 0.8, 0.2. Hence one to four photons with probabilities 0.05, 0.395, 0.544
// and 0.011 (2.516 on average); the file's level rows must hold the
// cumulative branchings the cascade reads.
TEST_F(PwCollision, ArgonCaptureCascadeFollowsItsBranchings) {
  std::filesystem::copy_file(ZQORA_SOURCE_DIR "/data/180400-293.pwx", "180400-293.pwx");
  use_file(180400);
  const double expected[] = {0.05, 0.395, 0.544, 0.011};
  int count[5] = {}, captures = 0;
  for (int n = 0; n < 40000; ++n) {
    LowCollision c = neutron(2.53e-11);
    evepwn(c);
    if (c.wate > 0.0) continue;
    int nphot = 0;
    for (int i = 1; i <= GENSTK.np; ++i) nphot += GENSTK.kpart[i] == 7;
    ASSERT_GE(nphot, 1);
    ASSERT_LE(nphot, 4);
    ++count[nphot];
    ++captures;
  }
  ASSERT_GT(captures, 10000);
  for (int k = 1; k <= 4; ++k) {
    const double p = expected[k - 1], sd = std::sqrt(p * (1.0 - p) / captures);
    EXPECT_NEAR(count[k] / static_cast<double>(captures), p, 4.0 * sd) << k << " photons";
  }
}

TEST_F(PwCollision, ImpossibleTwoBodyEventAbortsAfterItsTries) {
  load(60120, {{2, flat(1.0f)}});
  const double e = 1e-3, p = std::sqrt(e * (e + 2.0 * kMn));
  CMBLNC.ettot = 11.18 + kMn + e;
  CMBLNC.pttot = CMBLNC.pzttot = p;
  CMBLNC.umoini = std::sqrt((CMBLNC.ettot - p) * (CMBLNC.ettot + p));
  RESNUC.amnres = 12.0;  // heavier than the whole system
  double x = 0, y = 0, z = 0, pc = 0, pcx = 0, pcy = 0, pcz = 0, m2 = 12.0, e1 = kMn + 1e-4;
  int ierr = 0;
  el2cms(e1, kMn, x, y, z, pc, pcx, pcy, pcz, m2, ierr);
  EXPECT_EQ(ierr, 1);
  double ek = e, pp = p, u = 0, v = 0, w = 1, wn = 1, wg = 1;
  zqtest::expect_abort([&] { yzpwxs(ek, pp, u, v, w, 8, 8, 8, wn, wg, igsec.data(), 1, 4); }, "YZPWXS",
                       "NO KINEMATIC SOLUTION");
}

TEST_F(PwCollision, HydrogenCaptureSharesEkneuPlusGamhydInBothBranches) {
  LOWNEU.icnmed[1] = 1001;
  const double gamhyd = kMn + kMp - kMd;
  for (double e : {1e-8, 1.0000001e-8, 2e-3}) {
    for (int n = 0; n < 50; ++n) {
      LowCollision c = neutron(e);
      const double xi[] = {0.0};
      zqrndm_script(xi);  // capture
      ev1hpw(c, 293.0, 0);
      ASSERT_EQ(GENSTK.np, 1);
      ASSERT_EQ(FHEAVY.npheav, 1);
      EXPECT_EQ(FHEAVY.kheavy[1], 3);
      EXPECT_EQ(c.wate, 0.0);
      const double sum = GENSTK.tki[1] + FHEAVY.tkheav[1];
      EXPECT_NEAR(sum, e + gamhyd, 1e-10 * (e + gamhyd)) << e;
    }
  }
}

TEST_F(PwCollision, AngularDistributionOfHydrogenBelowFiveKeVIsUniform) {
  int ie = 0, ip = 0, n = 0;
  double coef[14];
  lg1hpw(1e-6, std::log(1e-6), ie, ip, n, coef);
  EXPECT_EQ(n, 0);
  double m1 = 0.0, m2 = 0.0;
  const int samples = 20000;
  for (int k = 0; k < samples; ++k) {
    ie = ip = 0;
    const double mu = cs1hpw(1e-6, std::log(1e-6), ie, ip);
    m1 += mu, m2 += mu * mu;
  }
  EXPECT_NEAR(m1 / samples, 0.0, 3.0 * std::sqrt(1.0 / 3.0 / samples));
  EXPECT_NEAR(m2 / samples, 1.0 / 3.0, 3.0 * std::sqrt(4.0 / 45.0 / samples));
  // At 25 MeV both intervals give the same coefficients.
  double a2[14], a3[14];
  int n2 = 0, n3 = 0;
  ie = 100, ip = 2;
  lg1hpw(0.025, std::log(0.025), ie, ip, n2, a2);
  ie = 200, ip = 3;
  lg1hpw(0.025, std::log(0.025), ie, ip, n3, a3);
  for (int l = 0; l < 6; ++l) EXPECT_NEAR(a2[l], a3[l], 1e-12) << l;
}

TEST_F(PwCollision, GroupEnergiesStayInsideTheirGroup) {
  // kT at 293 K is 2.525e-11 GeV: groups above, below and across 5 kT.
  const double kt = 293.0 * 8.617385e-14;
  const struct { double hi, lo, mean_lo, mean_hi; } groups[] = {
      {1e-9, 5e-10, 6.9e-10, 7.5e-10},     // log-uniform: mean (hi - lo)/ln(hi/lo) = 7.21e-10
      {2.0 * kt, 0.5 * kt, 1.1 * kt, 1.3 * kt},  // x e^-x between 0.5 and 2: mean 1.23 kT
      {20.0 * kt, kt, 0.0, 1e30}};
  LOWNEU.idxsec = 0;
  for (const auto& g : groups) {
    BLNKCM.gmstor(100) = g.hi;
    BLNKCM.gmstor(101) = g.lo;
    double sum = 0.0;
    const int n = 20000;
    for (int k = 0; k < n; ++k) {
      const double e = pwxs_group_energy(100, 293.0);
      ASSERT_GE(e, g.lo);
      ASSERT_LE(e, g.hi);
      sum += e;
    }
    EXPECT_GT(sum / n, g.mean_lo);
    EXPECT_LT(sum / n, g.mean_hi);
  }
}

// The up-scattered share of 1 eV neutrons on free protons at 293 K, by a
// direct sampling of the same model: Maxwellian target velocities, each
// collision weighted by its relative speed, isotropic scattering in the
// centre of mass.
double direct_upscatter(double e, double t, int n) {
  const double kt = t * 8.617385e-14;
  const double vn = std::sqrt(2.0 * e / kMn);
  const double sigma = std::sqrt(kt / kMp);
  double up = 0.0, wsum = 0.0;
  for (int k = 0; k < n;) {
    double vt[3];
    zqnrr2(vt[0], vt[1]);
    zqnrrn(vt[2]);
    for (double& x : vt) x *= sigma;
    const double rel[3] = {-vt[0], -vt[1], vn - vt[2]};
    const double vrel = std::sqrt(rel[0] * rel[0] + rel[1] * rel[1] + rel[2] * rel[2]);
    // Weighted by the relative speed (no rejection).
    ++k;
    wsum += vrel;
    double d[3];
    raco(d[0], d[1], d[2]);
    const double f = kMp / (kMn + kMp), g = kMn / (kMn + kMp);
    double v2 = 0.0;
    for (int i = 0; i < 3; ++i) {
      const double vcm = g * (i == 2 ? vn : 0.0) + f * vt[i];
      const double vi = vcm + f * vrel * d[i];
      v2 += vi * vi;
    }
    if (0.5 * kMn * v2 > e) up += vrel;
  }
  return up / wsum;
}

TEST_F(PwCollision, ThermalScatteringOnHydrogenUpscattersAtTheFreeGasRate) {
  LOWNEU.icnmed[1] = 1001;
  LWNPWX.nmpwxs = 1;
  // 1 eV, and about kT, where the targets faster than the neutron matter.
  for (double e : {1e-9, 2.5e-11}) {
    const int n = 100000;
    int up = 0;
    for (int k = 0; k < n; ++k) {
      RESNUC.amntar = kMp;
      RESNUC.ibtar = RESNUC.ichtar = 1;
      double ek = e, p = std::sqrt(e * (e + 2.0 * kMn)), u = 0, v = 0, w = 1, ekthrm = 0;
      CMBLNC.ettot = e + kMn + kMp;
      CMBLNC.pttot = CMBLNC.pzttot = p;
      CMBLNC.pxttot = CMBLNC.pyttot = 0.0;
      nthrsc(ek, p, u, v, w, 1, 293.0, ekthrm);
      if (ek > e) ++up;
    }
    const double f = static_cast<double>(up) / n;
    const double g = direct_upscatter(e, 293.0, n);
    EXPECT_GT(f, 0.01);
    EXPECT_NEAR(f, g, 3.0 * std::sqrt(f * (1 - f) / n + g * (1 - g) / n)) << e;
  }
}

// A library of two neutron groups and four photon groups for grggen.
class PhotonGroups : public PwCollision {
 protected:
  const float row[4] = {0.1f, 0.4f, 0.2f, 0.3f};
  const double edges[5] = {8e-3, 4e-3, 2e-3, 1e-3, 5e-4};
  void SetUp() override {
    PwCollision::SetUp();
    LOWNPT.ngrpg = 4;
    LOWNPT.ngrpn = 2;
    LOWNPT.jtpn2g[1] = 1000;
    LOWNPT.jxffst[1] = 0;
    LOWNEU.idxsec = 500;
    for (int i = 0; i < 5; ++i) BLNKCM.gmstor(500 + 2 + 1 + 1 + i) = edges[i];
    for (int i = 0; i < 4; ++i) BLNKCM.siggtt(1000 + 1 + i) = row[i];
  }
  int group_of(double e) const {
    for (int i = 0; i < 4; ++i)
      if (e <= edges[i] && e >= edges[i + 1]) return i;
    return -1;
  }
};

TEST_F(PhotonGroups, CountModeReproducesTheRow) {
  const int n = 100000;
  int counts[4] = {};
  for (int k = 0; k < n; ++k) {
    GENSTK.np = 0;
    int mggam = 1;
    double amggam = 0.0;
    grggen(1, 1.0, 1, igsec.data(), mggam, amggam);
    ASSERT_EQ(GENSTK.np, 1);
    const int g = group_of(GENSTK.tki[1]);
    ASSERT_GE(g, 0) << GENSTK.tki[1];
    EXPECT_EQ(GENSTK.kpart[1], 7);
    ++counts[g];
  }
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(counts[i], n * row[i], 3.0 * std::sqrt(n * row[i] * (1 - row[i]))) << i;
}

TEST_F(PhotonGroups, MultiplicityModeEdgeCases) {
  int made = 0;
  for (int k = 0; k < 2000; ++k) {
    GENSTK.np = 0;
    int mggam = 0;
    double amggam = 1.0 + 1.9e-6;
    grggen(1, 1.0, 1, igsec.data(), mggam, amggam);
    EXPECT_LE(mggam, 1);
    EXPECT_EQ(amggam, 0.0);
    made += mggam;
  }
  EXPECT_GT(made, 1900);
  for (int k = 0; k < 2000; ++k) {
    GENSTK.np = 0;
    int mggam = 0;
    double amggam = 2.5;
    grggen(1, 1.0, 1, igsec.data(), mggam, amggam);
    ASSERT_EQ(GENSTK.np, mggam);
    EXPECT_LE(mggam, 50);
    for (int i = 1; i <= GENSTK.np; ++i) EXPECT_GE(group_of(GENSTK.tki[i]), 0);
  }
}

}  // namespace
