// Sea-quark x-fractions and flavours: hdxfrc shares the light-cone momentum
// of a projectile that collides several times among its two valence ends
// and one quark-antiquark pair per extra collision, keeping every end above
// its cut-off and removing pairs that do not fit; gccbar gives the
// probability that a sea pair is c cbar.
#include <algorithm>
#include <cmath>

#include "chain/chainkin.h"
#include "events/hadron_nucleus.h"
#include "records/inpdat.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr int kMaxPairs = 30;

// The mode constants of one call: the intranuclear cascade (lviknu) and
// the high-energy model count failures differently.
struct Mode {
  int nseam1;  // a pair goes after this many failed sea draws
  int ixmrst;  // failure counter after a failure (-1: kept)
  int nremmx;  // complete redraws after which a pair goes
  int nrerst;  // redraw counter after such a removal (-1: kept)
};

Mode mode() { return PAREVT.lviknu ? Mode{8, 0, 200, 1} : Mode{3, -1, 10, -1}; }

// One call's working state.
struct Draw {
  int& n;                   // pairs left
  std::span<double> cut;    // the cut-offs, entry k at cut[k - 1]
  bool common;              // one cut-off for all
  Array<int, 1, kMaxPairs> iseact{};
  Array<double, 1, kMaxPairs> xqqhlp{};

  double pair_cut(int k) const { return cut[iseact[k] - 1]; }

  // A pair removed: at random with its cut-off cleared in the per-pair
  // mode (returns that cut-off), the last one otherwise.
  double remove(bool simple) {
    if (simple || common || n == 0) {
      n = std::max(n - 1, 0);
      return 0.0;
    }
    const int k = std::clamp(static_cast<int>(n * zqrndm() + 1.0), 1, n);
    const double c = pair_cut(k);
    cut[iseact[k] - 1] = 0.0;
    for (int i = k; i < n; ++i) iseact[i] = iseact[i + 1];
    --n;
    return c;
  }
};

// The cut-offs: x_min and the valence cut-off index.
void prepare_cutoffs(Draw& d, double xminim, double& xmin, int& ival) {
  if (d.common) {
    for (int k = 1; k <= d.n; ++k) d.iseact[k] = 1;
    ival = 1;
    const double s = 2.0 * d.cut[0];
    xmin = std::max(xminim, s);
    if (d.n * s >= 1.0 - xmin) d.n = std::max(0, static_cast<int>((1.0 - xmin) / s));
    return;
  }
  double s = 0.0;
  for (int k = 1; k <= d.n; ++k) {
    d.iseact[k] = k;
    s += 2.0 * d.cut[k - 1];
  }
  ival = d.n + 1;
  xmin = std::max(xminim, 2.0 * d.cut[ival - 1]);
  while (s >= 1.0 - xmin && d.n > 1) s -= 2.0 * d.remove(false);
}

// The sea pairs of one pass; false when the fraction left falls below xmin.
bool draw_pairs(Draw& d, double gamsea, double unosea, double xmtrmn, double xmin, double& avail) {
  avail = 1.0;
  for (int k = 1; k <= d.n; ++k) {
    d.xqqhlp[k] = betrst(gamsea, unosea, 2.0 * d.pair_cut(k), 1.0, xmtrmn);
    avail -= d.xqqhlp[k];
    if (avail < xmin) return false;
  }
  return true;
}

// The valence ends from the fraction a left by the pairs; false when the
// draw is refused.
bool draw_valence(double gam, double uno, double xv, double xmtrmn, double a, double& xq, double& xd) {
  constexpr double kEps = 5e-16;
  auto take = [&](double x, bool quark_first) {
    xq = quark_first ? x : a - x;
    xd = a - xq;
    return true;
  };
  if (std::abs(uno - 1.0) < kEps) {
    const double x = betrst(gam, uno, xv, 1.0, xmtrmn);
    return a - x >= xv && take(x, true);
  }
  if (std::abs(gam - 1.0) < kEps) {
    const double y = betrst(uno, gam, xv, 1.0, xmtrmn);
    return a - y >= xv && take(y, false);
  }
  if (uno > 1.0) {
    const double x = betrst(gam, uno, xv, 1.0, xmtrmn);
    if (a - x < xv || zqrndm() >= std::pow((a - x) / (1.0 - x), uno - 1.0)) return false;
    return take(x, true);
  }
  if (gam > 1.0) {
    const double y = betrst(uno, gam, xv, 1.0, xmtrmn);
    if (a - y < xv || zqrndm() >= std::pow((a - y) / (1.0 - y), gam - 1.0)) return false;
    return take(y, false);
  }
  const double ig = std::max(0.0, (std::pow(0.5, gam) - std::pow(xv, gam)) / gam);
  const double iu = std::max(0.0, (std::pow(0.5, uno) - std::pow(xv, uno)) / uno);
  const double w = zqrndm() * (ig + iu);
  if (w < ig) {
    const double r = w / ig;
    const double x = betrst(gam, 1.0, xv, 0.5, xmtrmn);
    return a - x >= xv && std::pow(a / (a - x), uno - 1.0) > r && take(x, true);
  }
  const double r = (w - ig) / iu;
  const double y = betrst(uno, 1.0, xv, 0.5, xmtrmn);
  return a - y >= xv && std::pow(a / (a - y), gam - 1.0) > r && take(y, false);
}

// Each pair split into its quark and antiquark; false when a pair's
// cut-off is half its x or more (the whole draw is repeated).
bool split_pairs(Draw& d, double xmtrmn, SeaFractions& xsea, SeaFractions& xasea) {
  for (int k = 1; k <= d.n; ++k) {
    const double h = d.pair_cut(k) / d.xqqhlp[k];
    if (h >= 0.5) return false;
    const double cut = std::min(0.5 * xmtrmn / d.xqqhlp[k], 1.0 / 3.0);
    const double f = betrst(0.5, 0.5, h, 1.0 - h, cut);
    xsea[k] = f * d.xqqhlp[k];
    xasea[k] = d.xqqhlp[k] - xsea[k];
    if (zqrndm() < 0.5) std::swap(xsea[k], xasea[k]);
  }
  return true;
}

// gccbar's charm slope, fixed at its first call.
struct Charm {
  bool lfirst = true;
  double betcoo = 0.0;
} charm;

constexpr double kSixtyLn10 = 138.15510557964274;

// The integrals of the light flavours over the spectrum of slope beta up to
// the limit w (per flavour: w(m) = m + 60 ln 10 / beta when w is negative).
double light_integrals(double w, double beta) {
  const Inpdat& p = INPDAT;
  auto limit = [&](double m) { return w < 0.0 ? m + kSixtyLn10 / beta : w; };
  const double pu = zqbeta(limit(p.uqmsrl), p.uqmsrl, beta);
  const double pd =
      std::abs(p.uqmsrl - p.dqmsrl) < 2e-15 * p.uqmsrl ? pu : zqbeta(limit(p.dqmsrl), p.dqmsrl, beta);
  return pu + pd + zqbeta(limit(p.sqmsrl), p.sqmsrl, beta);
}

// The slope b with ln of the charm integral from m_c to infinity = alpha.
double charm_slope() {
  const Inpdat& p = INPDAT;
  const double mc = p.cqmsrl;
  const double alpha = std::log(0.005 * light_integrals(-1.0, p.betmvx));
  double b = p.betmch;
  for (int i = 0; i < 5; ++i) b = -(std::log(b * b / (b * mc + 1.0)) + alpha) / mc;
  for (int i = 0; i < 5; ++i) {
    const double pc = zqbeta(mc + kSixtyLn10 / b, mc, b);
    b += (alpha - std::log(pc)) / (mc / (mc * b + 1.0) - mc - 2.0 / b);
  }
  return b;
}

}  // namespace

void hdxfrc(int& nseaqq, double gam, double uno, double gamsea, double unosea, double xmtrmn, bool,
            std::span<double> xcutff, double xminim, double& xquark, SeaFractions& xsea, SeaFractions& xasea,
            double& xqbdiq, int, int inmxct) {
  if ((inmxct != 1 && inmxct != nseaqq + 1) || static_cast<int>(xcutff.size()) < inmxct)
    zqabrt("HDXFRC", "INMXFR !=NSEAQQ+1");
  Draw d{nseaqq, xcutff, inmxct == 1};
  const Mode m = mode();
  double xmin = 0.0;
  int ival = 1;
  prepare_cutoffs(d, xminim, xmin, ival);
  const double xv = xcutff[ival - 1];
  int draws = 0, fails = 0;
  for (;;) {
    if (++draws > m.nremmx) {
      d.remove(false);
      if (m.nrerst >= 1) draws = m.nrerst;
    }
    if (d.n == 0) {
      xquark = betrst(gam, uno, xv, 1.0, xmtrmn);
      xqbdiq = 1.0 - xquark;
      return;
    }
    double avail = 0.0;
    bool valence = false;
    while (!valence) {
      if (!draw_pairs(d, gamsea, unosea, xmtrmn, xmin, avail)) break;
      valence = draw_valence(gam, uno, xv, xmtrmn, avail, xquark, xqbdiq);
    }
    if (!valence) {
      if (++fails % m.nseam1 == 0) d.remove(false);
      if (m.ixmrst >= 0) fails = m.ixmrst;
      continue;
    }
    if (split_pairs(d, xmtrmn, xsea, xasea)) return;
  }
}

double gccbar(double em, double pm, double) {
  const Inpdat& p = INPDAT;
  if (charm.lfirst) {
    charm.betcoo = charm_slope();
    charm.lfirst = false;
  }
  const double mc = p.cqmsrl, delta = std::abs(p.dccsrl);
  const double w = std::sqrt((0.93956563 + em) * (0.93956563 + em) - pm * pm) - PART.am[118] - PART.am[142] + mc - delta;
  if (w <= mc) return 0.0;
  double bc;
  if (p.dccsrl < 0.0) {
    const double b0 =
        p.ichsrl == 1 ? p.pccsrl + p.betmch - (p.betpch / p.betmch) * (p.pccsrl + p.betmch) * std::log10(w) : p.betmch;
    bc = std::max(p.pccsrl + charm.betcoo, b0);
  } else {
    const double b0 = p.ichsrl == 1 ? p.betmch - p.betpch * std::log10(w) : p.betmch;
    bc = std::max(b0, charm.betcoo) + p.pccsrl;
  }
  const double pc = zqbeta(w, mc, bc);
  return pc / (light_integrals(w, p.betmvx) + pc);
}

double gccbar_charm_slope() { return charm.betcoo; }

}  // namespace zqora
