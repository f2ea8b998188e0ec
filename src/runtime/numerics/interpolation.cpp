// Interpolation in data tables: equally spaced and tabulated abscissae,
// several columns at once, a two-dimensional grid, ENDF interpolation laws,
// and two small curve families (a Gaussian shape through two points and
// cubic Bezier curves). What each member does outside its table is part of
// its contract.
#include <cmath>

#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

// Truncation toward zero of a table position, kept within the range of an
// int for points far outside any table (they then take the outside paths).
int trunc_index(double h) {
  // Casting a double outside the range of int is undefined, hence the clamp; 1.0e9 also leaves
  // room for the callers to add 2 or 3 to the result without overflow.
  constexpr double lim = 1.0e9;
  if (h >= lim) return static_cast<int>(lim);
  if (h <= -lim) return -static_cast<int>(lim);
  // Truncation is not floor: a position of -0.4 becomes 0, not -1, so points less than one step
  // below the table count as lying in the first interval, with a negative fraction.
  return static_cast<int>(h);
}

// hx rounded to single precision equals the node value k (positions beyond
// the range of single precision never do).
bool single_equal(double hx, int k) {
  // The negated comparison also turns away a NaN, and the bound keeps the cast to float within its
  // range.
  if (!(std::fabs(hx) < 1.0e30)) return false;
  return static_cast<float>(hx) == static_cast<float>(k);
}

// Value at x of the parabola through three points.
double parabola_at(double x, double x1, double x2, double x3, double y1, double y2, double y3) {
  double aa, bb, cc;
  parabo(aa, bb, cc, x1, x2, x3, y1, y2, y3);
  return (aa * x + bb) * x + cc;
}

// The four-point cases of the equally spaced interpolators.
enum class E4Case { Interior, LastNode, Beyond, LastInterval, FirstNode, Below, FirstInterval };

// m is the 0-based node at or below the position, so the point lies between the 1-based nodes m+1
// and m+2. With np = 10, hx = 7.5 is Interior (nodes 7 to 10), 8.5 is LastInterval, 9 is LastNode
// and 9.3 is Beyond.
E4Case e4_case(int m, double hx, int np) {
  if (m >= 1) {
    if (np >= m + 3) return E4Case::Interior;
    // This must precede the Beyond test: a point exactly on the last node has m = np - 1 and would
    // satisfy np < m + 2 as well. Rounding to single precision also catches a position that falls
    // just short of the node or just past it.
    if (single_equal(hx, np - 1)) return E4Case::LastNode;
    if (np < m + 2) return E4Case::Beyond;
    return E4Case::LastInterval;
  }
  if (single_equal(hx, 0)) return E4Case::FirstNode;
  if (m < 0) return E4Case::Below;
  // Reached with m = 0, which includes positions between -1 and 0. The callers' parabola then
  // extrapolates, and it reads nodes 1 to 3, so np must be at least 3 here.
  return E4Case::FirstInterval;
}

}  // namespace

void e4intp(double xx, double& tintp, double xh, double x0, const double* tab, int np) {
  auto t = [tab](int i) { return tab[i - 1]; };
  const double hx = (xx - x0) / xh;
  const int m = trunc_index(hx);
  const double fr = hx - m;
  switch (e4_case(m, hx, np)) {
    case E4Case::Interior: {
      // Catmull-Rom cubic through nodes m+1, m+2 with central-difference slopes.
      const double fr2 = fr * fr, fr3 = fr2 * fr;
      // The four weights sum to 1. They are 0, 1, 0, 0 at fr = 0 and 0, 0, 1, 0 at fr = 1, so the
      // nodes are reproduced; at fr = 0.5 they are -0.0625, 0.5625, 0.5625, -0.0625.
      const double c0 = fr2 - 0.5 * (fr + fr3);
      const double c1 = 1.0 - 2.5 * fr2 + 1.5 * fr3;
      const double c2 = 0.5 * fr + 2.0 * fr2 - 1.5 * fr3;
      const double c3 = 0.5 * (fr3 - fr2);
      tintp = c0 * t(m) + c1 * t(m + 1) + c2 * t(m + 2) + c3 * t(m + 3);
      break;
    }
    case E4Case::LastNode:
      tintp = t(np);
      break;
    // Past the table the last value is returned after the message, whereas e4aint returns zeros in
    // the same case.
    case E4Case::Beyond:
      for (int unit : {11, 15})
        write_free(unit, {" E4intp Error!!", xx, m + 2, np, hx, static_cast<double>(np - 1), xh, x0});
      tintp = t(np);
      break;
    case E4Case::LastInterval: {
      // Parabola through the last three nodes, with fr counted from the middle one: fr = 0 gives
      // y1 and fr = 1 gives y2.
      const double y0 = t(m), y1 = t(m + 1), y2 = t(m + 2);
      tintp = y1 + fr * fr * (0.5 * (y0 + y2) - y1) + fr * 0.5 * (y2 - y0);
      break;
    }
    case E4Case::FirstNode:
      tintp = t(1);
      break;
    // tintp is not assigned here, so the caller's variable keeps its previous value; e4aint sets
    // its results to 0 instead.
    case E4Case::Below:
      for (int unit : {11, 15}) write_free(unit, {" E4intp Error!!", m});
      break;
    case E4Case::FirstInterval: {
      // The parabola of the last interval mirrored: s runs leftward from node 2, so s = 0 gives
      // t(2) and s = 1 gives t(1).
      const double s = 1.0 - fr;
      tintp = t(2) + s * s * (0.5 * (t(1) + t(3)) - t(2)) + s * 0.5 * (t(1) - t(3));
      break;
    }
  }
}

void e4aint(double xx, double* tintp, double xh, double x0, const double* tab, int np, int nar, int na0,
            int na1) {
  (void)nar;
  // tab(i, ia): grid index first, one column after the other.
  auto t = [tab, np](int i, int ia) { return tab[(i - 1) + static_cast<long>(ia - 1) * np]; };
  const double hx = (xx - x0) / xh;
  const int m = trunc_index(hx);
  const double fr = hx - m;
  // The case and the weights depend on the position alone, so they are found once and applied to
  // each column. Columns na0 to na1 are 1-based and inclusive, and entries of tintp outside that
  // span are not written.
  const E4Case kase = e4_case(m, hx, np);
  switch (kase) {
    case E4Case::Interior: {
      const double fr2 = fr * fr, fr3 = fr2 * fr;
      const double c0 = fr2 - 0.5 * (fr + fr3);
      const double c1 = 1.0 - 2.5 * fr2 + 1.5 * fr3;
      const double c2 = 0.5 * fr + 2.0 * fr2 - 1.5 * fr3;
      const double c3 = 0.5 * (fr3 - fr2);
      for (int ia = na0; ia <= na1; ++ia)
        tintp[ia - 1] = c0 * t(m, ia) + c1 * t(m + 1, ia) + c2 * t(m + 2, ia) + c3 * t(m + 3, ia);
      break;
    }
    case E4Case::LastNode:
      for (int ia = na0; ia <= na1; ++ia) tintp[ia - 1] = t(np, ia);
      break;
    case E4Case::Beyond:
      write_free(11, {});
      write_free(11, {" E4aint Error!! N3", m + 2, np, hx, static_cast<double>(np - 1)});
      write_free(11, {});
      write_free(15, {});
      write_free(15, {" E4aint Error!! N3:", m + 2, np, hx, static_cast<double>(np - 1)});
      write_free(15, {});
      for (int ia = na0; ia <= na1; ++ia) tintp[ia - 1] = 0.0;
      break;
    case E4Case::LastInterval:
      for (int ia = na0; ia <= na1; ++ia) {
        const double y0 = t(m, ia), y1 = t(m + 1, ia), y2 = t(m + 2, ia);
        tintp[ia - 1] = y1 + fr * fr * (0.5 * (y0 + y2) - y1) + fr * 0.5 * (y2 - y0);
      }
      break;
    case E4Case::FirstNode:
      for (int ia = na0; ia <= na1; ++ia) tintp[ia - 1] = t(1, ia);
      break;
    case E4Case::Below:
      for (int unit : {11, 15}) {
        write_free(unit, {});
        write_free(unit, {" E4aint Error!! N1:", m});
        write_free(unit, {});
      }
      for (int ia = na0; ia <= na1; ++ia) tintp[ia - 1] = 0.0;
      break;
    case E4Case::FirstInterval: {
      const double s = 1.0 - fr;
      for (int ia = na0; ia <= na1; ++ia)
        tintp[ia - 1] = t(2, ia) + s * s * (0.5 * (t(1, ia) + t(3, ia)) - t(2, ia)) + s * 0.5 * (t(1, ia) - t(3, ia));
      break;
    }
  }
}

// Blends two parabolas that overlap on the interval holding xx. The abscissae must ascend and np
// must be at least 3. Points outside the table are extrapolated from the first or last interval.
void d4intp(double xx, double& tintp, const double* xi, const double* tab, int np) {
  auto x = [xi](int i) { return xi[i - 1]; };
  auto y = [tab](int i) { return tab[i - 1]; };
  int m;
  if (xx <= x(1)) {
    m = 1;
  } else {
    m = np - 1;
    for (int j = 2; j <= np; ++j) {
      if (xx <= x(j)) {
        m = j - 1;
        break;
      }
    }
  }
  // Right parabola from nodes m..m+2 (m-1..m+1 in the last interval), left
  // from m-1..m+1 (m..m+2 in the first); blended linearly across the interval.
  const int kr = (m + 1 < np) ? m : m - 1;
  // With np = 5, m = 2 takes nodes 2 to 4 on the right and 1 to 3 on the left. In the first and
  // last intervals both choices are the same three nodes, so the blend reduces to that single
  // parabola, also when w lies outside 0 to 1.
  const int kl = (m == 1) ? m : m - 1;
  const double right = parabola_at(xx, x(kr), x(kr + 1), x(kr + 2), y(kr), y(kr + 1), y(kr + 2));
  const double left = parabola_at(xx, x(kl), x(kl + 1), x(kl + 2), y(kl), y(kl + 1), y(kl + 2));
  const double w = (xx - x(m)) / (x(m + 1) - x(m));
  tintp = (1.0 - w) * left + w * right;
}

// Interpolates the logarithm of the table and holds the end values outside it. Beyond the
// single-point table, np must be at least 3, and the values entering a logarithm must be positive;
// the value at the vanishing end of a power law may be 0.
void u4intp(double xx, double& tintp, const double* xi, const double* tab, int np) {
  auto x = [xi](int i) { return xi[i - 1]; };
  auto y = [tab](int i) { return tab[i - 1]; };
  if (xx <= x(1) || np == 1) {
    tintp = y(1);
    return;
  }
  int m = 0;
  for (int j = 1; j <= np - 1; ++j) {
    if (xx <= x(j + 1)) {
      m = j;
      break;
    }
  }
  if (m == 0) {
    tintp = y(np);
    return;
  }
  // Exponent and amplitude of the power law a (x_end - x)^p through points
  // k and k+1 that vanishes at x_end = xi(k+2).
  auto power_law = [&](int k, double& p, double& a) {
    const double xe = x(k + 2);
    // Dividing the two conditions a (xe - x)^p = y eliminates a and leaves p. For example, values
    // 4 and 1 at x = 1 and 2 with xe = 3 give p = log 4 / log 2 = 2 and a = 4 / 2^2 = 1.
    p = std::log(y(k) / y(k + 1)) / std::log((xe - x(k)) / (xe - x(k + 1)));
    a = y(k) / std::pow(xe - x(k), p);
  };
  auto log_parabola = [&](int k) {
    return parabola_at(xx, x(k), x(k + 1), x(k + 2), std::log(y(k)), std::log(y(k + 1)), std::log(y(k + 2)));
  };
  if (m + 1 < np) {
    double r;
    // A next value at or below 1e-5 of its neighbour, zero included, would ruin or break the
    // logarithmic parabola, so the power law ending at that node takes over.
    if (y(m + 2) > 1.0e-5 * y(m + 1)) {
      r = log_parabola(m);
    } else {
      // Fall-off toward point m+2: the logarithm of the power law, formed
      // as a sum so that a vanishing value is never put through a logarithm.
      double p, a;
      power_law(m, p, a);
      r = std::log(a) + p * std::log(x(m + 2) - xx);
    }
    // The first interval has no node m - 1 for a left parabola, so the right-hand curve stands
    // alone.
    if (m == 1) {
      tintp = std::exp(r);
      return;
    }
    const double l = log_parabola(m - 1);
    const double w = (xx - x(m)) / (x(m + 1) - x(m));
    tintp = std::exp((1.0 - w) * l + w * r);
    return;
  }
  // Last interval.
  if (y(np) > 1.0e-5 * y(np - 1)) {
    tintp = std::exp(log_parabola(np - 2));
  } else {
    double p, a;
    power_law(np - 2, p, a);
    // Evaluated directly rather than through the logarithm used above, because xx may equal x(np)
    // here, where the base is 0. In the earlier intervals xx stays below the vanishing point.
    tintp = a * std::pow(x(np) - xx, p);
  }
}

// Linear interpolation that extends the first or last segment outside the table; np must be at
// least 2. The strict comparison sends a point on an inner node to the segment on its right, so at
// a repeated abscissa the value after the step is used.
double yd2int(double x, const double* xtab, const double* ytab, int np) {
  int k = np;
  for (int i = 2; i <= np; ++i) {
    if (xtab[i - 1] > x) {
      k = i;
      break;
    }
  }
  const double x1 = xtab[k - 2], x2 = xtab[k - 1], y1 = ytab[k - 2], y2 = ytab[k - 1];
  return y1 + (x - x1) * (y2 - y1) / (x2 - x1);
}

EqualStepPlace ye2int_place(double x, double xh, double x0, int np) {
  const double b = (x - x0) / xh;
  const int ib = trunc_index(b);
  int k = ib + 2;
  if (ib < 0) k = 2;
  if (k > np) k = np;
  // k is the 1-based upper node and the second member the distance from node k - 1 in steps. With
  // x0 = 0, xh = 0.5 and x = 1.2, b = 2.4 gives k = 4 and 0.4. When k has been clamped, the
  // distance falls below 0 or above 1.
  return {k, b - k + 2};
}

double ye2int(double x, double xh, double x0, const double* ytab, int np) {
  // The place does not depend on ytab, so one place can serve several tables on the same grid.
  return ye2int_at(ye2int_place(x, xh, x0, np), ytab);
}

// Returns 0 outside the table and for fewer than two points. Both ends of an interval count as
// inside and the first match wins, so at a repeated inner abscissa the value before the step is
// returned, unlike yd2int.
double yinter(double xvalue, const double* xarray, const double* yarray, int idimen) {
  if (idimen < 2) return 0.0;
  for (int i = 2; i <= idimen; ++i) {
    const double x1 = xarray[i - 2], x2 = xarray[i - 1];
    if (x1 <= xvalue && xvalue <= x2) {
      // A zero-width interval holds only its own abscissa.
      if (x2 == x1) return yarray[i - 2];
      return yarray[i - 2] + (xvalue - x1) * (yarray[i - 1] - yarray[i - 2]) / (x2 - x1);
    }
  }
  return 0.0;
}

// Bilinear interpolation. x holds the nmx[0] abscissae of the first dimension followed by the
// nmx[1] of the second, each ascending with at least two entries; f has its first index running
// fastest.
double zq2int(int ndim, const double* xintp, const int* nmx, const double* x, const double* f) {
  if (ndim != 2) zqabrt("ZQ2INT", "INVALID NDIM");
  int cell[2];
  double w[2];
  const double* a = x;  // abscissae of dimension 1, then of dimension 2
  for (int d = 0; d < 2; ++d) {
    const int n = nmx[d];
    const double u = xintp[d];
    auto ad = [a](int i) { return a[i - 1]; };
    int j;
    // Points below the grid fall into the first cell and points above it into the last, where the
    // weight leaves 0 to 1 and the result is a linear extrapolation.
    if (u <= ad(2)) {
      j = 1;
    } else if (u >= ad(n - 1)) {
      j = n - 1;
    } else {
      j = 0;
      for (int k = 3; k <= n - 1; ++k) {
        if (ad(k) >= u) {
          j = k - 1;
          break;
        }
      }
      // For ordered abscissae the search succeeds, since u is below ad(n - 1) here; a NaN
      // coordinate fails each comparison and ends up at this abort.
      if (j == 0) zqabrt("ZQ2INT", "1000");
    }
    cell[d] = j;
    w[d] = (u - ad(j)) / (ad(j + 1) - ad(j));
    a += n;
  }
  const int n1 = nmx[0];
  auto fv = [f, n1](int i, int j) { return f[(i - 1) + static_cast<long>(j - 1) * n1]; };
  const int i = cell[0], j = cell[1];
  const double g0 = (1.0 - w[0]) * fv(i, j) + w[0] * fv(i + 1, j);
  const double g1 = (1.0 - w[0]) * fv(i, j + 1) + w[0] * fv(i + 1, j + 1);
  return (1.0 - w[1]) * g0 + w[1] * g1;
}

void inpwxs(double ekeneu, const double* fmatrx, const double* ematrx, int nxbin, int nebin, int jntlaw,
            double* sigpwx) {
  int law = jntlaw, intlow = 0, inthgh = 0;
  // Packed form: the last two digits are the law, the next two the treatment at the low end and
  // the rest that at the high end. 20105 means law 5, intlow = 1 and inthgh = 2.
  if (jntlaw > 99) {
    law = jntlaw % 100;
    intlow = (jntlaw % 10000) / 100;
    inthgh = jntlaw / 10000;
  }
  auto e = [ematrx](int i) { return ematrx[i - 1]; };
  auto fm = [fmatrx, nxbin](int r, int i) { return fmatrx[(r - 1) + static_cast<long>(i - 1) * nxbin]; };
  auto zeros = [&]() {
    for (int r = 1; r <= nxbin; ++r) sigpwx[r - 1] = 0.0;
  };
  const int n = nebin;
  int ia, ib;
  double wa = 1.0, wb = 0.0;
  // The end itself belongs to this branch, so with intlow = 1 the result is zero at e(1) too, not
  // just below it. The high end behaves the same way with inthgh.
  if (ekeneu <= e(1)) {
    if (intlow == 1) {
      zeros();
      return;
    }
    if (intlow == 2) {
      if (law != 5) zqabrt("INPWXS", "INTLOW=2,INTLAW!=5");
      ia = 1;
      ib = 2;
      // Log-log extrapolation with a weight above 1: for energies 10 and 100, E = 1 gives wa = 2
      // and wb = -1, hence ya^2 / yb.
      wa = (std::log(e(2)) - std::log(ekeneu)) / (std::log(e(2)) - std::log(e(1)));
      wb = 1.0 - wa;
    } else if (law == 1 || n < 2) {
      ia = ib = 1;
    } else {
      ia = 1;
      ib = 2;
      wa = 1.0;
      wb = 0.0;
    }
  } else if (ekeneu >= e(n)) {
    if (inthgh == 1) {
      zeros();
      return;
    }
    if (inthgh == 2) {
      if (law != 5) zqabrt("INPWXS", "INTHGH=2,INTLAW!=5");
      ia = n - 1;
      ib = n;
      wa = (std::log(e(n)) - std::log(ekeneu)) / (std::log(e(n)) - std::log(e(n - 1)));
      wb = 1.0 - wa;
    } else if (law == 1 || n < 2) {
      // Law 1 returns the value at ia, so ia must be the last point itself; the n - 1, n pair
      // below would give the value before it.
      ia = ib = n;
    } else {
      ia = n - 1;
      ib = n;
      wa = 0.0;
      wb = 1.0;
    }
  } else {
    // Bisection for E(a) <= E < E(b).
    ia = 1;
    ib = n;
    while (ib - ia > 1) {
      const int mid = (ia + ib) / 2;
      if (ekeneu >= e(mid)) {
        ia = mid;
      } else {
        ib = mid;
      }
    }
    if (law == 0 || law == 2 || law == 4) {
      wa = (e(ib) - ekeneu) / (e(ib) - e(ia));
    } else if (law == 3 || law == 5) {
      // The weight is linear in log E, so energies must be positive. Between E = 1 and 100 with
      // values 4 and 1, E = 10 has wa = 0.5: law 3 gives 2.5 and law 5 gives 2.
      wa = (std::log(e(ib)) - std::log(ekeneu)) / (std::log(e(ib)) - std::log(e(ia)));
    }
    wb = 1.0 - wa;
  }
  for (int r = 1; r <= nxbin; ++r) {
    const double ya = fm(r, ia), yb = fm(r, ib);
    switch (law) {
      case 0: case 2: case 3:
        sigpwx[r - 1] = wa * ya + wb * yb;
        break;
      case 4: case 5:
        // A point of zero weight takes no part (its value may be 0).
        if (wb == 0.0) {
          sigpwx[r - 1] = ya;
        } else if (wa == 0.0) {
          sigpwx[r - 1] = yb;
        } else if (ya > 0.0 && yb > 0.0) {
          sigpwx[r - 1] = std::exp(wa * std::log(ya) + wb * std::log(yb));
        } else {
          // A non-positive value has no logarithm: the log interpolation
          // goes to 0 toward it.
          sigpwx[r - 1] = 0.0;
        }
        break;
      case 1:
        sigpwx[r - 1] = ya;
        break;
      default:
        zqabrt("INPWXS", "Unimplemented interpolation law");
    }
  }
}

// Selects the interpolation range holding ecurr and passes its part of the table to inpwxs. nendlw
// holds the 1-based last point of each range, in ascending order, and nintlw must be at least 1.
void inpwdt(double ecurr, const double* fmatrx, const double* ematrx, int nxbin, int nebin, const int* intlaw,
            const int* nendlw, int nintlw, double* sigpwx) {
  (void)nebin;
  int start = 1;
  int range = nintlw;
  for (int r = 1; r <= nintlw - 1; ++r) {
    const int e = nendlw[r - 1];
    // The comparison is strict, so an energy equal to a range's end goes to the next range and
    // meets that range's low-end treatment in inpwxs.
    if (ematrx[e - 1] > ecurr) {
      range = r;
      break;
    }
    // Neighbouring ranges share their boundary point: ends 4 and 9 give points 1 to 4 and then 4
    // to 9, six points in the second.
    start = e;
  }
  const int end = nendlw[range - 1];
  inpwxs(ecurr, fmatrx + static_cast<long>(start - 1) * nxbin, ematrx + (start - 1), nxbin, end - start + 1,
         intlaw[range - 1], sigpwx);
}

// Gaussian shape centred at epshl1, where it equals fnhlp1, and passing through fnhlp0 at epshl0.
// Both values must be positive and the abscissae distinct. With 16 at the centre 2 and 1 at 0, the
// value at 1 is 16 * (1/16)^(1/4) = 8.
double fd0int(double epscrr, double epshl0, double epshl1, double fnhlp0, double fnhlp1) {
  const double c = std::log(fnhlp1);
  const double d = epshl0 - epshl1;
  const double a = std::log(fnhlp0 / fnhlp1) / (d * d);
  const double u = epscrr - epshl1;
  return std::exp(a * u * u + c);
}

// Inverse of fd0int on the side below the centre: the example there, asked for the value 8, has q
// = 1 and returns 2 - 1 = 1.
double fid0in(double rndbpt, double epshl0, double epshl1, double fnhlp0, double fnhlp1) {
  const double c = std::log(fnhlp1);
  const double d = epshl0 - epshl1;
  const double a = std::log(fnhlp0 / fnhlp1) / (d * d);
  // A flat curve, and values above the curve's maximum, have no abscissa
  // below the centre: they map to the centre.
  if (!(a < 0.0 || a > 0.0)) return epshl1;
  const double q = (std::log(rndbpt) - c) / a;
  return epshl1 - std::sqrt(q > 0.0 ? q : 0.0);
}

// x is the curve parameter, 0 at pbezie[0] and 1 at pbezie[3]; the two inner coefficients shape
// the curve and are in general not passed through.
double fbezie(double x, const double* pbezie) {
  const double t = x, s = 1.0 - x;
  return s * s * s * pbezie[0] + 3.0 * t * s * s * pbezie[1] + 3.0 * t * t * s * pbezie[2] + t * t * t * pbezie[3];
}

// Rewrites the curve of fbezie, with x = (w - omega0) / (omega1 - omega0), as a cubic in w, then
// sums its coefficients against dlgomn. omega1 and omega0 must differ.
double bezlni(double omega, double omemax, double omega1, double omega0, const double* pbezie, int nomega) {
  const double p0 = pbezie[0], p1 = pbezie[1], p2 = pbezie[2], p3 = pbezie[3];
  const double w0 = omega0, w1 = omega1;
  const double dd = w1 - w0;
  const double d = 1.0 / (dd * dd * dd);
  // The curve in powers of w.
  const double c0 = (w1 * w1 * w1 * p0 - 3.0 * w0 * w1 * w1 * p1 + 3.0 * w0 * w0 * w1 * p2 - w0 * w0 * w0 * p3) * d;
  const double c1 =
      3.0 * d * ((w1 * w1 + 2.0 * w0 * w1) * p1 - w1 * w1 * p0 - (2.0 * w0 * w1 + w0 * w0) * p2 + w0 * w0 * p3);
  // For w0 = 0 and w1 = 1 the coefficients reduce to p0, 3(p1 - p0), 3(p0 - 2 p1 + p2) and p3 - 3
  // p2 + 3 p1 - p0, a quick check after any change.
  const double c2 = 3.0 * d * (w1 * p0 - (2.0 * w1 + w0) * p1 + (2.0 * w0 + w1) * p2 - w0 * p3);
  const double c3 = (-p0 + 3.0 * p1 - 3.0 * p2 + p3) * d;
  // Each further power of w raises the last argument by one, so c0 to c3 must stay paired with
  // nomega to nomega + 3.
  return c0 * dlgomn(omega, omemax, omega0, nomega) + c1 * dlgomn(omega, omemax, omega0, nomega + 1) +
         c2 * dlgomn(omega, omemax, omega0, nomega + 2) + c3 * dlgomn(omega, omemax, omega0, nomega + 3);
}

}  // namespace zqora
