// Low-mass chains: the catalogue of break-ups (species, mass points, chain
// types, groups, weights, duplicates), the low-mass test, the
// transverse-momentum acceptance, and the hadrons of a light chain
// (conjugation, no type, a single open break-up, two-body thresholds, the
// chain history codes, energy and momentum balance).
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "chain/lowmass.h"
#include "chain_fixture.h"
#include "input/paprop.h"
#include "records/chncmm.h"
#include "records/cphspc.h"
#include "records/finpar.h"

namespace chaintest {
namespace {

using zqtest::expect_abort;

// Slots of the species list.
constexpr int P = 1, Nn = 2, DPP = 3, PIP = 9, PI0 = 10, PIM = 11, RHO0 = 13, ETA = 15, OMEGA = 16, PHI = 17,
              KM = 30, AK0 = 31, KSP = 32;

// Every test starts from default chain options and a catalogue built afresh, so an option or table
// changed by one test cannot reach the next. CHNCMM is reset before build() because lmchin() works
// its option word into the break-up weights.
struct LowMassTest : ChainTest {
  void SetUp() override {
    ChainTest::SetUp();
    derive_paprop();
    CHNCMM = Chncmm{};
    build();
  }
  void build() {
    // A repeated lmchin() leaves the tables as they are, so the catalogue has to be forgotten
    // first. Without this step a test that changes CHNCMM would go on reading weights made with
    // the old option.
    lmchin_forget();
    lmchin();
  }
};

// Expands break-up ic into the codes of its hadrons. The catalogue goes up to six hadrons, so
// eight places are enough.
std::vector<int> hadrons(int ic) {
  int codes[8];
  const int n = breakup_hadrons(ic, codes, "TEST");
  return {codes, codes + n};
}
// Reduces each code to its species slot, dropping the mass point, and sorts. Break-ups that differ
// in the order of their hadrons or in a resonance's mass point then compare equal.
std::vector<int> sorted_slots(int ic) {
  std::vector<int> v;
  for (int c : hadrons(ic)) v.push_back(code_slot(c));
  std::sort(v.begin(), v.end());
  return v;
}
// Rows 1 to 4 of ifphsp hold net quark numbers, an antiquark counting -1. For p pi+ the content u
// u d and u dbar leaves three u and no d, hence 3, 0, 0, 0.
std::vector<int> flavour(int ic) {
  return {CPHSPC.ifphsp(1, ic), CPHSPC.ifphsp(2, ic), CPHSPC.ifphsp(3, ic), CPHSPC.ifphsp(4, ic)};
}

TEST_F(LowMassTest, ChainTypesOfEndFlavours) {
  const Cphspc& c = CPHSPC;
  const int orders[3][3] = {{1, 1, 2}, {1, 2, 1}, {2, 1, 1}};
  for (const auto& o : orders) {
    // The type does not depend on the order of the three quarks, and turning all of them into
    // antiquarks flips its sign. A zero means that the flavours have no type.
    EXPECT_EQ(c.idphsp(o[0], o[1], o[2], 0), 2);
    EXPECT_EQ(c.idphsp(-o[0], -o[1], -o[2], 0), -2);
  }
  EXPECT_EQ(c.idphsp(3, -3, 0, 0), 0);
  EXPECT_EQ(c.idphsp(-3, 3, 0, 0), 0);
  EXPECT_EQ(c.idphsp(1, -1, 0, 0), 11);
  // d ubar is the conjugate of u dbar, so it carries the negative of type 12.
  EXPECT_EQ(c.idphsp(2, -1, 0, 0), -12);
  EXPECT_EQ(c.idphsp(-3, 2, 0, 0), 14);
  EXPECT_EQ(c.idphsp(1, 2, -1, -2), 0);
  // An empty list is stored with its end one below its start, so a loop from k0phsp to k1phsp runs
  // zero times and needs no special case.
  for (int t : {8, 9, 10}) EXPECT_EQ(c.k1phsp[t], c.k0phsp[t] - 1) << t;
  for (int t : {1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14}) EXPECT_GT(c.k1phsp[t], c.k0phsp[t]) << t;
}

TEST_F(LowMassTest, SpeciesContentSpinsAndMassPoints) {
  const Cphspc& c = CPHSPC;
  // Index 2 of iqphsp numbers the quark-antiquark components. These four mesons mix u ubar and d
  // dbar and fill both, while the phi is s sbar alone and leaves its second component at zero.
  for (int j : {PI0, RHO0, ETA, OMEGA}) {
    EXPECT_EQ(c.iqphsp(1, 1, j), 1) << j;
    EXPECT_EQ(c.iqphsp(2, 1, j), -1) << j;
    EXPECT_EQ(c.iqphsp(1, 2, j), 2) << j;
    EXPECT_EQ(c.iqphsp(2, 2, j), -2) << j;
  }
  EXPECT_EQ(c.iqphsp(1, 1, PHI), 3);
  EXPECT_EQ(c.iqphsp(2, 1, PHI), -3);
  EXPECT_EQ(c.iqphsp(1, 2, PHI), 0);
  EXPECT_EQ(c.iqphsp(2, 2, PHI), 0);
  // jsphsp holds twice the spin, which keeps it an integer: 2 for vector mesons, 1 for the proton,
  // 3 for the Delta.
  for (int j : {12, 13, 14, 16, 17, 32, 33, 34, 35}) EXPECT_EQ(c.jsphsp[j], 2) << j;
  EXPECT_EQ(c.jsphsp[P], 1);
  EXPECT_EQ(c.jsphsp[DPP], 3);
  EXPECT_EQ(c.jsphsp[27], 3);
  EXPECT_EQ(c.ipphsp[P], 1);
  EXPECT_EQ(c.ipphsp[PIP], -1);
  EXPECT_EQ(c.kpphsp[P], 1);
  EXPECT_EQ(c.kpphsp[PI0], 23);
  EXPECT_EQ(c.kcphsp[KSP], 38);
  // Single-mass species and resonances.
  for (int j : {1, 2, 9, 10, 11, 15, 18, 19, 20, 21, 25, 26, 27, 28, 29, 30, 31}) EXPECT_EQ(c.lmphsp[j], 1) << j;
  // Resonances are spread over six mass points. Each point checked below has weight 1/6, against a
  // weight of 1 for the one point of a stable species.
  for (int j : {3, 4, 5, 6, 7, 8, 12, 13, 14, 16, 17, 22, 23, 24, 32, 33, 34, 35}) EXPECT_EQ(c.lmphsp[j], 6) << j;
  // The rho's lower limit lies beyond atan 4: its fourth point is the nominal mass.
  EXPECT_NEAR(c.amphsp(4, RHO0), PART.am[33], 1e-14);
  for (int k = 2; k <= 6; ++k) EXPECT_GT(c.amphsp(k, DPP), c.amphsp(k - 1, DPP));
  EXPECT_DOUBLE_EQ(c.wephsp(3, DPP), 1.0 / 6.0);
  EXPECT_EQ(c.wephsp(1, P), 1.0);
}

TEST_F(LowMassTest, TwoHadronGroups) {
  const Cphspc& c = CPHSPC;
  const BreakupRange numbcm = lmchin_group("numbcm");
  // This group opens the catalogue, so i + 1 in the loop below is the break-up number itself.
  ASSERT_EQ(numbcm.first, 1);
  ASSERT_EQ(numbcm.size(), 8);
  const int expected[8][2] = {{P, PIP}, {P, PI0}, {P, PIM}, {P, ETA}, {Nn, PIP}, {Nn, PI0}, {Nn, PIM}, {Nn, ETA}};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(c.ifphsp(5, i + 1), expected[i][0]);
    EXPECT_EQ(c.ifphsp(6, i + 1), expected[i][1]);
    EXPECT_EQ(c.ifphsp(7, i + 1), 2);
    EXPECT_EQ(c.ifphsp(8, i + 1), 0);
  }
  EXPECT_EQ(flavour(1), (std::vector<int>{3, 0, 0, 0}));
  EXPECT_EQ(c.mcphsp[c.k0phsp[1]], 1);  // p pi+ opens the list of u u u
  // A Delta++ at its third point with a pi+.
  const BreakupRange numbrc = lmchin_group("numbrc");
  int found = 0;
  // A hadron code is 10000 times the mass point plus the slot, so 30003 is point 3 of slot 3.
  // Single-mass hadrons appear as the bare slot.
  for (int ic = numbrc.first; ic <= numbrc.last; ++ic) found += c.ifphsp(5, ic) == 30003 && c.ifphsp(6, ic) == PIP;
  EXPECT_EQ(found, 1);
  // Two mesons in both orders; identical ones once, at half the weight.
  const BreakupRange nummcm = lmchin_group("nummcm");
  std::map<std::pair<int, int>, int> pairs;
  std::map<std::pair<int, int>, double> weight;
  for (int ic = nummcm.first; ic <= nummcm.last; ++ic) {
    const std::pair<int, int> k{c.ifphsp(5, ic), c.ifphsp(6, ic)};
    ++pairs[k];
    // bfphsp is divided out so that the factor for identical hadrons can be compared between
    // different pairs.
    weight[k] = c.sdphsp[ic] / c.bfphsp[ic];
  }
  const std::pair<int, int> pm{PIP, PIM}, mp{PIM, PIP}, zz{PI0, PI0};
  // The map's index operator creates a missing pair with count 0, so an absent break-up fails here
  // as 0 against 1.
  EXPECT_EQ(pairs[pm], 1);
  EXPECT_EQ(pairs[mp], 1);
  EXPECT_EQ(pairs[zz], 1);
  EXPECT_DOUBLE_EQ(weight[pm], weight[mp]);
  EXPECT_NEAR(weight[zz] / weight[pm], 0.5, 1e-15);
  // A nucleon with an antikaon, never with a kaon.
  const BreakupRange nakbcm = lmchin_group("nakbcm");
  ASSERT_EQ(nakbcm.size(), 4);
  const int nk[4][2] = {{P, KM}, {P, AK0}, {Nn, KM}, {Nn, AK0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(c.ifphsp(5, nakbcm.first + i), nk[i][0]);
    EXPECT_EQ(c.ifphsp(6, nakbcm.first + i), nk[i][1]);
    // The third flavour number counts s quarks. An antikaon brings +1, whereas a kaon with its
    // sbar would give -1.
    EXPECT_EQ(flavour(nakbcm.first + i)[2], 1);
  }
}

TEST_F(LowMassTest, DuplicatesAreRemovedFromFourHadronsOn) {
  // Three-hadron break-ups keep one entry for each way of pairing, which is why the same hadrons
  // are expected twice there but once among four.
  const BreakupRanges& r = lmchin_ranges();
  const std::vector<int> p_pip_pi0{P, PIP, PI0};
  int three = 0;
  for (int ic = r.nunbdy[3].first; ic <= r.nunbdy[3].last; ++ic) three += sorted_slots(ic) == p_pip_pi0;
  EXPECT_EQ(three, 2);  // (p, pi+) + pi0 and (p, pi0) + pi+
  const std::vector<int> p_pip_pi0_pi0{P, PIP, PI0, PI0};
  int four = 0;
  for (int ic = r.nunbdy[4].first; ic <= r.nunbdy[4].last; ++ic) four += sorted_slots(ic) == p_pip_pi0_pi0;
  EXPECT_EQ(four, 1);
  // No four-hadron baryon-type break-up of single-mass hadrons above 2.3 GeV,
  // none whose lowest masses exceed 2.3 GeV, none above 2.6 GeV.
  const Cphspc& c = CPHSPC;
  for (int n = 4; n <= 6; ++n)
    for (int ic = r.nunbdy[n].first; ic <= r.nunbdy[n].last; ++ic) {
      double lowest = 0.0;
      // The first mass point is a species' lowest, so this sum is the smallest mass at which the
      // break-up can open.
      for (int h : hadrons(ic)) lowest += c.amphsp(1, code_slot(h));
      EXPECT_LE(lowest, 2.3);
      EXPECT_LE(c.afphsp[ic], 2.6 + 1e-12);
      // Row 8 is zero when no hadron has several mass points. Such break-ups must keep to the
      // tighter limit of 2.3, the others may reach 2.6.
      if (c.ifphsp(8, ic) == 0) {
        EXPECT_LE(c.afphsp[ic], 2.3 + 1e-12);
      }
      EXPECT_EQ(c.ifphsp(7, ic), n);
    }
  // Every list holds its two-hadron break-ups first, in ascending order.
  for (int t = 1; t <= MXPHCT; ++t)
    for (int i = c.k0phsp[t] + 1; i <= c.k1phsp[t]; ++i) {
      EXPECT_LT(c.mcphsp[i - 1], c.mcphsp[i]);
      EXPECT_LE(c.ifphsp(7, c.mcphsp[i - 1]), c.ifphsp(7, c.mcphsp[i]));
    }
}

TEST_F(LowMassTest, SecondCallChangesNothingAndRadiusDigitScalesWeights) {
  const BreakupRanges& r = lmchin_ranges();
  // The last six-hadron meson-type break-up serves as the end of the catalogue. It is copied to an
  // int because r is a reference and would follow a rebuild.
  const int last = r.mtnbdy[6].last;
  std::vector<double> sd(CPHSPC.sdphsp.at(1), CPHSPC.sdphsp.at(1) + last);
  const std::string listing = cap.out();
  lmchin();
  // The output must not grow either: a second call prints no count lines.
  EXPECT_EQ(cap.out(), listing);
  EXPECT_EQ(lmchin_ranges().mtnbdy[6].last, last);
  EXPECT_EQ(std::vector<double>(CPHSPC.sdphsp.at(1), CPHSPC.sdphsp.at(1) + last), sd);

  CHNCMM.ilwmjv = 510;
  build();
  ASSERT_EQ(lmchin_ranges().mtnbdy[6].last, last);
  for (int ic = 1; ic <= last; ++ic) {
    // The factor 1.331 is 1.1 cubed, a volume scaled by a radius factor of 1.1, and it enters once
    // for each hadron beyond the first. Two hadrons gain 1.331, three gain 1.331 squared or about
    // 1.77. The vector counts from 0 and the catalogue from 1, hence ic - 1.
    const double expect = sd[ic - 1] * std::pow(1.331, CPHSPC.ifphsp(7, ic) - 1);
    ASSERT_NEAR(CPHSPC.sdphsp[ic] / expect, 1.0, 1e-12) << ic;
  }
}

TEST_F(LowMassTest, CountLinesOnTheMainOutput) {
  const std::string out = cap.out();
  const BreakupRanges& r = lmchin_ranges();
  for (int n = 2; n <= 6; ++n) {
    const std::string line = "  Lmchin: " + std::to_string(n) + " hadrons: " + std::to_string(r.ntnbdy[n].size()) +
                             " baryon-type and " + std::to_string(r.mtnbdy[n].size()) + " meson-type break-ups\n";
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  }
  // Types without break-ups are still listed, with a count of 0.
  for (int t : {8, 9, 10}) {
    const std::string line = "  Lmchin: chain type " + std::to_string(t) + " : 0 break-ups\n";
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  }
}

// ---- llwchn and ptreje ----

double low_mass_share(int f1, int f2, int b1, int b2, double m, int calls) {
  int yes = 0;
  // llwchn draws a random number when the mass lies between its limits, so the share of true
  // answers estimates its probability.
  for (int i = 0; i < calls; ++i) yes += llwchn(f1, f2, b1, b2, m);
  return static_cast<double>(yes) / calls;
}

TEST_F(LowMassTest, LowMassTestLimits) {
  EXPECT_EQ(low_mass_share(1, 0, -2, 0, 1.0, 1000), 1.0);
  // With 10000 calls the standard deviation of a share of one half is 0.005, so 0.02 allows four
  // of them. The 4000 calls used further down give about 0.008 against 0.03. The shares 0 and 1
  // are compared exactly, since there every call must agree.
  EXPECT_NEAR(low_mass_share(1, 0, -2, 0, 1.3, 10000), 0.5, 0.02);
  EXPECT_EQ(low_mass_share(1, 0, -2, 0, 1.6, 1000), 0.0);
  EXPECT_EQ(low_mass_share(-2, 0, 1, 0, 1.0, 100), 1.0);
  // A baryon chain with a strange end reaches up to 2.9 GeV, without one to 2.6.
  EXPECT_NEAR(low_mass_share(3, 0, 1, 2, 2.6, 4000), 0.5, 0.03);
  EXPECT_EQ(low_mass_share(1, 0, 1, 2, 2.6, 100), 0.0);
  // The ends may come in either order: here the diquark is the first one.
  EXPECT_EQ(low_mass_share(1, 2, 3, 0, 2.3, 100), 1.0);
  EXPECT_NEAR(low_mass_share(1, 0, 1, 2, 2.3, 4000), 0.5, 0.03);
  // No type: s sbar, four quarks; no low-mass treatment at all.
  EXPECT_FALSE(llwchn(3, 0, -3, 0, 0.5));
  EXPECT_FALSE(llwchn(1, 2, -1, -2, 0.5));
  EXPECT_FALSE(llwchn(1, 0, 2, 0, 1.0));  // two quarks: no chain
  expect_abort([] { llwchn(0, 0, 1, -1, 1.0); }, "LLWCHN", "??? (ANTI)BARYON CHAIN");
  // The switch takes precedence over the mass: 0.5 lies well under the 1.0 at which this chain was
  // accepted in every call.
  CHNCMM.llwmjv = false;
  EXPECT_FALSE(llwchn(1, 0, -2, 0, 0.5));
}

TEST_F(LowMassTest, TransverseMomentumAcceptance) {
  EXPECT_EQ(ptreje(0.3, 2.3, 0.0, 0.14, 0.14, 2053, 500), 1.0);  // at rest
  // Above a slope of 200 a moving hadron is refused outright. The next line shows that option 501
  // with a large negative flag accepts it all the same.
  EXPECT_EQ(ptreje(0.3, 201.0, 0.0, 0.14, 1.0, 2053, 500), 0.0);
  EXPECT_EQ(ptreje(0.3, 201.0, 0.0, 0.14, 1.0, -5000, 501), 1.0);
  // The transverse kinetic energy, about 0.331 - 0.14 = 0.191. With slope 2.3 the acceptance is
  // exp(-0.439), about 0.644, and option 502 takes the square root, about 0.803.
  const double x = std::hypot(0.14, 0.3) - 0.14;
  EXPECT_DOUBLE_EQ(ptreje(0.3, 2.3, 0.0, 0.14, 1.0, 2053, 500), std::exp(-2.3 * x));
  EXPECT_DOUBLE_EQ(ptreje(0.3, 2.3, 0.0, 0.14, 1.0, 2053, 502), std::sqrt(std::exp(-2.3 * x)));
  // Peaked mode: 1 up to x0 = 2 / b^2, continuous there, falling beyond.
  const double b = 4.0, x0 = 2.0 / (b * b), m = 0.5;
  // Inverts the transverse kinetic energy t: from (t + m)^2 = m^2 + pt^2 follows pt^2 = t (t + 2
  // m). This lets the test place points relative to x0, here 2 / 16 = 0.125.
  auto pt_of = [m](double t) { return std::sqrt(t * (t + 2.0 * m)); };
  EXPECT_EQ(ptreje(pt_of(0.99 * x0), b, 0.0, m, 2.0, 1, 0), 1.0);
  EXPECT_NEAR(ptreje(pt_of(x0 * (1 + 1e-9)), b, 0.0, m, 2.0, 5, 0), 1.0, 1e-12);
  // Beyond x0 the acceptance is (t / x0) exp(-b^2 (t - x0) / 2). At t = 3 x0 = 0.375 this is 3
  // exp(-2), about 0.41.
  EXPECT_NEAR(ptreje(pt_of(3 * x0), b, 0.0, m, 2.0, 1, 0), 3.0 * std::exp(-b * b * 2.0 * x0 / 2.0), 1e-12);
  // Gaussian mode; a tail of integer part 0 leaves the slope alone.
  EXPECT_DOUBLE_EQ(ptreje(0.3, 2.3, 0.0, 0.14, 1.0, 4, 0), std::exp(-2.3 * 2.3 * 0.09 / 2.0));
  EXPECT_DOUBLE_EQ(ptreje(0.3, 2.3, 0.7, 0.14, 1.0, 4, 0), std::exp(-2.3 * 2.3 * 0.09 / 2.0));
  script({0.1});
  // The scripted draw of 0.1 falls in the fraction whose slope is divided by 0.5, so b^2 becomes
  // b^2 / 0.25. The fractional part of the tail argument carries the 0.5.
  EXPECT_DOUBLE_EQ(ptreje(0.3, 2.3, 5000.5, 0.14, 1.0, 4, 0), std::exp(-2.3 * 2.3 / 0.25 * 0.09 / 2.0));
  // Two slopes: the tail fraction 0.5 with slope factor 0.5.
  script({0.2});
  EXPECT_DOUBLE_EQ(ptreje(0.3, 2.3, -5000.5, 0.14, 1.0, 3, 0), std::exp(-0.5 * 2.3 * x));
  script({0.7});
  // The two slopes average to b: half the draws use 0.5 b and half use 1.5 b. The draw 0.2 above
  // took the first, 0.7 takes the second.
  EXPECT_DOUBLE_EQ(ptreje(0.3, 2.3, -5000.5, 0.14, 1.0, 3, 0), std::exp(-1.5 * 2.3 * x));
  expect_abort([] { ptreje(0.3, 2.3, 0.0, 0.14, 1.0, -1000, 0); }, "PTREJE", "IFLG =< -1000");
  // The last digit selects the mode, as 2053 selects mode 3; a last digit of 6 is refused.
  expect_abort([] { ptreje(0.3, 2.3, 0.0, 0.14, 1.0, 2056, 0); }, "PTREJE", "STOP:PTREJE-JFLG");
}

// ---- lwmjev ----

struct Event {
  int ihad = 0;
  bool ok = false;
};
// Every call starts with ihad at 0, so the hadrons land in entries 1 to ihad of FINPAR and
// overwrite those of the previous event. Read FINPAR before the next call.
Event low_mass(int q1, int q2, int q3, double w) {
  Event e;
  lwmjev(e.ihad, q1, q2, q3, 0, true, true, true, true, w, 0.0, 0.0, e.ok);
  return e;
}

void expect_balanced(const Event& e, double w, const char* what) {
  // A failed ASSERT leaves this helper alone and not the calling test, which therefore has to look
  // for failures itself if it wants to stop.
  ASSERT_TRUE(e.ok) << what;
  double s = 0, px = 0, py = 0, pz = 0;
  for (int i = 1; i <= e.ihad; ++i) {
    const Finpar& f = FINPAR;
    s += f.hef[i], px += f.pxf[i], py += f.pyf[i], pz += f.pzf[i];
    // Each hadron must be on its mass shell, and below the sums must give the chain at rest:
    // energy w and no net momentum. The tolerances scale with w.
    EXPECT_NEAR(f.hef[i] * f.hef[i], f.amf[i] * f.amf[i] + f.pxf[i] * f.pxf[i] + f.pyf[i] * f.pyf[i] +
                                         f.pzf[i] * f.pzf[i], 1e-10 * w * w)
        << what;
  }
  EXPECT_NEAR(s, w, 1e-10 * w) << what;
  EXPECT_NEAR(std::sqrt(px * px + py * py + pz * pz), 0.0, 1e-10 * w) << what;
}

TEST_F(LowMassTest, ConjugateChainMirrorsTheChain) {
  // Both runs start from the same seeds, so the chain and its conjugate consume the same random
  // numbers and can be compared event by event.
  zq64in(77, 0, 0, 0);
  std::vector<Event> a;
  std::vector<std::vector<double>> direct;
  for (int i = 0; i < 50; ++i) {
    const Event e = low_mass(1, -2, 0, 1.1);
    ASSERT_TRUE(e.ok);
    std::vector<double> v;
    for (int k = 1; k <= e.ihad; ++k)
      v.insert(v.end(), {double(PART.ichcon[FINPAR.nref[k]]), FINPAR.pxf[k], FINPAR.pyf[k], -FINPAR.pzf[k]});
    direct.push_back(v);
  }
  zq64in(77, 0, 0, 0);
  for (int i = 0; i < 50; ++i) {
    const Event e = low_mass(2, -1, 0, 1.1);
    ASSERT_TRUE(e.ok);
    std::vector<double> v;
    for (int k = 1; k <= e.ihad; ++k)
      v.insert(v.end(), {double(FINPAR.nref[k]), FINPAR.pxf[k], FINPAR.pyf[k], FINPAR.pzf[k]});
    // The comparison is exact and covers the length too, so the number of hadrons, their order,
    // the conjugated codes and the reversed pz must all agree.
    EXPECT_EQ(v, direct[i]) << i;
  }
}

// lwmjev declines the chain and leaves ihad and FINPAR as they were.
void expect_declined(int q1, int q2, int q3, double w, const char* what) {
  // The 42.0 and the 7 are markers that differ from what a fresh event would hold, so a reset or
  // an addition made before the chain is declined shows up.
  FINPAR.hef[1] = 42.0;
  Event e;
  e.ihad = 7;
  lwmjev(e.ihad, q1, q2, q3, 0, true, true, true, true, w, 0.0, 0.0, e.ok);
  EXPECT_FALSE(e.ok) << what;
  EXPECT_EQ(e.ihad, 7) << what;
  EXPECT_EQ(FINPAR.hef[1], 42.0) << what;
}

TEST_F(LowMassTest, ChainWithoutTypeLeavesEverythingAlone) {
  expect_declined(3, -3, 0, 1.5, "s sbar");
  expect_declined(1, 3, 3, 2.5, "u s s, a type without break-ups");
  // A mass of 0.2 is below two pions, about 0.27, so nothing is open. Unlike a chain without a
  // type, this is an abort and not a quiet refusal.
  expect_abort([] { low_mass(1, -2, 0, 0.2); }, "LWMJEV", "3800");
  // A meson chain has to be passed with its quark first. llwchn takes both orders, lwmjev aborts
  // on the reversed one.
  expect_abort([] { low_mass(-1, 1, 0, 1.0); }, "LWMJEV", "IQ2>0 && IQ3,IQ4=0");
  expect_abort([] { low_mass(-1, 2, 0, 1.0); }, "LWMJEV", "MESON CHAIN JQRK1<=0");
}

TEST_F(LowMassTest, NoAcceptedConfigurationLeavesTheChainToStringBreaking) {
  INPDAT.b3sorl = 300.0;  // a slope beyond 200: every moving hadron is refused
  expect_declined(1, -2, 0, 1.0, "u dbar");
  // Each attempt is refused by the transverse-momentum test, so the loop runs to its limit before
  // the chain is given up.
  EXPECT_EQ(lwmjev_trace().attempts, 100000);
  const std::string line = " *** Lwmjev: no configuration accepted, chain left to string breaking ***\n";
  EXPECT_NE(cap.out().find(line), std::string::npos);
  EXPECT_NE(cap.err().find(line), std::string::npos);
}

TEST_F(LowMassTest, SingleOpenBreakupNeverChoosesAgain) {
  // u ubar just above two pi0: pi0 pi0 alone is open.
  for (int i = 0; i < 200; ++i) {
    // Two pi0 need about 0.270 and pi+ pi- about 0.279, so 0.272 lies between the two thresholds.
    // With one open break-up a rejected configuration has to be retried within it, and the count
    // of choices stays at 1.
    const Event e = low_mass(1, -1, 0, 0.272);
    expect_balanced(e, 0.272, "pi0 pi0");
    ASSERT_EQ(lwmjev_trace().nbrkup, 1);
    EXPECT_EQ(lwmjev_trace().choices, 1);
    EXPECT_EQ(e.ihad, 2);
    EXPECT_EQ(FINPAR.nref[1], 23);
    EXPECT_EQ(FINPAR.nref[2], 23);
  }
}

TEST_F(LowMassTest, JustAboveTwoBodyThresholdsOnlyPairs) {
  for (int i = 0; i < 300; ++i) {
    const Event e = low_mass(1, -2, 0, 0.4);  // below three pions
    expect_balanced(e, 0.4, "u dbar 0.4");
    EXPECT_EQ(e.ihad, 2);
    // Checked before the next low_mass call, which overwrites the trace: every open break-up must
    // be a pair. Three pi0 would need about 0.405.
    EXPECT_EQ(lwmjev_trace().n2brup, lwmjev_trace().nbrkup);
    const Event b = low_mass(1, 1, 2, 1.1);  // p pi0, p eta ..., below N pi pi
    expect_balanced(b, 1.1, "u u d 1.1");
    EXPECT_EQ(b.ihad, 2);
    EXPECT_EQ(FINPAR.ibarf[1], 1);
  }
}

TEST_F(LowMassTest, EveryEventBalancesAndCarriesItsHistory) {
  const struct {
    int q1, q2, q3;
    double w;
  } chains[] = {{1, -2, 0, 1.2}, {1, -1, 0, 1.4}, {2, -3, 0, 1.6}, {1, 1, 2, 2.0},  {1, 2, 2, 2.4},
                {-1, -1, -2, 2.2}, {1, 2, 3, 2.7}, {2, 2, 3, 2.8}, {1, 1, 1, 1.9}, {2, -1, 0, 1.3}};
  bool four = false;
  for (int option : {500, 300500, 600500}) {
    // Nothing calls build() here, so all three options, which share their last three digits, work
    // on the catalogue made in SetUp.
    CHNCMM.ilwmjv = option;
    for (const auto& c : chains)
      for (int i = 0; i < 150; ++i) {
        const Event e = low_mass(c.q1, c.q2, c.q3, c.w);
        expect_balanced(e, c.w, "chain");
        // Ends the test at the first broken event, since a failure inside expect_balanced does not
        // stop these loops.
        if (::testing::Test::HasFailure()) return;
        for (int k = 1; k <= e.ihad; ++k) {
          // The history code packs the position and the hadron count under a minus sign. The third
          // of four hadrons gives -(300 + 40000) = -40300.
          EXPECT_EQ(FINPAR.ichnf(1, k), -(100 * k + 10000 * e.ihad));
          EXPECT_EQ(FINPAR.ipzf[k], 0);
        }
        if (e.ihad == 4) {
          four = true;
          EXPECT_EQ(FINPAR.ichnf(1, 3), -40300);
        }
      }
  }
  // Guards the literal check above, which would pass unnoticed if no event had four hadrons.
  EXPECT_TRUE(four);
}

}  // namespace
}  // namespace chaintest
