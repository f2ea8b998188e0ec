// The slope rescaling tables: their reader, the draw of eps = 1 - cos(theta)
// at a cumulative probability (epsbpt) and its inverse (rnbptd), both by
// bilinear interpolation on the ln alpha x ln beta grid with a Gaussian-shape
// tail beyond the tabulated quantiles; and the azimuth of a new transverse
// momentum relative to a previous one (crptal).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "chain/chain.h"
#include "records/bptecm.h"
#include "runtime/fortfmt.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/recread.h"

namespace zqora {

namespace {

constexpr double kROmega = 0.999999999;  // probability of epsomn
constexpr double kRBottom = 0.99999999;  // probability of the last decade layer
constexpr double kEpsRef[4] = {0.05, 0.1, 0.5, 1.0};

// Position on one grid axis: node i and the weight w of node i (1 - w of i + 1).
struct AxisPos {
  int i = 0;
  double w = 1.0;
  bool above = false;
};

AxisPos locate(double lnx, double x0, double x1, double dx) {
  AxisPos a;
  if (lnx <= x0) return a;
  if (lnx >= x1) {
    a.i = NXALPH - 1, a.w = 0.0, a.above = true;
    return a;
  }
  const double t = (lnx - x0) / dx;
  a.i = std::min(static_cast<int>(t), NXALPH - 1);
  a.w = 1.0 - (t - a.i);
  return a;
}

struct GridPos {
  AxisPos a, b;
};

GridPos locate_both(double alphal, double betabe) {
  const Bptecm& t = BPTECM;
  return {locate(std::log(alphal), t.alnal0, t.alnal1, t.dlnalp),
          locate(std::log(betabe), t.alnbe0, t.alnbe1, t.dlnbet)};
}

// Bilinear value of a map given by its accessor f(ia, ib).
template <class F>
double bilinear(const GridPos& g, F f) {
  const int ia = g.a.i, ib = g.b.i;
  const double wa = g.a.w, wb = g.b.w;
  return wa * (wb * f(ia, ib) + (1.0 - wb) * f(ia, ib + 1)) +
         (1.0 - wa) * (wb * f(ia + 1, ib) + (1.0 - wb) * f(ia + 1, ib + 1));
}

double map_at(const GridPos& g, const Bptecm::Map& m) {
  return bilinear(g, [&](int ia, int ib) { return m(ia, ib); });
}
double percentile(const GridPos& g, int p) {
  return bilinear(g, [&](int ia, int ib) { return BPTECM.epsper(p, ia, ib); });
}
double decade(const GridPos& g, int d) {
  return bilinear(g, [&](int ia, int ib) { return BPTECM.epsdcd(d, ia, ib); });
}

// The reference points (0.05, rA), (0.1, rB), (0.5, rC), (1, rD).
struct Anchor {
  double eps, r;
};

void reference_points(const GridPos& g, Anchor (&ref)[4]) {
  const Bptecm& t = BPTECM;
  const double r[4] = {map_at(g, t.prcoof), map_at(g, t.prcotn), map_at(g, t.prchlf), map_at(g, t.prchpi)};
  for (int k = 0; k < 4; ++k) ref[k] = {kEpsRef[k], r[k]};
}

// eps beyond the last decade layer, through two anchors of a Gaussian-shape
// cumulative curve.
double tail_eps(double r, const GridPos& g, double rd) {
  Anchor ref[4];
  reference_points(g, ref);
  ref[3].r = rd;
  const Anchor omega{map_at(g, BPTECM.epsomn), kROmega};
  const Anchor bottom{decade(g, NXDCDS), kRBottom};
  int row = 3;
  for (int k = 0; k < 3; ++k) {
    if (r <= ref[k].r) {
      row = k;
      break;
    }
  }
  Anchor lo, hi;
  if (r >= kROmega) {
    lo = omega, hi = ref[row];
  } else {
    // The lower anchor of rows 2 and 3 tests the bottom against the previous
    // reference, that of the last row against 0.5 too: the inverse look-up
    // makes the same choice, and with it the two stay inverses.
    lo = (row > 0 && bottom.eps <= ref[row - 1].eps) ? ref[row - 1] : bottom;
    hi = omega.eps > ref[row].eps ? ref[row] : omega;
  }
  return fid0in(r, lo.eps, hi.eps, lo.r, hi.r);
}

// The record just read holds rows of `row` values of eps, one row per
// node, in order of their probability: none below 0, none below the one
// before (the look-ups interpolate between them and invert them).
void check_eps_rows(const DataFileReader& f, const double* p, std::size_t n, std::size_t row) {
  bool ascending = true;
  for (std::size_t start = 0; start < n; start += row) {
    ascending = ascending && p[start] >= 0.0;
    for (std::size_t k = start + 1; k < start + row; ++k) ascending = ascending && p[k] >= p[k - 1];
  }
  if (!ascending) f.fail("the values of eps of a node of the slope rescaling do not ascend from 0 with their probability");
}

// The record just read holds probabilities.
void check_probabilities(const DataFileReader& f, const double* p, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k)
    if (!(p[k] >= 0.0 && p[k] <= 1.0)) f.fail("a probability of the slope rescaling lies outside 0 to 1");
}

}  // namespace

void bptdrd() {
  Bptecm& t = BPTECM;
  DataFileReader f(1, "elasct.bin");
  f.next();
  f.expect_bytes(16);
  const int nxprcn = f.i4(), nxalph = f.i4(), nxbeta = f.i4(), nxdcds = f.i4();
  f.next();
  f.expect_bytes(24);
  t.alnal0 = f.r8(), t.alnal1 = f.r8(), t.dlnalp = f.r8();
  f.next();
  f.expect_bytes(24);
  t.alnbe0 = f.r8(), t.alnbe1 = f.r8(), t.dlnbet = f.r8();
  f.next();
  f.expect_bytes(8);
  const double dpsepi = f.r8();
  // The grids are divided by their steps: the steps must be positive.
  if (nxprcn != NXPRCN || nxalph != NXALPH || nxbeta != NXBETA || nxdcds != NXDCDS ||
      std::fabs(dpsepi - 1e-9) > 1e-19 || !(t.dlnalp > 0.0) || !(t.dlnbet > 0.0)) {
    f.report("the grid of the slope rescaling does not match the program's");
    write_free(11, {" **** Inconsistent parameters in the p_t B_slope rescaling file ****"});
    zqstop_error();
  }
  // Every table record must hold exactly its table.
  const auto table = [&f](double* p, std::size_t n) {
    f.next();
    if (f.bytes() != 8 * n) f.fail("record length differs from its table");
    f.r8s(p, n);
  };
  table(t.epsper.data(), t.epsper.size());
  check_eps_rows(f, t.epsper.data(), t.epsper.size(), NXPRCN + 1);
  table(t.epsdcd.data(), t.epsdcd.size());
  check_eps_rows(f, t.epsdcd.data(), t.epsdcd.size(), NXDCDS + 1);
  table(t.epsomn.data(), t.epsomn.size());
  check_eps_rows(f, t.epsomn.data(), t.epsomn.size(), 1);
  for (Bptecm::Map* m : {&t.prcoof, &t.prcotn, &t.prchlf, &t.prchpi}) {
    table(m->data(), m->size());
    check_probabilities(f, m->data(), m->size());
  }
}

double epsbpt(double rndbpt, double alphal, double betabe) {
  const Bptecm& t = BPTECM;
  const GridPos g = locate_both(alphal, betabe);
  const double s = g.a.above ? std::pow(std::exp(t.alnal1) / alphal, 2) : 1.0;
  const double r = rndbpt;
  const double rd = map_at(g, t.prchpi);
  if (r >= rd) return s * (1.0 + (r - rd) / (1.0 - rd));
  if (r <= 0.99) {
    const int p = std::min(static_cast<int>(100.0 * r), 99);
    const double w = 100.0 * r - p;
    return s * (w * percentile(g, p + 1) + (1.0 - w) * percentile(g, p));
  }
  if (r <= kRBottom) {
    const double h = std::log10(1.0 / (1.0 - r) / 100.0);
    const int d = std::min(static_cast<int>(h), NXDCDS - 1);
    const double w = h - d;
    return s * (w * decade(g, d + 1) + (1.0 - w) * decade(g, d));
  }
  return s * tail_eps(r, g, rd);
}

double rnbptd(double epseps, double alphal, double betabe) {
  const Bptecm& t = BPTECM;
  const GridPos g = locate_both(alphal, betabe);
  double eps = epseps;
  if (g.a.above) eps *= std::pow(alphal / std::exp(t.alnal1), 2);
  const double p1 = map_at(g, t.prchpi);
  if (eps >= 1.0) return p1 + (1.0 - p1) * (eps - 1.0);
  // Equal neighbouring values take the upper node.
  double prev = 0.0;
  for (int ip = 1; ip <= 99; ++ip) {
    const double e = percentile(g, ip);
    if (eps <= e) return e > prev ? (ip - 1 + (eps - prev) / (e - prev)) / 100.0 : ip / 100.0;
    prev = e;
  }
  for (int id = 1; id <= NXDCDS; ++id) {
    const double d = decade(g, id);
    if (eps <= d) {
      const double tt = d > prev ? id - 1 + (eps - prev) / (d - prev) : id;
      return 1.0 - 0.01 / std::pow(10.0, tt);
    }
    prev = d;
  }
  Anchor ref[4];
  reference_points(g, ref);
  ref[3].r = p1;
  int row = 3;
  for (int k = 0; k < 3; ++k) {
    if (eps <= ref[k].eps) {
      row = k;
      break;
    }
  }
  const Anchor omega{map_at(g, t.epsomn), kROmega};
  const Anchor bottom{prev, kRBottom};
  const Anchor up = ref[row];
  const Anchor lo = (row == 0 || bottom.eps > ref[row - 1].eps) ? bottom : ref[row - 1];
  if (eps >= omega.eps) return fd0int(eps, omega.eps, up.eps, omega.r, up.r);
  if (omega.eps <= up.eps) return fd0int(eps, lo.eps, omega.eps, lo.r, omega.r);
  return fd0int(eps, lo.eps, up.eps, lo.r, up.r);
}

double crptal(double ptsmpl, double ptprev, double pptmax, double r3ptfl, double r3help, double rndphi,
              bool lcrrpt, int laflag) {
  constexpr double pi = std::numbers::pi;
  if (!lcrrpt) {
    const double r = ptsmpl / std::max(ptprev, 5e-16);
    if (r >= 1.0) return rndphi * pi;
    double phi = pi + rndphi * std::asin(r);
    if (phi >= pi) phi -= 2.0 * pi;
    return phi;
  }
  double a, w;
  if (laflag <= 0) {
    double c = 1.0;
    if (ptprev > 5e-16) {
      const double q = 1.0 - r3ptfl;
      c = (pptmax * pptmax - ptprev * ptprev - ptsmpl * ptsmpl * q * q) * 0.5 / q / ptprev / ptsmpl;
      c = std::clamp(c, -1.0, 1.0);
    }
    a = std::acos(c);
    w = pi - a;
  } else {
    double c0 = 0.0;
    if (ptprev > 5e-16) c0 = std::clamp((1.0 - r3ptfl) * r3help / ptsmpl, -1.0, 1.0);
    const double d = 1.0 - std::fabs(c0);
    a = std::acos(std::min(c0 + d, 1.0));
    w = std::acos(std::max(c0 - d, -1.0)) - a;
  }
  return rndphi >= 0.0 ? rndphi * w + a : rndphi * w - a;
}

}  // namespace zqora
