// Electromagnetic-dissociation cross sections on photonuclear segment
// tables fitted here to the photonuclear cross section (cubic Bezier per
// segment, as the nuclear data file stores them): a 10 GeV/c proton on lead
// against the Weizsaecker-Williams estimate, lead on lead with both cases,
// the switches, the cache, closed cases and the flux correction; the share
// of the dissociations the exact photon flux keeps at 158 GeV per nucleon.
#include <gtest/gtest.h>

#include <cmath>

#include "nucleus_fixture.h"
#include "records/blnkcm.h"
#include "records/cmelds.h"
#include "records/fheavy.h"
#include "records/genflg.h"
#include "records/genstk.h"
#include "records/isotop.h"
#include "records/part.h"
#include "records/phnccm.h"
#include "records/resnuc.h"
#include "xsection/emd.h"
#include "xsection/photonuclear.h"

namespace zqtest {
// The photonuclear events of the dissociations, as the alternative
// generator of this test binary is handed them.
struct Photonuclear {
  int calls = 0, ij = 0, imat = 0;
  double eke = 0;
};
Photonuclear photonuclear;
}  // namespace zqtest

namespace zqora {
void eventu(int ij, double, double eke, double, double, double, double, int imat) {
  zqtest::Photonuclear& s = zqtest::photonuclear;
  ++s.calls;
  s.ij = ij, s.eke = eke, s.imat = imat;
}
}  // namespace zqora

namespace {

using namespace zqora;
using xstest::kLead;

constexpr int kSegments = 40;
constexpr double kTop = 1.0;   // GeV, end of the stored tables
constexpr double kE0 = 0.0074; // GeV, threshold of the fitted tables

double sigma(double w, int a, int z) { return xtgnuc(w, a, z); }

// Writes the segment table of (A, Z) at word `at`: E0, then per segment
// P0..P3 (Hermite ends as Bezier values), the bound of sigma/omega, the
// upper energy. Segment ends are logarithmic, finer below 30 MeV.
int write_table(int a, int z, int iz, int at) {
  ISOTOP.ngxbzr(a, iz) = kSegments;
  ISOTOP.kgxbzr(a, iz) = at;
  BLNKCM.siggtt(at + 1) = static_cast<float>(kE0);
  auto edge = [](int i) {
    const double split = 0.03;
    return i <= 24 ? kE0 * std::pow(split / kE0, i / 24.0) : split * std::pow(kTop / split, (i - 24) / 16.0);
  };
  for (int s = 1; s <= kSegments; ++s) {
    const double w0 = edge(s - 1), w1 = edge(s), h = w1 - w0, d = 1e-4 * h;
    const double f0 = sigma(w0, a, z), f1 = sigma(w1, a, z);
    const double g0 = (sigma(w0 + d, a, z) - f0) / d, g1 = (f1 - sigma(w1 - d, a, z)) / d;
    double bound = 0.0;
    for (int k = 0; k <= 20; ++k) {
      const double w = w0 + h * k / 20.0;
      bound = std::fmax(bound, sigma(w, a, z) / w);
    }
    const double p[6] = {f0, f0 + g0 * h / 3, f1 - g1 * h / 3, f1, 1.5 * bound, w1};
    for (int i = 0; i < 6; ++i) BLNKCM.siggtt(at + 1 + 6 * (s - 1) + 1 + i) = static_cast<float>(p[i]);
  }
  return at + 1 + 6 * kSegments;
}

struct Emd : xstest::NucleusTest {
  void SetUp() override {
    NucleusTest::SetUp();
    static const Cmelds fresh{};
    CMELDS = fresh;
    reset_xeldis_cache();
    int at = 1000;
    const Isotop& t = ISOTOP;
    for (int s = t.isondx(1, 82); s <= t.isondx(2, 82); ++s) at = write_table(t.isomnm[s], 82, t.is2zwa[s], at);
    // The heavy-ion slot as lead-208, in both particle tables.
    const int k = PART.iptokp[-2];
    saved_am = PART.am[k], saved_ich = PART.ich[k], saved_ibar = PART.ibar[k];
    PAPROP.am[-2] = PART.am[k] = 208 * 0.9312389069362119 - 0.001 * 21.749;
    PAPROP.ichrge[-2] = PART.ich[k] = 82;
    PAPROP.ibarch[-2] = PART.ibar[k] = 208;
  }
  // The particle table outlives the test: its heavy-ion slot goes back as
  // it was (the fixture set-up rebuilds the other table from it).
  void TearDown() override {
    const int k = PART.iptokp[-2];
    PART.am[k] = saved_am, PART.ich[k] = saved_ich, PART.ibar[k] = saved_ibar;
  }
  double saved_am = 0.0;
  int saved_ich = 0, saved_ibar = 0;
  void switches(int w) {
    CMELDS.leldss = w > 1;
    CMELDS.lpelds = w == 2 || w == 3;
    CMELDS.ltelds = w == 2 || w == 4;
    reset_xeldis_cache();
  }
};

// (2 alpha / pi) integral of sigma ln(wmax/w) dw/w, midpoint rule in ln w
// up to the tables' end and sigma(wmax) held constant above it, weighted
// over the natural isotopes.
double ww_estimate(double wmax) {
  const Isotop& t = ISOTOP;
  double total = 0.0;
  for (int s = t.isondx(1, 82); s <= t.isondx(2, 82); ++s) {
    const int a = t.isomnm[s];
    const int n = 20000;
    const double l0 = std::log(kE0), l1 = std::log(wmax);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
      const double w = std::exp(l0 + (l1 - l0) * (i + 0.5) / n);
      const double sg = w <= kTop ? sigma(w, a, 82) : sigma(wmax * 0.999999999999999, a, 82);
      sum += sg * std::log(wmax / w) * (l1 - l0) / n;
    }
    total += t.abuiso[s] * sum * 0.01459470615834572 / M_PI;
  }
  return total;
}

TEST_F(Emd, ProtonOnLeadIsTargetDissociationOfTheWeizsaeckerWilliamsSize) {
  switches(2);
  const double p = 10.0, m = PAPROP.am[1];
  double macro = 0.0;
  const double mb = xeldis(1, p, kLead, macro);
  const Cmelds& c = CMELDS;
  EXPECT_EQ(c.xsteld[1], 0.0);  // a proton never dissociates
  EXPECT_GT(c.xsteld[2], 0.0);
  EXPECT_DOUBLE_EQ(macro, c.xsteld[2]);
  const double gam = std::hypot(p, m) / m, wmax = gam * 0.197327053 / 0.875;
  EXPECT_NEAR(c.omedmx[0], wmax, 1e-12 * wmax);
  EXPECT_NEAR(c.crreld, 1.0, 1e-12);
  const double ww = ww_estimate(wmax);
  EXPECT_NEAR(mb, ww, 0.03 * ww);
  EXPECT_GT(mb, 4.0);
  EXPECT_LT(mb, 12.0);
  RecordProperty("proton_on_lead_mb", std::to_string(mb));
  // The giant resonance makes most of it.
  double et = 0.0;
  const double below30 = [&] {
    double s = 0.0;
    for (int n = 1; n <= c.nbzeld[1] && c.ebzeld(n, 1) <= 0.03 + 1e-9; ++n) s += c.xselbz(n, 1);
    return s;
  }();
  EXPECT_GT(below30 / xedbzr(1, 0, et), 0.5);
}

TEST_F(Emd, SwitchesCachesAndClosedCases) {
  const double p = 208 * 10.0;  // lead ions of 10 GeV/c per nucleon
  struct Case {
    int w;
    bool projectile, target;
  } cases[] = {{2, true, true}, {3, true, false}, {4, false, true}, {1, false, false}};
  for (const Case& k : cases) {
    switches(k.w);
    double macro = -1.0;
    const double mb = xeldis(-2, p, kLead, macro);
    if (k.w == 1) {  // off: nothing, and CMELDS not evaluated
      EXPECT_EQ(mb, 0.0);
      EXPECT_EQ(macro, 0.0);
      continue;
    }
    EXPECT_EQ(CMELDS.xsteld[1] > 0.0, k.projectile) << k.w;
    EXPECT_EQ(CMELDS.xsteld[2] > 0.0, k.target) << k.w;
    EXPECT_DOUBLE_EQ(macro, CMELDS.xsteld[1] + CMELDS.xsteld[2]);
  }
  // A second call within 1e-8 relative answers from the cache, CMELDS untouched.
  switches(2);
  double first = 0.0, second = 0.0;
  const double mb = xeldis(-2, p, kLead, first);
  CMELDS.ntelds = -7;
  EXPECT_EQ(xeldis(-2, p * (1 + 5e-9), kLead, second), mb);
  EXPECT_EQ(second, first);
  EXPECT_EQ(CMELDS.ntelds, -7);
  EXPECT_NE(xeldis(-2, p * (1 + 2e-8), kLead, second), 0.0);
  EXPECT_GE(CMELDS.ntelds, 1);
  // Neutral projectiles see nothing; slow protons cannot reach the threshold.
  EXPECT_EQ(xeldis(8, 10.0, kLead, second), 0.0);
  EXPECT_EQ(second, 0.0);
  EXPECT_EQ(xeldis(1, 0.1, kLead, second), 0.0);
  EXPECT_LT(CMELDS.omedmx[0], CMELDS.omedmn[1]);
}

TEST_F(Emd, FluxCorrectionPieces) {
  auto c = [](double eta) { return 1 + 2.0 / 3 * std::exp(-(eta - 1.02) * (eta - 1.02) * 0.5 / 0.16); };
  EXPECT_DOUBLE_EQ(flux_correction(1.5), c(1.5));
  EXPECT_DOUBLE_EQ(flux_correction(0.3), 2.0 / 3 * c(0.3) * 0.3 / 0.4 + 1.0 / 3);
  const double c1 = 2.0 / 3 * c(0.2) * 0.2 / 0.4 + 1.0 / 3;
  EXPECT_DOUBLE_EQ(flux_correction(0.2), 2.0 / 3 * c1 * 0.8 + 1.0 / 3);
}

TEST_F(Emd, CaseWithDissociationOffAborts) {
  CMELDS.leldss = false;
  double et = 0.0;
  zqtest::expect_abort([&] { xedbzr(1, 0, et); }, "XEDBZR", ".NOT.LELDSS");
}

// Dissociation events: draws until one is kept (the impact-parameter
// corrections reject some).
struct EmdEvent : Emd {
  void SetUp() override {
    Emd::SetUp();
    GENFLG.laltgn = true;
  }
  void TearDown() override {
    GENFLG.laltgn = false;
    Emd::TearDown();
  }
  bool draw(int ip, double p, double& biaine, bool& lrejec) {
    const double m = PAPROP.am[ip];
    for (int i = 0; i < 200; ++i) {
      zqtest::photonuclear = zqtest::Photonuclear{};
      double sg = 0.0;
      xeldis(ip, p, kLead, sg);
      double b = biaine;
      eldsev(ip, p, std::hypot(p, m) - m, 0.0, 0.6, 0.8, -2.0, 0.0, 0.0, 2.0, kLead, b, false, lrejec);
      if (!lrejec) {
        biaine = b;
        return true;
      }
    }
    return false;
  }
};

// A proton dissociating lead: the laboratory frame; the proton goes on with
// its kinetic energy less the photon's, in its own direction; the copy of
// the projectile follows the biasing parameter.
TEST_F(EmdEvent, ProtonDissociatingLead) {
  switches(2);
  const double p = 10.0, t0 = std::hypot(p, PAPROP.am[1]) - PAPROP.am[1];
  struct Case {
    double biaine;
    int np0;            // copies
    double wcopy, wem;  // weights of the copy and of the emitter (wee = 2)
  } cases[] = {{0.0, 0, 0.0, 2.0}, {0.3, 1, 1.4, 0.6}, {-1e-300, 0, 0.0, 2.0}};
  for (const Case& k : cases) {
    double biaine = k.biaine;
    bool lrejec = true;
    ASSERT_TRUE(draw(1, p, biaine, lrejec)) << k.biaine;
    const Genstk& g = GENSTK;
    ASSERT_EQ(g.np0, k.np0);
    ASSERT_EQ(g.np, k.np0 + 1);
    const int e = g.np;
    EXPECT_EQ(g.kpart[e], 1);
    const double w = CMELDS.epheld;
    EXPECT_GT(w, CMELDS.omedmn[CMELDS.jdelds]);
    EXPECT_LT(w, CMELDS.omedmx[0]);
    EXPECT_NEAR(g.tki[e], t0 - w, 1e-12);
    // The photon's event on the lead nucleus.
    const zqtest::Photonuclear& ph = zqtest::photonuclear;
    EXPECT_EQ(ph.calls, 1);
    EXPECT_EQ(ph.imat, -kLead);
    if (ph.ij == 7) {
      EXPECT_NEAR(ph.eke, w, 1e-12);
    }
    EXPECT_NEAR(g.cyr[e], 0.6, 1e-14);
    EXPECT_NEAR(g.czr[e], 0.8, 1e-14);
    EXPECT_EQ(g.wei[e], k.wem);
    if (k.np0 == 1) {
      EXPECT_EQ(g.kpart[1], 1);
      EXPECT_EQ(g.tki[1], t0);
      EXPECT_EQ(g.wei[1], k.wcopy);
    }
    EXPECT_EQ(RESNUC.ibtar, ISOTOP.isomnm[CMELDS.iselds[CMELDS.jdelds]]);
    EXPECT_EQ(RESNUC.ichtar, 82);
    EXPECT_EQ(RESNUC.ichbln, -1 - 82);
  }
  // A negative parameter comes back as its absolute value.
  double biaine = -0.25;
  bool lrejec = true;
  ASSERT_TRUE(draw(1, p, biaine, lrejec));
  EXPECT_EQ(biaine, 0.25);
}

// In a compound the transport hands over the element it drew by the
// inelastic cross sections, while the dissociating nucleus is drawn among
// all nuclides of the compound by their dissociation cross sections: in a
// compound of hydrogen and lead a proton only dissociates lead (hydrogen
// has no photonuclear segment tables here), and the charge the event leaves
// is that of lead, whichever of the two elements the transport passed.
TEST_F(EmdEvent, ChargeBalanceIsThatOfTheNucleusDissociated) {
  switches(2);
  constexpr int kMixture = 25;
  compound(kMixture, {xstest::kHydrogen, kLead}, {0.1, 10.0});
  const double p = 10.0, t0 = std::hypot(p, PAPROP.am[1]) - PAPROP.am[1];
  for (int passed : {xstest::kHydrogen, kLead}) {
    bool kept = false;
    for (int i = 0; i < 200 && !kept; ++i) {
      double sg = 0.0, biaine = 0.0;
      xeldis(1, p, kMixture, sg);
      bool lrejec = true;
      eldsev(1, p, t0, 0.0, 0.6, 0.8, -2.0, 0.0, 0.0, 1.0, passed, biaine, false, lrejec);
      kept = !lrejec;
    }
    ASSERT_TRUE(kept) << passed;
    EXPECT_EQ(RESNUC.ichtar, 82) << passed;
    EXPECT_EQ(RESNUC.ichbln, -1 - 82) << passed;
  }
}

TEST_F(EmdEvent, ClosedCaseLeavesTheStackAlone) {
  switches(2);
  double sg = 0.0;
  xeldis(1, 0.1, kLead, sg);
  // Force the target case although it is closed: the cross sections are 0.
  CMELDS.xsteld[2] = 1.0;
  CMELDS.xselds(1, 0) = 1.0;
  GENSTK.np = 77;
  double biaine = 0.0;
  bool lrejec = false;
  eldsev(1, 0.1, std::hypot(0.1, PAPROP.am[1]) - PAPROP.am[1], 0, 0, 1, -2, 0, 0, 1.0, kLead, biaine, false, lrejec);
  EXPECT_TRUE(lrejec);
  EXPECT_EQ(GENSTK.np, 77);
}

// Lead on lead, projectile dissociation only: the event is made in the
// projectile's frame; the target nucleus comes back to the laboratory
// nearly at rest, recoiling against the photon, and the ion slot is
// given back.
TEST_F(EmdEvent, LeadDissociatingInTheFieldOfLead) {
  switches(3);
  const double p = 208 * 10.0, am2 = PAPROP.am[-2];
  const int ich2 = PAPROP.ichrge[-2];
  double biaine = 0.0;
  bool lrejec = true;
  ASSERT_TRUE(draw(-2, p, biaine, lrejec));
  const Genstk& g = GENSTK;
  ASSERT_EQ(g.np0, 0);
  ASSERT_EQ(g.np, 1);
  const int k = -g.kpart[1] % 100;
  EXPECT_EQ(k, 27);
  EXPECT_EQ(-g.kpart[1] / 100000, 82);
  EXPECT_EQ(FHEAVY.ibheav[27], ISOTOP.isomnm[CMELDS.iselds[CMELDS.jeelds]]);
  EXPECT_LT(g.tki[1], 0.05);  // a recoil, not a fast nucleus
  EXPECT_GE(g.tki[1], 0.0);
  EXPECT_NEAR(std::hypot(g.cxr[1], g.cyr[1], g.czr[1]), 1.0, 1e-14);
  EXPECT_EQ(CMELDS.jdelds, 0);
  EXPECT_EQ(PAPROP.am[-2], am2);
  EXPECT_EQ(PAPROP.ichrge[-2], ich2);
  EXPECT_EQ(PHNCCM.wgdrtt, 1.0);
}

// K0 and K1 from their integral representation, K_n(x) = integral over t
// from 0 to infinity of exp(-x cosh t) cosh(n t).
double bessel_k(int n, double x) {
  const double top = std::acosh(std::fmax(1.0, 60.0 / x)) + 1.0, h = top / 4000.0;
  double s = 0.0;
  for (int i = 0; i <= 4000; ++i) {
    const double t = i * h;
    s += (i == 0 || i == 4000 ? 0.5 : 1.0) * std::exp(-x * std::cosh(t)) * std::cosh(n * t);
  }
  return s * h;
}

// Lead dissociating in the field of 158 GeV per nucleon lead ions: the share
// of the leading-logarithm dissociations that the exact photon flux beyond
// the nuclear-contact distance keeps. The giant resonance keeps F/ln(wmax/w)
// of its flux, F = [x K0 K1 - (x^2/2) beta^2 (K1^2 - K0^2)] / beta^2 with
// x = w b / (eta hbar c); at this energy the Coulomb deflection adds nothing
// to b (it shrinks as 1/gamma), the rest of the photoabsorption is all kept.
TEST_F(EmdEvent, ExactFluxShareAtHighEnergy) {
  switches(4);
  const double p = 208 * 159.0, m = PAPROP.am[-2];
  double sg = 0.0;
  xeldis(-2, p, kLead, sg);
  const double eta = p / m, gam = std::hypot(eta, 1.0), beta = eta / gam;
  const double wmax = gam * 0.197327053 / (1.2 * std::cbrt(208.0));
  const Isotop& t = ISOTOP;
  Phnccm& ph = PHNCCM;
  const Phnccm saved = ph;
  ph.wgdrtt = ph.wgdelt = ph.wquade = ph.wgamhg = 1.0;
  double all = 0.0, kept = 0.0;
  for (int s = t.isondx(1, 82); s <= t.isondx(2, 82); ++s) {
    const int a = t.isomnm[s];
    double md = t.amnsti[s], me = m, sine = 0.0;
    sigiaa(82, a, md, 82, 208, me, (gam - 1.0) * md, sine);
    const double b = std::sqrt(sine / 10.0 / M_PI);
    const int n = 2000;
    const double l0 = std::log(kE0), l1 = std::log(wmax);
    double tot = 0.0, acc = 0.0;
    for (int i = 0; i < n; ++i) {
      const double w = std::exp(l0 + (l1 - l0) * (i + 0.5) / n), ln = std::log(wmax / w);
      const double sw = xtgnuc(w, a, 82), gdr = ph.sgdrtt;
      if (w > kTop) {
        tot += xtgnuc(wmax * 0.999999999999999, a, 82) * ln;
        acc += sw * ln;
        continue;
      }
      const double x = w * b / (eta * 0.197327053), k0 = bessel_k(0, x), k1 = bessel_k(1, x);
      const double f = (x * k0 * k1 - 0.5 * x * x * beta * beta * (k1 * k1 - k0 * k0)) / (beta * beta);
      tot += sw * ln;
      acc += sw * ln - gdr * (ln - f);
    }
    all += t.abuiso[s] * tot;
    kept += t.abuiso[s] * acc;
  }
  ph = saved;
  const double expected = kept / all;
  int accepted = 0;
  const int draws = 4000;
  for (int i = 0; i < draws; ++i) {
    double biaine = 0.0;
    bool lrejec = true;
    xeldis(-2, p, kLead, sg);
    eldsev(-2, p, std::hypot(p, m) - m, 0.0, 0.0, 1.0, -2.0, 0.0, 0.0, 1.0, kLead, biaine, false, lrejec);
    if (!lrejec) ++accepted;
  }
  const double share = static_cast<double>(accepted) / draws;
  RecordProperty("exact_flux_share", std::to_string(share));
  RecordProperty("expected_share", std::to_string(expected));
  EXPECT_GT(expected, 0.75);
  EXPECT_LT(expected, 0.9);
  EXPECT_NEAR(share, expected, 0.025);
}

TEST_F(EmdEvent, DissociationOffAborts) {
  CMELDS.leldss = false;
  double biaine = 0.0;
  bool lrejec = false;
  zqtest::expect_abort([&] { eldsev(1, 10, 9, 0, 0, 1, -2, 0, 0, 1, kLead, biaine, false, lrejec); }, "ELDSEV",
                       ".NOT.LELDSS");
}

// The tables of the committed nuclear data file give the same size.
struct EmdCommitted : xstest::NucleusTest {};

TEST_F(EmdCommitted, ProtonOnLeadFromTheNuclearDataFile) {
  static const Cmelds fresh{};
  CMELDS = fresh;
  reset_xeldis_cache();
  CMELDS.leldss = CMELDS.lpelds = CMELDS.ltelds = true;
  const Isotop& t = ISOTOP;
  for (int s = t.isondx(1, 82); s <= t.isondx(2, 82); ++s) {
    ASSERT_EQ(t.ngxbzr(t.isomnm[s], t.is2zwa[s]), 40);
    const double e0 = BLNKCM.siggtt(t.kgxbzr(t.isomnm[s], t.is2zwa[s]) + 1);  // the neutron separation energy
    EXPECT_GT(e0, 0.0063);
    EXPECT_LT(e0, 0.0085);
  }
  double macro = 0.0;
  const double mb = xeldis(1, 10.0, kLead, macro);
  EXPECT_GT(mb, 4.0);
  EXPECT_LT(mb, 12.0);
  RecordProperty("proton_on_lead_mb", std::to_string(mb));
  reset_xeldis_cache();
}

}  // namespace
