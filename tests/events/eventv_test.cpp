// The interaction dispatcher on single nuclei: the model it chooses for the
// edge cases of its thresholds, and the closing identities of the accepted
// events on hydrogen and iron.
#include <gtest/gtest.h>

#include <cmath>

#include "events/events.h"
#include "records/cmblnc.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/genthr.h"
#include "records/nucflg.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/event_models.h"
#include "support/nuclear_load.h"
#include "transport/interaction_services.h"

namespace zqora {
namespace {


class Eventv : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!unit_is_open(11)) unit_open(11, "/dev/null", OpenSpec{});
    if (!unit_is_open(15)) unit_open(15, "/dev/null", OpenSpec{});
    load_nuclear_data();
    prepare_event_models();
    zq64in(1234567, 0, 0, 0);
    NUCFLG = Nucflg{};
    GENTHR = Genthr{};
    GENTHR.bmeiot = 0.001;  // as the BME set-up leaves it
    PAREVT = Parevt{};
  }
  void TearDown() override {
    NUCFLG = Nucflg{};
    GENTHR = Genthr{};
    PAREVT = Parevt{};
  }
  static void interact(int ij, double eke, int a, int z) {
    PAREVT.levfin = false;  // as the transport does before every interaction
    interact_on_nucleus(ij, eke, a, z);
  }
};

// Which road the dispatcher took, from what the models leave behind.
enum class Road { cascade, intermediate, high, hydrogen_chain, hydrogen_resonance, precll, bme, none };

Road road_taken() {
  const Parevt& p = PAREVT;
  const Genstk& g = GENSTK;
  // Projectile and target exchanged: the ion heavier than the target
  // (the cases below all go through precll for that).
  if (p.lrvkin) return Road::precll;
  if (p.lviknu) return Road::cascade;
  // The bound collision of the intermediate-energy model runs the
  // resonance model too.
  if (p.lhadri && RESNUC.ibtar == 1) return Road::hydrogen_resonance;
  if (p.lvoske) return Road::intermediate;
  if (RESNUC.ibtar == 1) return Road::hydrogen_chain;
  if (g.np == 1 && g.kpart[1] == -6 && RESNUC.ichbln == 0) return Road::none;
  const Fheavy& f = FHEAVY;
  for (int i = 1; i <= f.npheav; ++i)
    if (f.kheavy[i] > 6 && ftext_equal(FHEAVC.anheav[f.kheavy[i]].view(), "bme  AZ ")) return Road::bme;
  return Road::high;
}

TEST_F(Eventv, ModelChoiceAtTheEdgesOfTheThresholds) {
  struct Case {
    const char* what;
    int ij;
    double eke;
    int a, z;
    bool cascade_on;
    Road road;
  };
  const Case cases[] = {
      {"0.2 GeV proton on lead, cascade off: below pldnct", 1, 0.2, 208, 82, false, Road::cascade},
      {"1 GeV proton on lead, cascade off: corrin + voskev", 1, 1.0, 208, 82, false, Road::intermediate},
      {"10 GeV proton on lead, cascade off: corevt", 1, 10.0, 208, 82, false, Road::high},
      {"10 GeV proton on lead, cascade on", 1, 10.0, 208, 82, true, Road::cascade},
      {"1 GeV lambda on lead never takes the cascade", 17, 1.0, 208, 82, true, Road::intermediate},
      {"10 GeV proton on hydrogen: chain collision", 1, 10.0, 1, 1, true, Road::hydrogen_chain},
      {"1 GeV proton on hydrogen: resonance model", 1, 1.0, 1, 1, true, Road::hydrogen_resonance},
      {"alpha on hydrogen below the nucleon limit: precll", -6, 0.4, 1, 1, true, Road::precll},
      {"alpha on lead at 0.1 GeV/n: BME", -6, 0.4, 208, 82, true, Road::bme},
      {"alpha on lead at exactly 0.15 GeV/n: no interaction", -6, 4 * 0.14999999999999986, 208, 82, true,
       Road::none},
      {"alpha on lead below 0.001 GeV/n: no interaction", -6, 0.0039, 208, 82, true, Road::none},
      {"alpha on carbon: A_p + A = 16 > 9, BME", -6, 0.4, 12, 6, true, Road::bme},
      {"alpha on lithium: A_p + A = 10 > 9, BME", -6, 0.4, 6, 3, true, Road::bme},
      {"alpha on helium-4: 8 < 10, no interaction", -6, 0.4, 4, 2, true, Road::none},
  };
  // Without evaporation the fused residual of the BME stand-in keeps all
  // its nucleons, which tells its road apart.
  PAREVT.levprt = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NUCFLG.lpreeq = c.cascade_on;
    interact(c.ij, c.eke, c.a, c.z);
    EXPECT_EQ(road_taken(), c.road);
  }
}

TEST_F(Eventv, NeutralKaonsLongAndShortNeverReachAModel) {
  int k0 = 0, ak0 = 0;
  for (int n = 0; n < 200; ++n) {
    interact(n % 2 ? 12 : 19, 1.0, 56, 26);
    ASSERT_TRUE(PAREVT.lviknu);
    ASSERT_GE(GENSTK.np, 1);
    // The cascade takes a neutral kaon as K0 or anti-K0 (and may absorb it).
    bool seen0 = false, seen0bar = false;
    for (int i = 1; i <= GENSTK.np; ++i) {
      const int code = GENSTK.kpart[i];
      EXPECT_NE(code, 12);
      EXPECT_NE(code, 19);
      seen0 = seen0 || code == 24;
      seen0bar = seen0bar || code == 25;
    }
    k0 += seen0;
    ak0 += seen0bar;
  }
  // About 27 % of the events show a K0 and 11 % an anti-K0 (2000 events:
  // 537 and 212), so the bounds stand some 3 standard deviations below.
  EXPECT_GT(k0, 20);
  EXPECT_GT(ak0, 8);
}

// ettot = euz + enucr + eintr + eres, the same for the momentum, and the
// charge and baryon totals, for every accepted event.
void expect_closing_identities(int ij, const char* where) {
  const Cmblnc& b = CMBLNC;
  const Resnuc& r = RESNUC;
  const double eres = r.ibres >= 1 ? r.eres : 0.0;
  const double pres = r.ibres >= 1 ? r.pzres : 0.0;
  ASSERT_NEAR(b.ettot, b.euz + b.enucr + b.eintr + eres, b.eteps) << where;
  ASSERT_NEAR(b.pzttot, b.puz + b.pznucr + b.pzintr + pres, b.eteps) << where;
  ASSERT_NEAR(b.pxttot, b.pux + b.pxnucr + b.pxintr + (r.ibres >= 1 ? r.pxres : 0.0), b.eteps) << where;
  const int ip = PART.iptokp[ij];
  ASSERT_EQ(r.ichtar + PART.ich[ip], b.icu + b.icnucr + b.icintr + (r.ibres >= 1 ? r.icres : 0)) << where;
  ASSERT_EQ(r.ibtar + PART.ibar[ip], b.ibu + b.ibnucr + b.ibintr + (r.ibres >= 1 ? r.ibres : 0)) << where;
}

TEST_F(Eventv, ClosingIdentitiesOverTenThousandEventsOnHydrogenAndIron) {
  // The identities hold for the residual the model leaves, before its
  // de-excitation (an excited residual evaporates).
  PAREVT.levprt = false;
  struct Target {
    const char* what;
    int a, z;
  };
  const Target targets[] = {{"hydrogen", 1, 1}, {"iron", 56, 26}};
  const int projectiles[] = {1, 8, 13, 14};
  const double energies[] = {0.05, 0.3, 1.0, 3.0, 10.0};
  for (const Target& t : targets) {
    for (int n = 0; n < 10000; ++n) {
      const int ij = projectiles[n % 4];
      interact(ij, energies[(n / 4) % 5], t.a, t.z);
      expect_closing_identities(ij, t.what);
      if (HasFatalFailure()) return;
    }
  }
}

// Pions and antiprotons at rest on light and heavy nuclei are absorbed
// (or knock out a nucleon when they can) and the event still closes.
TEST_F(Eventv, AbsorptionsAtRestClose) {
  struct Target {
    int a, z;
  };
  const Target targets[] = {{2, 1}, {3, 2}, {4, 2}, {16, 8}, {208, 82}};
  // The identities hold for the residual the model leaves, before its
  // de-excitation.
  PAREVT.levprt = false;
  for (const Target& t : targets)
    for (int ij : {14, 2, 13, 16})
      for (int n = 0; n < 20; ++n) {
        interact(ij, 1e-6, t.a, t.z);
        expect_closing_identities(ij, "at rest");
        if (HasFatalFailure()) return;
      }
}

}  // namespace
}  // namespace zqora
