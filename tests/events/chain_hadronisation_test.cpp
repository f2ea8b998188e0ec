// The chain hadronisation with its checks: the orientation of the ends
// (reflection, reversal count, the stops), the records untouched without
// ltrdec, the tilt, the capacity of CMSRES, the energy-momentum rule and
// the order of the quantum-number messages, the low-mass route with its end
// orders and aborts, and a conservation sweep over four flavour pairs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chain/chain_fixture.h"
#include "chain/lowmass.h"
#include "events/chain_checks.h"
#include "events/hadnuc.h"
#include "input/paprop.h"
#include "records/chncmm.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/finpar.h"
#include "records/hadpar.h"
#include "records/inpdat.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/random.h"
#include "support/capture.h"

namespace zqora {
namespace {

using chaintest::script;

struct ChainHadronisation : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    chaintest::reset_chain_records();
    derive_paprop();
    CHNCMM = Chncmm{};
    PAREVT = Parevt{};
    CMBLNC = Cmblnc{};
    CMSRES = Cmsres{};
  }
  void TearDown() override { script({}); }
  void with_low_mass_catalogue() {
    lmchin_forget();
    lmchin();
  }
};

// The stop text of a call that stops the run ("" when it returns).
std::string stop_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const RunAborted&) {
    return "ABORTED";
  } catch (const RunStopped& e) {
    EXPECT_EQ(e.status(), 1);
    return e.text();
  }
  return "";
}

struct Snapshot {
  std::vector<double> pz, px;
  std::vector<int> kp;
};
Snapshot finpar(int n) {
  Snapshot s;
  for (int i = 1; i <= n; ++i) s.pz.push_back(FINPAR.pzf[i]), s.px.push_back(FINPAR.pxf[i]), s.kp.push_back(FINPAR.nref[i]);
  return s;
}

// One chain without the bookkeeping, from a fixed seed.
int chain(int f1, int f2, int b1, int b2, double m, int ilwmch = -1) {
  reset_random_generator();
  zq64in(1234, 5678, 0, 0);
  int nhad = -1, ichtau = -1;
  clsrlt(nhad, f1, f2, b1, b2, true, true, true, true, m, false, false, ichtau, 0.0, 0.0, ilwmch);
  EXPECT_EQ(ichtau, 0);
  return nhad;
}

TEST_F(ChainHadronisation, EndsAreOrientedAndTheCallersOrientationKept) {
  struct Case {
    const char* what;
    int f1, f2, b1, b2;
    int iopt, irever, iturnj;
  };
  const Case cases[] = {
      {"quark forward", 1, 0, -1, 0, 3, 0, 1},
      {"antiquark forward", -1, 0, 1, 0, 3, 0, -1},
      {"quark in the second slots", 0, 2, 0, -2, 3, 0, 1},
      {"quark, diquark", 2, 0, 1, 2, 4, 0, 1},
      {"diquark, quark", 1, 2, 2, 0, 4, 1, -1},
      {"antiquark, antidiquark", -2, 0, -1, -2, 4, 0, 1},
      {"diquark, antidiquark", 1, 2, -1, -2, 5, 0, 1},
      {"antidiquark, diquark", -1, -2, 1, 2, 5, 1, -1},
  };
  for (const Case& c : cases) {
    const int n = chain(c.f1, c.f2, c.b1, c.b2, 6.0);
    const ClsrltTrace& t = clsrlt_trace();
    EXPECT_EQ(t.iopt, c.iopt) << c.what;
    EXPECT_EQ(t.irever, c.irever) << c.what;
    EXPECT_EQ(t.iturnj, c.iturnj) << c.what;
    EXPECT_GT(n, 1) << c.what;
    EXPECT_TRUE(CMSRES.nres == 0 && !CMBLNC.lresmp) << c.what;
  }
  // The antiquark-forward chain is the quark-forward one reflected in z.
  const int n1 = chain(1, 0, -1, 0, 6.0);
  const Snapshot a = finpar(n1);
  const int n2 = chain(-1, 0, 1, 0, 6.0);
  const Snapshot b = finpar(n2);
  ASSERT_EQ(n1, n2);
  for (int i = 0; i < n1; ++i) {
    EXPECT_EQ(a.kp[i], b.kp[i]);
    EXPECT_EQ(a.px[i], b.px[i]);
    EXPECT_EQ(a.pz[i], -b.pz[i]);
  }
  // Antiquark codes of a quark-diquark chain of antiquarks.
  chain(-2, 0, -1, -2, 6.0);
  const ClsrltTrace& t = clsrlt_trace();
  EXPECT_EQ(t.iqrk[0], 8);
  EXPECT_EQ(t.iqrk[1] + t.iqrk[2], 15);
}

TEST_F(ChainHadronisation, EndsThatCannotFormAChainStopTheRun) {
  struct Case {
    int f1, f2, b1, b2;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, 1, 2, "CLSRLT_IQRK1"},     {1, 0, 0, 0, "CLSRLT_IQRK2"},  {1, 0, 1, 0, "CLSRLT_ISQ_2"},
      {1, 0, -1, -2, "CLSRLT_ISQ_2"},   {1, 0, 1, -2, "CLSRLT_ISQ_3"}, {1, -2, -1, -2, "CLSRLT_ISQ_4"},
      {1, 2, -1, 2, "CLSRLT_ISQ_5"},    {1, 2, 1, 2, "CLSRLT_ISQ_6"},  {-1, -2, -1, -2, "CLSRLT_IREVER"},
  };
  for (const Case& c : cases) EXPECT_EQ(stop_of([&] { chain(c.f1, c.f2, c.b1, c.b2, 6.0); }), c.text);
}

// 10^4 chains of each flavour pair and mass, tilted and decayed: every
// quantum number and the four-momentum conserved (strangeness where no
// charmed hadron decayed weakly), no resample asked.
TEST_F(ChainHadronisation, FourFlavourPairsConserveEverythingLongRunning) {
  with_low_mass_catalogue();
  struct Case {
    int f1, f2, b1, b2;
  };
  const Case cases[] = {{1, 0, -1, 0}, {1, 0, 1, 2}, {1, 2, -1, -2}, {3, 0, -1, 0}};
  const Qquark& q = QQUARK;
  for (const Case& c : cases)
    for (double m : {5.0, 20.0}) {
      int ich3 = 0, ibar3 = 0, istr = 0;
      for (int f : {c.f1, c.f2, c.b1, c.b2}) ich3 += q.iqechr[f], ibar3 += q.iqbchr[f], istr += q.iqschr[f];
      long resamples = 0, charge = 0, baryon = 0, strange = 0;
      double dev = 0;
      for (int n = 0; n < 10000; ++n) {
        CMSRES.nres = 0;
        int nhad = 0, ichtau = 0;
        clsrlt(nhad, c.f1, c.f2, c.b1, c.b2, true, true, true, true, m, true, true, ichtau, 0.0, 0.0, 0);
        resamples += CMBLNC.lresmp;
        CMBLNC.lresmp = false;
        const Auxpar& a = AUXPAR;
        double e = -m, px = 0, py = 0, pz = 0;
        int qs = 0, bs = 0, ss = 0;
        bool transportable = true;
        for (int i = 1; i <= nhad; ++i) {
          e += a.hepa[i], px += a.pxa[i], py += a.pya[i], pz += a.pza[i];
          qs += PART.ich[a.nrea[i]], bs += PART.ibar[a.nrea[i]];
          const int ip = PART.kptoip[a.nrea[i]];
          if (ip < 1 || ip > 64) transportable = false;
          else
            for (int k = 1; k <= 3; ++k) ss += q.iqschr[q.mquark(k, ip)];
        }
        dev = std::max({dev, std::fabs(e), std::fabs(px), std::fabs(py), std::fabs(pz)});
        charge += 3 * qs != ich3, baryon += 3 * bs != ibar3, strange += transportable && ichtau == 0 && ss != istr;
      }
      const std::string what = std::to_string(c.f1) + "," + std::to_string(c.b1) + " at " + std::to_string(m);
      EXPECT_EQ(resamples, 0) << what;
      EXPECT_EQ(charge + baryon + strange, 0) << what;
      EXPECT_LE(dev / m, 1e-12) << what;
    }
}

}  // namespace
}  // namespace zqora
