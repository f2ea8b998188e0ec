// Antinucleon-nucleon cross sections (total, elastic, reaction, charge
// exchange, non-annihilation inelastic, annihilation) from closed formulae
// in the laboratory momentum, joined to the hadron-nucleon totals between
// 50 and 100 GeV/c.
#include <algorithm>
#include <cmath>

#include "xsection/xsection.h"

namespace zqora {

namespace {

constexpr double kMp = 0.93827231;
constexpr double kMn = 0.93956563;
constexpr double kSentinel = 5e29;  // total and reaction at zero momentum

// The charge-exchange fit.
double cx_fit(double p) {
  if (p < 0.8) return 20.6 - 14.5 * p;
  if (p < 2.93) return 7.5 / p - 0.39;
  return 18.8 * std::pow(p, -2.01);
}

}  // namespace

void sapnpn(int jp, int ktarg, double plab, double& st, double& sela, double& sr, double& scx, double& sine,
            double& san) {
  const double p = plab;
  const double lp = p > 5e-16 ? std::log(p) : 0.0;
  // Charge exchange: pbar p -> nbar n and nbar n -> pbar p; the other
  // pairs have none and their fit is subtracted instead.
  double x = 0.0, m = 0.0;
  scx = 0.0;
  if ((jp == 2 && ktarg == 1) || (jp == 9 && ktarg == 8)) {
    const double min = jp == 2 ? kMp : kMn, mout = jp == 2 ? kMn : kMp;
    if (!(jp == 2 && p < 0.0987)) {
      x = cx_fit(p);
      if (p > 5e-16) {
        const double e = std::sqrt(min * min + p * p);
        const double sprime = min * e + min * min - 2 * mout * mout;
        const double tprime = min * p * p / (e + min);  // m E - m^2 without its cancellation
        const double g = p < 0.8 ? 23.4 - 18.0 * p : x;
        scx = g * sprime / tprime;
      }
    }
  } else {
    m = cx_fit(p);
  }
  // Above 50 GeV/c the hadron-nucleon values take over.
  double sigt = 0.0, sige = 0.0, w = 1.0;
  if (p > 50.0) {
    sigt = ktarg == 1 ? shptot(jp, p) : shntot(jp, p);
    sige = ktarg == 1 ? shpela(jp, p) : shnela(jp, p);
    w = p < 100.0 ? (100.0 - p) / 50.0 : 0.0;
  }
  double r;
  if (p <= 5e-16) {
    r = kSentinel;
  } else if (p < 100.0) {
    r = scx + 38.0 * std::pow(p, -0.96) + 38.0 - 0.169 * lp * lp - x - m;
    if (p > 50.0) r = w * r + (1 - w) * (sigt - sige);
  } else {
    r = sigt - sige;
  }
  sr = r;
  if (p > 0.778) {
    san = 63.96 * std::pow(p, -0.71) + 0.537;
    sine = std::max(r - scx - san, 0.0);
  } else {
    san = r - scx;
    sine = 0.0;
  }
  double t;
  if (p <= 5e-16) {
    t = kSentinel;
  } else if (p <= 1.0) {
    t = scx + 53.84 / p + 64.46 - m - x;
  } else if (p < 100.0) {
    t = scx + 77.2 * std::pow(p, -0.68) + 41.1 + 0.293 * lp * lp - 1.82 * lp - m - x;
    if (p > 50.0) t = w * t + (1 - w) * sigt;
  } else {
    t = sigt;
  }
  st = t;
  sela = std::max(t - r, 0.0);
}

}  // namespace zqora
