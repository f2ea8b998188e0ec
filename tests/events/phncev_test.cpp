// Photonuclear events: the photon that does not interact, the channel and
// the projectile handed to the generator (the photon itself, the neutral
// pion in its place, the vector meson in the reserved slot), the coherent
// share on hydrogen, the phi threshold, the direct fraction, the aborts,
// and the reserved slot restored after every call. The alternative
// generator of this test binary records what it is handed.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "events/events.h"
#include "records/cmblnc.h"
#include "records/cmphnu.h"
#include "records/corinc.h"
#include "records/difsct.h"
#include "records/fheavy.h"
#include "records/genflg.h"
#include "records/genstk.h"
#include "records/genthr.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/phnccm.h"
#include "records/resnuc.h"
#include "records/thrscm.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "support/event_models.h"
#include "transport/kaskad_event_services.h"
#include "xsection/xsection.h"

namespace zqtest {
// What the alternative generator was last handed, and the reserved slot
// as the event saw it.
struct EventuCall {
  int calls = 0, ij = 0, imat = 0;
  double poo = 0, eke = 0;
  std::string name30;
  int mquark1 = 0, ijlwmd1 = 0;
  double sgivmd = 0, pthdff = 0;
};
EventuCall eventu_seen;
}  // namespace zqtest

namespace zqora {
void eventu(int ij, double poo, double eke, double, double, double, double, int imat) {
  zqtest::EventuCall& s = zqtest::eventu_seen;
  ++s.calls;
  s.ij = ij, s.poo = poo, s.eke = eke, s.imat = imat;
  s.name30 = std::string(CHPART.aname[30].trimmed());
  s.mquark1 = QQUARK.mquark(1, 30);
  s.ijlwmd1 = DIFSCT.ijlwmd(1, 30);
  s.sgivmd = CORINC.sgivmd;
  s.pthdff = GENTHR.pthdff[30];
}
}  // namespace zqora

namespace zqora {
namespace {

constexpr int kMaterial = 7;
constexpr int kPreset = 1000000000 + kMaterial;

class Phncev : public ::testing::Test {
 protected:
  void SetUp() override {
    prepare_event_models();
    zq64in(97531, 0, 0, 0);
    PAREVT = Parevt{};
    CMPHNU = Cmphnu{};
    PHNCCM = Phnccm{};
    GENFLG.laltgn = true, GENFLG.levpgn = false;
    THRSCM.ethrij[1] = 1e-4;
    ZQXMAT.ztar[kMaterial] = 82, ZQXMAT.mssnum[kMaterial] = 208, ZQXMAT.rho[kMaterial] = 11.35;
    zqtest::eventu_seen = zqtest::EventuCall{};
    slot_name = std::string(CHPART.aname[30].trimmed());
    slot_k1 = PART.k1[30], slot_k2 = PART.k2[30], slot_iptype = PART.iptype[30];
  }
  void TearDown() override {
    PAREVT = Parevt{};
    CMPHNU = Cmphnu{};
    PHNCCM = Phnccm{};
    GENFLG.laltgn = false, GENFLG.levpgn = false;
    THRSCM.ethrij[1] = 0.0;
  }
  // The preset target (A, Z) with the given partial cross sections (mb).
  static void target(int a, int z, double gdr, double high) {
    RESNUC.ibtar = a, RESNUC.ichtar = z;
    Phnccm& p = PHNCCM;
    p.sgdrtt = gdr, p.squade = p.sgdelt = 0.0, p.sgamhg = high;
    p.sgamtt = gdr + high;
  }
  // One photon of energy e and momentum p along +z on the preset target.
  static void photon(double e, double p, int imat = kPreset) {
    GENSTK.np0 = GENSTK.np = 0;
    PAREVT.levfin = false;
    phncev(7, p, e, 0.0, 0.0, 1.0, -2.0, 0.0, 0.0, 1.0, imat);
  }
  // Generator code 30 as it was loaded.
  void expect_slot_restored() const {
    const Part& p = PART;
    EXPECT_EQ(p.am[30], 0.0);
    EXPECT_EQ(p.ga[30], 0.0);
    EXPECT_EQ(p.ich[30], 0);
    EXPECT_EQ(p.ibar[30], 0);
    EXPECT_EQ(std::string(CHPART.aname[30].trimmed()), slot_name);
    EXPECT_EQ(p.k1[30], slot_k1);
    EXPECT_EQ(p.k2[30], slot_k2);
    EXPECT_EQ(p.iptype[30], slot_iptype);
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(QQUARK.mquark(j, 30), 0);
    EXPECT_EQ(DIFSCT.ijlwmd(1, 30), 0);
    EXPECT_EQ(DIFSCT.ijlwmd(2, 30), 0);
    EXPECT_EQ(GENTHR.pthdff[30], 5.0);
  }
  // The coherent share of the hadronic (not direct) events among n
  // 10 GeV photons on the preset target; a coherent event leaves at least
  // the meson (or its decay products) and the recoil.
  static double coherent_share(int n, int& hadronic) {
    int coherent = 0;
    hadronic = 0;
    for (int i = 0; i < n; ++i) {
      const int before = zqtest::eventu_seen.calls;
      photon(10.0, 10.0);
      if (PAREVT.lphdrc) continue;
      ++hadronic;
      if (zqtest::eventu_seen.calls != before) continue;
      ++coherent;
      EXPECT_GE(GENSTK.np + FHEAVY.npheav + (RESNUC.ibres > 0 ? 1 : 0), 2);
    }
    return static_cast<double>(coherent) / hadronic;
  }
  std::string slot_name;
  int slot_k1 = 0, slot_k2 = 0, slot_iptype = 0;
};

TEST_F(Phncev, AbortsWhenProvoked) {
  struct Case {
    const char* what;
    int kproj, a, z;
    double sigma, e, p;
    bool generator;
    const char* reason;
  };
  const Case cases[] = {
      {"a proton is no photon", 1, 208, 82, 10.0, 2.0, 2.0, true, "STOP:PHNCEV-NOT-A-PHOTON"},
      {"virtual photon without cross section on lead", 7, 208, 82, 0.0, 1.0, 2.0, true,
       "STOP:PHNCEV-VIRTUAL-PHOT-REJEC-INT"},
      {"one nucleon with Z = 2", 7, 1, 2, 10.0, 2.0, 2.0, true, "STOP:PHNCEV-NN-NZ-??"},
      {"no event generator", 7, 208, 82, 10.0, 2.0, 2.0, false, "UNKNOWN GENERATOR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    target(c.a, c.z, 0.0, c.sigma);
    GENFLG.laltgn = c.generator;
    try {
      GENSTK.np0 = GENSTK.np = 0;
      phncev(c.kproj, c.p, c.e, 0.0, 0.0, 1.0, -2.0, 0.0, 0.0, 1.0, kPreset);
      ADD_FAILURE() << "no abort";
    } catch (const RunAborted& e) {
      EXPECT_EQ(e.routine(), "PHNCEV");
      EXPECT_EQ(e.reason(), c.reason);
    }
    expect_slot_restored();
  }
}

// Without cross section, or below pion production on hydrogen, the photon
// is the only secondary, with its own polarisation, and counts as the
// incoming particle's slot (np0 moves with np); no charge is unbalanced.
TEST_F(Phncev, PhotonWithoutInteractionComesBackUnchanged) {
  struct Case {
    const char* what;
    int a, z;
    double sigma, e, p;
  };
  const Case cases[] = {
      {"no cross section on lead", 208, 82, 0.0, 0.5, 0.5},
      {"below pion production on hydrogen", 1, 1, 1.0, 0.14, 0.14},
      {"virtual photon without cross section on hydrogen", 1, 1, 0.0, 0.5, 0.7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    target(c.a, c.z, c.sigma, 0.0);
    GENSTK.np0 = GENSTK.np = 3;
    RESNUC.ichbln = -83;  // left by an earlier event
    PAREVT.levfin = false;
    phncev(7, c.p, c.e, 0.6, 0.0, 0.8, 0.0, 1.0, 0.0, 0.5, kPreset);
    const Genstk& g = GENSTK;
    ASSERT_EQ(g.np, 4);
    EXPECT_EQ(g.np0, 4);
    EXPECT_EQ(g.kpart[4], 7);
    EXPECT_EQ(g.tki[4], c.e);
    EXPECT_EQ(g.plr[4], c.e);
    EXPECT_EQ(g.cxr[4], 0.6);
    EXPECT_EQ(g.czr[4], 0.8);
    EXPECT_EQ(g.cyrpol[4], 1.0);
    EXPECT_EQ(g.wei[4], 0.5);
    EXPECT_EQ(RESNUC.ichbln, 0);
    EXPECT_EQ(zqtest::eventu_seen.calls, 0);
  }
}

// What the generator is handed, channel by channel. A real photon of
// energy E replaced by a particle of mass m with the same invariant mass on
// a target of mass M has the total energy E - m^2/(2M) in the target's rest
// frame.
TEST_F(Phncev, ProjectileOfEachChannel) {
  const double mpi = PART.am[23], mpb = nuclear_mass(208, 82);
  struct Case {
    const char* what;
    double gdr, high, e;
    bool conversion;
    int ij;
    double eke;
  };
  const double t_converted = 2.0 - mpi * mpi / (2.0 * mpb) - mpi;
  const Case cases[] = {
      {"2 GeV, high-energy channel: the neutral pion", 0.0, 5.0, 2.0, true, 23, t_converted},
      {"2 GeV, without the conversion scheme", 0.0, 5.0, 2.0, false, 23, 2.0 - mpi},
      {"2 GeV, giant resonance: the photon itself", 5.0, 0.0, 2.0, true, 7, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    target(208, 82, c.gdr, c.high);
    PAREVT.lv2xnw = c.conversion;
    photon(c.e, c.e);
    const zqtest::EventuCall& s = zqtest::eventu_seen;
    EXPECT_EQ(s.ij, c.ij);
    EXPECT_EQ(s.imat, -kMaterial);
    EXPECT_NEAR(s.eke, c.eke, 1e-12);
    const double m = PART.am[c.ij];
    EXPECT_NEAR(s.poo, std::sqrt(c.eke * (c.eke + 2.0 * m)), 1e-9);
    EXPECT_EQ(s.name30, slot_name);
    expect_slot_restored();
  }
}

// At 10 GeV on lead every high-energy event is a vector meson in slot 30;
// with fr2phn = 1 all of them are direct, otherwise some are coherent
// (no generator call). The slot carries the meson during the event and is
// restored after every call.
TEST_F(Phncev, DirectFractionOneGivesOnlyDirectEvents) {
  target(208, 82, 0.0, 5.0);
  for (double fr2 : {1.0, 0.25}) {
    SCOPED_TRACE(fr2);
    CMPHNU.fr2phn = fr2, CMPHNU.fr1phn = 1.0 - fr2;
    int direct = 0, coherent = 0;
    const int n = 400;
    for (int i = 0; i < n; ++i) {
      const int before = zqtest::eventu_seen.calls;
      photon(10.0, 10.0);
      const zqtest::EventuCall& s = zqtest::eventu_seen;
      if (s.calls == before) {
        ++coherent;
      } else {
        EXPECT_EQ(s.ij, 30);
        EXPECT_EQ(s.ijlwmd1, 210);
        EXPECT_GE(s.mquark1, 1);
        EXPECT_GT(s.sgivmd, 0.0);
        EXPECT_NE(s.name30, slot_name);
        EXPECT_EQ(CORINC.sgivmd, -1e30);
        if (PAREVT.lphdrc) ++direct;
      }
      expect_slot_restored();
    }
    if (fr2 == 1.0) {
      EXPECT_EQ(direct, n);
      EXPECT_EQ(coherent, 0);
    } else {
      EXPECT_GT(coherent, 0);
      EXPECT_NEAR(direct, 0.25 * n, 5.0 * std::sqrt(0.25 * 0.75 * n));
    }
  }
}

// On hydrogen at 10 GeV the coherent share of the hadronic events is the
// meson-proton elastic fraction, sigma_el/sigma_tot of the neutral pion at
// the same invariant mass (the phi, a few per cent of the mesons, shifts it
// by about 2 %). The pion-proton data at 10 GeV/c give about 0.13-0.15;
// the hadron-nucleon elastic cross sections of the cross-section module
// give 0.18 there.
TEST_F(Phncev, CoherentShareOnHydrogenIsTheElasticFraction) {
  target(1, 1, 0.0, 5.0);
  int hadronic = 0;
  const double share = coherent_share(20000, hadronic);
  const double mp = PART.am[1], mpi = PART.am[23];
  const double epi = 10.0 - mpi * mpi / (2.0 * mp), ppi = std::sqrt(epi * epi - mpi * mpi);
  const double fraction = shpela(23, ppi) / shptot(23, ppi);
  EXPECT_GT(fraction, 0.13);
  EXPECT_LT(fraction, 0.20);
  EXPECT_NEAR(share, fraction, 0.06 * fraction);
  expect_slot_restored();
}

// A direct fraction above the shadowing factor (MUPHOTON WHAT(3) = 0.2:
// fr1phn 0.2, fr2phn 0.8, lead shadowed to about 0.72) leaves the vector
// mesons shadowed below nothing: the black-disc limit, half of the
// hadronic events coherent.
TEST_F(Phncev, OvershadowedMesonsAreTheBlackDiscLimit) {
  target(208, 82, 0.0, 5.0);
  CMPHNU.fr1phn = 0.2, CMPHNU.fr2phn = 0.8;
  int hadronic = 0;
  const double share = coherent_share(4000, hadronic);
  EXPECT_NEAR(share, 0.5, 5.0 * std::sqrt(0.25 / hadronic));
  expect_slot_restored();
}

// The phi needs ephrea of 4 GeV: a real photon of 3.8 GeV on hydrogen
// never makes one, at 10 GeV it does.
TEST_F(Phncev, PhiNeverBelowFourGeV) {
  target(1, 1, 0.0, 5.0);
  CMPHNU.fr2phn = 1.0, CMPHNU.fr1phn = 0.0;  // every meson reaches the generator
  for (double e : {3.8, 10.0}) {
    SCOPED_TRACE(e);
    int phi = 0, events = 0;
    for (int i = 0; i < 1500; ++i) {
      photon(e, e);
      const zqtest::EventuCall& s = zqtest::eventu_seen;
      ASSERT_EQ(s.ij, 30);
      ++events;
      if (s.name30 == "PHI") {
        ++phi;
        EXPECT_EQ(s.mquark1, 3);
        EXPECT_EQ(s.pthdff, 5.0);
      } else {
        EXPECT_EQ(s.pthdff, 3.5);
      }
    }
    if (e < 4.0) {
      EXPECT_EQ(phi, 0);
    } else {
      EXPECT_GT(phi, 0);
      EXPECT_LT(phi, 0.1 * events);
    }
  }
}

// Through the built-in dispatcher: vector mesons, pions and photons on
// lead and hydrogen, each event's secondaries unpolarised and the slot
// restored.
TEST_F(Phncev, EventsThroughTheDispatcher) {
  GENFLG.laltgn = false, GENFLG.levpgn = true;
  struct Case {
    const char* what;
    int a, z;
    double e;
  };
  const Case cases[] = {{"lead, 10 GeV", 208, 82, 10.0}, {"hydrogen, 10 GeV", 1, 1, 10.0},
                        {"lead, 2 GeV", 208, 82, 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int products = 0;
    for (int i = 0; i < 60; ++i) {
      target(c.a, c.z, 2.0, 5.0);
      photon(c.e, c.e);
      const Genstk& g = GENSTK;
      products += g.np - g.np0;
      for (int k = g.np0 + 1; k <= g.np; ++k) EXPECT_EQ(g.cxrpol[k], -2.0);
      expect_slot_restored();
      EXPECT_FALSE(PAREVT.lvp2xx);
    }
    EXPECT_GT(products, 60);
  }
}

}  // namespace
}  // namespace zqora
