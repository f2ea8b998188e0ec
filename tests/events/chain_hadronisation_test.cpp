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
#include "hadnuc_fixture.h"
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
#include "support/child.h"

namespace zqora {
namespace {

using chaintest::script;

// State for tests that read the printed messages piece by piece. googletest builds a new fixture
// object for each test, so `seen` starts empty every time.
struct ChainHadronisation : hadnuctest::HadronNucleonTest {
  // What the main output received since the last call.
  std::string seen;
  // Takes the whole captured text and cuts off the length already handed out. This relies on the
  // capture only growing: text shorter than `seen` would make substr throw.
  std::string fresh() {
    const std::string all = cap.out();
    const std::string add = all.substr(seen.size());
    seen = all;
    return add;
  }
  // Needed first by the tests that run chains down the low-mass route and by the conservation
  // sweep.
  void with_low_mass_catalogue() {
    lmchin_forget();
    lmchin();
  }
};

// The stop text of a call that stops the run ("" when it returns).
std::string stop_of(const std::function<void()>& f) {
  // An abort is turned into a fixed word that matches none of the expected stop texts, so a case
  // that aborts where it should stop fails the comparison. The status check is non-fatal and the
  // text is still returned.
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

// A copy of the hadrons in FINPAR, taken because the next chain writes over them. FINPAR counts
// from 1 and the vectors from 0, so hadron i is entry i - 1.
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
  // Restarting the generator on the same seed makes two calls comparable number by number; the
  // tests below rely on this for exact equality.
  reset_random_generator();
  zq64in(1234, 5678, 0, 0);
  // Both outputs start at -1, a value the call has to replace, so the check on ichtau proves that
  // it was set.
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
  // iopt is 3 for quark and antiquark, 4 for a quark (or antiquark) with a diquark, 5 for diquark
  // and antidiquark. A turned chain need not count as a reversal: {-1, 0, 1, 0} has iturnj -1 with
  // irever 0, while {1, 2, 2, 0} has -1 with 1.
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
  // Exact equality is meant: with the same random numbers the reflection only changes the sign of
  // pz, so no tolerance is needed.
  for (int i = 0; i < n1; ++i) {
    EXPECT_EQ(a.kp[i], b.kp[i]);
    EXPECT_EQ(a.px[i], b.px[i]);
    EXPECT_EQ(a.pz[i], -b.pz[i]);
  }
  // Antiquark codes of a quark-diquark chain of antiquarks.
  chain(-2, 0, -1, -2, 6.0);
  const ClsrltTrace& t = clsrlt_trace();
  // Flavour -2 has code 8. The diquark's codes are checked by their sum, 15 = 7 + 8, which holds
  // in whichever order the two are stored.
  EXPECT_EQ(t.iqrk[0], 8);
  EXPECT_EQ(t.iqrk[1] + t.iqrk[2], 15);
}

TEST_F(ChainHadronisation, EndsThatCannotFormAChainStopTheRun) {
  struct Case {
    int f1, f2, b1, b2;
    const char* text;
  };
  // An empty end gives IQRK1 (forward) or IQRK2 (backward). The ISQ texts cover mixed signs within
  // one end, such as {1, -2}, and pairs that do not match, such as quark on quark {1, 0, 1, 0}.
  // Two antidiquarks are caught only at IREVER.
  const Case cases[] = {
      {0, 0, 1, 2, "CLSRLT_IQRK1"},     {1, 0, 0, 0, "CLSRLT_IQRK2"},  {1, 0, 1, 0, "CLSRLT_ISQ_2"},
      {1, 0, -1, -2, "CLSRLT_ISQ_2"},   {1, 0, 1, -2, "CLSRLT_ISQ_3"}, {1, -2, -1, -2, "CLSRLT_ISQ_4"},
      {1, 2, -1, 2, "CLSRLT_ISQ_5"},    {1, 2, 1, 2, "CLSRLT_ISQ_6"},  {-1, -2, -1, -2, "CLSRLT_IREVER"},
  };
  for (const Case& c : cases) EXPECT_EQ(stop_of([&] { chain(c.f1, c.f2, c.b1, c.b2, 6.0); }), c.text);
}

TEST_F(ChainHadronisation, WithoutLtrdecTheRecordsStayUntouched) {
  // Marker values: a hadron energy cannot be negative, and a count of 3 would grow if anything
  // were appended.
  AUXPAR.hepa[1] = -7.0;
  CMSRES.nres = 3;
  const int n = chain(1, 0, 1, 2, 8.0);
  EXPECT_GT(n, 2);
  EXPECT_EQ(AUXPAR.hepa[1], -7.0);
  EXPECT_EQ(CMSRES.nres, 3);
  EXPECT_FALSE(CMBLNC.lresmp);
  // Without the tilt the hadrons before decay (CMSRES) are those of FINPAR.
  const Snapshot before = finpar(n);
  // Same seed, ends and mass as the call above, now with ltrdec on and the tilt still off, so the
  // same hadrons must come out. The count starts at 3 to show that they are appended at 4 to 3 +
  // n.
  reset_random_generator();
  zq64in(1234, 5678, 0, 0);
  int nhad = 0, ichtau = 0;
  CMSRES.nres = 3;
  clsrlt(nhad, 1, 0, 1, 2, true, true, true, true, 8.0, true, false, ichtau, 0.0, 0.0, -1);
  ASSERT_EQ(CMSRES.nres, 3 + n);
  // nres0 keeps the count before the chain and nres1 the number it added; the third slot of ichnr
  // holds the entry's own index.
  EXPECT_EQ(CMSRES.nres0, 3);
  EXPECT_EQ(CMSRES.nres1, n);
  for (int i = 1; i <= n; ++i) {
    EXPECT_EQ(CMSRES.pzr[3 + i], before.pz[i - 1]);
    EXPECT_EQ(CMSRES.pxr[3 + i], before.px[i - 1]);
    EXPECT_EQ(CMSRES.ichnr(3, 3 + i), 3 + i);
  }
  EXPECT_FALSE(CMBLNC.lresmp);
}

TEST_F(ChainHadronisation, TiltIsNeverIsotropicWithTheHalfMassLimit) {
  int isotropic = 0;
  for (int n = 0; n < 2000; ++n) {
    const ChainTilt t = chain_tilt(1.0, false, true);  // default option word 2053
    isotropic += t.isotropic;
    EXPECT_LE(t.sinth0, 1.0);
    // uold and vold are the transverse direction cosines, so their squares must add up to the
    // squared sine of the tilt.
    EXPECT_NEAR(t.uold * t.uold + t.vold * t.vold, t.sinth0 * t.sinth0, 1e-12);
  }
  EXPECT_EQ(isotropic, 0);
  INPDAT.iptsrl = 2001;  // the quarter-mass rule: a light chain can be isotropic
  // The counter was just checked to be 0, so whatever it holds after this loop comes from the
  // lighter chains alone.
  for (int n = 0; n < 2000; ++n) isotropic += chain_tilt(0.3, false, true).isotropic;
  EXPECT_GT(isotropic, 0);
  const ChainTilt none = chain_tilt(1.0, true, false);
  EXPECT_EQ(none.costh0, 1.0);
  EXPECT_EQ(none.sinth0, 0.0);
}

TEST(ChainChecks, FirstDeviationAboveTheFloorDecides) {
  struct Case {
    double dev[4];
    bool fails;
  };
  // The components are tried in order, and the first one above the floor settles the result. In
  // {5e-12, 0, 0, 1e-6} the energy decides and passes, so 1e-6 is not looked at; in {1e-13, 2e-8,
  // 0, 0} the energy is below the floor and 2e-8 fails. The cases place the floor between 1e-13
  // and 5e-12 and the limit between 5e-9 and 2e-8.
  const Case cases[] = {{{0, 0, 0, 0}, false},        {{5e-12, 0, 0, 1e-6}, false}, {{0, 0, 0, 1e-6}, true},
                        {{1e-13, 2e-8, 0, 0}, true},   {{2e-8, 0, 0, 0}, true},      {{0, 5e-9, 1, 1}, false},
                        {{1e-12, 1e-12, 1e-12, 1e-12}, false}};
  for (const Case& c : cases) EXPECT_EQ(energy_momentum_fails(c.dev), c.fails) << c.dev[0] << " " << c.dev[3];
  // A zero third argument gives the factor 1 instead of a division by zero. The 2 below agrees
  // with sqrt((5*5 - 3*3) / 4), the third argument being a squared momentum.
  EXPECT_EQ(mass_shell_factor(1.0, 1.0, 0.0), 1.0);
  EXPECT_DOUBLE_EQ(mass_shell_factor(5.0, 3.0, 4.0), 2.0);
}

// A pi+ pi- pair back to back in FINPAR whose z momenta differ by 2e-6 GeV/c.
double pion_pair() {
  // Returns the summed energy, about 2.02 GeV; a caller that passes it as the chain mass gets an
  // exact energy balance, and the z difference is then about 1e-6 of the mass.
  const double m = PART.am[13];
  const double p1 = 1.0 + 1e-6, p2 = 1.0 - 1e-6;
  Finpar& f = FINPAR;
  const int kp[3] = {0, 13, 14};
  const double pz[3] = {0, p1, -p2};
  for (int i = 1; i <= 2; ++i) {
    f.pxf[i] = f.pyf[i] = 0.0, f.pzf[i] = pz[i];
    f.hef[i] = std::sqrt(pz[i] * pz[i] + m * m), f.amf[i] = m;
    f.nref[i] = kp[i], f.ichf[i] = PART.ich[kp[i]], f.ibarf[i] = 0;
    CHFNPR.anf[i] = CHPART.aname[kp[i]];
  }
  return f.hef[1] + f.hef[2];
}

TEST_F(ChainHadronisation, EnergyDeviationAloneCanDecideTheCheck) {
  const int uubar[4] = {1, 0, -1, 0};
  int nhad = 0, ichtau = 0;
  // Energy off by 5e-12 of the mass: it decides, and passes.
  const double e = pion_pair();
  // Drops what was printed so far, so that the empty string expected below speaks for this call
  // only.
  fresh();
  // Dividing the mass by 1 + 5e-12 leaves the hadrons' energy too large by that fraction, which is
  // above the floor but within the limit. The z imbalance of 1e-6 is therefore passed over.
  chain_bookkeeping("Clsrlt", 2, uubar, e / (1.0 + 5e-12), false, false, nhad, ichtau);
  EXPECT_EQ(nhad, 2);
  EXPECT_FALSE(CMBLNC.lresmp);
  EXPECT_EQ(fresh(), "");
  // Energy exact: the z balance of 1e-6 decides, and fails.
  pion_pair();
  chain_bookkeeping("Clsrlt", 2, uubar, e, false, false, nhad, ichtau);
  EXPECT_TRUE(CMBLNC.lresmp);
  const std::string out = fresh();
  EXPECT_EQ(zqtest::lines_of(out).size(), 1u);
  EXPECT_NE(out.find(" *** Something not conserved in Clsrlt the event will be resampled ***"), std::string::npos)
      << out;
}

TEST_F(ChainHadronisation, ChargeFailureSuppressesTheOtherMessages) {
  const int uud[4] = {1, 1, 2, 0};  // charge 1 and baryon number 1 against a pion pair
  int nhad = 0, ichtau = 0;
  const double e = pion_pair();
  chain_bookkeeping("Cllwmc", 2, uud, e, true, false, nhad, ichtau);
  EXPECT_TRUE(CMBLNC.lresmp);
  const std::string out = cap.out();
  EXPECT_NE(out.find(" Cllwmc: charge conservation failure:  ICCU,ICHTOT,IBBU,IBTOT,ISSU,ISTOT"), std::string::npos)
      << out;
  // The baryon number is wrong as well (1 against 0), so its missing message shows the
  // suppression. The strangeness is 0 on both sides.
  EXPECT_EQ(out.find("baryon"), std::string::npos);
  EXPECT_EQ(out.find("strangeness"), std::string::npos);
  EXPECT_NE(out.find(" *** Something not conserved in Cllwmc"), std::string::npos);
  EXPECT_NE(cap.err().find(" Cllwmc: charge conservation failure:"), std::string::npos);
}

TEST_F(ChainHadronisation, FullCmsresAsksForAResample) {
  // One below the limit: 799 + 2 = 801 exceeds 800, and the count must stay at 799, with neither
  // hadron added.
  CMSRES.nres = 799;
  int nhad = 0, ichtau = 0;
  const int uubar[4] = {1, 0, -1, 0};
  chain_bookkeeping("Clsrlt", 2, uubar, pion_pair(), false, false, nhad, ichtau);
  EXPECT_TRUE(CMBLNC.lresmp);
  EXPECT_EQ(CMSRES.nres, 799);
  EXPECT_NE(cap.out().find(" *** Clsrlt: more than 800 hadrons, the event will be resampled ***"), std::string::npos);
}

// Two chains from one seed: the low-mass hadronisation of (jq...) and the
// break-up of the ordered ends (q...) made directly.
TEST_F(ChainHadronisation, LowMassRouteOrdersTheEndsAndUndoesTheTurn) {
  with_low_mass_catalogue();
  struct Case {
    int jq[4], q[4];
    int turn;
    double m;
  };
  // The ordered ends put the diquark before the quark, or the quark before the antiquark. {1, 0,
  // 1, 2} becomes {1, 2, 1, 0} with turn -1, so its pz must be the direct values with the sign
  // changed; ends already in order keep turn 1.
  const Case cases[] = {{{1, 0, 1, 2}, {1, 2, 1, 0}, -1, 1.8},
                        {{1, 2, 1, 0}, {1, 2, 1, 0}, 1, 1.8},
                        {{-1, 0, 1, 0}, {1, -1, 0, 0}, -1, 1.0},
                        {{2, 0, -1, 0}, {2, -1, 0, 0}, 1, 1.0}};
  for (const Case& c : cases) {
    reset_random_generator();
    zq64in(1234, 5678, 0, 0);
    int ihad = 0;
    bool ok = false;
    lwmjev(ihad, c.q[0], c.q[1], c.q[2], c.q[3], true, true, true, true, c.m, 0.0, 0.0, ok);
    ASSERT_TRUE(ok);
    const Snapshot direct = finpar(ihad);
    reset_random_generator();
    zq64in(1234, 5678, 0, 0);
    int nhad = 0, ichtau = -1;
    bool loklmc = false;
    cllwmc(nhad, c.jq[0], c.jq[1], c.jq[2], c.jq[3], true, true, true, true, c.m, false, false, ichtau, 0.0, 0.0,
           loklmc);
    ASSERT_TRUE(loklmc);
    ASSERT_EQ(nhad, ihad);
    EXPECT_EQ(ichtau, 0);
    for (int i = 1; i <= nhad; ++i) {
      EXPECT_EQ(FINPAR.nref[i], direct.kp[i - 1]);
      EXPECT_EQ(FINPAR.pzf[i], c.turn * direct.pz[i - 1]);
    }
  }
  // Four-quark chains have no class, chains without a flavour at one end are refused.
  int nhad = 0, ichtau = 0;
  // Preset to the opposite of the expected answer, so the check shows that the call cleared it.
  bool loklmc = true;
  cllwmc(nhad, -1, -2, 1, 2, true, true, true, true, 2.5, true, true, ichtau, 0.0, 0.0, loklmc);
  EXPECT_FALSE(loklmc);
  loklmc = true;
  cllwmc(nhad, 1, 0, 0, 0, true, true, true, true, 1.0, true, true, ichtau, 0.0, 0.0, loklmc);
  EXPECT_FALSE(loklmc);
  EXPECT_EQ(CMSRES.nres, 0);
  // Through clsrlt: forced, and by the low-mass test for a light chain.
  clsrlt(nhad, 1, 0, -1, 0, true, true, true, true, 1.0, true, true, ichtau, 0.0, 0.0, 1);
  EXPECT_TRUE(clsrlt_trace().low_mass);
  // The same chain as above with ilwmch -1 in place of 1 stays off the low-mass route, which is
  // why chain() uses -1 by default.
  clsrlt(nhad, 1, 0, -1, 0, true, true, true, true, 1.0, true, true, ichtau, 0.0, 0.0, -1);
  EXPECT_FALSE(clsrlt_trace().low_mass);
  EXPECT_FALSE(CMBLNC.lresmp);
}

TEST_F(ChainHadronisation, LowMassEndsThatCannotFormAChainAbort) {
  struct Case {
    int jq[4];
    const char* reason;
  };
  // Each end must fill its first slot first: {0, 2, 1, 0} aborts here, although clsrlt accepts a
  // quark in the second slot. Some inputs break several rules, and the text tells which check
  // comes first: {1, 0, -1, 2} is reported for IQF1*IQB1, not for its mixed backward end.
  const Case cases[] = {
      {{1, -2, 1, 2}, "IQF1*IQF2<0"},        {{-1, -2, -1, 2}, "IQB1*IQB2<0"},
      {{-1, -2, 0, 2}, "IQB1=0 && IQB2!=0"}, {{0, -2, 1, 2}, "IQF1=0 && IQF2!=0"},
      {{1, 0, -1, 2}, "IQF1*IQB1<0"},        {{1, 0, 1, -2}, "IQF1*IQB2<0"},
      {{1, 0, 0, 2}, "IQB1=0 && IQB2!=0"},   {{1, 2, -1, 0}, "IQF1*IQB1<0"},
      {{-1, 2, -1, 0}, "IQF1*IQF2<0"},       {{0, 2, 1, 0}, "IQF1=0 && IQF2!=0"},
      {{-1, 2, 1, 2}, "AQ-Q && IQF2!=0"},    {{1, -2, -1, -2}, "Q-AQ && IQF2!=0"},
      {{1, 0, 1, 0}, "??? QUARK COMBINATION ???"},
  };
  for (const Case& c : cases) {
    int nhad = 0, ichtau = 0;
    bool loklmc = false;
    zqtest::expect_abort(
        [&] {
          cllwmc(nhad, c.jq[0], c.jq[1], c.jq[2], c.jq[3], true, true, true, true, 1.5, true, true, ichtau, 0.0, 0.0,
                 loklmc);
        },
        "CLLWMC", c.reason);
  }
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
      // Charge and baryon number are summed in thirds to stay whole numbers: {1, 0, 1, 2} gives 2
      // + 2 - 1 = 3, to be met by hadrons of total charge 1. Empty slots index flavour 0 and
      // negative flavours index below it.
      int ich3 = 0, ibar3 = 0, istr = 0;
      for (int f : {c.f1, c.f2, c.b1, c.b2}) ich3 += q.iqechr[f], ibar3 += q.iqbchr[f], istr += q.iqschr[f];
      long resamples = 0, charge = 0, baryon = 0, strange = 0;
      double dev = 0;
      for (int n = 0; n < 10000; ++n) {
        // Chains append to CMSRES, so without this the sweep would soon pass the 800 entries and
        // ask for resamples.
        CMSRES.nres = 0;
        int nhad = 0, ichtau = 0;
        clsrlt(nhad, c.f1, c.f2, c.b1, c.b2, true, true, true, true, m, true, true, ichtau, 0.0, 0.0, 0);
        resamples += CMBLNC.lresmp;
        // Cleared by hand so that one request is not counted again for later chains.
        CMBLNC.lresmp = false;
        const Auxpar& a = AUXPAR;
        // Starting from -m makes all four sums end near 0 when the chain at rest is conserved.
        double e = -m, px = 0, py = 0, pz = 0;
        int qs = 0, bs = 0, ss = 0;
        bool transportable = true;
        for (int i = 1; i <= nhad; ++i) {
          e += a.hepa[i], px += a.pxa[i], py += a.pya[i], pz += a.pza[i];
          qs += PART.ich[a.nrea[i]], bs += PART.ibar[a.nrea[i]];
          const int ip = PART.kptoip[a.nrea[i]];
          // Codes outside 1 to 64 are not looked up in mquark; the strangeness of the whole chain
          // is then left unchecked, while charge and baryon number still count.
          if (ip < 1 || ip > 64) transportable = false;
          else
            for (int k = 1; k <= 3; ++k) ss += q.iqschr[q.mquark(k, ip)];
        }
        dev = std::max({dev, std::fabs(e), std::fabs(px), std::fabs(py), std::fabs(pz)});
        // The comparisons bind tighter than +=, so each counter grows by 1 per failing chain. A
        // nonzero ichtau also exempts a chain from the strangeness check.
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
