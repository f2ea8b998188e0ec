// The product-making collision routines in process: the hits of a Glauber
// configuration in lead (incoming state of every hit, the production point
// pulled in, the attribution of products, the even Coulomb share, whole
// collisions with their record, hits dropped by the Pauli test, the
// configuration update that may not defer a collision on several hits);
// the annihilation in carbon (one start point and one decay length per
// event); the decay of a bound proton in carbon (formation codes, the
// transverse momentum against the flight of the decaying system).
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "cascade/cascade.h"
#include "cascade/collision.h"
#include "cascade/glauber_hits.h"
#include "cascade/indecay.h"
#include "common/chain_setup.h"
#include "incoll/collide_multi.h"
#include "intra/collision_point.h"
#include "records/chnglb.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/ncsfta.h"
#include "records/ndnicm.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/tmplev.h"
#include "runtime/random.h"
#include "runtime/workarea.h"
#include "support/capture.h"
#include "support/fp_environment.h"
#include "support/nuclear_load.h"

namespace zqtest {
namespace {

using namespace zqora;

using Call = incoll_probe::RoutineCall;

// --- the hits of a 20 GeV proton in lead ----------------------------------------

class LeadHits : public ::testing::Test {
 protected:
  Capture cap;
  zqtools::GlauberProbe probe;
  void SetUp() override {
    blnk_reset(1 << 21);
    load_nuclear_data();
    NCSFTA = Ncsfta{};
    NUCSFT = Nucsft{};
    NUCGEO = Nucgeo{};
    NUCPOT = Nucpot{};
    INCPOT = Incpot{};
    NUCFLG = Nucflg{};
    NUCLEV = Nuclev{};
    NUCGE2 = Nucge2{};
    NUCGE3 = Nucge3{};
    RESNUC = Resnuc{};
    static const Chnglb fresh{};
    CHNGLB = fresh;
    reset_sea_state();
    reset_configuration_for_tests();
    zqtools::glauber_tables("");
    probe = incoll_probe::glauber_probe_for(208, 82, 1, 20.0);
    zq64in(7, 0, 0, 0);
  }
  int ipt() const { return CURRPT.iptcur; }
};

TEST_F(LeadHits, AllNeutronHitsCarryNoCoulombEnergy) {
  incoll_probe::hits_prepare(3, probe);
  for (int it = 1; it <= 3; ++it) NUCGEO.knucij(it, ipt()) = 8;
  GlauberHits h;
  HitSums s;
  glauber_hits_incoming(h, true, false, 0, 0, 0, s, "HDNCGL");
  EXPECT_EQ(h.n, 3);
  for (int it = 1; it <= 3; ++it) {
    EXPECT_EQ(h.vctrgi[it], 0.0);
    EXPECT_EQ(h.itfrmi[it], 2);
    EXPECT_EQ(h.vtrncl[it], h.vtrwll[it]);
    EXPECT_EQ(CHNGLB.ihttrg[it], 8);
    EXPECT_EQ(h.isfprd[it], NUCGEO.isftaj(it, ipt()));
  }
  EXPECT_EQ(s.couinc, 0.0);
  EXPECT_EQ(s.iccu, 0);
  EXPECT_EQ(s.ibbu, 3);
  EXPECT_DOUBLE_EQ(s.bndinc, 3 * NUCGEO.bnenrg(2, ipt()));
}

TEST_F(LeadHits, ProductionPointMovedAndPulledIn) {
  incoll_probe::hits_prepare(2, probe);
  Nucgeo& n = NUCGEO;
  const int mv = NCSFTA.mvsfbn[ipt()];
  const double rout = radtbb(mv);
  n.ximpcj(2, ipt()) = 0, n.yimpcj(2, ipt()) = 0, n.zimpcj(2, ipt()) = 3 * rout;
  GlauberHits h;
  HitSums s;
  const double xd = 0.4, yd = -0.2, zd = 0.6;
  glauber_hits_incoming(h, true, true, xd, yd, zd, s, "HDNCGL");
  // Hit 1: half the offset, its bin found counting down.
  const double x = n.ximpcj(1, ipt()) + 0.5 * xd, z = n.zimpcj(1, ipt()) + 0.5 * zd;
  EXPECT_DOUBLE_EQ(h.ximprd[1], x);
  EXPECT_DOUBLE_EQ(h.zimprd[1], z);
  const int b = h.isfprd[1];
  EXPECT_LE(radtba(b), h.rimprd[1]);
  EXPECT_LT(h.rimprd[1], radtbb(b));
  EXPECT_EQ(h.rhoprd(1, 1), NUCPOT.rhoeff(b, 1));
  // Hit 2 beyond the last bin: on its radius just inside the table.
  EXPECT_EQ(h.isfprd[2], mv);
  EXPECT_NEAR(h.rimprd[2], 0.999999999999999 * rout, 1e-12 * rout);
  EXPECT_NEAR(h.zimprd[2] / h.ximprd[2], (3 * rout + 0.3) / 0.2, 1e-9);
}

TEST_F(LeadHits, ProductsBelongToTheirHitAndCoulombShares) {
  Chnglb& c = CHNGLB;
  c.nhttrg = 2;
  c.nhtrpr(1, 1, 1) = 1, c.nhtrpr(2, 1, 1) = 3;
  c.nhtrpr(1, 2, 1) = 4, c.nhtrpr(2, 2, 1) = 5;
  EXPECT_EQ(glauber_product_hit(1, "HDNCGL"), 1);
  EXPECT_EQ(glauber_product_hit(3, "HDNCGL"), 1);
  EXPECT_EQ(glauber_product_hit(4, "HDNCGL"), 2);
  expect_abort([] { glauber_product_hit(6, "HDNCGL"); }, "HDNCGL", "STOP:2400");
  // Two hits, no charged product: thirds to the projectile and each hit.
  GlauberHits h;
  h.n = 2;
  h.vtrncl[1] = -0.03, h.vtrncl[2] = -0.02;
  double vprncl = -0.04;
  glauber_share_coulomb(h, 0.006, vprncl);
  EXPECT_DOUBLE_EQ(vprncl, -0.042);
  EXPECT_DOUBLE_EQ(h.vtrncl[1], -0.032);
  EXPECT_DOUBLE_EQ(h.vtrncl[2], -0.022);
}

TEST_F(LeadHits, CollisionsRecordEveryStruckNucleon) {
  int accepted = 0;
  for (int e = 0; e < 40; ++e) {
    incoll_probe::hits_prepare(3, probe);
    const int ab0 = NUCGEO.iabcou[ipt()];
    Call k;
    k.run(hdncgl);
    const int n = NUCGEO.ntargt[ipt()];
    EXPECT_EQ(CHNGLB.nhttrg, n);
    if (k.ltrnxt) {
      EXPECT_EQ(PARNUC.npnuc, 0);
      EXPECT_EQ(k.icycl, 0);
      EXPECT_EQ(k.nhole, 0);
      continue;
    }
    ++accepted;
    const Nucgii& g = NUCGII;
    EXPECT_EQ(k.icycl, 1);
    EXPECT_EQ(k.nhole, n);
    EXPECT_EQ(NUCGEO.iabcou[ipt()] - ab0, n - 1);
    EXPECT_EQ(g.nuscin[ipt()], 1);
    EXPECT_EQ(g.nncexi(1, ipt()), n);
    EXPECT_EQ(g.nhlexp[ipt()], n);
    EXPECT_EQ(g.isctyp(1, ipt()), -(1000 + NUCGEO.knucij(1, ipt())));
    for (int isc = 1; isc <= n; ++isc) {
      EXPECT_EQ(g.ncexpi(isc, 1, ipt()), NUCGEO.knucij(isc, ipt()));
      EXPECT_EQ(g.zexpin(isc, 1, ipt()), NUCGEO.zimpcj(isc, ipt()));
    }
    EXPECT_EQ(k.erecmn, 0.0);
    EXPECT_FALSE(k.lbimpc);
    int q = PART.ich[1], b = 1;
    for (int it = 1; it <= n; ++it) q += PART.ich[NUCGEO.knucij(it, ipt())], ++b;
    for (int kp = 1; kp <= PARNUC.npnuc; ++kp) {
      q -= PART.ich[PARNUC.kpnucl[kp]], b -= PART.ibar[PARNUC.kpnucl[kp]];
      EXPECT_EQ(PARNUC.krfnuc[kp], 1);
    }
    EXPECT_EQ(q, 0);
    EXPECT_EQ(b, 0);
  }
  EXPECT_GT(accepted, 30);
}

TEST_F(LeadHits, PauliRefusalsDropSeaHitsThenRefuse) {
  // Every product nucleon is blocked: a sea collision's nucleon drops its
  // hit and the collision is made again; the valence collision's refuses it.
  int dropped = 0;
  for (int e = 0; e < 20; ++e) {
    incoll_probe::hits_prepare(3, probe);
    for (int k = 1; k <= 2; ++k) NUCGEO.defnuc(k, ipt()) = 1e30;
    Call c;
    c.run(hdncgl);
    const int n = NUCGEO.ntargt[ipt()];
    EXPECT_EQ(CHNGLB.nhttrg, n);
    EXPECT_GE(n, 1);
    dropped += 3 - n;
    EXPECT_TRUE(c.ltrnxt);
    EXPECT_EQ(PARNUC.npnuc, 0);
    EXPECT_EQ(c.icycl, 0);
    EXPECT_EQ(c.nhole, 0);
    EXPECT_EQ(NUCGII.nuscin[ipt()], 0);
    for (int k = 1; k <= 2; ++k) NUCGEO.defnuc(k, ipt()) = 0;
  }
  EXPECT_GT(dropped, 0);
}

TEST_F(LeadHits, EntryChecksAndDeferralOfSeveralHits) {
  incoll_probe::hits_prepare(2, probe);
  NUCFLG.linels = false;
  Call c;
  expect_abort([&] { c.run(hdncgl); }, "HDNCGL", "STOP:HDNCGL-NOT-LINELS");
  incoll_probe::hits_prepare(2, probe);
  NUCGEO.ntargt[ipt()] = 3;
  expect_abort([&] { c.run(hdncgl); }, "HDNCGL", "STOP:NTARGT.NE.NHTTRG");
  // The configuration update defers every collision: with two hits that
  // stops the run.
  bool stopped = false;
  for (int e = 0; e < 20 && !stopped; ++e) {
    incoll_probe::hits_prepare(2, probe);
    NUCFLG.lftcur = true;
    NUCFLG.iftflg = 1000100;
    Call d;
    svcnfg(d.icycl, d.nhole);
    try {
      d.run(hdncgl);
    } catch (const RunAborted& a) {
      EXPECT_EQ(a.routine(), "HDNCGL");
      EXPECT_EQ(a.reason(), "LFTCAC WHILE NHTTRG>1||LGLNOW");
      stopped = true;
    }
    TMPNUC.nsavin = 0;
  }
  EXPECT_TRUE(stopped);
}

// --- annihilation and decay in carbon --------------------------------------------

class CarbonProducts : public ::testing::Test {
 protected:
  zqtest::KeptFpEnvironment fp_env_;  // the set-up switches the run's traps on
  Capture cap;
  void SetUp() override {
    int inseed = 1;
    rninit(inseed, 3, 0, 0);
    build_target(12, 6);
    zqtools::chain_setup();
    dflgft();
    reset_configuration_for_tests();
  }
};

TEST_F(CarbonProducts, AnnihilationProductsShareStartAndDecayLength) {
  const CollisionPoint cp = set_collision_point(2, 0.1, 1.0);
  int accepted = 0;
  for (int e = 0; e < 60; ++e) {
    incoll_probe::fresh_event(false);
    ASSERT_TRUE(incoll_probe::set_pair(2, 1, 0.1, cp, 1.0, 0.0));
    incoll_probe::collision_flags(NUCFLG.lannhl);
    incoll_probe::open_channels();
    Call c;
    c.krflin = 2;
    c.run(anncan);
    if (c.ltrnxt) continue;
    ++accepted;
    const Parnuc& p = PARNUC;
    ASSERT_GE(p.npnuc, 2);
    // taufpa = decfre m/p textau, and p/p for a massless product.
    auto length = [&](int kp) {
      const double m = PART.am[p.kpnucl[kp]];
      return m > 0 ? p.taufpa[kp] * p.pnucl[kp] / m : p.taufpa[kp];
    };
    const double len1 = length(1);
    for (int kp = 1; kp <= p.npnuc; ++kp) {
      EXPECT_EQ(p.krfnuc[kp], 3);
      EXPECT_EQ(p.xstnuc[kp], p.xstnuc[1]);
      EXPECT_EQ(p.zstnuc[kp], p.zstnuc[1]);
      EXPECT_EQ(p.isfnuc[kp], p.isfnuc[1]);
      EXPECT_NEAR(length(kp), len1, 1e-12 * std::abs(len1));
    }
    EXPECT_GT(len1, 0.0);
    EXPECT_EQ(NUCGII.isctyp(1, 2), -(10 * 2 + 1));
    EXPECT_EQ(c.erecmn, 0.0);
  }
  EXPECT_GT(accepted, 40);
  NUCFLG.lannhl = false;
  Call c;
  expect_abort([&] { c.run(anncan); }, "ANNCAN", " STOP:ANNCAN-NOT-LANNHL");
}

TEST_F(CarbonProducts, DecayFormationCodesAndTransverseMomentum) {
  int ij = 0, imat = incoll_probe::decay_material();
  ncdcyi(ij, 340375000, imat);  // p -> e+ pi0
  int accepted = 0;
  for (int e = 0; e < 40; ++e) {
    incoll_probe::fresh_event(false);
    ASSERT_TRUE(incoll_probe::place_decaying_nucleon(1));
    // The decaying system moving along z.
    Resnuc& r = RESNUC;
    r.pxres = r.pyres = 0, r.pzres = 0.25, r.ptres2 = 0.0625;
    r.eres = std::sqrt(PART.am[1] * PART.am[1] + 0.0625);
    incoll_probe::collision_flags(NUCFLG.lncdcy);
    Call c;
    c.run(nucdcy);
    if (c.ltrnxt) continue;
    ++accepted;
    const NucdcyTrace& t = nucdcy_trace();
    EXPECT_FALSE(t.secondary);
    ASSERT_EQ(t.nplaced, 2);
    EXPECT_GT(t.codes[1], 0);
    EXPECT_LT(t.codes[2], 0);
    const Parnuc& p = PARNUC;
    for (int kp = 1; kp <= 2; ++kp) EXPECT_NEAR(t.ptrans[kp], std::hypot(p.pxnucl[kp], p.pynucl[kp]), 1e-9);
    EXPECT_EQ(NUCGII.isctyp(1, 2), -(10 * 30 + 1));
    EXPECT_EQ(p.xstnuc[1], NUCGE2.ximptr);
    EXPECT_NEAR(RESNUC.amnlft, RESNUC.amntar - PART.am[1] + NUCGEO.bnenrg(1, 2), 1e-12);
  }
  EXPECT_GT(accepted, 30);
  ncdcyr();
  NUCFLG.lncdcy = false;
  Call c;
  try {
    c.run(nucdcy);
    FAIL() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.text(), " STOP:NUCDCY-NOT-LNCDCY");
    EXPECT_EQ(s.status(), 1);
  }
}

}  // namespace
}  // namespace zqtest
