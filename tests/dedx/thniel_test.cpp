// Non-ionising energy loss at run time: table values against the direct
// integration and against the stopping-power look-up, the sign of the
// results, the aborts, neutral particles, a momentum below the floor,
// ions without tables and the shower tables of an electromagnetic medium.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "dedx/thniel.h"
#include "dpdxtab_setup.h"
#include "records/blnkcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfswt.h"
#include "records/fheavy.h"
#include "records/resnuc.h"
#include "support/capture.h"

namespace zqora {
namespace {

using namespace dpdxtab_setup;

constexpr int kProton = 1, kNeutron = 8;
constexpr double kAmuT = 0.93149432;

class Thniel : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  void SetUp() override {
    set_up();
    ZQGSCO.lniels = ZQGSCO.luniel = ZQGSCO.lrniel = ZQGSCO.lredpa = true;
    dpdx();
    FHEAVY = Fheavy{};
    RESNUC = Resnuc{};
    EMFSWT = Emfswt{};
  }
  static double momentum(double m, double t) { return std::sqrt(t * (t + 2.0 * m)); }
  // The three quantities by the fast direct integration, as losses (<= 0).
  static void direct(double m, int z, int mat, double p, double out[3]) {
    const double t = std::sqrt(p * p + m * m) - m;
    double a, b, c;
    dedxnu(m / kAmuT, z, mat, t, false, a, b, c);
    out[0] = -a, out[1] = -b, out[2] = -c;
  }
};

TEST_F(Thniel, ProtonTablesAgreeWithDirectIntegration) {
  const double m = PAPROP.am[kProton];
  for (int mat : {kWater, kLead, kArgon}) {
    for (double t : {0.002, 0.01, 0.05, 0.3, 2.0}) {
      double p = momentum(m, t);
      const double p0 = p;
      double nl, nr, dp;
      thniel(kProton, p, mat, nl, nr, dp);
      EXPECT_EQ(p, p0);
      double ref[3];
      direct(m, 1, mat, p, ref);
      ASSERT_LT(ref[0], 0.0) << mat << " " << t;
      EXPECT_NEAR(nl, ref[0], 0.04 * std::fabs(ref[0])) << mat << " " << t;
      EXPECT_NEAR(nr, ref[1], 0.04 * std::fabs(ref[1]) + 1e-30) << mat << " " << t;
      EXPECT_NEAR(dp, ref[2], 0.04 * std::fabs(ref[2]) + 1e-30) << mat << " " << t;
      // The stopping-power look-up reads the same side tables.
      double a, b, c;
      dedx(kProton, p, mat, true, true, true, a, b, c);
      EXPECT_DOUBLE_EQ(nl, a);
      EXPECT_DOUBLE_EQ(nr, b);
      EXPECT_DOUBLE_EQ(dp, c);
    }
  }
}

TEST_F(Thniel, ResultsAreNeverPositiveAndSwitchesAreHonoured) {
  for (int ij : {kProton, -6, 10, 13}) {
    const double m = PAPROP.am[ij];
    for (int mat : {kWater, kLead, kArgon}) {
      for (double t = 1e-6; t < 10.0; t *= 3.7) {
        double p = momentum(m, t), nl, nr, dp;
        thniel(ij, p, mat, nl, nr, dp);
        EXPECT_LE(nl, 0.0) << ij << " " << mat << " " << t;
        EXPECT_LE(nr, 0.0) << ij << " " << mat << " " << t;
        EXPECT_LE(dp, 0.0) << ij << " " << mat << " " << t;
        EXPECT_LE(nl, nr) << ij << " " << mat << " " << t;  // restricted is part of the whole
      }
    }
  }
  // Unrequested restricted NIEL and damage read 0.
  ZQGSCO.lrniel = ZQGSCO.lredpa = false;
  double p = momentum(PAPROP.am[kProton], 0.01), nl, nr, dp;
  thniel(kProton, p, kLead, nl, nr, dp);
  EXPECT_LT(nl, 0.0);
  EXPECT_EQ(nr, 0.0);
  EXPECT_EQ(dp, 0.0);
}

TEST_F(Thniel, Aborts) {
  double p = 0.5, nl, nr, dp;
  ZQGSCO.luniel = false;
  zqtest::expect_abort([&] { thniel(kProton, p, kWater, nl, nr, dp); }, "THNIEL", "!LUNIEL");
  ZQGSCO.luniel = true;
  DPDXCM.maltmt[kWater] = kLead;
  DPDXCM.t0dpdx[kLead] = DPDXCM.t0dpdx[kWater] * 2.0 + 1e-3;
  zqtest::expect_abort([&] { thniel(kProton, p, kWater, nl, nr, dp); }, "THNIEL", "T0(MIAT)!=T0(MMAT)");
  // With equal thresholds the alternate is accepted.
  DPDXCM.t0dpdx[kLead] = DPDXCM.t0dpdx[kWater];
  thniel(kProton, p, kWater, nl, nr, dp);
  EXPECT_LT(nl, 0.0);
}

TEST_F(Thniel, NeutralParticleGetsZerosAndAMessage) {
  double p = 0.5, nl = 1, nr = 1, dp = 1;
  thniel(kNeutron, p, kWater, nl, nr, dp);
  EXPECT_EQ(nl, 0.0);
  EXPECT_EQ(nr, 0.0);
  EXPECT_EQ(dp, 0.0);
  EXPECT_EQ(p, 0.5);
  for (const std::string& s : {cap.out(), cap.err()})
    EXPECT_NE(s.find(" *****  THNIEL called for a neutral particle, n."), std::string::npos) << s;
}

TEST_F(Thniel, MomentumBelowTheFloorIsResetToTheGridStart) {
  const double m = PAPROP.am[kProton];
  const int slot = DPDXCM.ijdpdx[kProton];
  for (double p0 : {1e-20, 0.0, -0.3}) {
    double p = p0, nl, nr, dp;
    thniel(kProton, p, kWater, nl, nr, dp);
    const double pg = std::exp(DPDXCM.p0dpdx(slot, kWater));
    EXPECT_DOUBLE_EQ(p, pg) << p0;
    double ref[3];
    direct(m, 1, kWater, pg, ref);
    EXPECT_DOUBLE_EQ(nl, std::fmin(ref[0], 0.0));
    EXPECT_DOUBLE_EQ(dp, std::fmin(ref[2], 0.0));
  }
  for (const std::string& s : {cap.out(), cap.err()})
    EXPECT_NE(s.find(" **** THNIEL: P < 0, IJ, P, MMAT"), std::string::npos) << s;
}

TEST_F(Thniel, IonsWithoutTablesAreComputedDirectly) {
  // A lithium-7 fragment and an oxygen-16 residual; the heavy-ion tables
  // belong to another ion.
  ASSERT_NE(DPDXCM.iazmdp, 300700);
  ASSERT_NE(DPDXCM.iazmdp, 801600);
  FHEAVY.icheav[7] = 3, FHEAVY.ibheav[7] = 7, FHEAVY.amnhea[7] = 6.5338;
  RESNUC.icres = 8, RESNUC.ibres = 16, RESNUC.amnres = 14.8951;
  const struct { int ij; double m; int z; } ions[] = {{-7, 6.5338, 3}, {-1000, 14.8951, 8}};
  for (const auto& c : ions) {
    for (double t : {0.001, 0.1}) {
      const double p0 = momentum(c.m, t);
      double p = p0, nl, nr, dp, ref[3];
      thniel(c.ij, p, kLead, nl, nr, dp);
      direct(c.m, c.z, kLead, p0, ref);
      EXPECT_EQ(p, p0);
      ASSERT_LT(ref[0], 0.0);
      EXPECT_DOUBLE_EQ(nl, ref[0]) << c.ij << " " << t;
      EXPECT_DOUBLE_EQ(nr, ref[1]) << c.ij << " " << t;
      EXPECT_DOUBLE_EQ(dp, ref[2]) << c.ij << " " << t;
    }
  }
}

TEST_F(Thniel, FragmentOfTheTabulatedIonUsesTheHeavyIonTables) {
  // The fragment and the residual that are the ion of the heavy-ion tables
  // read them exactly as the generic heavy ion does.
  const int code = DPDXCM.iazmdp;
  ASSERT_GT(code, 0);
  const int z = (code / 100000) % 100, a = (code / 100) % 1000;
  stiodp(a, z, 0, 0);  // the ion loaded into the generic code, as during its transport
  const double m = PAPROP.am[-2];
  FHEAVY.icheav[8] = z, FHEAVY.ibheav[8] = a, FHEAVY.amnhea[8] = m;
  RESNUC.icres = z, RESNUC.ibres = a, RESNUC.amnres = m;
  for (double t : {0.01, 1.0}) {
    const double p0 = momentum(m, t);
    double p = p0, ref[3], nl, nr, dp;
    thniel(-2, p, kWater, ref[0], ref[1], ref[2]);
    ASSERT_LT(ref[0], 0.0);
    for (int ij : {-8, -1000}) {
      thniel(ij, p, kWater, nl, nr, dp);
      EXPECT_EQ(nl, ref[0]) << ij;
      EXPECT_EQ(nr, ref[1]) << ij;
      EXPECT_EQ(dp, ref[2]) << ij;
    }
    // The fast direct integration differs from the accurate tables by some
    // per cent for an ion.
    direct(m, z, kWater, p0, ref);
    EXPECT_NEAR(nl, ref[0], 0.08 * std::fabs(ref[0]));
  }
  rsiodp();
}

TEST_F(Thniel, ElectromagneticMediumUsesTheShowerTables) {
  // Medium 1 with a grid of 300 intervals of 3 % from 0.01 MeV and three
  // non-ionising tables whose value j is j, 2j and 3j (MeV per cm); the
  // kinetic energy comes as -p, in GeV.
  const int m = 1, n = 300;
  EMFMAT.mxtbek[m] = n;
  ELEINP.eke1[m] = 1.0 / std::log(1.03);
  ELEINP.eke0[m] = -std::log(0.01) * ELEINP.eke1[m];
  ELEINP.ekrat[m] = 1.03;
  EMFTHR.eepmin[m] = EMFSWT.ameemf + 0.02;
  int* ptr[3] = {&ELEINP.iednxt[m], &ELEINP.iedrxt[m], &ELEINP.iedpxt[m]};
  for (int t = 0; t < 3; ++t) {
    *ptr[t] = 1900000 + 400 * t;  // above the stopping-power tables
    for (int j = 0; j <= n; ++j) BLNKCM.gmstor(*ptr[t] + j) = (t + 1.0) * j;
  }
  ELEINP.ieddxt[m] = 1901500;
  double p = -0.01 * std::pow(1.03, 100) * 1e-3, nl = 1, nr = 1, dp = 1;
  thniel(3, p, -m, nl, nr, dp);
  EXPECT_NEAR(nl, -100e-3, 1e-12);
  EXPECT_NEAR(nr, -200e-3, 1e-12);
  EXPECT_NEAR(dp, -300e-3, 1e-12);
}

}  // namespace
}  // namespace zqora
