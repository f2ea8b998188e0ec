// The evaporation chain in process: the widths of one step (open rows and
// their closure rules, the projectile's row, when fission competes), the
// removal of a channel that the kinematics keeps refusing, the few-nucleon
// rules, 8Be without a channel, and whole chains of hot lead without
// fission against a plain Weisskopf chain.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "breakup_fixture.h"
#include "deexcite/evap_step.h"
#include "records/cmshpr.h"
#include "records/evaflg.h"
#include "records/evapix.h"
#include "records/evaprd.h"
#include "records/higfis.h"
#include "support/evaporation_start.h"

namespace {

using namespace zqora;

struct EvaporationChain : zqtest::BreakupTest {
  void SetUp() override {
    BreakupTest::SetUp();
    use_shipped();
    build();
    EVAFLG = loaded();
    CMSHPR.gamfss = Cmshpr{}.gamfss;
    reset_evprtn_state();
    start_evaporation();
    HIGFIS = Higfis{};
    CMBLNC.lresmp = false;
  }
  void TearDown() override {
    EVAFLG = loaded();
    CMSHPR.gamfss = Cmshpr{}.gamfss;
    reset_evprtn_state();
    HIGFIS = Higfis{};
    BreakupTest::TearDown();
  }
  static const Evaflg& loaded() {
    static const Evaflg e = EVAFLG;
    return e;
  }

  // The nucleus (a, z) at excitation u at rest, as the chain starts a step.
  static EvapNucleus nucleus(int a, int z, double u) {
    EvapNucleus n;
    n.ia = a, n.iz = z, n.in = a - z;
    int col = 0;
    n.exmres = exmsaz(a, z, FRBKCM.lncmss, col);
    n.igrcur = col;
    n.amresd = n.exmres + a * EVAPRD.amumev;
    n.u = u, n.umo = n.amresd + u;
    const double r = 1.18 * std::cbrt(double(a));
    n.rgires = 0.4 * n.umo * r * r;
    return n;
  }

  static double row_width(int j) {
    double g = 0;
    for (int i = 1; i <= kSubChannels; ++i) g += step_tables().row(j).gwidth[i];
    return g;
  }

  // One chain of (a, z) at rest with excitation u.
  struct Chain {
    int ia = 0, iz = 0;
    double am = 0, u = 0, ek = 0, px = 0, py = 0, pz = 0;
  };
  static Chain chain(int a, int z, double u) {
    Chain c;
    int ist = 0, ism = 0, ihy = 0;
    c.ia = a, c.iz = z, c.u = u;
    c.am = a == 1 && z == 0 ? EVAPRD.amevpr[1] : nucleus(a, z, 0.0).amresd;
    double p = 0, an = 0, ax = 0, ay = 0, az = 0;
    Array<int, 1, 5> khy{};
    Array<double, 1, 5> bhy{};
    evprtn(c.ia, c.iz, c.am, c.u, c.ek, p, c.px, c.py, c.pz, an, ax, ay, az, ist, ism, ihy, khy, bhy, 0, a, z, 0, 1,
           -1);
    return c;
  }

  static int emitted(int kind) { return EVAPRD.nprtev[kind]; }
  static int all_emitted() { return EVAPRD.npevap; }
};

TEST_F(EvaporationChain, JustAboveTheNeutronSeparationOnlyNeutronsLeave) {
  // 208Pb: S_n 7.37 MeV, the proton and the charged rows far below their barriers.
  EvapNucleus n = nucleus(208, 82, 8.0);
  n.delprs = -1e30;
  ASSERT_GT(evaporation_widths(n, false), 0.0);
  EXPECT_GT(row_width(1), 0.0);
  for (int j = 2; j <= 6; ++j) EXPECT_EQ(row_width(j), 0.0) << j;
  EXPECT_FALSE(n.lfswdt);
  for (int ev = 0; ev < 200; ++ev) {
    const Chain c = chain(208, 82, 8.0);
    ASSERT_EQ(all_emitted(), emitted(1));
    ASSERT_LE(emitted(1), 1);
    if (emitted(1) == 1) {
      EXPECT_EQ(c.ia, 207);
    }
  }
}

TEST_F(EvaporationChain, TheProjectilesRowHasNoGroundStateFromTheCompound) {
  EvapNucleus n = nucleus(56, 26, 15.0);
  evaporation_widths(n, false);
  const double ground = step_tables().row(1).gwidth[1];
  ASSERT_GT(ground, 0.0);
  n.first_emission = true, n.kproj = EVAPRD.ievtkp[1];
  evaporation_widths(n, false);
  EXPECT_EQ(step_tables().row(1).gwidth[1], 0.0);
  EXPECT_GT(step_tables().row(1).gwidth[4], 0.0);
  EXPECT_GT(step_tables().row(2).gwidth[1], 0.0);
}

// The two level-density options fixed on at start-up, switched off by hand.
// Without lufull the neutron continuum of 56Fe at 15 MeV is the plain
// Weisskopf integral: prefactor 1/(12 sqrt(pi) a^(1/4) E^(5/4)) at the
// available energy E times the moments (0.5/a) e^s (s - 1 + e^-s) and
// (1/(8 a^2)) e^s (2 s (s - 3) + 6 + (s^2 - 6) e^-s) of exp(2 sqrt(a x)),
// s = 2 sqrt(a E). Without lndsld a discrete neutron sub-channel of kinetic
// energy e weighs e - Delta (0.9 e above the continuum onset Delta) in
// place of e + beta.
TEST_F(EvaporationChain, ContinuumWithoutTheFullLevelDensityAndDiscreteWithoutLndsld) {
  EvapNucleus n = nucleus(56, 26, 15.0);
  evaporation_widths(n, false);
  const RowChannels full = step_tables().row(1);
  const double full_offset = step_tables().soffst;
  EVAFLG.lufull = false;
  EVAFLG.lndsld = false;
  n = nucleus(56, 26, 15.0);
  evaporation_widths(n, false);
  const RowChannels& r = step_tables().row(1);
  const double s = r.semiss[4], a = r.asmumx[4], e = r.argexp[4];
  ASSERT_GT(s, 2.5);
  ASSERT_GE(e, 1.5625 / r.asmumn[4]);
  const double o = std::exp(s - step_tables().soffst);
  const double i0 = 0.5 / a * o * (s - 1.0 + std::exp(-s));
  const double i1 = o / (8.0 * a * a) * (2.0 * s * (s - 3.0) + 6.0 + (s * s - 6.0) * std::exp(-s));
  const double akf = 0.047015798628979685 / std::pow(a * std::pow(e, 5.0), 0.25);
  const double beta = EVAPIX.betdst[r.iaaftr];
  EXPECT_NEAR(r.gwidth[4] / (r.gwdhlp * akf * (i1 + beta * i0)), 1.0, 1e-12);
  EXPECT_NE(r.gwidth[4], full.gwidth[4]);
  int discrete = 0;
  for (int i = 1; i <= 3; ++i) {
    if (full.gwidth[i] <= 0.0) continue;
    const double ek = r.semiss[i], d = r.delpai;
    const double off = 0.9 * ek > d ? ek - d : 0.1 * ek * std::exp(-0.9 * d / ek);
    EXPECT_NEAR(r.gwidth[i] / full.gwidth[i], off / (ek + beta), 1e-12) << i;
    ++discrete;
  }
  EXPECT_GT(discrete, 0);
  EXPECT_EQ(step_tables().soffst, full_offset);  // the exponents do not depend on the options
}

TEST_F(EvaporationChain, FissionCompetesOnlyAboveBothLimits) {
  struct Case {
    int a, z;
    bool competes;
  } cases[] = {{180, 60, false}, {130, 54, false}, {150, 55, true}, {238, 92, true}};
  for (const Case& c : cases) {
    EvapNucleus n = nucleus(c.a, c.z, 60.0);
    evaporation_widths(n, false);
    EXPECT_EQ(n.lfswdt, c.competes) << c.a << " " << c.z;
    if (!c.competes) {
      EXPECT_EQ(row_width(-1), 0.0) << c.a;
    }
    EXPECT_EQ(step_tables().first, c.competes ? -1 : 0);
  }
  // A nucleus that has fissioned in this chain does not again.
  EvapNucleus n = nucleus(238, 92, 60.0);
  evaporation_widths(n, true);
  EXPECT_FALSE(n.lfswdt);
}

TEST_F(EvaporationChain, NoEjectileOfMoreThanHalfTheChargeOrMass) {
  EvapNucleus n = nucleus(9, 3, 40.0);
  ASSERT_GT(evaporation_widths(n, false), 0.0);
  EXPECT_EQ(step_tables().row(6).qevprt, kClosed);
  EXPECT_EQ(row_width(6), 0.0);
  EXPECT_EQ(row_width(5), 0.0);
  EXPECT_GT(row_width(1), 0.0);
  n = nucleus(7, 3, 40.0);
  evaporation_widths(n, false);
  EXPECT_EQ(row_width(6), 0.0);  // 4 > 7/2
}

// A neutron-less residual of a very hot proton-rich nucleus lies beyond the
// fission-barrier tables: its Coulomb barriers are not lowered, and the
// chain goes on instead of stopping the run.
TEST_F(EvaporationChain, ANeutronLessNucleusKeepsItsCoulombBarriers) {
  EvapNucleus n = nucleus(24, 24, 400.0);
  EXPECT_GT(evaporation_widths(n, false), 0.0);
}

TEST_F(EvaporationChain, TheEleventhKinematicRefusalRemovesTheChannel) {
  // Every point of every channel is refused when the nucleus is lighter
  // than what the emission needs: each channel goes after eleven draws.
  EvapNucleus n = nucleus(56, 26, 12.0);
  const double total = evaporation_widths(n, false);
  ASSERT_GT(total, 0.0);
  n.umo = n.amresd;
  Emission e;
  EXPECT_FALSE(choose_emission(n, e));
  for (int j = 0; j <= 6; ++j) EXPECT_EQ(row_width(j), 0.0) << j;
  // The removal lasts for the step only.
  n.umo = n.amresd + n.u;
  EXPECT_NEAR(evaporation_widths(n, false), total, 1e-12 * total);
}

TEST_F(EvaporationChain, AcceptedPointsLeaveTheEjectileItsMass) {
  for (int ev = 0; ev < 300; ++ev) {
    EvapNucleus n = nucleus(56, 26, 25.0);
    evaporation_widths(n, false);
    Emission e;
    ASSERT_TRUE(choose_emission(n, e));
    const RowChannels& r = step_tables().row(e.row);
    const double m = r.iaaftr * EVAPRD.amumev + r.exmaft + e.uexnew + EVAPRD.amevpr[e.row];
    EXPECT_LT(m, n.umo);
    if (e.level >= 1) continue;
    if (e.sub <= 3) {
      EXPECT_EQ(e.uexnew, e.sub == 1 ? 0.0 : e.sub == 2 ? r.eex1st : r.eex2nd);
    } else {
      EXPECT_GE(e.uexnew, r.qtilde[e.sub] - r.thresh[e.sub]);
    }
  }
}

struct FewNucleons : EvaporationChain {
  void SetUp() override {
    EvaporationChain::SetUp();
    FRBKCM.lfrmbk = false;
  }
};

TEST_F(EvaporationChain, ANeutronStaysAsItIsWithBreakUpOn) {
  const Chain c = chain(1, 0, 0.0);
  EXPECT_EQ(c.ia, 1);
  EXPECT_EQ(c.iz, 0);
  EXPECT_EQ(c.ek, 0.0);
  EXPECT_EQ(all_emitted(), 0);
  EXPECT_EQ(HIGFIS.nfiss, 0);
}

TEST_F(FewNucleons, ANeutronAndACoolAlphaStayAsTheyAre) {
  Chain c = chain(1, 0, 0.0);
  EXPECT_EQ(c.ia, 1);
  EXPECT_EQ(c.iz, 0);
  EXPECT_EQ(all_emitted(), 0);
  c = chain(4, 2, 0.0);
  EXPECT_EQ(c.ia, 4);
  EXPECT_EQ(c.iz, 2);
  EXPECT_EQ(c.u, 0.0);
  EXPECT_EQ(all_emitted(), 0);
}

TEST_F(FewNucleons, AnAlphaBetweenTheTwoThresholdsGivesProtonAndTriton) {
  const Evaprd& e = EVAPRD;
  const double pt = e.bnmass[6] - e.bnmass[4], nh = e.bnmass[6] - e.bnmass[5];
  ASSERT_LT(pt, nh);
  const double u = 0.5 * (pt + nh);
  for (int ev = 0; ev < 50; ++ev) {
    const double m0 = nucleus(4, 2, 0.0).amresd + u;
    const Chain c = chain(4, 2, u);
    ASSERT_EQ(c.ia, 0);
    ASSERT_EQ(emitted(2), 1);
    ASSERT_EQ(emitted(4), 1);
    ASSERT_EQ(all_emitted(), 2);
    const double etot = e.amevpr[2] + e.eprtev(1, 2) + e.amevpr[4] + e.eprtev(1, 4);
    EXPECT_NEAR(etot, m0, 1e-9);
    for (int k = 1; k <= 3; ++k)
      EXPECT_NEAR(e.pprtev(1, 2) * e.cosevp(k, 1, 2) + e.pprtev(1, 4) * e.cosevp(k, 1, 4), 0.0, 1e-9);
  }
}

TEST_F(FewNucleons, ADeuteronBelowItsBindingIsNotSplit) {
  const Chain c = chain(2, 1, 0.5 * EVAPRD.bnmass[3]);
  EXPECT_EQ(c.ia, 2);
  EXPECT_EQ(all_emitted(), 0);
  EXPECT_NE(cap.err().find(" ***Evprtn: energy too low to split a deuteron! A,Z    2    1"), std::string::npos);
}

TEST_F(FewNucleons, ATritonAboveItsBreakUpEndsInNucleons) {
  for (int ev = 0; ev < 50; ++ev) {
    const Chain c = chain(3, 1, 15.0);
    ASSERT_EQ(c.ia, 0);
    ASSERT_EQ(emitted(1) + emitted(2) + emitted(3), all_emitted());
    ASSERT_EQ(emitted(1) + emitted(2) + 2 * emitted(3), 3);
  }
}

TEST_F(EvaporationChain, Beryllium8WithoutAChannelGivesTwoEqualAlphas) {
  FRBKCM.lfrmbk = false;
  for (int ev = 0; ev < 20; ++ev) {
    const Chain c = chain(8, 4, 0.0);
    ASSERT_EQ(c.ia, 0);
    ASSERT_EQ(emitted(6), 2);
    ASSERT_EQ(all_emitted(), 2);
    const Evaprd& e = EVAPRD;
    EXPECT_NEAR(e.eprtev(1, 6), e.eprtev(2, 6), 1e-12);
    EXPECT_NEAR(2.0 * e.eprtev(1, 6), e.qbrbe8, 1e-9);
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(e.cosevp(k, 1, 6), -e.cosevp(k, 2, 6), 1e-12);
  }
}

// Energy, momentum, charge and baryon number of the chain's products
// against the nucleus (a, z) at rest with excitation u.
void expect_balance(const EvaporationChain::Chain& c, int a, int z, double m0) {
  const Evaprd& e = EVAPRD;
  const Higfis& h = HIGFIS;
  double en = 0, px = 0, py = 0, pz = 0;
  int sa = 0, sz = 0;
  for (int k = 0; k <= 6; ++k)
    for (int j = 1; j <= e.nprtev[k]; ++j) {
      en += e.amevpr[k] + e.eprtev(j, k);
      px += e.pprtev(j, k) * e.cosevp(1, j, k), py += e.pprtev(j, k) * e.cosevp(2, j, k);
      pz += e.pprtev(j, k) * e.cosevp(3, j, k);
      sa += e.iaevpr[k], sz += e.izevpr[k];
    }
  for (int j = 1; j <= h.nfiss; ++j) {
    en += h.amfis[j] + h.ufiss[j] + h.ekfis[j];
    px += h.ppfis[j] * h.coslff(1, j), py += h.ppfis[j] * h.coslff(2, j), pz += h.ppfis[j] * h.coslff(3, j);
    sa += static_cast<int>(h.afiss[j]), sz += static_cast<int>(h.zfiss[j]);
  }
  if (c.ia > 0) en += c.am + c.u + c.ek, px += c.px, py += c.py, pz += c.pz, sa += c.ia, sz += c.iz;
  EXPECT_NEAR(en, m0, 1e-7);
  EXPECT_NEAR(std::sqrt(px * px + py * py + pz * pz), 0.0, 1e-7);
  EXPECT_EQ(sa, a);
  EXPECT_EQ(sz, z);
}

TEST_F(EvaporationChain, HeavyFragmentsJoinTheFragmentList) {
  EVAFLG.lhvevp = true;
  reset_evprtn_state();
  start_evaporation();
  ASSERT_GT(evprtn_state().jevprd, 6);
  const double m0 = nucleus(40, 20, 0.0).amresd + 120.0;
  int heavy = 0;
  for (int ev = 0; ev < 200; ++ev) {
    HIGFIS.nfiss = 0;
    const Chain c = chain(40, 20, 120.0);
    heavy += emitted(7);
    ASSERT_FALSE(CMBLNC.lresmp);
    ASSERT_GE(HIGFIS.nfiss, emitted(7));
    if (emitted(7) > 0) {
      EXPECT_TRUE(HIGFIS.lfrgmn);
      // The residual joins the fragments when there are any.
      EXPECT_EQ(c.ia, 0);
    }
    expect_balance(c, 40, 20, m0);
  }
  EXPECT_GT(heavy, 0);
}

TEST_F(EvaporationChain, AFullFragmentListAsksForTheEventAgain) {
  EVAFLG.lhvevp = true;
  reset_evprtn_state();
  start_evaporation();
  HIGFIS.nfiss = MXFISS;
  for (int ev = 0; ev < 200 && !CMBLNC.lresmp; ++ev) chain(40, 20, 120.0);
  ASSERT_TRUE(CMBLNC.lresmp);
  EXPECT_EQ(HIGFIS.nfiss, MXFISS);
  EXPECT_NE(cap.err().find(" *** Evprtn: too many fragments, event to be generated again"), std::string::npos);
}

// Hot lead without fission: about one neutron per S_n + 2T, a Maxwellian
// spectrum of temperature 1.5 to 2 MeV, few charged particles.
TEST_F(EvaporationChain, HotLeadWithoutFissionEvaporatesNeutrons) {
  EVAFLG.ievfss = 0;
  const int events = 300;
  const double m0 = nucleus(208, 82, 0.0).amresd + 100.0;
  double neutrons = 0, charged = 0, sum_e = 0, n_e = 0;
  for (int ev = 0; ev < events; ++ev) {
    expect_balance(chain(208, 82, 100.0), 208, 82, m0);
    neutrons += emitted(1);
    charged += emitted(2) + emitted(6);
    for (int j = 1; j <= emitted(1); ++j) sum_e += EVAPRD.eprtev(j, 1), n_e += 1;
  }
  EXPECT_GE(neutrons / events, 8.0);
  EXPECT_LE(neutrons / events, 11.0);
  EXPECT_LT(charged / events, 0.5);
  EXPECT_GT(sum_e / n_e, 2.0 * 1.2 * 0.75);
  EXPECT_LT(sum_e / n_e, 2.0 * 2.2 * 1.25);
}

// The same chains with the plain level density (lufull off): the spectra
// are sampled from the widths' own integrals, every chain balances, and
// the neutrons are about as many and as hot.
TEST_F(EvaporationChain, HotLeadWithThePlainLevelDensity) {
  EVAFLG.ievfss = 0;
  EVAFLG.lufull = false;
  const int events = 150;
  const double m0 = nucleus(208, 82, 0.0).amresd + 100.0;
  double neutrons = 0, sum_e = 0, n_e = 0;
  for (int ev = 0; ev < events; ++ev) {
    expect_balance(chain(208, 82, 100.0), 208, 82, m0);
    neutrons += emitted(1);
    for (int j = 1; j <= emitted(1); ++j) sum_e += EVAPRD.eprtev(j, 1), n_e += 1;
  }
  EXPECT_GE(neutrons / events, 7.0);
  EXPECT_LE(neutrons / events, 12.0);
  EXPECT_GT(sum_e / n_e, 2.0 * 1.2 * 0.75);
  EXPECT_LT(sum_e / n_e, 2.0 * 2.2 * 1.25);
}

}  // namespace
