// Elastic and charge-exchange collisions of antinucleons, kaons, antikaons
// and resonances on a free nucleon (no tables needed): conservation over
// many collisions, the outgoing codes, the stops, the rejection that leaves
// the list and the counters as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <functional>
#include <string>

#include "cascade/cascade.h"
#include "input/paprop.h"
#include "records/chnglb.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/parnuc.h"
#include "records/paprop.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/tmplev.h"
#include "events/hadnuc.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "xsection/elastic.h"
#include "support/capture.h"

namespace zqtest {
namespace {

using namespace zqora;
using Routine = void (*)(int&, int&, double&, double&, bool&, int&, int&, int&, int&, int&, int&, bool&);

// Strangeness of the codes these collisions make.
int strangeness(int code) {
  switch (code) {
    case 15: case 24: return 1;
    case 16: case 25: return -1;
    default: return 0;
  }
}

struct FreeNucleon : ::testing::Test {
  int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
  double wee = 1, erecmn = 1;
  bool lbimpc = true, ltrnxt = false;

  // The records as the test found them go back at the end: later tests in
  // the same process must not see a collision's leftovers.
  const Currpt currpt = CURRPT;
  const Nucge2 nucge2 = NUCGE2;
  const Nucge3 nucge3 = NUCGE3;
  void TearDown() override {
    prepare_records();
    CURRPT = currpt, NUCGE2 = nucge2, NUCGE3 = nucge3;
  }
  static void prepare_records() {
    PARNUC = Parnuc{};
    NUCGII = Nucgii{};
    TMPNUC = Tmpnuc{};
    TMPLEV = Tmplev{};
    NUCFLG = Nucflg{};
    INCPOT = Incpot{};
    NUCGEO = Nucgeo{};
    NUCPOT = Nucpot{};
    NUCLEV = Nuclev{};
    RESNUC = Resnuc{};
    CHNGLB = Chnglb{};
    clear_capacity();
  }

  // kp with kinetic energy t along z on a nucleon kt at rest.
  void prepare(int kp, int kt, double t, bool elastic) {
    if (PAPROP.am[1] <= 0) derive_paprop();  // the angular laws read the transport table
    prepare_records();
    NUCGE2 = Nucge2{};
    NUCGE3 = Nucge3{};
    CURRPT.iptcur = 2;
    NUCFLG.lpnncl[2] = true;
    (elastic ? NUCFLG.lelstc : NUCFLG.lchexc) = true;
    const double m = PART.am[kp], p = std::sqrt(t * (t + 2 * m));
    NUCGE3.kprin = kp;
    NUCGEO.knucij(1, 2) = kt;
    NUCGE2.ekewll = NUCGE2.ekecon = t;
    NUCGE2.pprwll = NUCGE2.pnucco = NUCGE2.pzproj = p;
    NUCGE2.czimpc = 1;
    RESNUC.pzres = p, RESNUC.ptres2 = p * p, RESNUC.eres = m + PART.am[kt] + t;
    RESNUC.anow = 1, RESNUC.znow = kt == 1 ? 1 : 0;
    NUCGII.nuscin[2] = 1;
    icycl = nhole = 0;
    lbimpc = true;
  }
  void call(Routine r) { r(ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt); }
};

struct Case {
  Routine routine;
  int kp, kt;
  bool elastic;
  int out1, out2;
  double t;
};

TEST_F(FreeNucleon, ConservationAndOutgoingCodes) {
  const Case cases[] = {
      {ancnuc, 2, 1, true, 2, 1, 0.05},   {ancnuc, 2, 1, true, 2, 1, 1.0},   {ancnuc, 9, 1, true, 9, 1, 0.5},
      {ancnuc, 2, 1, false, 9, 8, 0.5},   {ancnuc, 9, 8, false, 2, 1, 0.5},  {kaonuc, 15, 1, true, 15, 1, 0.4},
      {kaonuc, 15, 8, false, 24, 1, 0.6}, {kaonuc, 24, 1, false, 15, 8, 2.0}, {kaonuc, 24, 1, true, 24, 1, 1.2},
      {kbanuc, 16, 1, true, 16, 1, 0.3},  {kbanuc, 16, 1, false, 25, 8, 0.5}, {kbanuc, 25, 8, false, 16, 1, 2.5},
      {kbanuc, 25, 1, true, 25, 1, 1.0},
  };
  for (const Case& c : cases) {
    int accepted = 0;
    for (int i = 0; i < 1000; ++i) {
      prepare(c.kp, c.kt, c.t, c.elastic);
      call(c.routine);
      if (ltrnxt) continue;
      ++accepted;
      const Parnuc& p = PARNUC;
      ASSERT_EQ(p.npnuc, 2);
      ASSERT_EQ(p.kpnucl[1], c.out1) << c.kp;
      ASSERT_EQ(p.kpnucl[2], c.out2) << c.kp;
      const int a = p.kpnucl[1], b = p.kpnucl[2];
      ASSERT_EQ(PART.ich[a] + PART.ich[b], PART.ich[c.kp] + PART.ich[c.kt]);
      ASSERT_EQ(PART.ibar[a] + PART.ibar[b], PART.ibar[c.kp] + PART.ibar[c.kt]);
      ASSERT_EQ(strangeness(a) + strangeness(b), strangeness(c.kp));
      ASSERT_NEAR(p.ennuc[1] + p.ennuc[2], RESNUC.eres, 1e-9) << c.kp << " " << c.t;
      ASSERT_NEAR(p.pxnucl[1] + p.pxnucl[2], 0.0, 1e-9);
      ASSERT_NEAR(p.pynucl[1] + p.pynucl[2], 0.0, 1e-9);
      ASSERT_NEAR(p.pznucl[1] + p.pznucl[2], RESNUC.pzres, 1e-9);
      for (int k = 1; k <= 2; ++k) {
        const double m = PART.am[p.kpnucl[k]];
        ASSERT_NEAR(p.ennuc[k] * p.ennuc[k] - p.pnucl[k] * p.pnucl[k], m * m, 1e-9);
        ASSERT_EQ(p.krfnuc[k], 1);
      }
      ASSERT_EQ(icycl, 1);
      ASSERT_EQ(nhole, 1);
      ASSERT_FALSE(lbimpc);
      ASSERT_EQ(NUCGII.isctyp(2, 2), 1000 * c.kp + c.kt);
    }
    EXPECT_GT(accepted, 980) << c.kp << " on " << c.kt << " at " << c.t;
  }
}

TEST_F(FreeNucleon, MomentumRefitAlsoConserves) {
  for (int i = 0; i < 200; ++i) {
    prepare(15, 1, 0.8, true);
    INCPOT.linvka = false;
    call(kaonuc);
    ASSERT_FALSE(ltrnxt);
    EXPECT_NEAR(PARNUC.ennuc[1] + PARNUC.ennuc[2], RESNUC.eres, 1e-9);
    EXPECT_NEAR(PARNUC.pznucl[1] + PARNUC.pznucl[2], RESNUC.pzres, 1e-9);
  }
}

TEST_F(FreeNucleon, Stops) {
  struct Stop {
    Routine r;
    int kp, kt;
    bool flag, elastic;
    const char *routine, *text;
  };
  const Stop stops[] = {
      {ancnuc, 2, 1, false, true, "ANCNUC", "ANCNUC-NOT-LELSTC-LCHEXC"},
      {kaonuc, 15, 1, false, true, "KAONUC", "KAONUC-NOT-LELSTC-LCHEXC"},
      {kbanuc, 16, 1, false, true, "KBANUC", " STOP:KBANUC-NOT-LELSTC-LCHEXC"},
      {rsnnuc, 16, 1, false, true, "RSNNUC", "RSNNUC-NOT-LELSTC-LCHEXC"},
      {ancnuc, 2, 8, true, false, "ANCNUC", "ANCNUC-IREACT_CHX"},
      {kaonuc, 15, 1, true, false, "KAONUC", "KAONUC-IREACT_CHX"},
      {kbanuc, 16, 8, true, false, "KBANUC", "STOP:KBANUC-IREACT_CHX"},
      {kbsnuc, 16, 1, true, true, "KBSNUC", " STOP:KBSNUC-NOT-LSTEXC"},
  };
  for (const Stop& s : stops) {
    prepare(s.kp, s.kt, 0.5, s.elastic);
    if (!s.flag) NUCFLG.lelstc = NUCFLG.lchexc = false;
    expect_abort([&] { call(s.r); }, s.routine, s.text);
  }
}

// A pion without a channel flag is a programming error of the caller: the
// run ends as a program stop with status 1.
TEST_F(FreeNucleon, PionWithoutAChannelStopsTheRun) {
  prepare(13, 1, 0.3, true);
  NUCFLG.lelstc = NUCFLG.lchexc = false;
  try {
    call(pionuc);
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.text(), " STOP:PIONUC-NOT-LELSTC-LCHEXC");
    EXPECT_EQ(s.status(), 1);
  }
}

TEST_F(FreeNucleon, ChargeExchangeClearsThePauliFloorsOfItsFamilies) {
  const struct {
    Routine r;
    int kp;
    bool cleared;
  } rows[] = {{ancnuc, 2, true}, {kaonuc, 24, true}, {kbanuc, 16, false}};
  for (const auto& row : rows) {
    prepare(row.kp, 1, 0.5, false);
    NUCGEO.defnuc(1, 2) = NUCGEO.defnuc(2, 2) = -1.0;
    NUCGE3.eexany = 10.0;  // rejected at the transfer bound
    call(row.r);
    EXPECT_TRUE(ltrnxt);
    EXPECT_EQ(NUCGEO.defnuc(1, 2), row.cleared ? 0.0 : -1.0) << row.kp;
    EXPECT_FALSE(NUCFLG.lchexc);
  }
}

TEST_F(FreeNucleon, RejectionLeavesListAndCounters) {
  for (Routine r : {ancnuc, kaonuc, kbanuc}) {
    prepare(r == ancnuc ? 2 : r == kaonuc ? 15 : 16, 1, 0.5, true);
    PARNUC.npnuc = 1;
    PARNUC.kpnucl[1] = 8, PARNUC.ennuc[1] = 2.5, PARNUC.pxnucl[1] = 0.3;
    ikpmx = 1;
    NUCGE3.eexany = 10.0;
    call(r);
    EXPECT_TRUE(ltrnxt);
    EXPECT_TRUE(lbimpc);
    EXPECT_EQ(PARNUC.npnuc, 1);
    EXPECT_EQ(PARNUC.kpnucl[1], 8);
    EXPECT_EQ(PARNUC.ennuc[1], 2.5);
    EXPECT_EQ(PARNUC.pxnucl[1], 0.3);
    EXPECT_EQ(icycl, 0);
    EXPECT_EQ(nhole, 0);
    EXPECT_EQ(NUCGII.nuscin[2], 1);
    ikpmx = 0;
  }
}

TEST_F(FreeNucleon, ResonanceScattersElasticallyAndRejectsAnExchange) {
  const int kres = 16;  // any code of the family goes through the same steps
  prepare(kres, 1, 0.5, true);
  call(rsnnuc);
  ASSERT_FALSE(ltrnxt);
  EXPECT_EQ(PARNUC.kpnucl[1], kres);
  EXPECT_EQ(PARNUC.krsnce[1], 0);
  EXPECT_NEAR(PARNUC.ennuc[1] + PARNUC.ennuc[2], RESNUC.eres, 1e-9);
  prepare(kres, 1, 0.5, false);
  PARNUC.npnuc = 1;
  PARNUC.kpnucl[1] = 8;
  call(rsnnuc);
  EXPECT_TRUE(ltrnxt);
  EXPECT_FALSE(NUCFLG.lchexc);
  EXPECT_EQ(PARNUC.npnuc, 1);
  EXPECT_EQ(icycl, 0);
}

// The cosine in the pair's frame of the outgoing particle of a beam along z
// on a nucleon at rest.
double cms_cosine() {
  const Resnuc& r = RESNUC;
  const double umo = std::sqrt(r.eres * r.eres - r.ptres2), m = PART.am[PARNUC.kpnucl[1]];
  const double pz = (r.eres * PARNUC.pznucl[1] - r.pzres * PARNUC.ennuc[1]) / umo;
  const double e = (r.eres * PARNUC.ennuc[1] - r.pzres * PARNUC.pznucl[1]) / umo;
  return pz / std::sqrt(e * e - m * m);
}

// At 0.06 GeV the switch point (spread over 0.02-0.10 GeV by the first
// draw) sends a draw near 1 to the low-energy law and a draw near 0 to the
// slope law; the angle is that of the law called on the same numbers.
TEST_F(FreeNucleon, AntinucleonAngularLawSwitch) {
  const double t = 0.06, m = PART.am[2];
  const double tail[] = {0.31, 0.62, 0.17, 0.83, 0.44, 0.29, 0.71, 0.55, 0.12, 0.93, 0.38, 0.66, 0.21, 0.47, 0.58,
                         0.74, 0.35, 0.86, 0.19, 0.52};
  for (const double r : {0.999, 0.001}) {
    prepare(2, 1, t, true);
    double script[21];
    script[0] = r;
    std::copy(std::begin(tail), std::end(tail), script + 1);
    zqrndm_script(script);
    call(ancnuc);
    ASSERT_FALSE(ltrnxt);
    const double got = cms_cosine();
    zqrndm_script({});
    zqrndm_script(tail);
    double want = 0;
    const double pla = std::sqrt(t * (t + 2 * m));
    if (r > 0.5) {
      want = csannc(2, 1, pla, t);
    } else {
      const double umo = std::sqrt(RESNUC.eres * RESNUC.eres - RESNUC.ptres2);
      const double e = (umo * umo + m * m - PART.am[1] * PART.am[1]) / (2 * umo);
      const double p = std::sqrt(e * e - m * m);
      double tt = 0;
      tsampl(tt, want, p, p, e, e, 2, 1, 2, 1, m, PART.am[1], false);
    }
    zqrndm_script({});
    EXPECT_NEAR(got, want, 1e-9) << r;
  }
}

// The strangeness exchange K- p -> pi0 Lambda at 1.8 GeV/c equivalent
// momentum: the switch point (spread over 1.65-1.95 GeV/c by the second
// draw, after the channel's) sends a draw near 1 to the phase-shift law and
// a draw near 0 to the slope law; well below and above the band one law
// serves whatever the draw.
TEST_F(FreeNucleon, StrangenessExchangeAngularLawSwitch) {
  const double m = PART.am[16], mpi = PART.am[23], my = PART.am[17];
  const double tail[] = {0.31, 0.62, 0.17, 0.83, 0.44, 0.29, 0.71, 0.55, 0.12, 0.93, 0.38, 0.66, 0.21, 0.47, 0.58,
                         0.74, 0.35, 0.86, 0.19, 0.52};
  const struct {
    double pla, r;
    bool phase_shift;
  } rows[] = {{1.8, 0.999, true}, {1.8, 0.001, false}, {1.2, 0.001, true}, {2.3, 0.999, false}};
  for (const auto& row : rows) {
    const double t = std::sqrt(row.pla * row.pla + m * m) - m;
    prepare(16, 1, t, true);
    NUCFLG.lelstc = false;
    NUCFLG.lstexc = true;
    for (int i = 1; i <= 4; ++i) NUCGE3.sigsxp[i] = i == 3 ? 1.0 : 0.0;
    double script[22];
    script[0] = 0.5, script[1] = row.r;
    std::copy(std::begin(tail), std::end(tail), script + 2);
    zqrndm_script(script);
    call(kbsnuc);
    ASSERT_FALSE(ltrnxt);
    ASSERT_EQ(PARNUC.kpnucl[1], 23);
    ASSERT_EQ(PARNUC.kpnucl[2], 17);
    const double got = cms_cosine();
    zqrndm_script({});
    zqrndm_script(tail);
    double want = 0;
    if (row.phase_shift) {
      want = cskbnh(16, 1, row.pla, t, false, 3);
    } else {
      const double umo = std::sqrt(RESNUC.eres * RESNUC.eres - RESNUC.ptres2);
      const double e0 = (umo * umo + m * m - PART.am[1] * PART.am[1]) / (2 * umo);
      const double p0 = std::sqrt(e0 * e0 - m * m);
      const double e1 = (umo * umo + mpi * mpi - my * my) / (2 * umo);
      const double p1 = std::sqrt(e1 * e1 - mpi * mpi);
      double tt = 0;
      tsampl(tt, want, p0, p1, e0, e1, 23, 17, 16, 1, mpi, my, false);
    }
    zqrndm_script({});
    EXPECT_NEAR(got, want, 1e-9) << row.pla << " " << row.r;
  }
}

}  // namespace
}  // namespace zqtest
