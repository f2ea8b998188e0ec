// The response functions that read the stopping-power and range tables:
// the Birks factor of recoils from their range, and the LET of tracks and
// recoils behind the quality factor, against ICRU Report 49 stopping
// powers of protons in water.
#include <gtest/gtest.h>

#include <cmath>

#include "dedx/dpdxtab_setup.h"
#include "records/resnuc.h"
#include "scoring/responses.h"
#include "support/capture.h"

namespace zqtest {
namespace {

using namespace zqora;
using namespace zqora::dpdxtab_setup;

constexpr double kMp = 0.93827231, kAmu = 0.93149432;

double momentum(double m, double t) { return std::sqrt(t * (t + 2.0 * m)); }

class ResponseTables : public ::testing::Test {
 protected:
  Capture cap;
  void SetUp() override {
    set_up();
    dpdx();
    RESNUC = Resnuc{};
    TRACKR.iprodc = 1;
    TRACKR.wscrng = 1.0;
    ZQXMAT.matqlt = kWater;
    ZQXMAT.mrgqlt = 1;
    qltwei_reset();
  }
  // Q of a proton track step ending at kinetic energy t that deposited d.
  double track_q(double t, double d) {
    TRACKR.mtrack = TRACKR.ntrack = 1;
    TRACKR.jtrack = 1;
    TRACKR.etrack = PAPROP.am[1] + t;
    TRACKR.dtrack[1] = d;
    const double q = qltwei(208, d, 1, 131);
    TRACKR.mtrack = 0;
    return q;
  }
};

TEST_F(ResponseTables, RecoilsAreQuenchedByTheirRange) {
  const double t = 0.001, kb = 12.6;
  const double s = t / rangex(kWater, kMp, momentum(kMp, t));  // water of unit density
  // A recoil lighter than A = 2 is a proton; for the low-energy neutron
  // codes its charge is raised in RESNUC.
  RESNUC.ibres = 1, RESNUC.icres = 0;
  EXPECT_NEAR(fkbirk(8, -t, 1, 51, kb, 0.0), 1.0 / (1.0 + kb * s), 1e-12);
  EXPECT_EQ(RESNUC.icres, 0);
  EXPECT_NEAR(fkbirk(8, -t, 1, 1004, kb, 0.0), 1.0 / (1.0 + kb * s), 1e-12);
  EXPECT_EQ(RESNUC.icres, 1);
  // An alpha: the range of a unit charge of its mass over Z^2.
  RESNUC.ibres = 4, RESNUC.icres = 2;
  const double ma = 4 * kAmu, sa = t / (rangex(kWater, ma, momentum(ma, t)) / 4.0);
  EXPECT_NEAR(fkbirk(8, -t, 1, 4030, kb, 0.0), 1.0 / (1.0 + kb * sa), 1e-12);
  // Its mean mass stopping power over the range, a few GeV cm2/g (1.7 by
  // the CSDA range of ICRU Report 49; unit-charge scaling shortens it).
  EXPECT_GT(sa, 1.0);
  EXPECT_LT(sa, 4.0);
  // A heavy recoil without charge has no stopping power.
  RESNUC.ibres = 12, RESNUC.icres = 0;
  EXPECT_EQ(fkbirk(8, -t, 1, 4030, kb, 0.0), 1.0);
}

TEST_F(ResponseTables, QualityFactorOfProtonTracks) {
  // Mid-step energies 2 and 0.5 MeV: L of ICRU Report 49, 16.24 and 41.9
  // keV/um, gives Q = 0.32 L - 2.2.
  EXPECT_NEAR(track_q(0.0015, 0.001), 0.32 * 16.24 - 2.2, 0.05 * 2.98);
  EXPECT_NEAR(track_q(0.0004, 0.0002), 0.32 * 41.9 - 2.2, 0.05 * 11.2);
  EXPECT_EQ(track_q(0.19, 0.02), 1.0);  // 200 MeV
}

TEST_F(ResponseTables, RecoilsTakeTheLetOfTheirSpeed) {
  const double t = 0.002;
  const double proton = track_q(t - 0.0005, 0.001);
  ASSERT_GT(proton, 2.0);
  // The recoiling residual nucleus of a hadron interaction: a proton, a
  // deuteron at the same speed.
  RESNUC.ibres = 1, RESNUC.icres = 1;
  EXPECT_NEAR(qltwei(208, t, 1, 51), proton, 1e-12);
  RESNUC.ibres = 2;
  EXPECT_NEAR(qltwei(208, t * 2 * kAmu / kMp, 1, 4030), proton, 1e-9);
  // A hydrogen nucleus struck by a low-energy neutron, and a deuteron.
  RESNUC.ichtar = 1, RESNUC.ibtar = 1;
  EXPECT_NEAR(qltwei(208, t, 1, 1002), proton, 1e-12);
  RESNUC.ibtar = 2;
  EXPECT_NEAR(qltwei(208, t * 2 * kAmu / kMp, 1, 1002), proton, 1e-9);
  // An alpha below 0.1 GeV per nucleon: the alpha tables with its
  // effective charge, near the peak of the relation.
  RESNUC.ibres = 4, RESNUC.icres = 2;
  const double qa = qltwei(208, 0.004, 1, 51);
  EXPECT_GT(qa, 15.0);
  EXPECT_LT(qa, 30.0);
}

}  // namespace
}  // namespace zqtest
