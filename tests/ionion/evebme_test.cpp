// The event interface evebme on event records written by hand: the
// rotation into the projectile direction, the unchanged target, light
// residuals turned into secondaries or kept, residuals filed as fragment
// kinds of their own, complete fusion, the closure in energy and momentum,
// the resampling paths and the abort of a non-nucleus projectile.
#include <cmath>
#include <vector>

#include "../../tools/bme/bme_events.h"
#include "bme_fixture.h"
#include "records/cmblnc.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "nuclear/structure.h"

namespace zqtest {
namespace {

using namespace zqora;

struct Vec {
  double x = 0, y = 0, z = 0;
};

// A body of mass m and momentum p in the model frame.
struct Body {
  int a = 1, z = 1;     // nucleus (a, z), or a nucleon written as a particle
  bool particle = false;
  double m = 0;         // mass including excitation
  Vec p;
  double e() const { return std::sqrt(m * m + p.x * p.x + p.y * p.y + p.z * p.z); }
};

class EvebmeTest : public BmeTest {
 protected:
  int code = 0;
  void SetUp() override {
    BmeTest::SetUp();
    GENSTK.np = GENSTK.np0 = 0;
    FHEAVY.npheav = 0;
    CMBLNC.lresmp = false;
    PAREVT.levprt = false;
    code = zqbme::projectile_code(12, 6);
  }

  // 12C on (at, zt) at e MeV per nucleon moving along d.
  void start(int at, int zt, double e, Vec d = {0, 0, 1}) {
    GENSTK.np = GENSTK.np0 = 0;
    FHEAVY.npheav = 0;
    CMBLNC.lresmp = false;
    zqbme::set_interaction(code, at, zt, e);
    Cmblnc& b = CMBLNC;
    b.pxttot = b.ptprct * d.x, b.pyttot = b.ptprct * d.y, b.pzttot = b.ptprct * d.z;
    dir = d;
    zrbmcm();
  }

  void write(const Body& b) {
    Dtevt1& d = DTEVT1;
    const int i = ++d.nhkk;
    if (b.particle) {
      d.isthkk[i] = 1;
      d.idhkk[i] = b.z == 1 ? 2212 : 2112;
    } else {
      d.isthkk[i] = 1001;
      d.idhkk[i] = 80000;
      d.jmohkk(1, i) = b.a, d.jmohkk(2, i) = b.z;
      DTEVT2.idres[i] = b.a, DTEVT2.idxres[i] = b.z;
    }
    d.phkk(1, i) = b.p.x, d.phkk(2, i) = b.p.y, d.phkk(3, i) = b.p.z;
    d.phkk(4, i) = b.e(), d.phkk(5, i) = b.m;
  }

  // Two bodies sharing the initial state exactly, the first at polar angle
  // theta (azimuth phi) in the centre of mass; written to the record.
  void two_bodies(Body b1, Body b2, double theta, double phi) {
    const Cmblnc& c = CMBLNC;
    const double w = c.umoini;
    const double q = std::sqrt((w * w - std::pow(b1.m + b2.m, 2)) * (w * w - std::pow(b1.m - b2.m, 2))) / (2 * w);
    const double gam = c.ettot / w, bg = c.ptprct / w;
    const Vec u{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
    for (int s : {1, -1}) {
      Body& b = s == 1 ? b1 : b2;
      const double pz = s * q * u.z, e = std::sqrt(b.m * b.m + q * q);
      b.p = {s * q * u.x, s * q * u.y, gam * pz + bg * e};
      write(b);
    }
  }

  void file() { bme_file_event(code, dir.x, dir.y, dir.z, 1.0, false); }

  // Largest relative error of energy and momentum of the final state
  // against the initial state; baryon number and charge must add up.
  double closure() {
    const zqbme::FinalState f = zqbme::final_state();
    const double e = f.e, px = f.px, py = f.py, pz = f.pz;
    const int a = f.a, z = f.z;
    const Cmblnc& c = CMBLNC;
    EXPECT_EQ(a, c.ibtot);
    EXPECT_EQ(z, c.ichtot);
    return std::max({std::fabs(e - c.ettot), std::fabs(px - c.pxttot), std::fabs(py - c.pyttot),
                     std::fabs(pz - c.pzttot)}) /
           c.ettot;
  }

  // Excitation of fragment i recovered from its momentum.
  double excitation(int i) {
    const Fheavy& f = FHEAVY;
    const double t = f.tkheav[i], p = f.pheavy[i];
    return 0.5 * (p * p / t - t) - f.amnhea[f.kheavy[i]];
  }

  Vec dir;
};

double mass(int a, int z) { return nuclear_mass(a, z); }

// The secondary momentum is the model-frame one turned so that the model z
// axis becomes the projectile direction: unchanged along +z, only its z
// component reversed along -z.
TEST_F(EvebmeTest, ProductsAreTurnedIntoTheProjectileDirection) {
  struct Case {
    Vec d;
  };
  const Case cases[] = {{{0, 0, 1}}, {{0, 0, -1}}, {{0.6, 0, 0.8}}, {{0.36, -0.48, 0.8}}};
  for (const Case& c : cases) {
    start(12, 6, 50.0, c.d);
    Body p, r;
    p.particle = true, p.m = PART.am[1];
    r.a = 23, r.z = 11, r.m = mass(23, 11) + 0.01;
    two_bodies(p, r, 0.7, 0.4);
    const Vec model{DTEVT1.phkk(1, 1), DTEVT1.phkk(2, 1), DTEVT1.phkk(3, 1)};
    file();
    ASSERT_FALSE(CMBLNC.lresmp);
    ASSERT_EQ(GENSTK.np, 1);
    const Genstk& g = GENSTK;
    const Vec lab{g.plr[1] * g.cxr[1], g.plr[1] * g.cyr[1], g.plr[1] * g.czr[1]};
    if (c.d.x == 0 && c.d.y == 0) {
      EXPECT_NEAR(lab.x, model.x, 1e-9);
      EXPECT_NEAR(lab.y, model.y, 1e-9);
      EXPECT_NEAR(lab.z, c.d.z * model.z, 1e-9);
    }
    // The component along the projectile and the length are kept.
    EXPECT_NEAR(lab.x * c.d.x + lab.y * c.d.y + lab.z * c.d.z, model.z, 1e-9);
    EXPECT_NEAR(std::hypot(lab.x, lab.y, lab.z), std::hypot(model.x, model.y, model.z), 1e-9);
    EXPECT_LT(closure(), 1e-12);
    ASSERT_EQ(FHEAVY.npheav, 1);
    EXPECT_NEAR(excitation(1), 0.01, 1e-7);
  }
}

// The initial state returned by the steering: the target at rest stays at
// rest without excitation, the projectile keeps its energy.
TEST_F(EvebmeTest, UnchangedTargetAtRestIsFiledAtRest) {
  start(12, 6, 50.0);
  const Cmblnc& c = CMBLNC;
  Body proj, targ;
  proj.a = 12, proj.z = 6, proj.m = mass(12, 6), proj.p = {0, 0, c.ptprct};
  targ.a = 12, targ.z = 6, targ.m = mass(12, 6);
  write(proj);
  write(targ);
  file();
  ASSERT_FALSE(c.lresmp);
  const Fheavy& f = FHEAVY;
  ASSERT_EQ(f.npheav, 2);
  EXPECT_EQ(GENSTK.np, 0);
  EXPECT_NEAR(f.tkheav[1], c.ekprct, 1e-9);
  EXPECT_NEAR(f.tkheav[2], 0.0, 1e-12);
  EXPECT_NEAR(f.pheavy[2], 0.0, 1e-5);
  EXPECT_LT(closure(), 1e-12);
}

// Light residuals: below its binding threshold a deuteron becomes a
// secondary with its kinetic energy; a nucleon always does; an alpha far
// enough above its threshold always stays a nucleus and becomes a fragment.
TEST_F(EvebmeTest, LightResidualsBecomeSecondariesOrStay) {
  const double b_alpha = 2 * 0.93956563 + 2 * 0.93827231 - PART.am[-6] + 0.002;
  struct Case {
    int a, z;
    double excitation;
    int code;  // secondary code, 0: stays a nucleus
  };
  const Case cases[] = {{2, 1, 0.0, -3}, {1, 1, 0.05, 1}, {1, 0, 0.0, 8},
                        {4, 2, b_alpha + std::min(b_alpha, 0.02) + 1e-6, 0}, {3, 2, 0.0, -5}};
  for (const Case& c : cases) {
    for (int trial = 0; trial < 20; ++trial) {
      SetUp();
      start(12, 6, 50.0);
      Body l, r;
      l.a = c.a, l.z = c.z, l.m = mass(c.a, c.z) + c.excitation;
      r.a = 24 - c.a, r.z = 12 - c.z, r.m = mass(r.a, r.z) + 0.02;
      two_bodies(l, r, 0.5, 1.0);
      const double ek = DTEVT1.phkk(4, 1) - DTEVT1.phkk(5, 1);
      file();
      ASSERT_FALSE(CMBLNC.lresmp);
      EXPECT_LT(closure(), 1e-9) << c.a;
      const Fheavy& f = FHEAVY;
      if (c.code == 0) {
        ASSERT_EQ(GENSTK.np, 0) << c.a;
        ASSERT_EQ(f.npheav, 2);
        EXPECT_EQ(f.ibheav[f.kheavy[1]], c.a);
        continue;
      }
      ASSERT_EQ(GENSTK.np, 1) << c.a;
      EXPECT_EQ(GENSTK.kpart[1], c.code);
      ASSERT_EQ(f.npheav, 1);
      if (c.excitation == 0.0) {
        EXPECT_NEAR(GENSTK.tki[1], ek, 1e-4 * ek) << c.a;
      }
    }
  }
}

// Three residuals that survive get the kinds 7, 8 and 9 in the order of
// the list, each named "bme  AZ ".
TEST_F(EvebmeTest, ThreeResidualsAreFiledAsKindsSevenEightNine) {
  start(12, 6, 50.0);
  const double pt = CMBLNC.ptprct;
  const int az[3][2] = {{10, 5}, {7, 3}, {7, 4}};
  const double px[3] = {0.1, -0.1, 0.0}, pz[3] = {0.6, 0.3, 0.1};
  for (int k = 0; k < 3; ++k) {
    Body b;
    b.a = az[k][0], b.z = az[k][1], b.m = mass(b.a, b.z) + 0.01;
    b.p = {px[k], 0.0, pz[k] * pt};
    write(b);
  }
  file();
  ASSERT_FALSE(CMBLNC.lresmp);
  const Fheavy& f = FHEAVY;
  ASSERT_EQ(f.npheav, 3);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(f.kheavy[k + 1], 7 + k);
    EXPECT_EQ(f.ibheav[7 + k], az[k][0]);
    EXPECT_EQ(f.icheav[7 + k], az[k][1]);
    EXPECT_EQ(std::string(FHEAVC.anheav[7 + k].view()), "bme  AZ ");
    EXPECT_EQ(f.wheavy[k + 1], 1.0);
  }
  EXPECT_LT(closure(), 1e-12);
  EXPECT_EQ(RESNUC.ibres, 0);
}

// Complete fusion: one residual at rest in the centre of mass carrying the
// invariant mass of the initial state.
TEST_F(EvebmeTest, CompleteFusionKeepsTheWholeInitialState) {
  start(12, 6, 5.0);
  const Cmblnc& c = CMBLNC;
  Body cn;
  cn.a = 24, cn.z = 12, cn.m = c.umoini, cn.p = {0, 0, c.ptprct};
  write(cn);
  file();
  ASSERT_FALSE(c.lresmp);
  ASSERT_EQ(FHEAVY.npheav, 1);
  EXPECT_NEAR(FHEAVY.pheavy[1], c.ptprct, 1e-9);
  EXPECT_NEAR(excitation(1), c.umoini - mass(24, 12), 1e-8);
  EXPECT_LT(closure(), 1e-12);
}

// A particle below its mass is taken with 2.5e-11 GeV after the message on
// both units; a code unknown to the transport is reported and skipped.
TEST_F(EvebmeTest, ParticleBelowItsMassAndUnknownCodes) {
  start(12, 6, 50.0);
  Body p, r;
  p.particle = true, p.m = PART.am[1];
  r.a = 23, r.z = 11, r.m = mass(23, 11) + 0.05;
  two_bodies(p, r, 0.7, 0.4);
  DTEVT1.phkk(4, 1) = PART.am[1] - 1e-4;
  DTEVT1.idhkk[3] = 99999;  // an unknown particle of status 1
  DTEVT1.isthkk[3] = 1;
  DTEVT1.phkk(3, 3) = 0.1, DTEVT1.phkk(4, 3) = 1.0;
  DTEVT1.nhkk = 3;
  file();
  ASSERT_FALSE(CMBLNC.lresmp);
  ASSERT_EQ(GENSTK.np, 1);
  for (const std::string& s : {cap.out(), cap.err()})
    EXPECT_NE(s.find(" *** Negative kinetic energy from Evebme "), std::string::npos) << s;
  EXPECT_NE(cap.err().find("   EVEBME: unknown particle id \n            BME id, part id, paprop id"),
            std::string::npos)
      << cap.err();
  EXPECT_LT(closure(), 1e-12);
}

// Resampling leaves GENSTK and FHEAVY as they were at entry: too little
// energy to close the event, a 26th residual.
TEST_F(EvebmeTest, ResamplingRestoresTheListsItFilled) {
  struct Case {
    int residuals;
    double excitation;
    const char* message;  // on the error log, nullptr: none
  };
  const Case cases[] = {{1, 0.5, nullptr}, {26, 0.0, " ---> too many residuals from EVEBME\n       should ignore this event"}};
  for (const Case& c : cases) {
    SetUp();
    start(12, 6, 5.0);
    FHEAVY.npheav = 1, FHEAVY.kheavy[1] = 6;
    GENSTK.np0 = GENSTK.np = 3;
    Body p;
    p.particle = true, p.m = PART.am[1], p.p = {0, 0, 0.1};
    write(p);
    for (int k = 0; k < c.residuals; ++k) {
      Body r;
      r.a = 23, r.z = 11, r.m = mass(23, 11) + c.excitation, r.p = {0, 0, 0.01};
      write(r);
    }
    file();
    EXPECT_TRUE(CMBLNC.lresmp) << c.residuals;
    EXPECT_EQ(GENSTK.np, 3);
    EXPECT_EQ(FHEAVY.npheav, 1);
    if (c.message) {
      EXPECT_NE(cap.err().find(c.message), std::string::npos) << cap.err();
    }
  }
}

// The fragments already on FHEAVY decide the new kind: the next after the
// heavy kinds in use, a new interaction when the kinds or the list are
// used up, an abort when the kinds in use have a gap.
TEST_F(EvebmeTest, NewKindFollowsTheKindsInUse) {
  struct Case {
    std::vector<int> before;  // kinds of the fragments already filed
    int kind;                 // the new kind, 0: none
    const char* message;      // on the error log when the event is handed back
    bool abort;
  };
  std::vector<int> all_kinds, full_list(100, 6);
  for (int k = 7; k <= 30; ++k) all_kinds.push_back(k);
  const Case cases[] = {{{}, 7, nullptr, false},
                        {{6, 7, 2}, 8, nullptr, false},
                        {all_kinds, 0, " ---> too many heavy ions FHEAVY", false},
                        {full_list, 0, " ---> too many secondaries FHEAVY", false},
                        {{8}, 0, nullptr, true}};
  for (const Case& c : cases) {
    start(12, 6, 5.0);
    Fheavy& f = FHEAVY;
    for (int k : c.before) f.kheavy[++f.npheav] = k;
    const int before = f.npheav;
    Body cn;
    cn.a = 24, cn.z = 12, cn.m = CMBLNC.umoini, cn.p = {0, 0, CMBLNC.ptprct};
    write(cn);
    if (c.abort) {
      expect_abort([&] { file(); }, "EVEBME", " MXCTR NCTR MISMATCH");
      continue;
    }
    file();
    if (c.kind == 0) {
      EXPECT_TRUE(CMBLNC.lresmp);
      EXPECT_EQ(f.npheav, before);
      EXPECT_NE(cap.err().find(c.message), std::string::npos) << cap.err();
      continue;
    }
    ASSERT_EQ(f.npheav, before + 1);
    EXPECT_EQ(f.kheavy[f.npheav], c.kind);
    EXPECT_EQ(f.ibheav[c.kind], 24);
  }
}

// With de-excitation on (and the set-up a run makes), every residual goes
// to evevap flagged as coming from the ion-ion model: a deuteron excited
// above its threshold breaks into a neutron and a proton, a heavy residual
// emits; the final state still closes and the flags are put back.
TEST_F(EvebmeTest, ResidualsAreDeexcitedAndTheEventStillCloses) {
  incini();
  struct Case {
    int a;
    double theta;
  };
  for (const Case& c : {Case{2, 0.0}, Case{2, 0.5}, Case{22, 0.5}}) {
    start(12, 6, 50.0);
    PAREVT.levprt = true;
    PAREVT.lviknu = true;
    Body l, r;
    l.a = c.a, l.z = c.a / 2, l.m = mass(l.a, l.z) + 0.01;
    r.a = 24 - c.a, r.z = 12 - c.a / 2, r.m = mass(r.a, r.z);
    two_bodies(l, r, c.theta, 1.0);
    file();
    ASSERT_FALSE(CMBLNC.lresmp) << c.a;
    EXPECT_LT(closure(), 1e-12) << c.a;
    EXPECT_TRUE(PAREVT.lviknu);
    EXPECT_FALSE(PAREVT.levbme);
    EXPECT_EQ(RESNUC.ibres, 0);
    if (c.a == 2) {
      ASSERT_EQ(GENSTK.np, 2);
      EXPECT_EQ(GENSTK.kpart[1] + GENSTK.kpart[2], 9);  // a neutron and a proton
      ASSERT_EQ(FHEAVY.npheav, 1);
      EXPECT_EQ(FHEAVY.ibheav[FHEAVY.kheavy[1]], 22);
    }
  }
  PAREVT.lviknu = false;
}

TEST_F(EvebmeTest, ProtonProjectileAborts) {
  start(12, 6, 50.0);
  expect_abort([] { bme_file_event(1, 0, 0, 1, 1.0, false); }, "EVEBME", "EVEBME: A=<1");
  EXPECT_NE(cap.out().find(" ---> Evebme called for a particle\n  ---> Evebme only implemented for A>1"),
            std::string::npos)
      << cap.out();
  EXPECT_NE(cap.err().find(" ---> Evebme only implemented for A>1"), std::string::npos);
}

}  // namespace
}  // namespace zqtest
