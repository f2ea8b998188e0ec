// The rest-frame direction of the biased product of a decay, drawn with
// 1 - cos(theta) about the axis of the decay distributed as
// exp(-(1 - cos(theta)) / a) on [0, 2], and the weight correction that
// restores the isotropic density.
#include <algorithm>
#include <cmath>

#include "decay/decay.h"
#include "records/dcdrbs.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

void dodcdb(double& cxcms, double& cycms, double& czcms, double& wcrrtn) {
  const Dcdrbs& d = DCDRBS;
  const double a = d.aldcdc;
  double sph, cph;
  sfecfe(sph, cph);
  const double e = std::exp(-2.0 / a);
  const double xi = zqrndm();
  const double q = 1.0 - xi + xi * e;
  const double omc = -a * std::log(q);  // 1 - cos(theta)
  const double ct = 1.0 - omc, st = std::sqrt(std::max(0.0, omc * (1.0 + ct)));
  if (d.sth0dc > 5e-16) {
    const double a1 = d.cth0dc * st * cph + d.sth0dc * ct;
    cxcms = d.cph0dc * a1 - d.sph0dc * st * sph;
    cycms = d.sph0dc * a1 + d.cph0dc * st * sph;
    czcms = d.cth0dc * ct - d.sth0dc * st * cph;
  } else {
    cxcms = st * cph;
    cycms = st * sph;
    czcms = d.cth0dc <= -(1.0 - 1e-15) ? -ct : ct;
  }
  wcrrtn = a * (1.0 - e) / (2.0 * q);
}

}  // namespace zqora
