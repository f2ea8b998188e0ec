// The deep-inelastic cross section of the collision in NIKNCM integrated
// over its whole kinematic range, for the test driver and the benchmark:
// 1e-20 times the integral of fqxnun over ln x (at each Q2, between the x
// limits fxbjmi and fxbjma) and over Q2 (between the Q2 limits of niknst),
// in the units of the differential cross section times GeV^2 (no G_F^2).
#pragma once

#include <cmath>

#include "neutrino/neutrino.h"
#include "records/nikncm.h"
#include "records/nuncom.h"
#include "runtime/numerics.h"

namespace zqnu_dis {

// The x integral at Q2, times Q2 (the integrand over ln Q2).
inline double q2_weighted_x_integral(double lnq2) {
  using namespace zqora;
  const double q2 = std::exp(lnq2);
  NIKNCM.q2nikn = q2;
  const double xmin = fxbjmi(0), xmax = fxbjma(0);
  if (!(xmin < xmax)) return 0.0;
  return q2 * zqgaus(fqxnun, std::log(xmin), std::log(xmax), 1e-5, 2, 0);
}

inline double total_integral() {
  using namespace zqora;
  Nikncm& n = NIKNCM;
  // A neutral current reaches Q2 = 0: the generator starts it at 1e-12 GeV2.
  const double q2lo = n.q2mnnk > 0.0 ? n.q2mnnk : 1e-12, q2hi = n.q2mxnk;
  if (!(q2lo < q2hi)) return 0.0;
  NUNCOM.lintpd = true;
  const double v = zqgau2(q2_weighted_x_integral, std::log(q2lo), std::log(q2hi), 1e-4, 2, 0);
  NUNCOM.lintpd = false;
  return 1e-20 * v;
}

}  // namespace zqnu_dis
