// The colliding-beam interaction: the selection digits and their stops,
// the in-flight test, the way back to the laboratory (the light-cone boost
// of two head-on 7 TeV protons) and the residual as a fragment of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "events/events.h"
#include "input/paprop.h"
#include "records/cmelds.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/genthr.h"
#include "records/nucflg.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/resnuc.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "run/setup_services.h"
#include "support/datadir.h"
#include "support/nuclear_load.h"
#include "xsection/xsection.h"

namespace zqora {
namespace {

class Evflgt : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!unit_is_open(11)) unit_open(11, "/dev/null", OpenSpec{});
    if (!unit_is_open(15)) unit_open(15, "/dev/null", OpenSpec{});
    load_nuclear_data();
    PAPROP = Paprop{};
    compute_discard_energies();
    derive_paprop();
    shxini(1);
    zqtest::use_data_directory();
    pisgrd();
    // The Glauber events of the inelastic channel run the chain generator:
    // its tables, set up once as a run's event set-up does.
    static bool chains = false;
    if (!chains) event_model_tables();
    chains = true;
    zq64in(1357924, 0, 0, 0);
    NUCFLG = Nucflg{};
    GENTHR = Genthr{};
    PAREVT = Parevt{};
    nmat = ZQXMAT.nmat;
  }
  void TearDown() override {
    NUCFLG = Nucflg{};
    GENTHR = Genthr{};
    PAREVT = Parevt{};
    ZQXMAT.nmat = nmat;
    CMELDS.leldss = false;
  }
  // A proton of 10 GeV/c along +z on carbon-12 of 10 GeV/c per nucleon along -z.
  static double proton_on_carbon(int inflag) {
    double sig = 0.0;
    evflgt(1, 0.0, 0.0, 10.0, 12, 6, 0.0, 0.0, -120.0, 1.0, inflag, sig);
    return sig;
  }
  // Relative imbalance of energy and momentum against the initial state
  // (e0, 0, 0, pz0): the largest of the four components, or (lc) that of
  // E + pz and that of E - pz with the transverse components.
  static double imbalance(double e0, double pz0, double* lc = nullptr) {
    const Genstk& g = GENSTK;
    const Fheavy& f = FHEAVY;
    double s[4] = {0, 0, 0, 0};
    const auto add = [&](double m, double t, double p, double cx, double cy, double cz) {
      s[0] += m + t, s[1] += p * cx, s[2] += p * cy, s[3] += p * cz;
    };
    for (int i = 1; i <= g.np; ++i)
      add(PAPROP.am[g.kpart[i]], g.tki[i], g.plr[i], g.cxr[i], g.cyr[i], g.czr[i]);
    for (int i = 1; i <= f.npheav; ++i)
      add(f.amnhea[f.kheavy[i]], f.tkheav[i], f.pheavy[i], f.cxheav[i], f.cyheav[i], f.czheav[i]);
    const double want[4] = {e0, 0.0, 0.0, pz0};
    double worst = 0.0;
    for (int k = 0; k < 4; ++k) worst = std::max(worst, std::abs(s[k] - want[k]) / e0);
    if (lc) {
      lc[0] = std::abs(s[0] + s[3] - want[0] - want[3]) / e0;
      lc[1] = std::max({std::abs(s[0] - s[3] - want[0] + want[3]), std::abs(s[1]), std::abs(s[2])}) / e0;
    }
    return worst;
  }
  int nmat = 0;
};

TEST_F(Evflgt, SelectionDigitsChooseTheProcess) {
  struct Case {
    const char* what;
    int inflag;
    bool leldss;
    bool in, el, em;  // the processes that may happen
  };
  const Case cases[] = {
      {"0: inelastic only", 0, false, true, false, false},
      {"-5 with dissociation on: inelastic or dissociation", -5, true, true, false, true},
      {"1: inelastic only", 1, false, true, false, false},
      {"10: elastic only", 10, false, false, true, false},
      {"111: any of the three", 111, false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CMELDS.leldss = c.leldss;
    for (int n = 0; n < 20; ++n) {
      const double sig = proton_on_carbon(c.inflag);
      EXPECT_GT(sig, 0.0);
      const Evtflg& f = EVTFLG;
      EXPECT_EQ(f.linevt + f.lelevt + f.leldis, 1);
      EXPECT_TRUE(c.in || !f.linevt);
      EXPECT_TRUE(c.el || !f.lelevt);
      EXPECT_TRUE(c.em || !f.leldis);
      EXPECT_EQ(RESNUC.ibres, 0);
    }
  }
}

TEST_F(Evflgt, StopsOfTheSelectionAndTheMaterialTable) {
  struct Case {
    const char* what;
    int kproj, inflag, nmat;
    const char* reason;
  };
  const Case cases[] = {
      {"elastic only for an ion", -6, 10, 0, "NO INTERACTION?"},
      {"elastic and dissociation for an ion on carbon", -6, 110, 0, "LNUCEL && LEMDIN"},
      {"no slot below the scratch material", 1, 1, 709, "NMAT>=MXXMDF-1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.nmat > 0) ZQXMAT.nmat = c.nmat;
    const double pz = c.kproj == -6 ? 40.0 : 10.0;
    double sig = 0.0;
    try {
      evflgt(c.kproj, 0.0, 0.0, pz, 12, 6, 0.0, 0.0, -120.0, 1.0, c.inflag, sig);
      ADD_FAILURE() << "no abort";
    } catch (const RunAborted& e) {
      EXPECT_EQ(e.routine(), "EVFLGT");
      EXPECT_EQ(e.reason(), c.reason);
    }
    ZQXMAT.nmat = nmat;
  }
}

// A target at rest is no in-flight event: the run ends with status 1.
TEST_F(Evflgt, TargetAtRestEndsTheRun) {
  double sig = 0.0;
  try {
    evflgt(1, 0.0, 0.0, 10.0, 12, 6, 0.0, 0.0, 0.0, 1.0, 1, sig);
    ADD_FAILURE() << "no stop";
  } catch (const RunAborted&) {
    ADD_FAILURE() << "an abort";
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.status(), 1);
    EXPECT_TRUE(e.text().empty());
  }
}

// Two 7 TeV protons head-on, scattering elastically: the products, made in
// the target's frame at about 1e8 GeV, come back with the initial energy
// and momentum; the scattered projectile, moving against the boost, comes
// back through the light-cone form. E + pz balances to the last digits;
// E - pz carries the event's own rounding in the target's frame (1e-16 of
// 1e8 GeV) magnified by 2 gamma = 15,000.
TEST_F(Evflgt, HeadOnProtonsKeepEnergyAndMomentum) {
  const double p = 7000.0, m = PAPROP.am[1];
  const double e0 = 2.0 * std::sqrt(p * p + m * m);
  for (int n = 0; n < 5; ++n) {
    double sig = 0.0;
    evflgt(1, 0.0, 0.0, p, 1, 1, 0.0, 0.0, -p, 1.0, 10, sig);
    EXPECT_GT(sig, 0.0);
    ASSERT_GE(GENSTK.np, 1);
    double lc[2];
    imbalance(e0, 0.0, lc);
    EXPECT_LT(lc[0], 1e-12);
    EXPECT_LT(lc[1], 1e-8);
  }
}

// The residual of an inelastic event, when it is heavier than an alpha
// after its de-excitation, is the fragment of the highest kind.
TEST_F(Evflgt, ResidualIsTheNextFragmentKind) {
  int heavy = 0;
  for (int n = 0; n < 20; ++n) {
    proton_on_carbon(1);
    const Fheavy& f = FHEAVY;
    int kmax = 6;
    for (int i = 1; i < f.npheav; ++i) kmax = std::max(kmax, f.kheavy[i]);
    if (f.npheav >= 1 && f.kheavy[f.npheav] > 6) {
      ++heavy;
      EXPECT_EQ(f.kheavy[f.npheav], kmax + 1);
    }
    EXPECT_EQ(RESNUC.ibres, 0);
  }
  EXPECT_GT(heavy, 0);
}

}  // namespace
}  // namespace zqora
