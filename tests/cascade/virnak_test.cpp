// The cascade driver virnak: its entry and start on hydrogen and on nuclei,
// the single-nucleon final state ponfin and its balance, the collision
// dispatch, the bookkeeping services and the capacities of the in-nucleus
// records, and the test driver zqcasc run as a program.
#include <gtest/gtest.h>

#include "input/paprop.h"
#include "records/pnldcm.h"
#include "runtime/system.h"
#include "xsection/xsection.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cascade/cascade.h"
#include "cascade/driver_fixture.h"
#include "cascade/medium_fixture.h"
#include "cascade/virnak_steps.h"
#include "events/events.h"
#include "nuclear/structure.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/cmcycl.h"
#include "records/currpt.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/ioprcm.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/phnccm.h"
#include "records/resnuc.h"
#include "records/tmplev.h"
#include "run/setup_services.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/driver.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;
using zqtest::abort_reason;

using zqtest::slurp_file;

class Virnak : public zqtest::DriverFixture {
 protected:
  // Projectile kproj of kinetic energy eke along +z on (a, z) at rest, as the
  // dispatcher sets the interaction up.
  static double set_interaction(int kproj, double eke, int a, int z) {
    Resnuc& r = RESNUC;
    Cmblnc& b = CMBLNC;
    r = Resnuc{};
    r.ibtar = a, r.ichtar = z;
    r.amntar = nuclear_mass(a, z);
    r.ammtar = amnama(r.amntar, a, z);
    r.anow = a, r.znow = z;
    const double m = PART.am[kproj];
    const double p = eke > 0.0 ? std::sqrt(eke * (eke + 2.0 * m)) : 0.0;
    b = Cmblnc{};
    b.pttot = b.pzttot = p;
    b.ettot = eke + m + r.amntar;
    b.umoini = std::sqrt((b.ettot - p) * (b.ettot + p));
    GENSTK.np = GENSTK.np0 = 0;
    GENSTK.tvcms = GENSTK.tvrecl = 0.0;
    FHEAVY.npheav = 0;
    return p;
  }
  static void run(int kproj, double eke, int a, int z, double cx = 0.0, double cy = 0.0, double cz = 1.0) {
    const double p = set_interaction(kproj, eke, a, z);
    virnak(kproj, eke, p, cx, cy, cz, 1.0);
  }
};

TEST_F(Virnak, HydrogenTakesTheCascadeAndEndsAfterOneCollision) {
  for (int kproj : {1, 8, 13, 14}) {
    NUCGE3.ievpre = 0;
    run(kproj, 1.0, 1, 1);
    EXPECT_EQ(virnak_state().start, VirnakStart::explicit_cascade) << kproj;
    EXPECT_TRUE(NUCFLG.lpntrg());
    EXPECT_FALSE(CMBLNC.lresmp);
    EXPECT_EQ(NUCGE3.ievpre, 1);
    EXPECT_EQ(virnak_state().icycl, 1);
    // The products of the collision on the proton, the list emptied.
    ASSERT_GE(GENSTK.np, 2);
    for (int k = 1; k <= PARNUC.npnuc; ++k) EXPECT_LE(PARNUC.kpnucl[k], 0);
    const Genstk& g = GENSTK;
    double e = 0, pz = 0;
    for (int i = 1; i <= g.np; ++i) e += g.tki[i] + PART.am[PART.iptokp[g.kpart[i]]], pz += g.plr[i] * g.czr[i];
    EXPECT_NEAR(e, CMBLNC.ettot, 1e-9);
    EXPECT_NEAR(pz, CMBLNC.pzttot, 1e-9);
    EXPECT_EQ(RESNUC.ibres, 0);
    EXPECT_EQ(RESNUC.icres, 0);
  }
  EXPECT_EQ(unit11().find(" *** VIRNAK:"), std::string::npos);
}

TEST_F(Virnak, KaonBelowTheLowestThresholdPassesThrough) {
  // A K+ has no absorption threshold; 1 MeV on calcium-40 stays below its
  // first excited level (3.35 MeV) and below the charge exchange.
  run(15, 0.001, 40, 20);
  EXPECT_EQ(virnak_state().start, VirnakStart::no_reaction);
  const Genstk& g = GENSTK;
  EXPECT_EQ(g.np, g.np0);
  EXPECT_EQ(g.np, 1);
  EXPECT_EQ(g.kpart[1], 15);
  EXPECT_DOUBLE_EQ(g.tki[1], 0.001);
  EXPECT_EQ(NUCGE2.opacty, 10000.0);
  EXPECT_EQ(RESNUC.ibres, 40);
  EXPECT_EQ(RESNUC.icres, 20);
  EXPECT_DOUBLE_EQ(RESNUC.amnres, RESNUC.amntar);
  EXPECT_EQ(RESNUC.iother, 1);
}

TEST_F(Virnak, StartKindOnNuclei) {
  struct Case {
    int kproj;
    double eke;
    bool lpreex;
    VirnakStart start;
  };
  // 0.02 GeV lies below the nucleon limit 0.03 + ethrnd (|ethrnd| <= 0.005),
  // 0.04 GeV above; without pre-equilibrium nucleons up to 0.25 GeV take
  // the start without cascade; ions need more than 0.15 GeV per nucleon.
  const Case cases[] = {
      {1, 0.02, true, VirnakStart::exciton_start},   {8, 0.02, true, VirnakStart::exciton_start},
      {1, 0.04, true, VirnakStart::explicit_cascade}, {1, 0.25, false, VirnakStart::exciton_start},
      {8, 0.25, false, VirnakStart::exciton_start},  {1, 0.26, false, VirnakStart::explicit_cascade},
      {-6, 0.6, true, VirnakStart::exciton_start},   {-6, 0.61, true, VirnakStart::explicit_cascade},
      {13, 0.01, true, VirnakStart::explicit_cascade},
  };
  for (const Case& c : cases) {
    PAREVT.lpreex = c.lpreex;
    IOPRCM.ibion = std::abs(PART.ibar[c.kproj]);
    IOPRCM.ichion = PART.ich[c.kproj];
    run(c.kproj, c.eke, 40, 20);
    EXPECT_EQ(virnak_state().start, c.start) << c.kproj << " " << c.eke;
    EXPECT_FALSE(NUCFLG.lcascd) << c.kproj << " " << c.eke;  // the cascade has ended
    EXPECT_EQ(CURRPT.iptcur, 2);
  }
  const std::string out = unit11();
  EXPECT_EQ(out.find(" *** VIRNAK:"), std::string::npos);
  EXPECT_EQ(out.find(" *** INTRANUCLEAR TRANSPORT: not available yet"), std::string::npos);
}

// A 0.02 GeV nucleon on calcium-40 is absorbed without cascade: with the
// struck nucleon from the entrance routine, or, with lgdhpr off, a second
// particle drawn as a proton with
// Z/(3A - 2Z) for a proton and 3Z/(A + 2Z) for a neutron projectile (A, Z
// of the residual with the projectile: 41 and 21 or 20).
TEST_F(Virnak, NucleonExcitonStartConfigurations) {
  PAREVT.levprt = false;
  run(1, 0.02, 40, 20);
  const VirnakState& s = virnak_state();
  ASSERT_EQ(s.start, VirnakStart::exciton_start);
  // The exciton stage then works on the configuration: what stays of it
  // is the kind of the primary interaction.
  const bool proton = NUCGEO.knucij(1, 2) == 1;
  EXPECT_EQ(NUCGII.iprtyp, proton ? 1001 : 1008);
  EXPECT_EQ(NUCGE3.kprin, 1);
  EXPECT_FALSE(CMBLNC.lresmp);

  struct Case {
    int kproj;
    double pprot;
    int iprtyp_proton, iprtyp_neutron;
  };
  for (const Case& c : {Case{1, 21.0 / 81.0, 1001, 1008}, Case{8, 60.0 / 81.0, 8001, 8008}}) {
    constexpr int n = 4000;
    int protons = 0;
    for (int i = 0; i < n; ++i) {
      PAREVT.lgdhpr = false;
      run(c.kproj, 0.02, 40, 20);
      ASSERT_EQ(s.start, VirnakStart::exciton_start);
      if (NUCGII.iprtyp == c.iprtyp_proton) ++protons;
      else ASSERT_EQ(NUCGII.iprtyp, c.iprtyp_neutron);
    }
    EXPECT_NEAR(protons / double(n), c.pprot, 0.021) << c.kproj;  // 3 sigma
    EXPECT_FALSE(PAREVT.lgdhpr);  // put back as it was at the call
  }
  // An ion absorbed without cascade needs the struck nucleon of the entrance.
  PAREVT.lgdhpr = false;
  IOPRCM.ibion = 4, IOPRCM.ichion = 2;
  EXPECT_EQ(abort_reason([&] { run(-6, 0.4, 40, 20); }), "KPROJ");
}

// A photon absorbed on a proton-neutron pair: two holes with probability
// E/(E + 0.05) (else one hole and one correlated hole); in
// the giant resonance the pair's momentum turns to cos theta =
// sqrt(E / (E + 2 m_p)) about the photon.
TEST_F(Virnak, PhotonExcitonStartConfigurations) {
  PAREVT.levprt = false;
  CURRPT.ibcur = 0;  // no tables of the target loaded: no absorption point drawn
  Phnccm& ph = PHNCCM;
  ph.squade = 1.0, ph.sgdrtt = 0.0, ph.sgdelt = 0.0;
  const VirnakState& s = virnak_state();
  constexpr int n = 4000;
  int two_holes = 0;
  for (int i = 0; i < n; ++i) {
    run(7, 0.05, 40, 20);
    ASSERT_EQ(s.start, VirnakStart::exciton_start);
    ASSERT_EQ(ph.jphflg, 2);
    EXPECT_EQ(NUCGII.iprtyp, 7081);
    EXPECT_EQ(NUCGEO.iabcou[2], 1);
    // The exciton stage changes the holes but not the correlated one.
    if (s.ncrhl == 0) ++two_holes;
    else EXPECT_EQ(s.ncrhl, 1);
  }
  EXPECT_NEAR(two_holes / double(n), 0.5, 0.025);
  EXPECT_TRUE(PAREVT.lgdhpr);
  ph.squade = 0.0, ph.sgdrtt = 1.0;
  run(7, 0.02, 40, 20);
  ASSERT_EQ(ph.jphflg, 1);
  const Parnuc& p = PARNUC;
  EXPECT_NEAR(std::hypot(p.pxori, p.pyori, p.pzori), 0.02, 1e-15);
  EXPECT_NEAR(p.pzori / 0.02, std::sqrt(0.02 / (0.02 + 2.0 * PART.am[1])), 1e-12);
}

// Complete fusion puts the whole initial state into the compound nucleus.
TEST_F(Virnak, CompleteFusionMakesTheCompoundNucleus) {
  PAREVT.levprt = false;
  run(1, 0.05, 40, 20);
  VirnakState& s = virnak_state();
  set_interaction(1, 0.05, 40, 20);
  complete_fusion(s);
  EXPECT_EQ(RESNUC.ibres, 41);
  EXPECT_EQ(RESNUC.icres, 21);
  EXPECT_NEAR(RESNUC.pzres, CMBLNC.pzttot, 1e-12);
  EXPECT_DOUBLE_EQ(RESNUC.eres, CMBLNC.ettot);
  EXPECT_NEAR(s.umo2, CMBLNC.umoini * CMBLNC.umoini, 1e-9);
  EXPECT_EQ(s.npcscd, 0);
  EXPECT_NEAR(RESNUC.amnres + GENSTK.tvcms, CMBLNC.umoini, 1e-9);
}

// A proton held off by lead's Coulomb barrier fuses with it into A + 1.
TEST_F(Virnak, BelowTheBarrierTheProjectileFuses) {
  PAREVT.levprt = false;
  run(1, 0.005, 208, 82);
  EXPECT_EQ(RESNUC.ibres, 209);
  EXPECT_EQ(RESNUC.icres, 83);
  EXPECT_EQ(GENSTK.np, 0);
  EXPECT_NEAR(RESNUC.amnres + GENSTK.tvcms, CMBLNC.umoini, 1e-9);
  EXPECT_FALSE(CMBLNC.lresmp);
}

TEST_F(Virnak, PhotonModesInProportionToTheirWeights) {
  RESNUC.ibtar = 40, RESNUC.ichtar = 20;
  RESNUC.amntar = nuclear_mass(40, 20);
  VirnakState& s = virnak_state();
  s.bbtar = 40, s.zztar = 20;
  Phnccm& ph = PHNCCM;
  ph.squade = 1.0, ph.sgdrtt = 3.0, ph.sgdelt = 0.0;
  int modes[4] = {};
  constexpr int n = 100000;
  for (int i = 0; i < n; ++i) {
    photon_mode(s);
    ++modes[ph.jphflg];
  }
  EXPECT_NEAR(modes[2] / double(n), 0.25, 0.01);
  EXPECT_NEAR(modes[1] / double(n), 0.75, 0.01);
  EXPECT_FALSE(PAREVT.lgdhpr);
  EXPECT_FALSE(s.lexplc);
  // The Delta weight alone: below the pion threshold still the giant
  // resonance, above it an abort.
  ph.squade = ph.sgdrtt = 0.0, ph.sgdelt = 1.0;
  CMBLNC.umoini = RESNUC.amntar + 0.01;
  photon_mode(s);
  EXPECT_EQ(ph.jphflg, 1);
  CMBLNC.umoini = RESNUC.amntar + 0.5;
  EXPECT_EQ(abort_reason([&] { photon_mode(s); }), "VIRNAK_PHOTON_DELTA");
}

TEST_F(Virnak, DirectionNormReportedAboveTheTolerance) {
  const double f = std::sqrt(1.0 + 2e-11);
  run(1, 1.0, 1, 1, 0.0, 0.0, f);
  const std::string log = unit15();
  EXPECT_NE(log.find(" *** Virnak: TXYZ:"), std::string::npos) << log;
  EXPECT_NEAR(virnak_state().tzz, 1.0, 1e-15);
  TearDown();
  SetUp();
  run(1, 1.0, 1, 1, 0.0, 0.0, std::sqrt(1.0 + 5e-12));
  EXPECT_EQ(unit15().find("TXYZ"), std::string::npos);
  EXPECT_NEAR(virnak_state().tzz, 1.0, 1e-15);
}

TEST_F(Virnak, PonfinBalanceFailuresResampleAndKeepTheEventNumber) {
  NUCGE3.ievpre = 7;
  double p = set_interaction(1, 1.0, 1, 1);
  CMBLNC.ettot += 1e-6;  // an initial state the products cannot match
  virnak(1, 1.0, p, 0.0, 0.0, 1.0, 1.0);
  EXPECT_TRUE(CMBLNC.lresmp);
  EXPECT_EQ(NUCGE3.ievpre, 7);
  EXPECT_NE(unit15().find(" *** Ponfin: E/P conservation failure"), std::string::npos);
  EXPECT_NE(unit11().find(" *** Ponfin: E/P conservation failure"), std::string::npos);
  p = set_interaction(1, 1.0, 1, 1);
  CMBLNC.icintr = 1;  // a charge already booked
  virnak(1, 1.0, p, 0.0, 0.0, 1.0, 1.0);
  EXPECT_TRUE(CMBLNC.lresmp);
  EXPECT_EQ(NUCGE3.ievpre, 7);
  EXPECT_NE(unit15().find(" *** Ponfin: ch/bar. num. conservation failure"), std::string::npos);
  p = set_interaction(1, 1.0, 1, 1);
  virnak(1, 1.0, p, 0.0, 0.0, 1.0, 1.0);
  EXPECT_FALSE(CMBLNC.lresmp);
  EXPECT_EQ(NUCGE3.ievpre, 8);
}

TEST_F(Virnak, FullListResamplesTheEvent) {
  run(1, 1.0, 1, 1);
  ASSERT_FALSE(CMBLNC.lresmp);
  // The same cascade again on a list with one free slot before the backup
  // slot: the collision's second product is refused.
  NUCGE3.ievpre = 5;
  PARNUC.npnuc = MXPNUC - 2;
  clear_capacity();
  explicit_cascade(virnak_state());
  EXPECT_TRUE(CMBLNC.lresmp);
  EXPECT_EQ(NUCGE3.ievpre, 4);
  EXPECT_NE(unit15().find(" *** VIRNAK: capacity of PARNUC exceeded, event resampled"), std::string::npos);
}

// A collision the collision routine refuses (Pauli blocking of slow
// nucleons in lead, formation-zone deferrals) moves the particle on along
// its path: every event ends, and a particle that leaves after a refusal
// leaves as itself (with its code, so with its mass), the event balanced.
TEST_F(Virnak, RefusedCollisionsMoveTheParticleOnAndTheEventEnds) {
  const long refusals0 = nwisel_diagnostics().refusals;
  for (int kproj : {1, 8}) {
    for (double eke : {0.1, 1.0}) {
      for (int n = 0; n < 20; ++n) {
        run(kproj, eke, 208, 82);
        ASSERT_FALSE(CMBLNC.lresmp) << kproj << " " << eke;
        const Genstk& g = GENSTK;
        for (int i = 1; i <= g.np; ++i) EXPECT_LT(g.tki[i], eke) << kproj << " " << eke << " entry " << i;
      }
    }
  }
  EXPECT_GT(nwisel_diagnostics().refusals, refusals0);
  const std::string err = unit15();
  EXPECT_EQ(err.find(" Virnak failure!!"), std::string::npos);
  EXPECT_EQ(err.find(" *** VIRNAK:"), std::string::npos);
  EXPECT_EQ(err.find(" *** BIMSEL:"), std::string::npos);
}

// After a collision in a nucleus: the channel flags cleared, with
// coalescence on the emitted count and the cycle table of the emitted
// nucleons reset, and an intermediate pass that gives the event back.
TEST_F(Virnak, AfterACollisionInANucleus) {
  run(1, 0.04, 40, 20);
  VirnakState& s = virnak_state();
  NUCFLG.linels = true;
  Clsccm& c = CLSCCM;
  c = Clsccm{};
  c.lclscn = c.l121cl = true;
  c.ndclsc = 3, c.nsclsc = 1;
  GENSTK.np0 = 1, GENSTK.np = 3;
  RESNUC.ibres = 38, RESNUC.igreyn = 2, RESNUC.igreyp = 1;
  CMCYCL.npcycl(1, 1) = CMCYCL.npcycl(2, 1) = CMCYCL.npcycl(1, 2) = 7;
  s.ektrex = 1.0, s.irfmn0 = 3, s.ic2300 = 2;
  EXPECT_TRUE(after_collision(s));
  EXPECT_FALSE(NUCFLG.linels);
  EXPECT_EQ(c.npclsc, 3);
  EXPECT_EQ(NUCGII.nexpem[2], 2);
  EXPECT_EQ(CMCYCL.npcycl(1, 1) + CMCYCL.npcycl(2, 1) + CMCYCL.npcycl(1, 2), 0);
  EXPECT_EQ(s.ektrex, 0.0);
  EXPECT_EQ(s.irfmn0, 10000);
  EXPECT_EQ(s.ic2300, 0);
  // A pass (np - nsclsc + 1 > ndclsc) whose coalescence asks for the event
  // again: the event number is given back once.
  GENSTK.np = 4;
  CMBLNC.lresmp = true;
  const int ievpre = NUCGE3.ievpre;
  EXPECT_FALSE(after_collision(s));
  EXPECT_EQ(NUCGE3.ievpre, ievpre - 1);
  c.nsclsc = 1;  // the pass that ran moved it on; the next one runs again
  EXPECT_FALSE(after_collision(s));
  EXPECT_EQ(NUCGE3.ievpre, ievpre - 1);
  c = Clsccm{};
}

TEST_F(Virnak, DispatchAbortsWithoutAFlagOfTheRow) {
  VirnakState& s = virnak_state();
  NUCGE3.kprin = 1;
  NUCFLG.labrst = true;  // absorption at rest is no channel of a nucleon
  EXPECT_EQ(abort_reason([&] { dispatch_collision(s); }), "Nuc_Int_kind");
  NUCFLG.clear_channels();
  EXPECT_EQ(abort_reason([] { iclssf(); }), "NO CHANNEL SELECTED");
  struct Case {
    int kprin;
    const char* reason;
  };
  const Case cases[] = {{2, "AntiNucleon_Int_kind"}, {13, "Pion_Int_kind"}, {15, "Kaon_Int_kind"},
                        {16, "KaonBar_Int_kind"},    {0, "Reson_Int_kind"},  {-3, "Heavy_Int_kind"},
                        {11, "Int_kind"}};
  for (const Case& c : cases) {
    NUCGE3.kprin = c.kprin;
    EXPECT_EQ(abort_reason([&] { dispatch_collision(s); }), c.reason) << c.kprin;
  }
}

TEST(CascadeServices, ClassCodeFirstFlagWins) {
  NUCFLG = Nucflg{};
  NUCGE3.kprin = -8;
  NUCFLG.lelstc = NUCFLG.linels = true;
  EXPECT_EQ(iclssf(), 80000001);
  NUCFLG.lelstc = false;
  EXPECT_EQ(iclssf(), 80000010);
  NUCFLG.clear_channels();
  NUCFLG.llpsct = true;
  EXPECT_EQ(iclssf(), 81000000);
  NUCFLG.clear_channels();
}

TEST(CascadeServices, LeaveCascadeRamp) {
  EXPECT_DOUBLE_EQ(prbctf(0.03, 0.2), 0.2);
  EXPECT_DOUBLE_EQ(prbctf(0.04, 0.2), 0.2 + 0.5 * 0.8);
  EXPECT_DOUBLE_EQ(prbctf(0.05, 0.2), 1.0);
  EXPECT_DOUBLE_EQ(prbctf(0.01, 0.2), 0.2);
  EXPECT_DOUBLE_EQ(prbctf(0.2, 0.2), 1.0);
}

TEST(CascadeServices, AngularMomentumUpdatedOncePerEvent) {
  static const Parnuc fresh{};
  PARNUC = fresh;
  NUCGEO.ntargt[2] = 0;
  CURRPT.iptcur = 2;
  Nucge2& g = NUCGE2;
  g.ximptr = 1.0, g.yimptr = 0.0, g.zimptr = 0.0;
  g.pxproj = 0.0, g.pyproj = 0.0, g.pzproj = 2.0;
  cmanmo();  // L = r x p = (0, -2, 0)
  EXPECT_DOUBLE_EQ(PARNUC.angyin, -2.0);
  Parnuc& p = PARNUC;
  p.npnuc = 1;
  p.xstnuc[1] = 0.0, p.ystnuc[1] = 0.0, p.zstnuc[1] = 1.0;
  p.pxnucl[1] = 1.0, p.pynucl[1] = 0.0, p.pznucl[1] = 0.0;  // r x p = (0, 1, 0)
  RESNUC = Resnuc{};
  upanmo();
  EXPECT_DOUBLE_EQ(RESNUC.anyres, 3.0);
  EXPECT_DOUBLE_EQ(RESNUC.angres, 3.0);
  p.npnuc = 2;
  upanmo();
  EXPECT_DOUBLE_EQ(RESNUC.anyres, 3.0);
}

TEST(CascadeServices, ParticleTableEntryZeroRestored) {
  EXPECT_EQ(abort_reason([] { rstppr(1); }), " UNEXPECTED IDPART");
  PART.am[0] = 2.0;
  rstppr(0);
  const int i = PART.kptoip[0];
  EXPECT_EQ(PART.am[0], 0.0);
  EXPECT_EQ(PART.iptype[i], 25);  // a resonance again, as built
  EXPECT_EQ(PAPROP.iparid[i], 25);
}

TEST(CascadeServices, CapacitiesRefuseTheLastSlots) {
  static const Parnuc fresh{};
  PARNUC = fresh;
  clear_capacity();
  PARNUC.npnuc = MXPNUC - 2;
  EXPECT_EQ(parnuc_slot(), MXPNUC - 1);
  EXPECT_EQ(capacity_refused(), nullptr);
  EXPECT_EQ(parnuc_slot(), 0);  // the backup slot is never given out
  EXPECT_STREQ(capacity_refused(), "PARNUC");
  clear_capacity();
  for (int k = 1; k <= MXRSNC; ++k) PARNUC.krsdcy(1, k) = 53;
  EXPECT_EQ(resonance_slot(), 0);
  PARNUC.krsdcy(1, 4) = 0;
  EXPECT_EQ(resonance_slot(), 4);
  NUCGII.nuscin[2] = MXCREC;
  EXPECT_FALSE(collision_record_room(2));
  EXPECT_TRUE(participant_room(MXCPRT));
  EXPECT_FALSE(participant_room(MXCPRT + 1));
  EXPECT_TRUE(hole_room(MXHOLE));
  EXPECT_FALSE(hole_room(MXHOLE + 1));
  EXPECT_FALSE(ion_nucleon_room(MXIONN + 1));
  EXPECT_STREQ(capacity_refused(), "PARNUC resonance slots");  // the first refusal is reported
  clear_capacity();
  NUCGII.nuscin[2] = 0;
}

// ---- The test driver ----

zqtest::ChildResult zqcasc(const zqtest::TempDir& dir, const std::vector<std::string>& args) {
  return zqtest::run_test_driver(dir.path(), ZQORA_ZQCASC, args);
}

const std::vector<std::string> kNames = {
    "events",         "resamplings",       "max_energy_error",    "max_momentum_error", "charge_violations",
    "baryon_violations", "neutrons_per_event", "protons_per_event", "pions_per_event",    "others_per_event",
    "fragments_per_event", "mean_residual_A", "mean_residual_Z",   "mean_excitation_GeV", "deuterons_per_event",
    "tritons_per_event", "helium3_per_event", "alphas_per_event", "tracking_step_bounds",
    "max_refusals_per_tracking"};

TEST(Zqcasc, HydrogenEventsCloseExactlyAndRepeat) {
  struct Case {
    const char* proj;
    const char* ekin;
    double nucleons;   // per event, besides the deuterons
    double deuterons;  // at least, per event
  };
  // Inelastic on the proton: p p gives two nucleons and a pion, or near
  // the threshold mostly a deuteron and a pi+ (kept whole on a free
  // nucleon: it leaves with the other products and the event closes);
  // pi+ p a baryon and pions. No event is generated again for a failed
  // balance. Deuterons are the only other particles of p p at 0.3 GeV.
  for (const Case& c : {Case{"1", "0.3", -1.0, 0.5}, Case{"1", "1", -1.0, 0.0}, Case{"1", "3", 2.0, 0.0},
                        Case{"13", "0.3", 1.0, 0.0}, Case{"13", "1", 1.0, 0.0}, Case{"13", "3", 1.0, 0.0}}) {
    SCOPED_TRACE(std::string(c.proj) + " at " + c.ekin + " GeV");
    zqtest::TempDir dir;
    const std::vector<std::string> args = {"--target", "1,1", "--proj", c.proj, "--ekin", c.ekin, "--events", "2000",
                                           "--seed", "1"};
    const auto r = zqcasc(dir, args);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto lines = zqtest::lines_of(r.out);
    ASSERT_EQ(lines.size(), kNames.size()) << r.out;
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, lines[i].find(' ')), kNames[i]);
    auto v = zqtest::values_of(r.out);
    EXPECT_EQ(v["events"], 2000.0);
    EXPECT_EQ(v["resamplings"], 0.0);
    EXPECT_LE(v["max_energy_error"], 1e-9);
    EXPECT_LE(v["max_momentum_error"], 1e-9);
    EXPECT_EQ(v["charge_violations"], 0.0);
    EXPECT_EQ(v["baryon_violations"], 0.0);
    const double nucleons = v["protons_per_event"] + v["neutrons_per_event"];
    if (c.nucleons > 0) {
      EXPECT_NEAR(nucleons, c.nucleons, 0.05);
    }
    if (c.deuterons > 0) {
      EXPECT_GE(v["deuterons_per_event"], c.deuterons);
      EXPECT_EQ(v["others_per_event"], v["deuterons_per_event"]);
      EXPECT_NEAR(nucleons + 2.0 * v["deuterons_per_event"], 2.0, 1e-12);
    }
    EXPECT_GE(v["pions_per_event"], 1.0);
    EXPECT_EQ(v["mean_residual_A"], 0.0);
    const std::string fort11 = slurp_file(dir.path() / "fort.11");
    EXPECT_EQ(fort11.find(" *** Ponfin:"), std::string::npos);
    EXPECT_EQ(fort11.find(" *** VIRNAK:"), std::string::npos);
    EXPECT_EQ(zqcasc(dir, args).out, r.out);
  }
}

// 200 MeV protons on oxygen make slow protons bound under the Coulomb
// barrier whose collisions are almost all refused (Pauli blocked or below
// the thresholds of their channels). After 400 refusals such a nucleon goes
// on a ghost path, whose trapping test ends it; none circles until the
// bound on the steps of one tracking stops it (tens of thousands of
// refusals each before).
TEST(Zqcasc, BoundNucleonsEndByTrapping) {
  zqtest::TempDir dir;
  const auto r = zqcasc(dir, {"--target", "16,8", "--proj", "1", "--ekin", "0.2", "--events", "20000", "--seed", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto v = zqtest::values_of(r.out);
  EXPECT_EQ(v["tracking_step_bounds"], 0.0);
  EXPECT_GT(v["max_refusals_per_tracking"], 400.0);  // the ghost path is reached
  EXPECT_LT(v["max_refusals_per_tracking"], 2000.0);
  EXPECT_EQ(v["charge_violations"], 0.0);
  EXPECT_EQ(v["baryon_violations"], 0.0);
}

// Rare histories that once stopped the run, each reached by the event and
// seed that met it; the events must run through and close.
struct RareHistory {
  const char* name;
  const char* target;
  const char* proj;
  const char* ekin;
  const char* events;
  const char* seed;
};

const RareHistory kRareHistories[] = {
    // 10 GeV protons on iron: event 5,300-5,600 of seed 17 makes a negative
    // pion of almost no kinetic energy that leaves on a path whose turning
    // radii say it escapes, and that the stepwise Coulomb potential turns
    // back at a bin boundary. It used to cross the nucleus without colliding
    // until its age made the tracking call it trapped among many active
    // nucleons, which stops the run ("ANOMALOUS PION TRAPPING"). Turned back,
    // its path is set up again and it is absorbed or captured.
    {"TurnedBackSlowPionIsAbsorbedOrCaptured", "56,26", "1", "10", "5600", "17"},
    // 20 GeV protons on carbon: event 4,054 of seed 1 absorbs a pion on three
    // nucleons and leaves one of them at rest; its formation length, from the
    // rule for a product without a generator time, used to divide by its
    // momentum squared as well, and the trapped division by zero stopped the
    // run with a floating-point exception.
    {"AbsorptionNucleonAtRestGetsAFormationLength", "12,6", "1", "20", "4100", "1"},
    // 20 MeV positive kaons on carbon: event 181 of seed 8 makes a slow K0
    // that circles in one bin until it is sent to capture at rest, which a
    // kaon is not: it is trapped, and tracked once more from its slot. The
    // slot used to keep the bin of the capture point drawn for it with the
    // radius where it stood, and the first chord of the new tracking took the
    // square root of a negative number (a floating-point exception).
    {"KaonTrappedAtCaptureKeepsItsBin", "12,6", "15", "0.02", "300", "8"},
    // 20 MeV positive kaons on carbon: event 271 of seed 3 makes a K0 of
    // 0.5 MeV with no energy left to interact, which the tracking finds
    // trapped after a refused collision and again when it is tracked once
    // more. Put back in the list, it was sent to collide where it stood with
    // no channel chosen, which stops the run ("ICLSSF NO CHANNEL SELECTED").
    // It now waits in the list as a particle that cannot interact.
    {"TwiceTrappedKaonWaitsInTheList", "12,6", "15", "0.02", "300", "3"},
    // 1 MeV negative pions on carbon: event 597 of seed 1 absorbs the pion
    // on a pair and leaves a nucleon at rest; its age in the time form
    // divided the absorption's decay path, zero, by its momentum, zero, and
    // the trapped 0/0 stopped the run with a floating-point exception.
    {"AbsorptionNucleonAtRestGetsAnAge", "12,6", "14", "0.001", "600", "1"},
    // Light ions called straight into the cascade: the driver left the ion
    // record without the projectile's A and Z, and the mean binding per
    // nucleon of the projectile divided by A = 0 (a floating-point
    // exception at the first event). It now fills them as the interaction
    // dispatcher does.
    {"DeuteronProjectileGetsItsMassNumber", "12,6", "-3", "0.4", "200", "1"},
    {"AlphaProjectileGetsItsMassNumber", "208,82", "-6", "1", "50", "1"},
};

class ZqcascRare : public testing::TestWithParam<RareHistory> {};

TEST_P(ZqcascRare, RunsThroughAndCloses) {
  const RareHistory& c = GetParam();
  zqtest::TempDir dir;
  const auto r = zqcasc(dir, {"--target", c.target, "--proj", c.proj, "--ekin", c.ekin, "--events", c.events, "--seed",
                              c.seed});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  auto v = zqtest::values_of(r.out);
  EXPECT_EQ(v["events"], std::stod(c.events));
  EXPECT_EQ(v["tracking_step_bounds"], 0.0);
  EXPECT_EQ(v["charge_violations"], 0.0);
  EXPECT_EQ(v["baryon_violations"], 0.0);
  // Rounding only: 1e-8 of the beam energy (at least of 1 GeV).
  EXPECT_LE(v["max_energy_error"], 1e-8 * std::max(1.0, std::stod(c.ekin)));
}

INSTANTIATE_TEST_SUITE_P(Zqcasc, ZqcascRare, testing::ValuesIn(kRareHistories),
                         [](const testing::TestParamInfo<RareHistory>& i) { return std::string(i.param.name); });

// Nucleus events run the whole cascade (or, for a 0.02 GeV proton, start
// without it) and close: lead at 1 and 3 GeV, iron with 0.2 GeV protons,
// aluminium with 0.3 GeV positive pions; resamplings stay rare.
TEST(Zqcasc, NucleusEventsClose) {
  struct Case {
    const char *target, *proj, *ekin;
    double min_a;
  };
  const Case cases[] = {
      {"208,82", "1", "1", 150.0},
      {"208,82", "1", "3", 100.0},
      {"208,82", "1", "0.02", 195.0},
      {"56,26", "1", "0.2", 40.0},
      {"27,13", "13", "0.3", 12.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " " + c.proj + " " + c.ekin);
    zqtest::TempDir dir;
    const auto r = zqcasc(dir, {"--target", c.target, "--proj", c.proj, "--ekin", c.ekin, "--events", "200"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto v = zqtest::values_of(r.out);
    EXPECT_EQ(v["events"], 200.0);
    EXPECT_LE(v["resamplings"], 10.0);
    EXPECT_LE(v["max_energy_error"], 1e-9);
    EXPECT_LE(v["max_momentum_error"], 1e-9);
    EXPECT_EQ(v["charge_violations"], 0.0);
    EXPECT_EQ(v["baryon_violations"], 0.0);
    EXPECT_GT(v["mean_residual_A"], c.min_a);
    const std::string fort11 = slurp_file(dir.path() / "fort.11");
    // No stand-in of the cascade is left to say so.
    EXPECT_EQ(fort11.find(" *** INTRANUCLEAR TRANSPORT: not available yet"), std::string::npos);
    EXPECT_EQ(fort11.find(" *** Intranuclear collisions not available yet"), std::string::npos);
    EXPECT_EQ(fort11.find(" *** VIRNAK:"), std::string::npos);
  }
}

// Coalescence of the cascade nucleons: protons on carbon and lead at 0.2
// and 1 GeV, the clusters formed from every nucleon the cascade, the
// exciton stage and the closure emit. Every event still closes exactly;
// the card takes nucleons into clusters, and on lead, where the cascade
// emits many nucleons close together, gives several times the deuterons
// and tritons of the evaporation alone (carbon: a few hundredths more
// deuterons per event).
TEST(Zqcasc, CoalescenceKeepsEveryEventBalanced) {
  struct Case {
    const char *target, *ekin, *events;
    double d_factor, d_more, t_factor;  // with >= factor x without + more (tritons: factor alone)
  };
  const Case cases[] = {
      {"12,6", "0.2", "3000", 1.0, 0.03, 0.0},
      {"12,6", "1", "3000", 1.0, 0.05, 0.0},
      {"208,82", "0.2", "1000", 5.0, 0.05, 5.0},
      {"208,82", "1", "500", 2.0, 0.1, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " " + c.ekin);
    std::map<std::string, double> v[2];
    for (int coal = 0; coal < 2; ++coal) {
      zqtest::TempDir dir;
      std::vector<std::string> args = {"--target", c.target, "--proj", "1", "--ekin", c.ekin, "--events", c.events};
      if (coal == 1) args.push_back("--coalesce");
      const auto r = zqcasc(dir, args);
      ASSERT_EQ(r.status, 0) << r.err;
      v[coal] = zqtest::values_of(r.out);
      EXPECT_LE(v[coal]["resamplings"], 0.02 * v[coal]["events"]);
      EXPECT_LE(v[coal]["max_energy_error"], 1e-9);
      EXPECT_LE(v[coal]["max_momentum_error"], 1e-9);
      EXPECT_EQ(v[coal]["charge_violations"], 0.0);
      EXPECT_EQ(v[coal]["baryon_violations"], 0.0);
    }
    EXPECT_GT(v[1]["deuterons_per_event"], c.d_factor * v[0]["deuterons_per_event"] + c.d_more);
    EXPECT_GT(v[1]["tritons_per_event"], c.t_factor * v[0]["tritons_per_event"]);
    EXPECT_LT(v[1]["protons_per_event"] + v[1]["neutrons_per_event"],
              v[0]["protons_per_event"] + v[0]["neutrons_per_event"]);
  }
}

TEST(Zqcasc, BadArgumentsGiveTheUsageLine) {
  const std::vector<std::vector<std::string>> bad = {
      {"--target", "1,1", "--proj", "99999", "--ekin", "1"},
      {"--target", "1,1", "--proj", "1"},
      {"--target", "1", "--proj", "1", "--ekin", "1"},
      {"--target", "1,1", "--proj", "1", "--ekin", "-1"},
      {"--target", "1,1", "--proj", "1", "--ekin", "1", "--events", "0"},
  };
  for (const auto& args : bad) {
    zqtest::TempDir dir;
    const auto r = zqcasc(dir, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("usage: zqcasc --target A,Z --proj KP --ekin E"), std::string::npos);
  }
}

}  // namespace
