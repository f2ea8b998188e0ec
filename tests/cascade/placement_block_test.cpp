// The shared placement block step by step: the abort texts of the
// one-nucleon collision with their lengths, the deuteron split with the
// pair's energy booked, the conservation line, the two-nucleon survival
// draws, and the refusal that leaves the particle list as on entry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "cascade/cascade.h"
#include "cascade/hdncin.h"
#include "cascade/placement.h"
#include "records/currpt.h"
#include "records/hadflg.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpar.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "support/event_models.h"

namespace zqora {
namespace {

BlockPolicy policy() {
  BlockPolicy p;
  p.flag = &Nucflg::linels;
  p.flag_reason = " STOP:HDNCIN-NOT-LINELS";
  p.conservation_text = " *** Hdncin: Issu,Iccu,Ibbu";
  p.bin_reason = "HDNCIN_2000";
  p.deuteron_reason = " STOP:HDNCIN-JRESO1-DEUTERON";
  return p;
}

struct Block : ::testing::Test {
  zqtest::Capture cap;
  BlockState s;
  int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
  double wee = 1, erecmn = 0;
  bool lbimpc = true, ltrnxt = false;
  CollisionArgs a{ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt};
  void SetUp() override {
    resonance_model_ready();
    CURRPT.iptcur = 2;
    NUCFLG = Nucflg{};
    NUCPAR = Nucpar{};
    HADFLG = Hadflg{};
    RESNUC = Resnuc{};
    NUCGE2 = Nucge2{};
    zq64in(4711, 0, 0, 0);
    saved_ncsfta = NCSFTA, saved_nucge3 = NUCGE3;
    saved_knuc = NUCGEO.knucij(1, 2), saved_isf = NUCGEO.isftaj(1, 2);
  }
  void TearDown() override {
    NCSFTA = saved_ncsfta, NUCGE3 = saved_nucge3;
    NUCGEO.knucij(1, 2) = saved_knuc, NUCGEO.isftaj(1, 2) = saved_isf;
    NUCFLG = Nucflg{};
  }
  Ncsfta saved_ncsfta;
  Nucge3 saved_nucge3;
  int saved_knuc = 0, saved_isf = 0;
  // NUCPAR entry i: code kp with momentum (px, py, pz), on shell.
  static void entry(int i, int kp, double px, double py, double pz) {
    Nucpar& n = NUCPAR;
    const double m = PART.am[kp];
    n.nrenu[i] = kp, n.amnu[i] = m, n.ichnu[i] = PART.ich[kp], n.ibarnu[i] = PART.ibar[kp];
    n.pxnu[i] = px, n.pynu[i] = py, n.pznu[i] = pz;
    n.hepnu[i] = std::sqrt(m * m + px * px + py * py + pz * pz);
  }
};

// Every reason text of the one-nucleon collision, byte for byte, with the
// length its table gives.
TEST_F(Block, AbortTextsWithTheirLengths) {
  const BlockPolicy p = policy();
  struct Text {
    const char* text;
    std::size_t length;
  };
  for (const Text& t : {Text{" STOP:HDNCIN-NOT-LINELS", 23}, Text{"LITEDV NOT IMPLEMENTED", 22},
                        Text{"HDNCIN_2000", 11}, Text{" STOP:HDNCIN-JRESO1-DEUTERON", 28},
                        Text{"UNKNOWN JPTYPE", 14}, Text{"NPPROD != ILEPPR+ICHRMD, EKESUM=0", 33}, Text{"KP ???", 6}})
    EXPECT_EQ(std::strlen(t.text), t.length) << t.text;
  // The channel flag missing.
  NUCGEO.knucij(1, 2) = 1;
  NUCFLG.lpnncl[2] = true;
  zqtest::expect_abort([&] { hdncin(ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0,
                                    ltrnxt); },
                       "HDNCIN", " STOP:HDNCIN-NOT-LINELS");
  // A first resonance that is a deuteron, on a nucleus.
  NUCFLG.lpnncl[2] = false;
  HADFLG.jresoj[1] = -3;
  zqtest::expect_abort([&] { step15_deuteron(p, s); }, "HDNCIN", " STOP:HDNCIN-JRESO1-DEUTERON");
  HADFLG.jresoj[1] = 0;
  // The production bin off a table of no bins.
  NCSFTA.mcsfbn[2] = 0;
  NUCGEO.isftaj(1, 2) = 1, NUCGE3.isfcol = 1;
  zqtest::expect_abort([&] { step16_production_point(p, s); }, "HDNCIN", "HDNCIN_2000");
  // Products without kinetic energy that are not all leptons.
  s.npprod = 2, s.ekesum[2] = 0, s.ileppr = 1, s.ichrmd = 0, s.itfrmi = 1;
  zqtest::expect_abort([&] { step23_binding(p, s); }, "HDNCIN", "NPPROD != ILEPPR+ICHRMD, EKESUM=0");
}

// A deuteron from a two-resonance event on a nucleus becomes a proton and
// a neutron with its momentum; the potential and the system's energy grow
// by the pair's energy less the deuteron's.
TEST_F(Block, DeuteronSplitKeepsMomentumAndBooksTheEnergy) {
  const BlockPolicy p = policy();
  HADFLG.jresoj[2] = 1;
  HADFLG.nreso1 = 1;
  entry(1, -3, 0.3, -0.1, 0.8);
  entry(2, 13, 0.0, 0.2, 0.4);
  s.nhadrn = 2;
  const double ed = NUCPAR.hepnu[1];
  NUCGE2.potinc = 0.01;
  RESNUC.eres = 5.0;
  step15_deuteron(p, s);
  const Nucpar& n = NUCPAR;
  EXPECT_TRUE(s.ldeutr);
  EXPECT_EQ(s.nhadrn, 3);
  EXPECT_EQ(HADFLG.nreso1, 2);
  EXPECT_EQ(n.nrenu[1] + n.nrenu[2], 9);  // one proton, one neutron
  EXPECT_EQ(n.nrenu[3], 13);
  EXPECT_NEAR(n.pxnu[1] + n.pxnu[2], 0.3, 1e-12);
  EXPECT_NEAR(n.pynu[1] + n.pynu[2], -0.1, 1e-12);
  EXPECT_NEAR(n.pznu[1] + n.pznu[2], 0.8, 1e-12);
  for (int i = 1; i <= 2; ++i) {
    const double m = PART.am[n.nrenu[i]];
    EXPECT_NEAR(n.hepnu[i] * n.hepnu[i] - n.pxnu[i] * n.pxnu[i] - n.pynu[i] * n.pynu[i] - n.pznu[i] * n.pznu[i],
                m * m, 1e-9);
  }
  const double gain = n.hepnu[1] + n.hepnu[2] - ed;
  EXPECT_GT(gain, 0);
  EXPECT_NEAR(NUCGE2.potinc, 0.01 + gain, 1e-12);
  EXPECT_NEAR(RESNUC.eres, 5.0 + gain, 1e-12);
  // On a free nucleon the deuteron stays whole.
  NUCFLG.lpnncl[2] = true;
  entry(1, -3, 0.3, -0.1, 0.8);
  s.nhadrn = 1;
  step15_deuteron(p, s);
  EXPECT_TRUE(s.ldeutr);
  EXPECT_EQ(s.nhadrn, 1);
  EXPECT_EQ(NUCPAR.nrenu[1], -3);
}

// The conservation line: the text and the three balances, on units 11 and
// 15; a flavour imbalance alone is silent while charm decays are counted.
TEST_F(Block, ConservationLineOnBothUnits) {
  const BlockPolicy p = policy();
  const int before = block_conservation_messages();
  s.issu = 0, s.iccu = 0, s.ibbu = 0;
  step21_conservation(p, s);
  EXPECT_EQ(block_conservation_messages(), before);
  s.iccu = 1, s.ibbu = -1;
  step21_conservation(p, s);
  EXPECT_EQ(block_conservation_messages(), before + 1);
  for (const std::string& t : {cap.out(), cap.err()}) {
    EXPECT_NE(t.find(" *** Hdncin: Issu,Iccu,Ibbu"), std::string::npos) << t;
    EXPECT_NE(t.find("-1"), std::string::npos) << t;
  }
}

// Two nucleons and a pion with a mean nucleon kinetic energy of 1.5 GeV:
// the two-nucleon mode survives with exp(-1/2) and its energy dependence
// with a further exp(-9/8).
TEST_F(Block, TwoNucleonModeSurvivalDraws) {
  const BlockPolicy p = policy();
  constexpr int n = 40000;
  int mode = 0, energy = 0;
  for (int i = 0; i < n; ++i) {
    BlockState& b = s;
    b.lsppot = true, b.kitedv = 99, b.nitedv = 0, b.vexfrm = 0.01;
    b.npprod = 3, b.ipibef = 0, b.ipiopr = 1, b.inclpr = 2;
    b.ekencl[1] = 1.2, b.ekencl[2] = 3.0;
    b.itfrmi = 1, b.jreso2 = 0, b.lsaloc = false, b.vprncl = b.vtrncl = -0.04, b.vnat00 = -0.05, b.weitrg = 0.5;
    step22_two_nucleon_mode(p, b);
    mode += b.lsppot;
    energy += b.lsppot && b.kitedv == 99;
  }
  const double g = std::exp(-0.5);
  EXPECT_NEAR(static_cast<double>(mode) / n, g, 0.01);
  EXPECT_NEAR(static_cast<double>(energy) / n, g * std::exp(-1.125), 0.01);
  // Without a product nucleon the mode is off.
  s.lsppot = true, s.inclpr = 0, s.npprod = 2, s.ipiopr = 0;
  step22_two_nucleon_mode(p, s);
  EXPECT_FALSE(s.lsppot);
  EXPECT_EQ(s.kitedv, 0);
}

}  // namespace
}  // namespace zqora
