// The cascade on nuclei after its first collision: the final-state closure
// (moving the last particles out, closing a block against the residual,
// the energy of a leaving particle), the choice of the next particle and
// the outcome of its tracking, and the end of the cascade with its
// residual checks.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "cascade/cascade.h"
#include "cascade/closure.h"
#include "cascade/rhohar.h"
#include "cascade/driver_fixture.h"
#include "cascade/medium_fixture.h"
#include "cascade/virnak_steps.h"
#include "events/events.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "records/cmblnc.h"
#include "records/currpt.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/lbrctr.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "records/parevt.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/driver.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;
using zqtest::abort_reason;

double mass(int kp) { return PART.am[kp]; }

class CascadeEnd : public zqtest::DriverFixture {
 protected:
  // A proton of kinetic energy eke along +z on (a, z): the totals, the
  // residual with the projectile in it, an empty stack.
  static void interaction(double eke, int a, int z) {
    Resnuc& r = RESNUC;
    Cmblnc& b = CMBLNC;
    r = Resnuc{};
    r.ibtar = a, r.ichtar = z;
    r.amntar = cascade_nuclear_mass(a, z);
    r.ammtar = amnama(r.amntar, a, z);
    r.ibres = a + 1, r.icres = z + 1;
    r.anow = a + 1, r.znow = z + 1;
    residual_masses(a + 1, z + 1, r.amnres, r.ammres);
    const double p = std::sqrt(eke * (eke + 2.0 * mass(1)));
    b = Cmblnc{};
    b.pttot = b.pzttot = p;
    b.ettot = eke + mass(1) + r.amntar;
    b.umoini = std::sqrt((b.ettot - p) * (b.ettot + p));
    GENSTK.np = GENSTK.np0 = 0;
    GENSTK.tvcms = GENSTK.tvrecl = 0.0;
    FHEAVY.npheav = 0;
    VirnakState& s = virnak_state();
    s.kproj = 1;
    s.ibtot = a + 1, s.ichtot = z + 1;
    s.bbres = a + 1, s.zzres = z + 1;
    s.bbtar = a, s.zztar = z;
    s.eotest = b.ettot, s.eteps = 1e-11 * b.ettot;
    s.wee = 1.0;
    PARNUC.kpori = 1;
    CURRPT.iptcur = 2;
  }

  // Slot k: particle kp of kinetic energy ek along (ux, uy, uz) at (x, y, z).
  static void slot(int k, int kp, double ek, double ux, double uy, double uz, double x = 0, double y = 0,
                   double z = 0) {
    Parnuc& p = PARNUC;
    p.kpnucl[k] = kp;
    p.krsnce[k] = 0;
    p.krfnuc[k] = 1;
    p.ennuc[k] = mass(kp) + ek;
    const double pp = std::sqrt(ek * (ek + 2.0 * mass(kp)));
    p.pnucl[k] = pp;
    p.pxnucl[k] = pp * ux, p.pynucl[k] = pp * uy, p.pznucl[k] = pp * uz;
    p.xstnuc[k] = x, p.ystnuc[k] = y, p.zstnuc[k] = z;
    p.rstnuc[k] = std::sqrt(x * x + y * y + z * z);
    // The radial bin of the point, in the tables the entrance made current.
    int bin = 1;
    while (bin < NCSFTA.mcsfbn[2] && radtbb(bin) < p.rstnuc[k]) ++bin;
    p.isfnuc[k] = bin;
    p.ekfnuc[k] = -1e30;
    p.bstnuc[k] = 0.0;
    p.npnuc = std::max(p.npnuc, k);
  }

  // A GENSTK entry of kp, kinetic energy ek along (ux, uy, uz), booked in
  // the accounts as emitted.
  static void emitted(int kp, double ek, double ux, double uy, double uz) {
    Genstk& g = GENSTK;
    const int i = ++g.np;
    g.kpart[i] = PART.kptoip[kp];
    g.tki[i] = ek;
    g.plr[i] = std::sqrt(ek * (ek + 2.0 * mass(kp)));
    g.cxr[i] = ux, g.cyr[i] = uy, g.czr[i] = uz;
    g.cxrpol[i] = -2.0;
    g.wei[i] = 1.0;
    Cmblnc& b = CMBLNC;
    const double e = ek + mass(kp);
    if (kp == 1 || kp == 8) {
      b.eintr += e, b.pxintr += g.plr[i] * ux, b.pyintr += g.plr[i] * uy, b.pzintr += g.plr[i] * uz;
      b.icintr += PART.ich[kp], b.ibintr += 1;
    } else {
      b.enucr += e, b.pxnucr += g.plr[i] * ux, b.pynucr += g.plr[i] * uy, b.pznucr += g.plr[i] * uz;
      b.icnucr += PART.ich[kp], b.ibnucr += PART.ibar[kp];
    }
    Resnuc& r = RESNUC;
    r.ibres -= PART.ibar[kp], r.icres -= PART.ich[kp];
    ++NUCGE3.npumfn;
  }

  // Stack, residual and accounts add up to the totals.
  static void expect_closed(double tol) {
    const Genstk& g = GENSTK;
    const Resnuc& r = RESNUC;
    const Cmblnc& b = CMBLNC;
    double e = r.ibres > 0 ? r.eres : 0.0, pz = r.ibres > 0 ? r.pzres : 0.0, px = r.ibres > 0 ? r.pxres : 0.0;
    for (int i = 1; i <= g.np; ++i) {
      const int kp = PART.iptokp[g.kpart[i]];
      e += g.tki[i] + mass(kp);
      px += g.plr[i] * g.cxr[i], pz += g.plr[i] * g.czr[i];
      EXPECT_NEAR(g.cxr[i] * g.cxr[i] + g.cyr[i] * g.cyr[i] + g.czr[i] * g.czr[i], 1.0, 1e-12);
      EXPECT_NEAR(g.plr[i], std::sqrt(g.tki[i] * (g.tki[i] + 2.0 * mass(kp))), 1e-9);
    }
    EXPECT_NEAR(e, b.ettot, tol);
    EXPECT_NEAR(px, b.pxttot, tol);
    EXPECT_NEAR(pz, b.pzttot, tol);
  }

};

TEST_F(CascadeEnd, TwoLastParticlesMoveOutWithoutTheirPotential) {
  interaction(0.3, 40, 20);
  NUCSFT.ravpot[2] = 4.0;
  slot(1, 1, 0.1, 1, 0, 0, 1.0);
  slot(2, 8, 0.01, 0, 0, 1);
  PARNUC.ekfnuc[1] = PARNUC.ekfnuc[2] = 0.03;
  PARNUC.bstnuc[1] = PARNUC.bstnuc[2] = 0.008;
  st2par(1.0);
  const Genstk& g = GENSTK;
  ASSERT_EQ(g.np, 2);
  EXPECT_EQ(g.kpart[1], PART.kptoip[1]);
  EXPECT_NEAR(g.tki[1], 0.062, 1e-12);
  EXPECT_NEAR(g.cxr[1], 1.0, 1e-12);
  EXPECT_EQ(g.kpart[2], PART.kptoip[8]);
  EXPECT_EQ(g.tki[2], 0.0);  // below its potential: at rest, an isotropic direction
  EXPECT_NEAR(g.cxr[2] * g.cxr[2] + g.cyr[2] * g.cyr[2] + g.czr[2] * g.czr[2], 1.0, 1e-12);
  const Resnuc& r = RESNUC;
  EXPECT_EQ(r.ibres, 39);
  EXPECT_EQ(r.icres, 20);
  EXPECT_EQ(r.igreyp, 1);
  EXPECT_EQ(r.igreyn, 1);
  const Cmblnc& b = CMBLNC;
  EXPECT_NEAR(b.eintr, mass(1) + 0.062 + mass(8), 1e-12);
  EXPECT_EQ(b.ibintr, 2);
  EXPECT_EQ(b.icintr, 1);
  // The residual keeps the values from before the move.
  EXPECT_DOUBLE_EQ(r.eres, b.ettot);
  EXPECT_DOUBLE_EQ(r.pzres, b.pzttot);
  slot(3, 1, 0.1, 0, 1, 0);
  EXPECT_EQ(abort_reason([] { st2par(1.0); }), "??? ILIVE > 2");
}

TEST_F(CascadeEnd, BlockWithoutRoomIsRestoredAndResampled) {
  interaction(0.001, 40, 20);
  emitted(1, 0.02, 0, 0, 1);
  const double t = GENSTK.tki[1], c = GENSTK.czr[1];
  double amnrsd = RESNUC.amnres;
  bool trapped = false;
  umfnst(0, amnrsd, trapped, 1);
  EXPECT_TRUE(trapped);
  EXPECT_TRUE(CMBLNC.lresmp);
  EXPECT_NEAR(GENSTK.tki[1], t, 1e-15);
  EXPECT_NEAR(GENSTK.czr[1], c, 1e-15);
  EXPECT_NEAR(CMBLNC.eintr, t + mass(1), 1e-15);
  EXPECT_NE(unit(15).find(" **** Umfnst: Amemit, Amnrsd, Umo:"), std::string::npos);
  EXPECT_NE(unit(11).find(" *** UMFNST_ENEANY, resampling! ***"), std::string::npos);
}

// Two nucleons emitted with more energy than the system has left for them:
// after the closure stack and residual add up to the totals and the
// residual keeps at least its ground-state mass.
TEST_F(CascadeEnd, BlockClosesAgainstTheResidual) {
  interaction(0.3, 40, 20);
  emitted(1, 0.2, 0.6, 0, 0.8);
  emitted(8, 0.09, -0.6, 0, 0.8);
  double amnrsd = cascade_nuclear_mass(39, 20);
  RESNUC.amnres = amnrsd;
  bool trapped = true;
  umfnst(0, amnrsd, trapped, 1);
  EXPECT_FALSE(trapped);
  EXPECT_FALSE(CMBLNC.lresmp);
  EXPECT_EQ(NUCGE3.npumfn, 0);
  expect_closed(1e-9);
  const Resnuc& r = RESNUC;
  const double m = std::sqrt(r.eres * r.eres - r.pxres * r.pxres - r.pyres * r.pyres - r.pzres * r.pzres);
  EXPECT_GE(m, amnrsd - 1e-9);
}

// A residual of one nucleon becomes that nucleon on the stack.
TEST_F(CascadeEnd, SingleNucleonResidualBecomesAnEntry) {
  interaction(0.3, 3, 1);  // p + 3H: 4He system
  emitted(1, 0.1, 0, 1, 0);
  emitted(1, 0.05, 0, -1, 0);
  emitted(8, 0.05, 1, 0, 0);
  ASSERT_EQ(RESNUC.ibres, 1);
  double amnrsd = mass(8);
  bool trapped = true;
  umfnst(0, amnrsd, trapped, 1);
  EXPECT_FALSE(trapped);
  ASSERT_EQ(GENSTK.np, 4);
  EXPECT_EQ(GENSTK.kpart[4], PART.kptoip[8]);
  EXPECT_EQ(RESNUC.ibres, 0);
  EXPECT_EQ(RESNUC.eres, 0.0);
  expect_closed(1e-9);
}

// The quasi-elastic event on helium-3 whose break-up level exceeds what is
// left: the level is raised and the two-body split cannot keep both masses.
TEST_F(CascadeEnd, LevelAboveTheEnergyLeftGoesToTheTwoBodySplit) {
  interaction(0.004, 3, 2);
  RESNUC.ibtar = 3, RESNUC.ichtar = 2;
  emitted(1, 0.0035, 0, 0, 1);
  ASSERT_EQ(RESNUC.ibres, 3);
  double amnrsd = cascade_nuclear_mass(3, 2);
  RESNUC.amnres = amnrsd;
  bool trapped = true;
  umfnst(0, amnrsd, trapped, 1);
  EXPECT_NE(unit(15).find(" *** Umfadj_sng: Umo, Amcms(1)+Amcms(nttprt), Amcms(1)"), std::string::npos);
}

TEST_F(CascadeEnd, LeavingParticleIsAcceptedIntoTheBlock) {
  interaction(0.3, 40, 20);
  slot(5, 1, 0.2, 0, 0, 1);
  LBRCTR.egiven = mass(1) + 0.15;
  bool trapped = true;
  umofin(5, trapped);
  EXPECT_FALSE(trapped);
  EXPECT_EQ(NUCGE3.npumfn, 1);
  EXPECT_DOUBLE_EQ(PARNUC.ennuc[5], mass(1) + 0.15);
  EXPECT_NEAR(RESNUC.eres, CMBLNC.ettot - mass(1) - 0.15, 1e-12);
  EXPECT_NEAR(RESNUC.pzres, CMBLNC.pzttot - PARNUC.pznucl[5], 1e-12);
}

// The geometry and active nucleons of the nucleus for the choice of the
// next particle, as the transport stand-in sets them at the entrance.
void enter_nucleus(int active_p, int active_n) {
  bool lbchck = false, lblwbr = false;
  bimsel(0, 0.0, 0.0, 1.0, lbchck, lblwbr);
  NUCLEV.nacnuc(1, 2) = active_p;
  NUCLEV.nacnuc(2, 2) = active_n;
  NUCGEO.bnenrg(1, 2) = NUCGEO.bnenrg(2, 2) = 0.008;
}

TEST_F(CascadeEnd, PhotonLeavesBeforeAFasterNucleon) {
  interaction(0.5, 40, 20);
  enter_nucleus(10, 10);
  slot(1, 1, 0.4, 0, 0, 1, 0, 0, 3.0);
  slot(2, 7, 0.01, 1, 0, 0);
  VirnakState& s = virnak_state();
  const Step st = next_particle(s);
  EXPECT_EQ(s.ikpmx, 2);
  EXPECT_EQ(st, Step::ended);
  ASSERT_EQ(GENSTK.np, 1);
  EXPECT_EQ(GENSTK.kpart[1], PART.kptoip[7]);
  EXPECT_EQ(PARNUC.kpnucl[1], 1);
}

TEST_F(CascadeEnd, TwoLiveParticlesWithoutActiveNucleonsEndTheCascade) {
  interaction(0.5, 40, 20);
  enter_nucleus(0, 0);
  slot(1, 1, 0.2, 0, 0, 1);
  slot(2, 13, 0.1, 1, 0, 0);
  VirnakState& s = virnak_state();
  EXPECT_EQ(next_particle(s), Step::end_cascade);
  EXPECT_EQ(GENSTK.np, 2);
  EXPECT_EQ(NUCGE3.npumfn, 2);
  EXPECT_EQ(PARNUC.kpnucl[1], 0);
}

TEST_F(CascadeEnd, NucleonThatIsTheWholeResidualLeavesTheList) {
  interaction(0.5, 40, 20);
  enter_nucleus(0, 0);
  RESNUC.ibres = 1, RESNUC.icres = 1;
  slot(1, 1, 0.2, 0, 0, 1);
  VirnakState& s = virnak_state();
  EXPECT_EQ(next_particle(s), Step::ended);
  EXPECT_EQ(s.ikpmx, 0);
  EXPECT_EQ(PARNUC.kpnucl[1], 0);
  EXPECT_EQ(GENSTK.np, 0);
}

TEST_F(CascadeEnd, SlowNucleonBecomesAParticleExciton) {
  interaction(0.5, 40, 20);
  enter_nucleus(10, 10);
  slot(1, 8, 0.004, 0, 0, 1);
  VirnakState& s = virnak_state();
  EXPECT_EQ(next_particle(s), Step::ended);
  EXPECT_EQ(PARNUC.kpnucl[1], -8);
  EXPECT_EQ(s.nneut, 1);
  EXPECT_EQ(s.nprot, 0);
}

// A trapped particle at the surface comes back inwards with a cosine-law
// direction and leaves the Fermi-sea bookkeeping.
TEST_F(CascadeEnd, TrappedParticleIsReflectedInwards) {
  interaction(0.5, 40, 20);
  enter_nucleus(10, 10);
  VirnakState& s = virnak_state();
  double sum = 0;
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    slot(1, 1, 0.02, 0, 0, 1, 0, 0, 3.0);
    s.ikpmx = 1, s.kpnuc = 1;
    s.ltrppd = true;
    NUCGE2.pnucco = PARNUC.pnucl[1];
    NUCGE2.ekecon = 0.02;
    NUCSFX.xcursf = NUCSFX.ycursf = 0.0, NUCSFX.zcursf = NUCSFX.rcursf = 4.0;
    NUCGE2.bimpct = NUCPOT.radeff + 0.001;
    ASSERT_EQ(surface_outcome(s), Step::ended);
    const double cz = PARNUC.pznucl[1] / PARNUC.pnucl[1];
    ASSERT_LT(cz, 0.0);
    sum += -cz;
  }
  EXPECT_EQ(PARNUC.ekfnuc[1], -1e30);
  EXPECT_EQ(PARNUC.krfnuc[1], 2);
  EXPECT_NEAR(sum / n, 2.0 / 3.0, 0.02);  // mean cosine of a cosine law
}

// The final stage of forced residuals: each line, and the event given back.
TEST_F(CascadeEnd, ResidualFailuresResample) {
  struct Case {
    int a, z;
    double e, p;
    const char* line;
    int unit;
  };
  const Case cases[] = {
      {1, 1, 1.2, 0.1, " *** Virnak p/n: final inconsistency", 11},
      {20, 10, 19.0, 19.5, " Virnak: immaginary mass for", 15},
  };
  for (const Case& c : cases) {
    interaction(0.5, c.a, c.z);
    Resnuc& r = RESNUC;
    r.ibres = c.a, r.icres = c.z;
    residual_masses(c.a, c.z, r.amnres, r.ammres);
    Cmblnc& b = CMBLNC;
    b.ettot = c.e, b.pzttot = c.p;
    VirnakState& s = virnak_state();
    s.eotest = b.ettot;
    s.abandoned = false;
    final_stage(s);
    EXPECT_TRUE(CMBLNC.lresmp) << c.line;
    EXPECT_NE(unit(c.unit).find(c.line), std::string::npos) << c.line;
  }
}

}  // namespace
