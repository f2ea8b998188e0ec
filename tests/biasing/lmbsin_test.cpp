// The LAM-BIAS card: decay and interaction factors over particle ranges,
// the materials of interaction biasing, decay-direction biasing.
#include <cmath>
#include <string>

#include "biasing_fixture.h"

namespace zqtest {
namespace {

using namespace zqora;

class LamBias : public BiasingTest {};

TEST_F(LamBias, ParticleRangesAndFactors) {
  // Blank range: codes 1..64; neutrinos and long- or short-lived kaons keep no interaction factor.
  lambias({0, 0.5});
  EXPECT_EQ(PAPROP.biasin[1], 0.5);
  EXPECT_EQ(PAPROP.biasin[64], 0.5);
  for (int p : {5, 6, 12, 19, 27, 28, 43, 44, -2, 0}) EXPECT_EQ(PAPROP.biasin[p], 0.0) << p;
  // From below -6: from -6 on, 0 and -1 passed over.
  SetUp();
  Array<double, 1, 6> what{};
  what[2] = 0.25;
  what[4] = -10;
  what[5] = 1;
  lmbsin(what, "");
  EXPECT_EQ(what[4], -6);  // the range is written back
  EXPECT_EQ(what[6], 1);
  for (int p : {-6, -2, 1}) EXPECT_EQ(PAPROP.biasin[p], 0.25) << p;
  EXPECT_EQ(PAPROP.biasin[-1], 0.0);
  // Decay factors only for codes from 8 on, not for the neutral kaons 24 and 25.
  SetUp();
  lambias({0.5, 0, 0, 1, 30});
  EXPECT_EQ(PAPROP.biasdc[7], 0.0);
  EXPECT_EQ(PAPROP.biasdc[8], 0.5);
  EXPECT_EQ(PAPROP.biasdc[24], 0.0);
  EXPECT_EQ(PAPROP.biasdc[30], 0.5);
  EXPECT_EQ(PAPROP.biasdc[31], 0.0);
  // A factor of 1 resets both over the range.
  lambias({1, -1, 0, 13, 13});
  EXPECT_EQ(PAPROP.biasdc[13], 0.0);
  EXPECT_EQ(PAPROP.biasdc[14], 0.5);
  lambias({0, 0.5, 0, 13, 14});
  lambias({0, 1, 0, 13, 13});
  EXPECT_EQ(PAPROP.biasin[13], 0.0);
  EXPECT_EQ(PAPROP.biasin[14], 0.5);
  // GDECAY: a maximum decay length; DECPRI and INEPRI for primaries only.
  lambias({50, 0, 0, 13, 13}, "GDECAY");
  EXPECT_EQ(PAPROP.biasdc[13], 50.0);
  EXPECT_TRUE(PAPROP.lbsdcy[13]);
  lambias({50, 0, 0, 1, 1}, "GDECAY");
  EXPECT_EQ(PAPROP.biasdc[1], 0.0);
  EXPECT_FALSE(PAPROP.lbsdcy[1]);
  lambias({0.5, 0, 0, 13, 13}, "DECALL");
  EXPECT_FALSE(PAPROP.lprbsd);
  lambias({0, 0.5, 0, 13, 13}, "DECPRI");
  lambias({0, 0.5, 0, 13, 13}, "INEPRI");
  EXPECT_TRUE(PAPROP.lprbsd);
  EXPECT_TRUE(PAPROP.lprbsi);
  lambias({0, 0.5, 0, 13, 13}, "INEALL");
  EXPECT_FALSE(PAPROP.lprbsi);
}

TEST_F(LamBias, MaterialsOfInteractionBiasing) {
  lambias({0, 0.5, 0});
  EXPECT_EQ(ZQXMAT.nmtibs, 710);
  EXPECT_TRUE(ZQXMAT.libsnm[3] && ZQXMAT.libsnm[710]);
  EXPECT_FALSE(ZQXMAT.libsnm[2]);
  lambias({0, 0.5, 5});
  EXPECT_EQ(ZQXMAT.nmtibs, 1);
  EXPECT_FALSE(ZQXMAT.libsnm[3]);
  EXPECT_TRUE(ZQXMAT.libsnm[5]);
  lambias({0, 0.5, 7});
  lambias({0, 0.5, 7});
  lambias({0, 0.5, 1});  // 0, 1 or 2 once some are flagged: no change
  EXPECT_EQ(ZQXMAT.nmtibs, 2);
  EXPECT_TRUE(ZQXMAT.libsnm[7]);
  lambias({0, 0.5, -1});
  EXPECT_EQ(ZQXMAT.nmtibs, 710);
  // A material beyond the table is refused.
  expect_stop([] { lambias({0, 0.5, 711}); });
  EXPECT_NE(cap.out().find("LAM-BIAS card with material 711: materials are numbered up to 710"), std::string::npos)
      << cap.out();
}

TEST_F(LamBias, DecayDirection) {
  Dcdrbs& d = DCDRBS;
  lambias({0, 0, 1, 0}, "DCY-DIRE");
  EXPECT_EQ(d.sdcdrb, 0.0);
  EXPECT_EQ(d.cpdcdr, 1.0);
  EXPECT_EQ(d.spdcdr, 0.0);
  EXPECT_EQ(d.wdcdrb, 1.0);
  EXPECT_EQ(d.aldcdr, 0.0);  // strength 0: the user routine decides
  lambias({0.6, 0.8, 0.00001, -1}, "DCY-DIRE");
  EXPECT_NEAR(d.udcdrb, 0.6, 1e-10);
  EXPECT_NEAR(std::hypot(std::hypot(d.udcdrb, d.vdcdrb), d.wdcdrb), 1.0, 1e-14);
  EXPECT_NEAR(d.cpdcdr, 0.6, 1e-10);
  EXPECT_NEAR(d.spdcdr, 0.8, 1e-10);
  EXPECT_EQ(d.aldcdr, 0.25);  // a negative strength restores the default
  lambias({0, 0, 0, 0.5}, "DCY-DIRE");  // no direction: it stays
  EXPECT_NEAR(d.udcdrb, 0.6, 1e-10);
  EXPECT_EQ(d.aldcdr, 0.5);
  // Which decays are biased.
  lambias({1, 5005, 1, 13, 14}, "DCDRBIAS");
  EXPECT_TRUE(d.ldcdrb[13] && d.ldcdrb[14]);
  EXPECT_FALSE(d.ldcdrb[15]);
  EXPECT_EQ(d.k12ddb, 5005);
  EXPECT_TRUE(d.l3bddb);
  lambias({-1, 0, 0, 13, 13}, "DCDRBIAS");
  EXPECT_FALSE(d.ldcdrb[13]);
  EXPECT_TRUE(d.ldcdrb[14]);
  EXPECT_EQ(d.k12ddb, 5005);
  // Badly normalised cosines stop the run with their stop text.
  try {
    lambias({1, 1, 0}, "DCY-DIRE");
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.text(), " STOP:ZQORA-LAM-BIAS-BAD-COSINES");
    EXPECT_EQ(e.status(), 1);
  }
  EXPECT_EQ(d.udcdrb, 1.0);
}

}  // namespace
}  // namespace zqtest
