// The steps the neutrino- and charged-lepton-nucleon collisions share
// around the product placement, on final states written into NDNICM by
// hand: the Delta decay table and its draw, the kinetic-energy and
// energy-transfer limits at and above the limit, the jet axis, the
// formation scales of a quasi-elastic pair, the nuclear-mass change, the
// removal-energy transfer and the lepton's longitudinal polarisation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cascade/cascade.h"
#include "cascade/lepton_steps.h"
#include "nuclear/nuclear.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/ndnicm.h"
#include "records/nikncm.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpar.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "support/nuclear_load.h"

namespace zqora {
namespace {

struct LeptonSteps : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    load_nuclear_data();
    CURRPT.iptcur = 2;
    NUCFLG.lpnncl[2] = false;
    NUCFLG.lrsrei = false;
    Nucgeo& n = NUCGEO;
    n.knucij(1, 2) = 8;
    n.ekferj(1, 2) = 0;
    n.pxferj(1, 2) = n.pyferj(1, 2) = n.pzferj(1, 2) = 0;
    n.pnfrmj(1, 2) = 0.2;
    INCPOT.jflgft(3, 1) = 0;
  }
  void TearDown() override { zqrndm_script({}); }

  // Entry k of NDNICM: code kp with momentum p along (0, 0, 1) times p.
  static void put(int k, int kp, double px, double py, double pz, double e = -1) {
    Ndnicm& d = NDNICM;
    const double m = PART.am[kp];
    d.kncdcs[k] = kp;
    d.amndni[k] = m;
    d.pxndni[k] = px, d.pyndni[k] = py, d.pzndni[k] = pz;
    d.etndni[k] = e >= 0 ? e : std::sqrt(px * px + py * py + pz * pz + m * m);
    d.irndni[k] = 0;
  }
  // A final state of n entries, copied and classified.
  static LeptonEvent prepared(int kprin, double limit, double qlimit, bool& copied, bool& kept) {
    LeptonEvent e;
    e.nucleon = struck_frame();
    copied = copy_final_state(e, kprin, CopyRule{limit, nullptr, true});
    kept = copied && classify_final_state(e, qlimit);
    return e;
  }
};

TEST_F(LeptonSteps, DeltaChannelsByDraw) {
  struct Case {
    int delta;
    double r;
    int nucleon, pion;
  };
  for (const Case& c : {Case{54, 0.7, 8, 13}, Case{54, 0.5, 1, 23}, Case{53, 0.1, 1, 13}, Case{53, 0.9, 1, 13},
                        Case{55, 0.7, 1, 14}, Case{55, 0.5, 8, 23}, Case{56, 0.2, 8, 14}, Case{56, 0.8, 8, 14}}) {
    SCOPED_TRACE(c.delta);
    const DeltaChannel d = delta_channel(c.delta, c.r);
    EXPECT_EQ(d.nucleon, c.nucleon);
    EXPECT_EQ(d.pion, c.pion);
  }
  zqtest::expect_abort([] { delta_channel(67, 0.5); }, "NUNCLN", "UNKNOWN DELTA");
}

// The decay keeps the Delta's four-momentum and always draws the channel
// number: from the same generator state a Delta++ decays the same way
// whatever that number is.
TEST_F(LeptonSteps, DeltaDecayConservesAndDrawsOnce) {
  auto decay = [&](int kd, double r) {
    Ndnicm& d = NDNICM;
    d.ncdcsc = 2;
    NIKNCM.idnikn = 2;
    put(1, 11, 0.1, 0.0, 0.8);
    put(2, kd, 0.0, 0.3, 0.9, 1.5);
    zq64in(11, 23, 0, 0);
    const double rs[1] = {r};
    zqrndm_script(rs);
    decay_delta();
    return std::vector<double>{double(d.kncdcs[2]), double(d.kncdcs[3]), d.pxndni[2], d.pyndni[2], d.pzndni[2]};
  };
  const std::vector<double> a = decay(53, 0.1), b = decay(53, 0.9);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(a[1], 13);
  const Ndnicm& d = NDNICM;
  EXPECT_EQ(d.ncdcsc, 3);
  EXPECT_NEAR(d.etndni[2] + d.etndni[3], 1.5, 1e-12);
  EXPECT_NEAR(d.pxndni[2] + d.pxndni[3], 0.0, 1e-12);
  EXPECT_NEAR(d.pyndni[2] + d.pyndni[3], 0.3, 1e-12);
  EXPECT_NEAR(d.pzndni[2] + d.pzndni[3], 0.9, 1e-12);
  // Delta+ with 0.7 and 0.5.
  decay(54, 0.7);
  EXPECT_EQ(d.kncdcs[2], 8);
  EXPECT_EQ(d.kncdcs[3], 13);
  decay(54, 0.5);
  EXPECT_EQ(d.kncdcs[2], 1);
  EXPECT_EQ(d.kncdcs[3], 23);
  // Kept with the resonance switch: nothing happens.
  NUCFLG.lrsrei = true;
  Ndnicm& w = NDNICM;
  w.ncdcsc = 2;
  put(2, 54, 0.0, 0.3, 0.9, 1.5);
  decay_delta();
  EXPECT_EQ(w.ncdcsc, 2);
  NUCFLG.lrsrei = false;
  zqtest::expect_abort([&] { decay(68, 0.5); }, "NUNCLN", "UNKNOWN DELTA");
}

// Nucleons and pions exactly at the kinetic-energy limit are kept, above
// it refused; the same for the energy transfer of a quasi-elastic pair.
TEST_F(LeptonSteps, LimitsAcceptedAtTheLimitRefusedAbove) {
  for (const double limit : {200000.0, 800.0}) {
    for (const int code : {1, 13}) {
      SCOPED_TRACE(code);
      double e = limit + PART.am[code];
      while (e - PART.am[code] > limit) e = std::nextafter(e, 0.0);
      NDNICM.ncdcsc = 3;
      put(1, 11, 0, 0, 1);
      put(2, code, 0, 0, std::sqrt(e * e - PART.am[code] * PART.am[code]), e);
      put(3, 23, 0, 0.1, 0);
      bool copied = false, kept = false;
      prepared(27, limit, 1e30, copied, kept);
      EXPECT_TRUE(copied) << limit;
      NDNICM.etndni[2] = std::nextafter(e, 1e300);
      prepared(27, limit, 1e30, copied, kept);
      EXPECT_FALSE(copied) << limit;
    }
  }
  for (const double qlimit : {1000.0, 700.0}) {
    const double m = PART.am[8];
    double e = qlimit + m;
    while (e - m > qlimit) e = std::nextafter(e, 0.0);
    NDNICM.ncdcsc = 2;
    put(1, 11, 0, 0, 1);
    put(2, 1, 0, 0, 5, e);
    bool copied = false, kept = false;
    LeptonEvent ev = prepared(27, 1e30, qlimit, copied, kept);
    EXPECT_TRUE(kept) << qlimit;
    EXPECT_EQ(ev.knucln, 2);
    EXPECT_EQ(ev.klepnu, 1);
    NDNICM.etndni[2] = std::nextafter(e, 1e300);
    prepared(27, 1e30, qlimit, copied, kept);
    EXPECT_TRUE(copied);
    EXPECT_FALSE(kept) << qlimit;
  }
}

// ν_mu n -> mu- p: charge and mass number after the vertex, the jet axis
// along the proton and the muon's momentum transverse to it, the formation
// scales of the pair.
TEST_F(LeptonSteps, QuasiElasticPairAndItsFormationScales) {
  NDNICM.ncdcsc = 2;
  put(1, 11, 0.3, 0.0, 0.6);
  put(2, 1, -0.3, 0.0, 0.4);
  RESNUC.ichtar = 6, RESNUC.ibtar = 12;
  bool copied = false, kept = false;
  LeptonEvent e = prepared(27, 200000, 1000, copied, kept);
  ASSERT_TRUE(kept);
  EXPECT_EQ(e.izaft, 7);
  EXPECT_EQ(e.iaaft, 12);
  EXPECT_EQ(e.kleptn, 1);
  EXPECT_TRUE(e.lqelst);
  EXPECT_EQ(e.knucln, 2);
  EXPECT_EQ(e.klepnu, 1);
  jet_axis(e);
  EXPECT_NEAR(e.ptndni[2], 0.0, 1e-15);
  EXPECT_NEAR(e.ptndni[1], std::abs(0.3 * 0.4 - (-0.3) * 0.6) / 0.5, 1e-14);
  const double ep = NDNICM.etndni[2], el = NDNICM.etndni[1], ml = PART.am[11];
  EXPECT_DOUBLE_EQ(e.qtrns0, ep - PART.am[8]);
  const double dq2 = 0.6 * 0.6 + 0.2 * 0.2 - (e.qtrns0 - el) * (e.qtrns0 - el);
  EXPECT_NEAR(e.anulen, dq2 / ml, 1e-12);
  // PARNUC slots 5 (nucleon, entered first) and 6 (lepton).
  Parnuc& p = PARNUC;
  p.kpnucl[5] = 1, p.pnucl[5] = 0.5;
  p.kpnucl[6] = 11, p.pnucl[6] = std::sqrt(0.45);
  e.knucln = 5, e.klepnu = 6;
  FormationInput n = formation_input(e, 5, 1, 0), l = formation_input(e, 6, 2, 0);
  EXPECT_EQ(n.code, -1);
  EXPECT_EQ(l.code, 11);
  EXPECT_DOUBLE_EQ(n.taucms, 0.0986635265 / e.anuncl);
  EXPECT_DOUBLE_EQ(l.taucms, 0.0986635265 / e.anulen);
  // Scaled by the momentum-to-mass ratios of the particle each came from.
  INCPOT.jflgft(3, 1) = -2;
  NUCGE2.pxproj = NUCGE2.pyproj = 0, NUCGE2.pzproj = 1.2;
  NUCGE3.kprin = 27;
  n = formation_input(e, 5, 1, 0), l = formation_input(e, 6, 2, 0);
  EXPECT_DOUBLE_EQ(n.taucms, 0.0986635265 / e.anuncl * PART.am[8] * 0.5 / (PART.am[1] * 0.2));
  EXPECT_DOUBLE_EQ(l.taucms, 0.0986635265 / e.anulen * 1.2 * std::sqrt(0.45) / (ml * 1.2));
  // A struck nucleon at rest leaves the nucleon's scale unscaled.
  NUCGEO.pnfrmj(1, 2) = 0;
  n = formation_input(e, 5, 1, 0);
  EXPECT_DOUBLE_EQ(n.taucms, 0.0986635265 / e.anuncl);
}

TEST_F(LeptonSteps, NeutralCurrentAndOtherFinalStates) {
  NDNICM.ncdcsc = 2;
  put(1, 27, 0.3, 0.0, 0.6);
  put(2, 8, -0.3, 0.0, 0.4);
  bool copied = false, kept = false;
  LeptonEvent e = prepared(27, 200000, 1000, copied, kept);
  ASSERT_TRUE(kept);
  EXPECT_EQ(e.anulen, 1e30);
  // Three products: resonance-like; the formation codes count from the
  // previous product unless the mother resonance changes.
  NDNICM.ncdcsc = 3;
  put(3, 13, 0.1, 0.0, 0.1);
  e = prepared(27, 200000, 1000, copied, kept);
  EXPECT_TRUE(e.lresnc);
  EXPECT_FALSE(e.lqelst);
  Parnuc& p = PARNUC;
  for (int kp = 1; kp <= 3; ++kp) p.kpnucl[kp] = NDNICM.kncdcs[4 - kp], p.pnucl[kp] = 0.5;
  NUCFLG.lresft = true;
  EXPECT_EQ(formation_input(e, 1, 1, 0).code, 13);
  EXPECT_EQ(formation_input(e, 2, 2, 0).code, -8);
  EXPECT_EQ(formation_input(e, 3, 3, 2).code, 27);
  EXPECT_EQ(formation_input(e, 3, 3, 2).taucms, -1);
  // A vanishing hadronic momentum has no axis.
  NDNICM.ncdcsc = 2;
  put(1, 27, 0, 0, 1);
  put(2, 8, 0, 0, 0);
  e = prepared(27, 200000, 1000, copied, kept);
  jet_axis(e);
  EXPECT_EQ(e.ptndni[1], 0);
  EXPECT_EQ(e.ptndni[2], 0);
}

TEST_F(LeptonSteps, NuclearMassChangeAtTheVertex) {
  int izz0 = 0;
  RESNUC.amntar = 12 * 0.9312389069362119 + 0.001 * exmsaz(12, 6, true, izz0);
  LeptonEvent e;
  e.iaaft = 12, e.izaft = 7;
  const double n12 = 12 * 0.9312389069362119 + 0.001 * exmsaz(12, 7, true, izz0);
  EXPECT_DOUBLE_EQ(nuclear_mass_change(e), RESNUC.amntar - n12);
  // About -17.3 MeV: nitrogen-12 is heavier than carbon-12.
  EXPECT_NEAR(nuclear_mass_change(e), -0.0173, 0.001);
  NUCFLG.lpnncl[2] = true;
  EXPECT_EQ(nuclear_mass_change(e), 0);
}

TEST_F(LeptonSteps, RemovalEnergyMovesEnergyBetweenNucleonAndLepton) {
  LeptonEvent e;
  e.nucleon = struck_frame();
  e.lrmnow = true, e.dvtdet = 0.37;
  e.knucln = 3, e.klepnu = 4;
  Parnuc& p = PARNUC;
  p.kpnucl[3] = 1, p.ennuc[3] = PART.am[8] + 0.25;
  p.kpnucl[4] = 11, p.ennuc[4] = 0.6;
  p.pxnucl[4] = 0, p.pynucl[4] = 0, p.pznucl[4] = 0.5;
  NUCGEO.ekfimj(1, 2) = 0.03;
  const double before = p.ennuc[3] + p.ennuc[4];
  transfer_removal_energy(e);
  const double deorig = 0.25 - 0.03;
  EXPECT_NEAR(p.ennuc[3], PART.am[8] + 0.03 + deorig / 1.37, 1e-15);
  EXPECT_NEAR(p.ennuc[3] + p.ennuc[4], before, 1e-15);
  leptons_on_shell(e, 3, 4);
  EXPECT_NEAR(p.pznucl[4], std::sqrt(p.ennuc[4] * p.ennuc[4] - PART.am[11] * PART.am[11]), 1e-15);
  EXPECT_EQ(p.pnucl[4], p.pznucl[4]);
  // Not armed: nothing moves.
  e.lrmnow = false;
  const double e3 = p.ennuc[3];
  transfer_removal_energy(e);
  EXPECT_EQ(p.ennuc[3], e3);
}

// The struck quark's flavour change counts in the strangeness balance; a
// charm quark at the vertex (either side, quark or antiquark) is reported.
TEST_F(LeptonSteps, StruckQuarkFlavour) {
  struct Case {
    int in, out, dissu;
    bool charm;
  };
  for (const Case& c : {Case{1, 2, 0, false}, Case{3, 4, -1, true}, Case{2, 3, 1, false}, Case{9, 7, 1, false},
                        Case{10, 9, -1, true}, Case{0, 0, 0, false}, Case{4, 4, 0, true}}) {
    SCOPED_TRACE(c.in * 100 + c.out);
    NIKNCM.npfink = c.in, NIKNCM.npfonk = c.out;
    int issu = 5;
    EXPECT_EQ(struck_quark_flavour(issu), c.charm);
    EXPECT_EQ(issu, 5 + c.dissu);
  }
}

// A mu- of full negative helicity keeps polprl = -1 on a nucleon at rest
// and under a boost along its own direction; a massless lepton gets 0.
TEST_F(LeptonSteps, LongitudinalPolarisationOfTheFileLepton) {
  NDNICM.ncdcsc = 2;
  put(1, 11, 0, 0, 0.7);
  put(2, 1, 0, 0, 0.3);
  bool copied = false, kept = false;
  LeptonEvent e = prepared(28, 200000, 1000, copied, kept);
  file_lepton_helicity(e);
  EXPECT_NEAR(NDNICM.po0lpt, -0.7 / PART.am[11], 1e-12);
  longitudinal_polarisation(e);
  EXPECT_NEAR(NDNICM.polprl, -1.0, 1e-12);
  e.nucleon.etaz = 0.2, e.nucleon.gamcms = std::sqrt(1.04);
  file_lepton_helicity(e);
  boost_products(e);
  longitudinal_polarisation(e);
  EXPECT_NEAR(NDNICM.polprl, -1.0, 1e-12);
  put(1, 27, 0, 0, 0.7);
  e = prepared(28, 200000, 1000, copied, kept);
  file_lepton_helicity(e);
  longitudinal_polarisation(e);
  EXPECT_EQ(NDNICM.polprl, 0);
}

}  // namespace
}  // namespace zqora

namespace zqora {
namespace {

// Both collisions stop the run when their channel flag is not set.
TEST_F(LeptonSteps, ChannelFlagsAreRequired) {
  int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
  double wee = 1, erecmn = 0;
  bool lbimpc = true, ltrnxt = false;
  NUCFLG.lnusct = NUCFLG.llpsct = false;
  NUCFLG.lpnncl[2] = true;
  zqtest::expect_abort(
      [&] { nuncln(ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt, false); },
      "NUNCLN", " STOP:NUNCLN-NOT-LNUSCT");
  zqtest::expect_abort(
      [&] { lpncln(ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt); },
      "LPNCLN", " STOP:LPNCLN-NOT-LLPSCT");
}

}  // namespace
}  // namespace zqora
