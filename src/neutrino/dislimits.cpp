// The kinematic limits of a deep-inelastic collision: y at a given x
// (nunyin), the x limits at the current Q2 (fxbjma, fxbjmi), W2 at x
// (fw2nun) and the ranges of the parton-density set (nunpli).
#include <algorithm>
#include <cmath>

#include "neutrino/neutrino.h"
#include "records/nikncm.h"
#include "records/nuncom.h"
#include "runtime/abort.h"

namespace zqora {

// Callers must test ixychk before using the limits: on 1 the function returns with yparab, yinmin,
// yinmax and yinela still holding values from an earlier point.
void nunyin(int, double x, int& ixychk) {
  Nuncom& nu = NUNCOM;
  const Nikncm& n = NIKNCM;
  const double e = n.eneink, am = n.amtnik, m = n.amlnik, m2 = m * m;
  const double d = 2.0 * e + am * x;
  nu.yparaa = (e - (1.0 / e + 1.0 / (am * x)) * m2 / 2.0) / d;
  if (!(x > m2 / (2.0 * am * (e - m)) && m < e - m2 / (2.0 * am * x))) {
    ixychk = 1;
    return;
  }
  ixychk = 0;
  // The check above guarantees h > m, which keeps the square root real.
  const double h = e - m2 / (2.0 * am * x);
  nu.yparab = std::sqrt((h - m) * (h + m)) / d;
  nu.yinmax = nu.yparaa + nu.yparab;
  nu.yinmin = nu.yparaa - nu.yparab;
  // Only this value depends on Q2, so q2nikn must be set before the call.
  nu.yinela = n.q2nikn / (2.0 * am * e * x);
}

double fxbjma(int) {
  const Nikncm& n = NIKNCM;
  // Inverts fw2nun at the smallest W2: with Q2 = 2 and w2mnnk 2 above the squared target mass, x =
  // 2 / 4 = 0.5.
  return n.q2nikn / (n.q2nikn + n.w2mnnk - n.amtnik * n.amtnik);
}

double fxbjmi(int) {
  const Nikncm& n = NIKNCM;
  const double m = n.amlnik, am = n.amtnik;
  // The massless case stays above zero because callers take the logarithm of the limit.
  const double xl = m > 0.0 ? m * m / (2.0 * am * (n.eneink - m)) : 1e-15;
  // Holds the lepton-mass bound alone; samplers overwrite it with the returned maximum.
  NUNCOM.xbjmin = xl;
  return std::max(xl, n.q2nikn / (n.q2nikn + n.w2mxnk - am * am));
}

double fw2nun(double x) {
  const Nikncm& n = NIKNCM;
  return n.amtnik * n.amtnik + n.q2nikn * (1.0 - x) / x;
}

void nunpli(int) {
  Nuncom& nu = NUNCOM;
  struct Ranges {
    double xmin, xmax, q2min, q2max, emin, emax;
  };
  Ranges r{};
  switch (nu.ipdfid) {
    case 1:
    case 2:
    case 3: r = {1e-5, 0.99999, 0.4, 1e6, 0.05, 70000.0}; break;
    case 4:
    case 5:
    case 6:
    case 10: r = {9.9e-10, 1.0, 0.799, 1.01e6, 0.0, 1e30}; break;
    case 7:
    case 8: r = {1e-9, 1.0, 0.8, 10000.0, 0.0, 1e30}; break;
    case 9: r = {1e-4, 1.0, 2.0, 10000.0, 0.0, 1e30}; break;
    default: zqabrt("NUNPLI", "Not implemented yet, IPDFID");
  }
  nu.pxbmin = r.xmin, nu.pxbmax = r.xmax, nu.pq2min = r.q2min;
  nu.pq2max = r.q2max, nu.penmin = r.emin, nu.penmax = r.emax;
}

}  // namespace zqora
