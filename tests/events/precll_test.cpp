// The second dispatcher on single nuclei: the exchange of an ion heavier
// than its target and the way back to the laboratory, the ion model choice
// after it, the equal-mass exchange, the photon without photonuclear cross
// section and the special entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "cascade/encoded_entries.h"
#include "events/events.h"
#include "nuclear/nuclear.h"
#include "records/beamcm.h"
#include "records/cmblnc.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/genthr.h"
#include "records/nucflg.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/event_models.h"
#include "support/nuclear_load.h"
#include "transport/interaction_services.h"
#include "transport/kaskad_event_services.h"

namespace zqora {
namespace {

constexpr int kScratch = 710;

class Precll : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!unit_is_open(11)) unit_open(11, "/dev/null", OpenSpec{});
    if (!unit_is_open(15)) unit_open(15, "/dev/null", OpenSpec{});
    load_nuclear_data();
    // The de-excitation set-up of a run: the break-up tables and the light
    // kinds' masses they agree with.
    prepare_event_models();
    zq64in(7654321, 0, 0, 0);
    NUCFLG = Nucflg{};
    GENTHR = Genthr{};
    GENTHR.bmeiot = 0.001;  // as the BME set-up leaves it
    PAREVT = Parevt{};
    PAREVT.levprt = false;  // the fused residual keeps all its nucleons
    ion = PART.iptokp[-2];
    saved_am = PART.am[ion];
    saved_ibar = PART.ibar[ion];
  }
  void TearDown() override {
    NUCFLG = Nucflg{};
    GENTHR = Genthr{};
    PAREVT = Parevt{};
    PART.am[ion] = PART.amdisc[ion] = saved_am;
    PART.ibar[ion] = saved_ibar;
  }
  // Evaporation on (the fixture set the de-excitation up as a run does).
  static void evaporation_on() { PAREVT.levprt = true; }
  // The heavy-ion slot made the nucleus (A, Z), as the ion set-up does.
  void heavy_ion(int a, int z) const {
    PART.am[ion] = PART.amdisc[ion] = nuclear_mass(a, z);
    PART.ich[ion] = z;
    PART.ibar[ion] = a;
    prtopp(ion);
  }
  // One interaction of transport code ij with kinetic energy eke along +z
  // on the preset nucleus (A, Z).
  static void interact(int ij, double eke, int a, int z) {
    RESNUC.ibtar = a, RESNUC.ichtar = z;
    GENSTK.np0 = GENSTK.np = 0;
    PAREVT.levfin = false;
    const double m = PART.am[PART.iptokp[ij]];
    precll(ij, std::sqrt(eke * (eke + 2.0 * m)), eke, 0.0, 0.0, 1.0, 1.0, 0);
  }
  // Energy and momentum along z of everything the event left.
  static void lab_totals(double& e, double& pz, double& pt) {
    const Genstk& g = GENSTK;
    const Fheavy& f = FHEAVY;
    double px = 0.0, py = 0.0;
    e = pz = 0.0;
    for (int i = 1; i <= g.np; ++i) {
      e += g.tki[i] + PART.am[PART.iptokp[g.kpart[i]]];
      px += g.plr[i] * g.cxr[i], py += g.plr[i] * g.cyr[i], pz += g.plr[i] * g.czr[i];
    }
    for (int i = 1; i <= f.npheav; ++i) {
      e += f.tkheav[i] + f.amnhea[f.kheavy[i]];
      px += f.pheavy[i] * f.cxheav[i], py += f.pheavy[i] * f.cyheav[i], pz += f.pheavy[i] * f.czheav[i];
    }
    const Resnuc& r = RESNUC;
    if (r.ibres > 0) e += r.amnres + r.ekres + GENSTK.tvcms;
    pt = std::hypot(px, py);
  }
  int ion = 0;
  double saved_am = 0.0;
  int saved_ibar = 0;
};

// Oxygen-16 at 0.1 GeV/n on carbon-12: carbon becomes the projectile in the
// heavy-ion slot, with the Lorentz factor of the oxygen, on the oxygen at
// rest, and goes to BME; the fused residual and what it evaporates come
// back to the laboratory with the whole initial state, the residual as a
// fragment of a new kind, and the slot and the target are as they were.
TEST_F(Precll, HeavierIonIsExchangedAndCarbonGoesToBme) {
  evaporation_on();
  heavy_ion(16, 8);
  const double mo = nuclear_mass(16, 8), mc = nuclear_mass(12, 6);
  const double am_paprop = PAPROP.am[-2];
  const double p0 = std::sqrt(1.6 * (1.6 + 2.0 * mo));
  // Each seed gives the model another final state and the de-excitation
  // another chain of emissions: the balance must hold for all of them.
  for (int seed : {1111, 2222, 3333, 4444, 5555, 6666, 7654321}) {
    SCOPED_TRACE(seed);
    zq64in(seed, 0, 0, 0);
    interact(-2, 1.6, 12, 6);
    const Cmblnc& b = CMBLNC;
    EXPECT_EQ(b.kpprct, ion);
    EXPECT_EQ(b.ibtot, 28);  // 12 on a target of 16
    EXPECT_NEAR(b.ekprct, (1.6 / mo) * mc, 1e-12);
    EXPECT_TRUE(PAREVT.lrvkin);
    const Fheavy& f = FHEAVY;
    ASSERT_GE(f.npheav, 1);
    int kmax = 6, baryons = 0;
    for (int i = 1; i <= f.npheav; ++i) baryons += f.ibheav[f.kheavy[i]];
    for (int i = 1; i < f.npheav; ++i) kmax = std::max(kmax, f.kheavy[i]);
    for (int i = 1; i <= GENSTK.np; ++i) baryons += PART.ibar[PART.iptokp[GENSTK.kpart[i]]];
    // The residual, last, is one kind above the others (or a light kind).
    if (f.ibheav[f.kheavy[f.npheav]] > 4) {
      EXPECT_EQ(f.kheavy[f.npheav], kmax + 1);
    }
    EXPECT_EQ(baryons, 28);
    double e = 0, pz = 0, pt = 0;
    lab_totals(e, pz, pt);
    EXPECT_NEAR(e, mo + 1.6 + mc, 1e-9);
    EXPECT_NEAR(pz, p0, 1e-9);
    EXPECT_NEAR(pt, 0.0, 1e-9);
    EXPECT_EQ(PART.ibar[ion], 16);
    EXPECT_DOUBLE_EQ(PART.am[ion], mo);
    EXPECT_DOUBLE_EQ(PAPROP.am[-2], am_paprop);
    EXPECT_EQ(RESNUC.ibtar, 12);
    EXPECT_EQ(RESNUC.ichtar, 6);
  }
}

// Helium-4 on deuterium: the deuteron is the projectile, which BME refuses
// (A <= 3) and complete fusion does not take at this energy: the helium
// passes through unchanged.
TEST_F(Precll, HeliumOnDeuteriumGivesTheDeuteronProjectileAndPassesThrough) {
  interact(-6, 0.4, 2, 1);
  EXPECT_EQ(CMBLNC.kpprct, PART.iptokp[-3]);
  ASSERT_EQ(GENSTK.np, 1);
  EXPECT_EQ(GENSTK.kpart[1], -6);
  EXPECT_DOUBLE_EQ(GENSTK.tki[1], 0.4);
  EXPECT_EQ(FHEAVY.npheav, 0);
  EXPECT_EQ(RESNUC.ibtar, 2);
  EXPECT_EQ(RESNUC.ichbln, 0);
}

// The BME bound is strict and slightly below 0.15 GeV/n; an alpha lighter
// than lead is not exchanged.
TEST_F(Precll, IonAtExactly015GeVPerNucleonIsNotBme) {
  interact(-6, 4 * 0.15, 208, 82);
  EXPECT_FALSE(PAREVT.lrvkin);
  ASSERT_EQ(GENSTK.np, 1);  // passed through
  EXPECT_EQ(GENSTK.kpart[1], -6);
  interact(-6, 4 * 0.149, 208, 82);
  const bool passed = GENSTK.np == 1 && GENSTK.kpart[1] == -6 && GENSTK.tki[1] == 4 * 0.149;
  EXPECT_FALSE(passed);  // an ion-ion event
}

TEST_F(Precll, EqualMassNumbersExchangeHalfOfTheTime) {
  int exchanged = 0;
  const int n = 10000;
  for (int i = 0; i < n; ++i) {
    interact(-6, 0.4, 4, 2);
    exchanged += PAREVT.lrvkin;
  }
  EXPECT_NEAR(exchanged / double(n), 0.5, 0.01);
}

// Helium-4 on hydrogen: the proton, with the helium's Lorentz factor, hits
// the helium at rest; the cascade products and the de-excited helium
// remnant, boosted back, keep the initial energy and momentum.
TEST_F(Precll, HeliumOnHydrogenComesBackToTheLaboratory) {
  const double mhe = PART.am[PART.iptokp[-6]], mp = PART.am[1];
  // The remnant goes back as a fragment: it de-excites first.
  evaporation_on();
  interact(-6, 4.0, 1, 1);
  EXPECT_EQ(CMBLNC.kpprct, 1);
  EXPECT_NEAR(CMBLNC.ekprct, (4.0 / mhe) * mp, 1e-12);
  EXPECT_EQ(RESNUC.ibres, 0);
  double e = 0, pz = 0, pt = 0;
  lab_totals(e, pz, pt);
  // The remnant takes the light kind of its nucleus, whose table mass
  // differs from the event's in the 7th digit.
  EXPECT_NEAR(e, mhe + 4.0 + mp, 1e-6);
  EXPECT_NEAR(pz, std::sqrt(4.0 * (4.0 + 2.0 * mhe)), 1e-6);
  EXPECT_NEAR(pt, 0.0, 1e-9);
  EXPECT_EQ(RESNUC.ibtar, 1);
}

// Carbon-12 of 0.4 GeV per nucleon on hydrogen is the collision of a
// 0.4 GeV proton with carbon at rest, seen from another frame: every event,
// boosted back, keeps the initial energy, momentum, charge and baryon
// number, and the heavy remnants (11C, 11B, 10B: the usual one- and
// two-nucleon removals) come in the same shares as when the proton itself
// hits carbon.
TEST_F(Precll, FastCarbonOnHydrogenIsProtonOnCarbonInTheIonFrame) {
  evaporation_on();
  heavy_ion(12, 6);
  const double mc = nuclear_mass(12, 6), mp = PART.am[1];
  const double tp = 0.4, tc = tp * mc / mp;  // the same Lorentz factor
  const double pc = std::sqrt(tc * (tc + 2.0 * mc));
  const int n = 1500;
  // Shares of events that leave (Z, A) = (6, 11), (5, 11), (5, 10).
  const auto remnant_shares = [&](bool exchanged) {
    std::array<int, 3> count{};
    for (int ev = 0; ev < n; ++ev) {
      if (exchanged) interact(-2, tc, 1, 1);
      else interact(1, tp, 12, 6);
      int q = 0, b = 0;
      const auto tally = [&](int z, int a) {
        q += z, b += a;
        if (a >= 10) {
          count[0] += z == 6 && a == 11;
          count[1] += z == 5 && a == 11;
          count[2] += z == 5 && a == 10;
        }
      };
      for (int i = 1; i <= GENSTK.np; ++i) {
        const int k = PART.iptokp[GENSTK.kpart[i]];
        q += PART.ich[k], b += PART.ibar[k];
      }
      for (int i = 1; i <= FHEAVY.npheav; ++i) tally(FHEAVY.icheav[FHEAVY.kheavy[i]], FHEAVY.ibheav[FHEAVY.kheavy[i]]);
      if (RESNUC.ibres > 0) tally(RESNUC.icres, RESNUC.ibres);
      EXPECT_EQ(q, 7) << ev;
      EXPECT_EQ(b, 13) << ev;
      if (exchanged) {
        EXPECT_EQ(RESNUC.ibres, 0);  // the remnant moves as a fragment
        double e = 0, pz = 0, pt = 0;
        lab_totals(e, pz, pt);
        EXPECT_NEAR(e, mc + tc + mp, 1e-9) << ev;
        EXPECT_NEAR(pz, pc, 1e-9) << ev;
        EXPECT_NEAR(pt, 0.0, 1e-9) << ev;
      }
    }
    return count;
  };
  const std::array<int, 3> by_ion = remnant_shares(true), by_proton = remnant_shares(false);
  for (int i = 0; i < 3; ++i) {
    const double a = by_ion[i] / double(n), b = by_proton[i] / double(n);
    // Four standard deviations of the difference of two binomial shares.
    const double sd = std::sqrt((a * (1 - a) + b * (1 - b)) / n);
    EXPECT_NEAR(a, b, 4 * sd + 1e-3) << "remnant " << i;
    EXPECT_GT(a, 0.05) << "remnant " << i;
  }
  EXPECT_EQ(PART.ibar[ion], 12);  // the slot is the carbon's again
}

// Without photonuclear cross section (a material without nuclei) the
// photon comes back as it was.
TEST_F(Precll, PhotonWithoutCrossSectionComesBackUnchanged) {
  ZQXMAT.ztar[kScratch] = 0;
  ZQXMAT.mssnum[kScratch] = 0;
  ZQXMAT.rho[kScratch] = 1.0;
  GENSTK.np0 = GENSTK.np = 0;
  precll(7, 0.001, 0.001, 0.6, 0.0, 0.8, 0.25, kScratch);
  ASSERT_EQ(GENSTK.np, 1);
  EXPECT_EQ(GENSTK.np0, 1);
  EXPECT_EQ(GENSTK.kpart[1], 7);
  EXPECT_DOUBLE_EQ(GENSTK.tki[1], 0.001);
  EXPECT_DOUBLE_EQ(GENSTK.plr[1], 0.001);
  EXPECT_DOUBLE_EQ(GENSTK.cxr[1], 0.6);
  EXPECT_DOUBLE_EQ(GENSTK.czr[1], 0.8);
  EXPECT_DOUBLE_EQ(GENSTK.wei[1], 0.25);
}

// Neutrinos go through nutrev, which encodes the channel selector, to the
// neutrino event source; decay codes go to the bound-nucleon decay. Each
// case ends there: a material without isotopes, no nu-tape file and no
// outside generator, a decay that does not keep the charge.
TEST_F(Precll, SpecialEntriesReachTheirSources) {
  struct Case {
    const char* what;
    int code;
    bool through_nutrev;
    const char* routine;  // empty for a stop
    const char* reason;   // the abort's reason or the stop text
  };
  const Case cases[] = {
      {"nu_mu through nutrev", 27, true, "", "NUSCTI_8000"},
      {"events from outside", 270000 - 1, false, "", " STOP:NUSCTI-NO-EVENT"},
      {"decay inside a nucleus", 2 * 312500000 + 4 * 6250000 + 23 * 125000, false, "NCDCYI", "STOP:NCDCYI-ICH"},
      {"a proton is no neutrino", 1, true, "NUTREV", "STOP:NUTREV-NOT-A-NEUTRINO"},
  };
  BEAMCM.nucdbm = 1011;
  ZQXMAT.ztar[kScratch] = 0;
  ZQXMAT.mssnum[kScratch] = 0;
  ZQXMAT.rho[kScratch] = 1.0;
  nuscti_reset();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      if (c.through_nutrev) nutrev(c.code, 1.0, 1.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0, -kScratch);
      else precll(c.code, 1.0, 1.0, 0.0, 0.0, 1.0, 1.0, kScratch);
      ADD_FAILURE() << "no stop";
    } catch (const RunAborted& e) {
      EXPECT_EQ(e.routine(), c.routine);
      EXPECT_EQ(e.reason(), c.reason);
    } catch (const RunStopped& e) {
      EXPECT_STREQ(c.routine, "");
      EXPECT_EQ(e.text(), c.reason);
    }
  }
  ncdcyr();
  nuscti_reset();
  BEAMCM = Beamcm{};
}

}  // namespace
}  // namespace zqora
