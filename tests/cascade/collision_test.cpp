// The collision skeleton, the configuration module, the momentum kick and
// the energy share on prepared collision states: a free proton target
// (no tables needed) for nucnuc, hand-made records for the module.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cascade/cascade.h"
#include "cascade/collision.h"
#include "records/chnglb.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nnxinm.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/tmplev.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "support/kept_records.h"

namespace zqtest {
namespace {

using namespace zqora;

// The records fresh_records and the tests write, put back after each test
// for the later tests of the process.
struct KeptCollisionRecords
    : KeptRecords<Parnuc, Nucgii, Tmpnuc, Tmplev, Nucflg, Incpot, Nucge2, Nucge3, Nucgeo, Nucpot, Nuclev, Resnuc,
                  Chnglb, Currpt, Nnxinm> {
  KeptCollisionRecords()
      : KeptRecords(PARNUC, NUCGII, TMPNUC, TMPLEV, NUCFLG, INCPOT, NUCGE2, NUCGE3, NUCGEO, NUCPOT, NUCLEV, RESNUC,
                    CHNGLB, CURRPT, NNXINM) {}
};

void fresh_records() {
  PARNUC = Parnuc{};
  NUCGII = Nucgii{};
  TMPNUC = Tmpnuc{};
  TMPLEV = Tmplev{};
  NUCFLG = Nucflg{};
  INCPOT = Incpot{};
  NUCGE2 = Nucge2{};
  NUCGE3 = Nucge3{};
  NUCGEO = Nucgeo{};
  NUCPOT = Nucpot{};
  NUCLEV = Nuclev{};
  RESNUC = Resnuc{};
  CHNGLB = Chnglb{};
  CURRPT.iptcur = 2;
  reset_configuration_for_tests();
  clear_capacity();
}

// --- cptmch ------------------------------------------------------------------------

struct Kick {
  double p, px, py, pz;
};

Kick kick(double pratio, Kick k, int jopt, double x = 0, double y = 0, double z = 2) {
  const double r = std::sqrt(x * x + y * y + z * z);
  cptmch(pratio, 0, k.p, k.px, k.py, k.pz, r, x, y, z, 0, 0, 1, 0, 0, 1, jopt);
  return k;
}

TEST(Cptmch, RatioOneLeavesTheMomentum) {
  const Kick k = kick(1.0, {0.5, 0.3, 0.0, 0.4}, 3, 1, 1, 1);
  EXPECT_NEAR(k.p, 0.5, 1e-15);
  EXPECT_NEAR(k.px, 0.3, 1e-15);
  EXPECT_NEAR(k.py, 0.0, 1e-15);
  EXPECT_NEAR(k.pz, 0.4, 1e-15);
}

TEST(Cptmch, OptionZeroKicksAlongThePairMomentum) {
  const Kick k = kick(1.2, {0.5, 0.3, 0.0, 0.4}, 0);
  EXPECT_NEAR(k.p, 0.6, 1e-15);
  EXPECT_NEAR(std::hypot(k.px, k.py, k.pz), 0.6, 1e-14);
  // Only the z component (the pair direction) changed.
  EXPECT_NEAR(k.px, 0.3, 1e-14);
  EXPECT_NEAR(k.py, 0.0, 1e-14);
  EXPECT_NEAR(k.pz, std::sqrt(0.36 - 0.09), 1e-14);
}

TEST(Cptmch, UnreachableMagnitudeTurnsTheKickDirection) {
  // Momentum along x, kick along the centre (-z): a smaller magnitude than
  // the transverse part cannot be reached along z; with kopt 0 the kick
  // turns until the square root vanishes and the magnitude is met.
  const Kick k = kick(0.5, {1.0, 1.0, 0.0, 0.0}, 1, 0, 0, 2);
  EXPECT_NEAR(k.p, 0.5, 1e-15);
  EXPECT_NEAR(std::hypot(k.px, k.py, k.pz), 0.5, 1e-14);
  EXPECT_NEAR(k.py, 0.0, 1e-14);
}

TEST(Cptmch, CentreOfTheNucleusKicksAlongThePair) {
  const Kick a = kick(1.1, {0.5, 0.3, 0.0, 0.4}, 1, 0, 0, 0);
  const Kick b = kick(1.1, {0.5, 0.3, 0.0, 0.4}, 0);
  EXPECT_NEAR(a.px, b.px, 1e-15);
  EXPECT_NEAR(a.pz, b.pz, 1e-15);
}

// --- vexfnn -------------------------------------------------------------------------

TEST(Vexfnn, SharesOfTheThreeModes) {
  const double pi = 0.1, ti = 0.02, v = 0.012;
  const double sig = std::max((pi + ti) / 10, 0.03);
  const double mns = std::exp(-(pi - ti) * (pi - ti) / (2 * sig * sig)) * v;
  // Mode 0 runs continuously from all of it at efabti to none at efabpi.
  EXPECT_NEAR(vexfnn(true, 0, ti, pi, ti, v, mns), v, 1e-15);
  EXPECT_NEAR(vexfnn(true, 0, ti + 1e-12, pi, ti, v, mns), v, 1e-12);
  EXPECT_NEAR(vexfnn(true, 0, pi - 1e-12, pi, ti, v, mns), 0.0, 1e-12);
  EXPECT_EQ(vexfnn(true, 0, pi + 0.01, pi, ti, v, mns), 0.0);
  // Mode 1 is linear; equal start values give half.
  EXPECT_NEAR(vexfnn(false, 1, 0.5 * (pi + ti), pi, ti, v, mns), 0.5 * v, 1e-15);
  EXPECT_NEAR(vexfnn(false, 1, 0.3, 0.3, 0.3, v, mns), 0.5 * v, 1e-15);
  // Mode 2: all of it to the second nucleon.
  EXPECT_EQ(vexfnn(true, 2, 0.05, pi, ti, v, mns), v);
  EXPECT_EQ(vexfnn(false, 2, 0.05, pi, ti, v, mns), 0.0);
}

// --- The configuration module -----------------------------------------------------

struct Configuration : ::testing::Test {
  KeptCollisionRecords kept_;
  Array<double, 1, 5> taucms{};
  void SetUp() override {
    fresh_records();
    NUCGE3.kprin = 1;
    NUCGEO.knucij(1, 2) = 1;
    NUCGE2.ekewll = NUCGE2.ekecon = 0.2;
    NUCGE2.pprwll = NUCGE2.pnucco = std::sqrt(0.2 * (0.2 + 2 * PART.am[1]));
    NUCGE2.pzproj = NUCGE2.pprwll;
    NUCFLG.lftcur = true;
    taucms[3] = 0.5, taucms[5] = 0.1;
    NUCPOT.rhoeff(1, 1) = NUCPOT.rhoeff(1, 2) = 0.08;
  }
  // A collision of class c on struck-nucleon kind `first` applied to the
  // nucleus as a routine does: two products appended, a record and a hole.
  void apply(int c, int& icycl, int& nhole, int first = 1, double age = 0) {
    Parnuc& p = PARNUC;
    NUCGII.inindx = c;
    for (int i = 0; i < 2; ++i) {
      const int k = parnuc_slot();
      p.kpnucl[k] = i == 0 ? 1 : 8;
      p.ennuc[k] = PART.am[p.kpnucl[k]] + 0.1 + i * 0.01;
      p.pnucl[k] = std::sqrt(p.ennuc[k] * p.ennuc[k] - PART.am[p.kpnucl[k]] * PART.am[p.kpnucl[k]]);
      p.pznucl[k] = p.pnucl[k];
      p.taufpa[k] = 1.0 + i;
      p.agenuc[k] = age;
      p.xstnuc[k] = 0.5 * k;
    }
    Nucgii& h = NUCGII;
    const int r = ++h.nuscin[2];
    h.nncexi(r, 2) = 1, h.isexin(1, r, 2) = 1, h.ncexpi(1, r, 2) = 1, h.agexin(r, 2) = age;
    h.isctyp(r, 2) = 1001;
    ++h.nhlexp[2];
    NUCLEV.nprnuc[2] = 1;
    NUCLEV.iprnuc(1, 2) = first;
    ++icycl, ++nhole;
  }
  void collide(int c, int& icycl, int& nhole, int first = 1) {
    if (TMPNUC.nsavin == 0) svcnfg(icycl, nhole);
    apply(c, icycl, nhole, first);
    crcnfg(icycl, nhole, 0, 0, 0, 0, taucms);
  }
};

TEST_F(Configuration, LightSaveThenRestoreLowersTheRecordCount) {
  NUCGII.nuscin[2] = 3;
  NUCGII.nhlexp[2] = 2;
  PARNUC.npnuc = 4;
  int icycl = 5, nhole = 2;
  svcnfg(icycl, nhole);
  icycl = nhole = 9;
  rscnfg(icycl, nhole);
  EXPECT_EQ(icycl, 5);
  EXPECT_EQ(nhole, 2);
  EXPECT_EQ(PARNUC.npnuc, 4);
  EXPECT_EQ(NUCGII.nuscin[2], 2);
  EXPECT_EQ(NUCGII.nhlexp[2], 2);
}

TEST_F(Configuration, FirstCollisionIsDeferredAndRestored) {
  NUCFLG.iftflg = 1000100;
  int icycl = 0, nhole = 0;
  svcnfg(icycl, nhole);
  apply(1, icycl, nhole);
  NUCLEV.nprnuc[2] = 0;  // no shell levels here for the restore to book
  const std::vector<double> energies = {PARNUC.ennuc[1], PARNUC.ennuc[2]};
  crcnfg(icycl, nhole, 0, 0, 0, 0, taucms);
  EXPECT_TRUE(NUCFLG.lftcac);
  EXPECT_EQ(PARNUC.npnuc, 0);
  EXPECT_EQ(NUCGII.nuscin[2], 0);
  EXPECT_EQ(icycl, 0);
  EXPECT_EQ(nhole, 0);
  EXPECT_EQ(TMPNUC.nsavin, 1);
  EXPECT_EQ(TMPNUC.npntm, 2);
  EXPECT_EQ(NUCGII.isctyp(0, 2), 1001);
  PARNUC.ennuc[1] = PARNUC.ennuc[2] = 0;
  prcnfg(icycl, nhole);
  EXPECT_FALSE(NUCFLG.lftcac);
  EXPECT_EQ(PARNUC.npnuc, 2);
  EXPECT_EQ(PARNUC.ennuc[1], energies[0]);
  EXPECT_EQ(PARNUC.ennuc[2], energies[1]);
  EXPECT_EQ(PARNUC.xlcnuc[2], PARNUC.xstnuc[2]);
  EXPECT_EQ(NUCGII.nuscin[2], 1);
  EXPECT_EQ(icycl, 1);
  EXPECT_EQ(nhole, 1);
  EXPECT_EQ(TMPNUC.nsavin, 0);
  EXPECT_EQ(TMPNUC.agtrgt, 1e30);
  EXPECT_EQ(TMPNUC.agscnd, 1e30);
}

TEST_F(Configuration, CollisionsThatAlwaysStand) {
  struct Case {
    int iftflg, nuscin, c;
    bool glauber;
  } cases[] = {{1000100, 0, 100000, false},    // decay inside the nucleus
               {1000100, 0, 1000000, false},   // neutrino collision
               {-1000100, 1, 1, false},        // only the first collision of a nucleus
               {1000100, 0, 10, true}};        // inelastic of a Glauber multiple collision
  for (const Case& k : cases) {
    SetUp();
    NUCFLG.iftflg = k.iftflg;
    CHNGLB.lglnow = k.glauber;
    NUCGII.nuscin[2] = k.nuscin;
    TMPNUC.nsavin = k.glauber ? 7 : 0;
    int icycl = 0, nhole = 0;
    svcnfg(icycl, nhole);
    apply(k.c, icycl, nhole);
    crcnfg(icycl, nhole, 0, 0, 0, 0, taucms);
    EXPECT_FALSE(NUCFLG.lftcac) << k.c;
    EXPECT_EQ(PARNUC.npnuc, 2) << k.c;
    EXPECT_EQ(icycl, 1) << k.c;
    EXPECT_EQ(TMPNUC.nsavin, 0) << k.c;
  }
}

// The comparison with a pending elastic collision by kftflg: undone (the
// pending one stays) or passed on (the age test then lets it replace the
// pending one, as every age is 0 here).
TEST_F(Configuration, ComparisonTable) {
  struct Case {
    int kftflg, c, first;
    bool undone;
  } cases[] = {{1, 1, 1, true},   {1, 2, 1, true},   {4, 1, 1, true},  {4, 2, 1, false},
               {2, 200, 1, true}, {2, 2, 1, false},  {5, 2, 2, true},  {5, 2, 1, false},
               {7, 1, 1, false}};
  for (const Case& k : cases) {
    SetUp();
    NUCFLG.iftflg = 1000000 + 100 * k.kftflg;
    int icycl = 0, nhole = 0;
    collide(1, icycl, nhole);
    ASSERT_EQ(TMPNUC.nsavin, 1);
    const double e1 = TMPNUC.enctm[1];
    NUCLEV.iprnuc(1, 2) = k.first;
    apply(k.c, icycl, nhole, k.first);
    PARNUC.ennuc[1] += 0.5;
    crcnfg(icycl, nhole, 0, 0, 0, 0, taucms);
    EXPECT_EQ(PARNUC.npnuc, 0) << k.kftflg << " " << k.c;
    EXPECT_TRUE(NUCFLG.lftcac);
    EXPECT_EQ(TMPNUC.enctm[1] == e1, k.undone) << k.kftflg << " " << k.c;
  }
}

TEST_F(Configuration, LargestProductAgeStartsFromZero) {
  // nftflg 12: the largest product age, from 0; every age negative gives 0.
  NUCFLG.iftflg = 12000100;
  NUCFLG.fftflg = 1;
  int icycl = 0, nhole = 0;
  svcnfg(icycl, nhole);
  apply(1, icycl, nhole, 1, -1e6);
  crcnfg(icycl, nhole, 0, 0, 0, 0, taucms);
  EXPECT_EQ(TMPNUC.agscnd, 0.0);
}

TEST_F(Configuration, RandomFormationFactorOnlyFromForm3) {
  for (int niftfl = 0; niftfl <= 5; ++niftfl) {
    SetUp();
    NUCFLG.iftflg = niftfl * 100000000 + 1000100;
    const double script[] = {0.5};
    zqrndm_script(script);
    int icycl = 0, nhole = 0;
    collide(1, icycl, nhole);
    EXPECT_EQ(zqrndm_script_left(), niftfl > 2 ? 0 : 1) << niftfl;
    while (zqrndm_script_left() > 0) zqrndm();
  }
}

TEST_F(Configuration, Stops) {
  NUCFLG.iftflg = 1000100;  // nftflg 1: the projectile's age is wanted
  int icycl = 0, nhole = 0;
  svcnfg(icycl, nhole);
  apply(1, icycl, nhole);
  PARNUC.npnuc = 3;
  PARNUC.kpnucl[3] = 1, PARNUC.ennuc[3] = 1, PARNUC.pnucl[3] = 0.1;
  expect_abort([&] { crcnfg(icycl, nhole, 0, 0, 0, 0, taucms); }, "CRCNFG", "NPNUC-NPNCLD>2");
  SetUp();
  NUCFLG.iftflg = 1000100;
  svcnfg(icycl = 0, nhole = 0);
  apply(1, icycl, nhole);
  PARNUC.kpnucl[1] = 7, PARNUC.ennuc[1] = 0;  // a photon of no energy leads
  expect_abort([&] { crcnfg(icycl, nhole, 0, 0, 0, 0, taucms); }, "CRCNFG", "AMKP==0");
  SetUp();
  NUCFLG.iftflg = 1000100;
  NUCFLG.iftctf = 104;
  NUCGE2.pcmsbg = 0.3;
  svcnfg(icycl = 0, nhole = 0);
  apply(1, icycl, nhole);
  expect_abort([&] { crcnfg(icycl, nhole, 0, 0, 0, 0, taucms); }, "CRCNFG", "UNKNOWN RNCCRR");
}

// --- nucnuc on a free proton --------------------------------------------------------

struct FreeProton : ::testing::Test {
  KeptCollisionRecords kept_;
  int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
  double wee = 1, erecmn = 1;
  bool lbimpc = true, ltrnxt = false;
  void SetUp() override {
    fresh_records();
    NUCFLG.lpnncl[2] = true;
    NUCFLG.lelstc = true;
    const double m = PART.am[1], t = 1.0, p = std::sqrt(t * (t + 2 * m));
    NUCGE3.kprin = 1;
    NUCGEO.knucij(1, 2) = 1;
    NUCGE2.ekewll = NUCGE2.ekecon = t;
    NUCGE2.pprwll = NUCGE2.pnucco = NUCGE2.pzproj = p;
    NUCGE2.czimpc = 1;
    RESNUC.pzres = p, RESNUC.ptres2 = p * p, RESNUC.eres = 2 * m + t;
    NUCGII.nuscin[2] = 1;
  }
  void call() { nucnuc(ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt); }
};

TEST_F(FreeProton, AcceptedCollision) {
  call();
  EXPECT_FALSE(ltrnxt);
  EXPECT_FALSE(lbimpc);
  EXPECT_FALSE(NUCFLG.lelstc);
  EXPECT_EQ(erecmn, 0);
  EXPECT_EQ(PARNUC.npnuc, 2);
  EXPECT_EQ(icycl, 1);
  EXPECT_EQ(nhole, 1);
  EXPECT_EQ(NUCGII.nuscin[2], 2);
  EXPECT_EQ(NUCGII.isctyp(2, 2), 1001);
  EXPECT_EQ(PARNUC.krfnuc[1], 1);
  EXPECT_NEAR(PARNUC.ennuc[1] + PARNUC.ennuc[2], RESNUC.eres, 1e-12);
  EXPECT_NEAR(PARNUC.pznucl[1] + PARNUC.pznucl[2], RESNUC.pzres, 1e-12);
  // Like nucleons fold forward in the centre of mass.
  EXPECT_GE(PARNUC.pznucl[1], PARNUC.pznucl[2] - 1e-12);
}

TEST_F(FreeProton, RejectionLeavesTheListAsItWas) {
  PARNUC.npnuc = 1;
  PARNUC.kpnucl[1] = 8, PARNUC.ennuc[1] = 2.5, PARNUC.pxnucl[1] = 0.3;
  ikpmx = 1;
  lbimpc = false;
  NUCGE3.eexany = 10.0;  // no momentum transfer can excite that much
  call();
  EXPECT_TRUE(ltrnxt);
  EXPECT_FALSE(lbimpc);
  EXPECT_EQ(PARNUC.npnuc, 1);
  EXPECT_EQ(PARNUC.kpnucl[1], 8);
  EXPECT_EQ(PARNUC.ennuc[1], 2.5);
  EXPECT_EQ(PARNUC.pxnucl[1], 0.3);
  EXPECT_EQ(icycl, 0);
  EXPECT_EQ(nhole, 0);
  EXPECT_EQ(NUCGII.nuscin[2], 1);
}

TEST_F(FreeProton, FirstCollisionRejectedRestoresNothing) {
  NUCGE3.eexany = 10.0;
  call();
  EXPECT_TRUE(ltrnxt);
  EXPECT_TRUE(lbimpc);
  EXPECT_EQ(PARNUC.npnuc, 0);
}

TEST_F(FreeProton, StopsWithoutItsFlagOrWithUnknownModes) {
  NUCFLG.lelstc = false;
  expect_abort([&] { call(); }, "NUCNUC", " STOP:NUCNUC-NOT-LELSTC");
  SetUp();
  INCPOT.iinvar = 2010000000;
  expect_abort([&] { call(); }, "NUCNUC", "UNKNOWN KITEDV");
  SetUp();
  NUCGEO.knucij(1, 2) = 8;
  RESNUC.eres += PART.am[8] - PART.am[1];
  INCPOT.lfpshf = true;
  INCPOT.ifpshf = 3;
  expect_abort([&] { call(); }, "NUCNUC", " UKNOWN IFPSHF");
}

// The draws in order: the in-medium angle (isotropic share), the optional
// reversal of a like pair's angle (kept forward at 0.7), the exchange of
// roles, then the azimuth as a rejection pair.
TEST_F(FreeProton, DrawOrder) {
  const Nnxinm saved = NNXINM;
  NNXINM.fnnxim[1] = 0.5;  // isotropic share 0.25
  INCPOT.lfpshf = true;
  const double script[] = {0.1, 0.7, 0.3, 0.75, 0.5};
  zqrndm_script(script);
  call();
  NNXINM = saved;
  EXPECT_EQ(zqrndm_script_left(), 0);
  ASSERT_FALSE(ltrnxt);
  EXPECT_EQ(NUCGII.inindx, 2);  // 0.3 < 0.5: the roles exchanged
  // cos = 2 (0.1 / 0.25) - 1 = -0.2, folded forward to 0.2; azimuth 0
  // from r1 = 0.5, r2 = 0: the first nucleon in the x-z plane.
  const double m = PART.am[1], e = RESNUC.eres, pz = RESNUC.pzres;
  const double umo = std::sqrt(e * e - pz * pz);
  const double pcm = std::sqrt(umo * umo / 4 - m * m);
  EXPECT_NEAR(PARNUC.pxnucl[1], pcm * std::sqrt(1 - 0.04), 1e-9);
  EXPECT_NEAR(PARNUC.pynucl[1], 0.0, 1e-12);
}

TEST_F(FreeProton, IterativeModesKeepTheFreeKinematics) {
  // With no potentials every mode ends where the free scattering does.
  for (const int k : {1, 2, 3, 5, 6, 7, 8}) {
    SetUp();
    INCPOT.iinvar = 2000000000 + k * 1000000;
    call();
    ASSERT_FALSE(ltrnxt) << k;
    EXPECT_NEAR(PARNUC.ennuc[1] + PARNUC.ennuc[2], RESNUC.eres, 1e-9) << k;
  }
}

}  // namespace
}  // namespace zqtest
