// One string break with kinematics: the mass budget of an ordinary break and
// of a final pair, the transverse momentum of the treated hadron and how it
// reaches every candidate, the longitudinal weights on one exponent scale,
// the energy check of a final pair, the order of the random numbers; the
// momentum of one hadron and the turn of a list of hadrons; the break-off
// decision.
#include <cmath>
#include <functional>
#include <string>

#include "chain/fragment.h"
#include "chain_fixture.h"
#include "records/bptecm.h"
#include "records/finpar.h"
#include "records/inpdat.h"
#include "records/part.h"
#include "records/sorlcm.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/recread.h"
#include "runtime/units.h"

namespace chaintest {
namespace {

constexpr double kLn1e30 = 69.07755278982137;
// ifrsrl with the given digits: units (weights), thousands (ifr3ll), eighth (ifr7ll); hundreds 2, sixth 1.
int ifr(int units, int ifr3ll, int ifr7ll) { return ifr7ll * 10000000 + 100000 + ifr3ll * 1000 + 200 + units; }

void expect_stop(const std::function<void()>& f, const std::string& text) {
  try {
    f();
    ADD_FAILURE() << "no stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.status(), 1);
    EXPECT_EQ(s.text(), text);
  }
}

// The slope rescaling tables of the shipped data file (once per process).
void load_slope_tables() {
  if (BPTECM.dlnalp != 0.0) return;
  OpenSpec o;
  o.form = FileForm::Unformatted;
  o.status = FileStatus::Old;
  o.readonly = true;
  ASSERT_TRUE(unit_open(1, ZQORA_SOURCE_DIR "/data/elasct.bin", o));
  DataFileReader amplitudes(1, "elasct.bin");
  for (int i = 0; i < 9; ++i) amplitudes.next();
  bptdrd();
  unit_close(1);
}

struct Break : ChainTest {
  int kr1r = 0, kr2r = 0, kr1l = 0, kr2l = 0;
  bool l1r = false, l2r = false, l1l = false, l2l = false;
  ChainEnds ends{kr1r, kr2r, kr1l, kr2l, l1r, l2r, l1l, l2l};
  int it = 1;
  HdstinArgs a;
  void SetUp() override {
    ChainTest::SetUp();
    for (int k = KPLOW; k <= KPHIGH; ++k) PART.ga[k] = 0.0;  // fixed masses: the candidate lists draw nothing
    SORLCM = Sorlcm{};
    FINPAR = Finpar{};
    a = hdstin_arguments();
    a.it = &it, a.ends = &ends;
    a.rx = 10.0, a.rxmnm = 1.0, a.noqvtx = 1, a.cplght = a.cmlght = 10.0;
    a.ifrflg = ifr(0, 0, 0);
    ordinary(1, 0, 1, 1, 0);  // a u end meets a new u: rho0, omega, pi0, eta, eta'
  }
  // Break `rank` of side 0: the end before it, the vertex kind and the new end.
  void ordinary(int k1j, int k2j, int kind, int k1i, int k2i, int rank = 1) {
    Sorlcm& s = SORLCM;
    s.kfr1(rank - 1, 0) = k1j, s.kfr2(rank - 1, 0) = k2j, s.iv(rank, 0) = kind;
    s.kfr1(rank, 0) = k1i, s.kfr2(rank, 0) = k2i;
    it = rank;
  }
  // The last two ends: an antidiquark of u u on side 0, a diquark of u u on side 1.
  void two_diquarks(double rx) {
    kr1r = kr2r = 7, kr1l = kr2l = 1;
    a.la = 1, a.rx = rx, a.rxmnm = 0.0;
  }
  double m(int id, int icrr = 1) const { return HDSLCM.aidsel(id, icrr); }
  int draws_left() const { return zqrndm_script_left(); }
};

TEST_F(Break, BudgetOfAnOrdinaryBreak) {
  const double pi0 = PART.am[23];
  // Candidates heavier than the usable mass weigh nothing (the pi0 is taken); with
  // every weight 0 the lightest is taken without a draw.
  struct Case {
    const char* what;
    double rx, rxmnm, rm0par, draw;  // draw < 0: none expected before the choice
    int la;
    double rxuse, rxmnm_after;
    int chosen, left;  // hadron taken, scripted numbers left
  } cases[] = {
      {"room enough", 10.0, 1.0, 0.3, -1, 0, 9.0, 1.0, 33, 0},
      {"borrows em0par", pi0 + 0.02 + 1.0, 1.0, 0.3, -1, 0, 0.12 + pi0, 0.9, 23, 0},
      {"borrows at most the reserve", pi0 + 0.02 + 0.05, 0.05, 0.3, -1, 0, pi0 + 0.07, 0.0, 23, 0},
      {"rm0par 0: cannot be made", 1.1, 1.0, 0.0, -1, 1, 0.1, 1.0, 0, 1},
      {"heavier than the chain: goes on", 0.1, 0.05, 0.0, -1, 0, 0.05, 0.05, 23, 1},
      {"rescued", 1.1, 1.0, 0.3, 0.5, 0, 1.3 * pi0, 1.1 - 1.3 * pi0, 23, 0},
      {"not rescued", 1.1, 1.0, 0.3, 0.99, 1, 0.1, 1.0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    a.rx = c.rx, a.rxmnm = c.rxmnm, a.rm0par = c.rm0par;
    if (c.draw >= 0) script({c.draw, 0.0});
    else script({0.0});
    hdstin(a);
    EXPECT_EQ(a.la, c.la);
    EXPECT_NEAR(hdstin_trace().rxuse, c.rxuse, 1e-12);
    EXPECT_NEAR(a.rxmnm, c.rxmnm_after, 1e-12);
    EXPECT_EQ(draws_left(), c.left);
    EXPECT_EQ(FINPAR.nref[1], c.chosen);
  }
}

TEST_F(Break, WithoutTransverseMomentumEveryCandidateIsAtRest) {
  for (const int ifr3ll : {0, 1}) {
    SetUp();
    a.ifrflg = ifr(3, ifr3ll, 4);
    hdstin(a);
    EXPECT_EQ(a.rnptbf, -1.0);
    EXPECT_EQ(a.b3ptbf, -1.0);
    EXPECT_EQ(a.q3ptbf, 0.0);
    EXPECT_EQ(HDSLCM.nidsel[1], 5);
    for (int id = 1; id <= HDSLCM.nidsel[1]; ++id) {
      EXPECT_EQ(HDSLCM.atdsel(id, 1), m(id));
      EXPECT_EQ(HDSLCM.pxdsel(id, 1), 0.0);
      EXPECT_EQ(HDSLCM.pydsel(id, 1), 0.0);
      EXPECT_EQ(HDSLCM.pzdsel(id, 1), 0.0);
    }
  }
}

TEST_F(Break, TheQuantileReachesTheHeavierCandidates) {
  load_slope_tables();
  // ifr3ll 9: the quantile is handed out, every candidate keeps the drawn momentum (along x).
  a.ifrflg = ifr(0, 9, 0);
  hdstin(a);
  const double pt = hdstin_trace().ptprtn;
  ASSERT_GT(pt, 0.0);
  EXPECT_GT(a.rnptbf, 0.0);
  EXPECT_LT(a.rnptbf, 1.0);
  EXPECT_EQ(a.b3ptbf, hdstin_trace().bpar);
  EXPECT_EQ(a.q3ptbf, 1.0);
  for (int id = 1; id <= 5; ++id) {
    EXPECT_DOUBLE_EQ(HDSLCM.pxdsel(id, 1), pt);
    EXPECT_EQ(HDSLCM.pydsel(id, 1), 0.0);
    EXPECT_NEAR(HDSLCM.atdsel(id, 1), std::hypot(m(id), pt), 1e-12);
  }
  // ifr3ll 3: a heavier candidate carries the momentum of the same quantile at its own energy.
  SetUp();
  load_slope_tables();
  a.ifrflg = ifr(0, 3, 0);
  hdstin(a);
  const double q = a.rnptbf, e = hdstin_trace().rxuse;
  EXPECT_DOUBLE_EQ(HDSLCM.pxdsel(3, 1), hdstin_trace().ptprtn);  // pi0, the lightest
  for (const int id : {1, 2, 4, 5}) {
    const double p = std::sqrt(e * e - m(id) * m(id)), ptc = HDSLCM.pxdsel(id, 1);
    const double c = std::sqrt(1.0 - std::pow(ptc / p, 2)), sgn = HDSLCM.pzdsel(id, 1) < 0.0 ? -1.0 : 1.0;
    EXPECT_NEAR(rnbptd(1.0 - sgn * c, p * a.b3ptbf, a.b3ptbf * m(id)), q, 2e-3) << id;
  }
}

TEST_F(Break, SlopeOfTheTreatedHadron) {
  a.ifrflg = ifr(0, 2, 0);
  a.b3ptfl = 2.0, a.ch3pfl = 0.75, a.f3ptfl = 3.0, a.q3ptfl = 2.0, a.s3ptfl = 0.7;
  struct Case {
    const char* what;
    int kind, k1i, k2i, i3ptfl, noqvtx;
    double bpar;
    bool lptrdc;
  } cases[] = {
      {"meson", 1, 1, 0, 0, 1, 2.0, false},
      {"charm meson", 1, 4, 0, 0, 1, 1.5, false},
      {"baryon", 2, 7, 8, 0, 1, 6.0, false},
      {"koqrpt 0: the factor goes into the slope", 1, 1, 0, 10000, 1, 4.0, false},
      {"koqrpt 1: it scales the momentum", 1, 1, 0, 1010000, 1, 2.0, true},
      {"no valence quark: no reduction", 1, 1, 0, 10000, 0, 2.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ordinary(1, 0, c.kind, c.k1i, c.k2i);
    a.i3ptfl = c.i3ptfl, a.noqvtx = c.noqvtx, a.la = 0, a.rxmnm = 1.0;
    hdstin(a);
    EXPECT_DOUBLE_EQ(hdstin_trace().bpar, c.bpar);
    EXPECT_EQ(hdstin_trace().lptrdc, c.lptrdc);
    EXPECT_EQ(a.q3ptbf, c.lptrdc ? 2.0 : 1.0);
  }
  // At the joining the slope is also multiplied by s3ptfl.
  two_diquarks(10.0);
  a.i3ptfl = 0;
  hdstin(a);
  EXPECT_DOUBLE_EQ(hdstin_trace().bpar, 2.0 * 0.7);
}

TEST_F(Break, FirstBreakAndPopcornMarkingOfASide) {
  a.ifrflg = ifr(0, 0, 0);
  ordinary(7, 8, 4, 7, 8, 2);  // a popcorn vertex at break 2 of side 0
  hdstin(a);
  EXPECT_TRUE(hdstin_trace().lpopll[0]);
  EXPECT_FALSE(hdstin_trace().lpopll[1]);
  ordinary(1, 0, 1, 1, 0, 3);  // a meson vertex later on the same side: still marked
  hdstin(a);
  EXPECT_TRUE(hdstin_trace().lpopll[0]);
  HDSLCM.psdslx = 0.3;
  ordinary(1, 0, 1, 1, 0, 1);  // a new chain
  hdstin(a);
  EXPECT_FALSE(hdstin_trace().lpopll[0]);
  EXPECT_EQ(HDSLCM.psdslx, 0.0);
}

TEST_F(Break, PreviousHadronIsCompensated) {
  a.ifrflg = ifr(0, 2, 6);  // lprept
  hdstin(a);
  const int j = HDSLCM.jidsel[1];
  const double px = HDSLCM.pxsdsl(j, 1), py = HDSLCM.pysdsl(j, 1);
  EXPECT_EQ(px, HDSLCM.pxdsel(j, 1));  // no previous hadron at the first break
  ordinary(1, 0, 1, 2, 0, 2);
  hdstin(a);
  EXPECT_EQ(HDSLCM.psdslx, px);
  EXPECT_EQ(HDSLCM.psdsly, py);
  // Each candidate passes on its momentum less the reversed previous one.
  for (int id = 1; id <= HDSLCM.nidsel[1]; ++id) {
    EXPECT_NEAR(HDSLCM.pxsdsl(id, 1), HDSLCM.pxdsel(id, 1) + px, 1e-14);
    EXPECT_NEAR(HDSLCM.pysdsl(id, 1), HDSLCM.pydsel(id, 1) + py, 1e-14);
  }
}

TEST_F(Break, TwoDiquarkEndsMakeTwoHadronsWithEitherTreated) {
  a.ifrflg = ifr(3, 0, 0);
  for (const auto& [draw, treated] : {std::pair{0.3, 1}, std::pair{0.7, 2}}) {
    two_diquarks(10.0);
    it = 1;
    script({0.9, draw, 0.0, 0.0});  // end order, treated hadron, the two choices
    hdstin(a);
    EXPECT_EQ(it, 2);
    EXPECT_EQ(hdstin_trace().icptbf, treated);
    EXPECT_EQ(HDSLCM.midsel, 2);
    EXPECT_EQ(FINPAR.nref[1], 33);
    EXPECT_EQ(FINPAR.nref[2], 33);
    EXPECT_EQ(draws_left(), 0);
  }
  // A single-quark joining treats hadron iak at 1/2.
  kr1r = 1, kr2r = 0, kr1l = 7, kr2l = 0;
  FINPAR.amf[1] = FINPAR.hef[1] = 0.938, FINPAR.ibarf[1] = 1, FINPAR.noqrk[1] = 1;
  a.iak = 1, it = 2;
  script({0.7, 0.0});
  hdstin(a);
  EXPECT_TRUE(hdstin_trace().lptiak);
  EXPECT_DOUBLE_EQ(hdstin_trace().amtrhl, 0.938);
}

TEST_F(Break, FourthFailedPairCheckTakesBothLightest) {
  a.ifrflg = ifr(2, 0, 0);
  two_diquarks(1.2);  // two rho0 do not fit, two pi0 do
  script({0.9, 0.3, 0.0, 0.0, 0.9, 0.0, 0.9, 0.0, 0.9, 0.0});
  hdstin(a);
  EXPECT_EQ(hdstin_trace().pair_retries, 4);
  EXPECT_EQ(FINPAR.nref[1], 23);
  EXPECT_EQ(FINPAR.nref[2], 23);
  EXPECT_EQ(draws_left(), 0);
}

TEST_F(Break, ThresholdFactor) {
  a.bzm = a.bzb = 0.0;  // no fragmentation-function weight
  struct Case {
    int units;
    double anm, power;
  } cases[] = {{2, 0.82, 0.82}, {2, 0.0, 2.0}, {2, -1.0, 2.0}, {2, 10000.0, 2.0}, {1, 0.82, 0.0}, {0, 2.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anm);
    a.ifrflg = ifr(c.units, 0, 0), a.anm = c.anm;
    it = 1;
    hdstin(a);
    for (int id = 1; id <= 5; ++id) {
      const double x = std::pow(m(id) / 9.0, 2);
      EXPECT_NEAR(HDSLCM.fidsel(id, 1), c.power > 0 ? std::pow(1.0 - x, c.power) : 1.0, 1e-14);
    }
  }
}

TEST_F(Break, WeightsStayOnOneScale) {
  a.ifrflg = ifr(0, 0, 0);  // integrated over the transverse mass, no threshold factor
  const double r2 = std::pow(PART.am[33], 2), w2 = std::pow(PART.am[35], 2);
  ASSERT_LT(r2, w2);
  // The omega is the first candidate beyond 1e-30: the rho0 before it is raised by 1e30 with it.
  double bz = 2.0 * kLn1e30 / (r2 + w2);
  a.bzm = bz;
  hdstin(a);
  for (int id = 1; id <= 5; ++id)
    EXPECT_NEAR(HDSLCM.fidsel(id, 1) / std::exp(kLn1e30 - m(id) * m(id) * bz), 1.0, 1e-12) << id;
  // Raised already at the rho0, the omega falls below the raised scale and weighs nothing.
  it = 1;
  bz = (kLn1e30 / r2 + kLn1e30 / w2);
  a.bzm = bz;
  hdstin(a);
  EXPECT_NEAR(HDSLCM.fidsel(1, 1) / std::exp(kLn1e30 - m(1) * m(1) * bz), 1.0, 1e-12);
  EXPECT_EQ(HDSLCM.fidsel(2, 1), 0.0);
  EXPECT_GT(HDSLCM.fidsel(3, 1), 0.0);
}

TEST_F(Break, PopcornSuppression) {
  a.ifrflg = ifr(0, 0, 0), a.bzm = a.bzb = 0.0, a.epcpop = 2.5;
  ordinary(7, 8, 4, 7, 8, 2);
  hdstin(a);
  const double lightest = PART.am[23];
  for (int id = 1; id <= 5; ++id) EXPECT_NEAR(HDSLCM.fidsel(id, 1), std::exp(-2.5 * (m(id) - lightest)), 1e-14);
  EXPECT_NEAR(a.rmxpop, std::exp(-2.5 * lightest), 1e-14);
  // Not at an ordinary vertex.
  ordinary(1, 0, 1, 1, 0, 3);
  hdstin(a);
  for (int id = 1; id <= 5; ++id) EXPECT_EQ(HDSLCM.fidsel(id, 1), 1.0);
  EXPECT_EQ(a.rmxpop, 0.0);
}

TEST_F(Break, OrderOfTheRandomNumbers) {
  // Rescue, azimuth number, the two numbers of the transverse momentum, the choice.
  a.ifrflg = ifr(0, 2, 4), a.iptflg = 1, a.rx = 1.1, a.rxmnm = 1.0, a.rm0par = 0.3;
  script({0.5, 0.75, 0.96, 0.96, 0.0});
  hdstin(a);
  EXPECT_EQ(draws_left(), 0);
  EXPECT_EQ(a.la, 0);
  EXPECT_DOUBLE_EQ(a.rnphbf, 0.5);
  const double b = a.b3ptfl, mpi = PART.am[23];
  const double et = -2.0 / (b * b) * std::log(0.96 * 0.96), pt = std::sqrt(et * (et + 2.0 * mpi));
  // Without a chain momentum the compensating part is all there is.
  EXPECT_NEAR(hdstin_trace().ptprtn, (1.0 - a.r3ptfl) * pt, 1e-12);
  EXPECT_EQ(FINPAR.nref[1], 33);
}

// ---- impuls and stoqpt ----

struct Momentum : ChainTest {
  ImpulsArgs m;
  void SetUp() override {
    ChainTest::SetUp();
    m.b3 = 2.3, m.q3 = 1.0, m.iptsrl = 1;
  }
};

TEST_F(Momentum, LowEnergyIsotropicInThePlane) {
  m.hma = 0.14, m.he = 0.18;
  const double p = std::sqrt(0.18 * 0.18 - 0.14 * 0.14);
  for (int n = 0; n < 50; ++n) {
    m.ll = n % 2;
    impuls(m);
    EXPECT_LE(std::fabs(m.hpz), p * (1 + 1e-15));
    EXPECT_NEAR(m.hps * m.hps + m.hpz * m.hpz, p * p, 1e-15);
    EXPECT_NEAR(std::hypot(m.hpx, m.hpy), m.hps, 1e-15);
    EXPECT_EQ(m.hpz >= 0.0, m.ll == 0);
  }
}

TEST_F(Momentum, GivenTransverseMomentumAboveTheMomentum) {
  m.he = 1.0, m.hma = 0.5, m.iptsrl = -10001, m.hpz = -1.0;
  const double p = std::sqrt(0.75);
  m.hps = 2.0, m.hpx = 2.0, m.hpy = 0.0;
  impuls(m);
  EXPECT_EQ(m.hpz, 0.0);
  EXPECT_DOUBLE_EQ(m.hps, p);
  EXPECT_NE(cap.out().find(" *** IMPULS:EKTRN,HE,HMA,HPS"), std::string::npos);
  EXPECT_NE(cap.err().find(" *** IMPULS:EKTRN,HE,HMA,HPS"), std::string::npos);
  // At the momentum within rounding: no line.
  const std::size_t n = cap.out().size();
  m.hps = p * (1.0 + 2e-16), m.hpz = 1.0;
  impuls(m);
  EXPECT_EQ(cap.out().find("IMPULS", n), std::string::npos);
  // Below the momentum the sign of the given longitudinal momentum stays.
  m.hps = 0.5, m.hpz = -3.0, m.ll = 0, m.lctsqs = true;
  impuls(m);
  EXPECT_NEAR(m.hpz, -std::sqrt(1.0 - 0.25 - 0.25), 1e-15);
}

TEST_F(Momentum, GivenComponentsKeptAreShortenedWithTheModulus) {
  // With lctsqs the given components stay: shortened to the momentum the
  // energy allows, in their own direction, the hadron stays on its mass shell.
  m.he = 1.0, m.hma = 0.5, m.iptsrl = -10001, m.lctsqs = true;
  m.hps = 2.0, m.hpx = 1.2, m.hpy = -1.6, m.hpz = 0.3;
  impuls(m);
  const double p = std::sqrt(0.75);
  EXPECT_NEAR(m.hpx * m.hpx + m.hpy * m.hpy + m.hpz * m.hpz, p * p, 1e-15);
  EXPECT_NEAR(m.hpx, 0.6 * p, 1e-15);
  EXPECT_NEAR(m.hpy, -0.8 * p, 1e-15);
}

TEST_F(Momentum, UnusedDrawOfModeTwo) {
  m.he = 1.0, m.hma = 0.5, m.iptsrl = -10001, m.icrrpt = 2, m.icrjet = 1, m.q3 = 2.0, m.hps = 0.4;
  script({0.9, 0.75});
  impuls(m);
  EXPECT_EQ(zqrndm_script_left(), 0);
  const double phi = 2.0 * M_PI * 0.75 - M_PI;
  EXPECT_NEAR(m.hpx, 0.2 * std::cos(phi), 1e-15);
  EXPECT_NEAR(m.hpy, 0.2 * std::sin(phi), 1e-15);
  EXPECT_NEAR(m.hpz, std::sqrt(0.75 - 0.04), 1e-15);
  // A hadron out of sequence is reported on the error log.
  m.icrjet = 5;
  impuls(m);
  EXPECT_NE(cap.err().find(" *** Impuls: Iprjet, Icrjet, Ll, Llpjet"), std::string::npos);
}

struct Lists {
  double e[5] = {}, px[5] = {}, py[5] = {}, pz[5] = {};
  int nref[5] = {}, ibar[5] = {}, noqrk[5] = {};
  void turn(int n, int ioqrpt, int joqrpt, double ex, double ey, double g, double amchai) {
    stoqpt(n, e, px, py, pz, nref, ibar, noqrk, ioqrpt, joqrpt, ex, ey, 0.0, g, amchai);
  }
};

TEST_F(Momentum, TurnOfTheTransverseMomenta) {
  Lists l{{1.0, 2.0, 3.0}, {0.3, -0.2, 0.1}, {0.1, 0.4, -0.3}, {}, {}, {}, {1, 0, 1}};
  const Lists before = l;
  l.turn(3, 0, 0, 0.1, 0.05, 1.01, 10.0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(l.px[i], before.px[i]);
  // B <= |A|: the end-quark sum is turned antiparallel (A < 0) or parallel (A >= 0) to the velocity.
  for (const auto& [ioqrpt, amchai, sign] : {std::tuple{1, 10.0, -1.0}, std::tuple{2, 10.0, 1.0}}) {
    l = before;
    l.turn(3, ioqrpt, 0, 0.03, 0.04, 1.0012, amchai);
    const double sx = l.px[0] + l.px[2], sy = l.py[0] + l.py[2];
    EXPECT_NEAR(std::atan2(sy, sx), std::atan2(sign * 0.04, sign * 0.03), 1e-12);
    EXPECT_NEAR(std::hypot(l.px[1], l.py[1]), std::hypot(before.px[1], before.py[1]), 1e-15);
  }
  // Difference mode with B > |A|: the boost leaves equal energy differences at zero.
  Lists d{{1.0, 1.02}, {0.5, -0.5}, {0.2, -0.2}, {}, {}, {}, {1, 1}};
  const double ex = 0.3, ey = 0.1, g = std::sqrt(1.0 + ex * ex + ey * ey);
  d.turn(2, 0, 3, ex, ey, g, 2.0);
  EXPECT_NEAR((d.e[0] - d.e[1]) * g + ex * (d.px[0] - d.px[1]) + ey * (d.py[0] - d.py[1]), 0.0, 1e-14);
}

TEST_F(Momentum, StopsOfTheTurn) {
  Lists l{{1, 1, 1, 1, 1}, {0.1, 0.2, 0.3, 0.4, 0.5}, {}, {}, {}, {}, {1, 1, 1, 1, 1}};
  expect_stop([&] { l.turn(5, 0, 1, 0.1, 0.0, 1.005, 5.0); }, " STOP:STOQPT-MOQRK > 4");
  expect_stop([&] { l.turn(2, 0, 2, 0.1, 0.0, 1.005, 5.0); }, " STOP:STOQPT:UNKNOWN-OPTION-JOQRPT");
}

// ---- abbrch ----

struct Stop : ChainTest {
  Array<double, 0, 1> e0{}, zero{};
  Array2<int, 1, 2, 0, 1> iqrkll{};
  Array<bool, 0, 1> labfll{};
  QuarkFactors fr{};
  AbbrchArgs b;
  void SetUp() override {
    ChainTest::SetUp();
    SORLCM = Sorlcm{};
    const Inpdat& d = INPDAT;
    b.e0 = b.p0 = b.pgx = b.pgy = b.pgz = &e0;
    b.rpxjll = b.rpyjll = b.rpzjll = b.rejtll = &zero;
    b.iqrkll = &iqrkll, b.labfll = &labfll, b.frdqms = &fr, b.qrkmss = &d.qrkmss;
    b.b1par = d.b1sorl, b.b2par = d.b2sorl, b.d12par = 0.0, b.dm0par = d.dm0srl, b.bm0par = 1e6, b.em0par = 0.1;
    b.ur0par = 0.9, b.dr0par = 0.8, b.sr0par = 0.7, b.poppar = 0.75;
    iqrkll(1, 1) = 7;
    end(1, 0, 10.0);
  }
  void end(int k1, int k2, double e) {
    SORLCM.kfr1(0, 0) = k1, SORLCM.kfr2(0, 0) = k2, SORLCM.re(0, 0) = e;
    e0[0] = e0[1] = e;
  }
};

TEST_F(Stop, StoppedSideOnlyResetsTheFactors) {
  for (int f = 0; f <= 6; ++f) fr[f] = 0.5;
  b.la = 1, b.lfrpop = true;
  script({0.1});
  abbrch(b);
  for (int f = 0; f <= 6; ++f) EXPECT_EQ(fr[f], 1.0);
  EXPECT_FALSE(b.lfrpop);
  EXPECT_EQ(b.la, 1);
  EXPECT_EQ(zqrndm_script_left(), 1);
}

TEST_F(Stop, ThresholdOfAStrangeEnd) {
  b.im0hlp = 90;  // im0flg 0, sampling mode 9
  end(3, 0, 10.0);
  abbrch(b);
  EXPECT_EQ(b.am0, 0.891);
  EXPECT_EQ(fr[3], 1.0);
  end(3, 0, 0.7);  // below the threshold region: the low-energy value and the reduced masses
  b.la = 0;
  abbrch(b);
  EXPECT_EQ(b.am0, 0.6);
  EXPECT_EQ(fr[1], 0.9);
  EXPECT_EQ(fr[3], 0.7);
  // Smearing only inside (5e-16, 999999.999999999).
  end(3, 0, 10.0);
  for (const double bm : {0.0, 999999.999999999, 2e6}) {
    b.bm0par = bm, b.la = 0;
    abbrch(b);
    EXPECT_EQ(b.am0, 0.891) << bm;
  }
  b.bm0par = 10.0, b.la = 0;
  abbrch(b);
  EXPECT_NE(b.am0, 0.891);
  EXPECT_NEAR(b.am0, 0.891, 0.891 * 0.5);
  end(5, 0, 10.0);
  b.la = 0;
  expect_stop([&] { abbrch(b); }, "STOP:ABBRCH-UNKNOWN-QUARK");
}

TEST_F(Stop, PopcornAlternativeAtTheFirstBreak) {
  // A diquark end too poor for a baryon: mppflg 2 takes the popcorn threshold at once.
  b.im0hlp = 94, b.ipphlp = 20000, b.iopt = 4;
  b.ur0par = b.dr0par = b.sr0par = 1.0;
  end(1, 2, 0.6);
  b.it = 1, b.la = 0;
  abbrch(b);
  EXPECT_TRUE(b.lfrpop);
  EXPECT_EQ(b.la, 0);
  EXPECT_NEAR(b.am0, 2.0 * INPDAT.qrkmss[1], 1e-15);
  // A limit above the fixed number: the alternative is refused and the side stops.
  b.poppar = 1.0, b.la = 0;
  e0[0] = 1e6;  // no chance for the first break to go on
  abbrch(b);
  EXPECT_FALSE(b.lfrpop);
  EXPECT_EQ(b.la, 1);
}

TEST_F(Stop, ForcedSideMakesItsFirstHadron) {
  b.im0hlp = 94;
  end(1, 0, 0.05);
  b.it = 1;
  labfll[0] = true;
  abbrch(b);
  EXPECT_EQ(b.la, 0);
  labfll[0] = false;
  e0[0] = 1e6;
  abbrch(b);
  EXPECT_EQ(b.la, 1);
}

}  // namespace
}  // namespace chaintest
