// The beta-like sampler of momentum fractions betrst and the first moment
// of a truncated exponential zqbeta.
#include <algorithm>
#include <cmath>

#include "chain/chainkin.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kAlphaZero = 2e-15;
constexpr long kMaxTrials = 1000000;

void both_units(std::initializer_list<FItem> items) {
  write_free(11, items);
  write_free(15, items);
}

// g^n by repeated squaring.
double integer_power(double g, long n) {
  const bool inverse = n < 0;
  unsigned long k = static_cast<unsigned long>(inverse ? -n : n);
  double r = 1.0;
  while (k != 0) {
    if (k & 1UL) r *= g;
    g *= g;
    k >>= 1;
  }
  return inverse ? 1.0 / r : r;
}

enum class Mode { direct, mirrored, symmetric };

// The factor with the smaller exponent is sampled exactly, the other by rejection.
Mode orientation(double a, double b, double x0, double x1) {
  if (std::fabs(b - a) >= kTiny) return a < b ? Mode::direct : Mode::mirrored;
  if (std::fabs(x0 + x1 - 1.0) < kTiny) return Mode::symmetric;
  if (a < 0.0) return 1.0 - x1 > x0 ? Mode::direct : Mode::mirrored;
  return x0 > 1.0 - x1 ? Mode::direct : Mode::mirrored;
}

// The sampling of y from y^(alpha-1) on [y0, y1] (cut exactly when
// cut_exact: a flat piece below xmn) times the rejection factor
// ((1-y)/d)^beta (with (1-y)^2 + c^2 in place of (1-y)^2 when cut_reject).
struct Sampler {
  double alpha, beta, y0, y1, xmn, c2;
  bool cut_exact, cut_reject;
  double d0 = 0, d1 = 0, p = 1, ya = 0, ypow_a = 0, ypow_1 = 0;
  long n = 0;
  bool alpha_zero = false, integer = false;

  void prepare() {
    d0 = 1.0 - y0, d1 = 1.0 - y1;
    if (cut_reject) d0 = std::sqrt(c2 + d0 * d0), d1 = std::sqrt(c2 + d1 * d1);
    n = std::lround(beta);
    integer = std::fabs(beta - static_cast<double>(n)) <= kTiny;
    alpha_zero = std::fabs(alpha) < kAlphaZero;
    ya = y0, p = 1.0;
    if (cut_exact && y0 < xmn) {
      double ppow, pflat;
      if (alpha_zero) {
        ppow = std::log(y1 / xmn), pflat = (xmn - y0) / xmn;
      } else {
        ppow = std::pow(y1, alpha) - std::pow(xmn, alpha);
        pflat = std::pow(xmn, alpha) * alpha * (xmn - y0) / xmn;
      }
      p = ppow / (ppow + pflat);
      ya = xmn;
    }
    if (!alpha_zero) ypow_a = std::pow(ya, alpha), ypow_1 = std::pow(y1, alpha);
  }

  // One trial from r in [0, 1): y and its acceptance f.
  double trial(double r, double& f) const {
    double y;
    if (r < p) {
      const double rp = r / p;
      if (alpha_zero) y = ya * std::pow(y1 / ya, rp);
      else y = std::pow(rp * (ypow_1 - ypow_a) + ypow_a, 1.0 / alpha);
      f = 1.0;
      if (cut_exact) {
        const double h = std::sqrt(y * y + c2);
        f = alpha_zero ? y / h : std::pow(h / y, alpha - 1.0);
      }
    } else {
      const double rp = (r - p) / (1.0 - p);
      y = y0 + rp * (xmn - y0);
      const double h = std::sqrt(y * y + c2);
      f = alpha_zero ? xmn / h : std::pow(h / xmn, alpha - 1.0);
    }
    // A zero exponent leaves nothing to reject (and its end point may be 1).
    if (integer && n == 0) return y;
    const bool upper = integer ? n > 0 : beta > 0.0;
    double one = 1.0 - y;
    if (cut_reject) one = std::sqrt(one * one + c2);
    const double g = one / (upper ? d0 : d1);
    f *= integer ? integer_power(g, n) : std::pow(g, beta);
    return y;
  }
};

}  // namespace

double betrst(double gam, double eta, double xx0, double xx1, double xmn) {
  const bool cut = xmn > kTiny && gam < 1.0;
  const double c2 = cut ? xmn * xmn : 0.0;
  double x0 = xx0, x1 = xx1;
  if (x0 > 1.0) {
    both_units({" Betrst: x0>1, gam, eta", x1, x0, gam, eta});
    return 0.0;
  }
  if (x0 > x1) {
    both_units({" Betrst: x1<x0, gam, eta", x1, x0, gam, eta});
    x0 = std::min(x0, 0.95);
    x1 = std::min(1.5 * x0, 1.0);
  }
  const double a = gam - 1.0, b = eta - 1.0;
  if (b < -1.0 || a < -1.0) both_units({" Betrst: gam<0,eta<0", gam, eta});
  const Mode mode = orientation(a, b, x0, x1);
  Sampler s{gam, b, x0, x1, xmn, c2, cut, false};
  if (mode == Mode::mirrored) s = Sampler{eta, a, 1.0 - x1, 1.0 - x0, xmn, c2, false, cut};
  if (mode == Mode::symmetric) s = Sampler{gam, b, x0, 0.5, xmn, c2, cut, cut};
  s.prepare();
  const bool flip = mode == Mode::symmetric && zqrndm() >= 0.5;
  double u = zqrndm(), f = 0.0, y = 0.0;
  long trials = 0;
  for (;;) {
    // A rejected number, known to lie in [f, 1), serves again rescaled.
    y = s.trial((u - f) / (1.0 - f), f);
    const double v = zqrndm();
    if (v < f) break;
    u = v;
    if (++trials >= kMaxTrials) break;
  }
  const double x = mode == Mode::mirrored || flip ? 1.0 - y : y;
  if (trials >= kMaxTrials || x < x0 || x > x1) write_free(15, {" ***BETRST,GAM,ETA,X0,X1,XMN", x, gam, eta, x0, x1, xmn});
  return x;
}

double zqbeta(double x1, double x2, double bet) {
  if (x1 <= x2) return 0.0;
  if (std::fabs(bet) < kTiny) return 0.5 * (x1 * x1 - x2 * x2);
  const double b2 = bet * bet;
  const double upper = bet * x1 < 69.07755278982137 ? -(1.0 + bet * x1) * std::exp(-bet * x1) / b2 : 0.0;
  const double lower = (1.0 + bet * x2) * std::exp(-bet * x2) / b2;
  return upper + lower;
}

}  // namespace zqora
