#include "input/fieldcards.h"

#include <algorithm>
#include <cmath>

#include "input/optcards_util.h"
#include "records/cmemfl.h"

namespace zqora {

namespace {

constexpr double kGiven = 5e-16;
constexpr double kDegree = 0.017453292519943295;  // radians per degree

// The tracking parameters both cards share; the last card that gives one wins.
void tracking_parameters(const Array<double, 1, 6>& w) {
  auto& f = CMEMFL;
  if (w[1] > kGiven) f.anglmg = w[1] * kDegree;
  if (w[2] > kGiven) f.delfld = w[2];
  if (w[3] > kGiven) f.dstpmg = w[3];
}

// Strength and direction of a uniform field from WHAT(4..6). The strength
// is always replaced (blank components switch the field off); the
// direction only when the field is not zero. Components beyond 1e150 in
// magnitude are scaled first so that their squares do not overflow.
void uniform_field(const Array<double, 1, 6>& w, double& s, double& u, double& v, double& c) {
  const double a = std::max({std::fabs(w[4]), std::fabs(w[5]), std::fabs(w[6])});
  if (a < 1e150) {
    s = std::sqrt(w[4] * w[4] + w[5] * w[5] + w[6] * w[6]);
    if (s > kGiven) {
      u = w[4] / s;
      v = w[5] / s;
      c = w[6] / s;
    }
    return;
  }
  const double x = w[4] / a, y = w[5] / a, z = w[6] / a;
  const double r = std::sqrt(x * x + y * y + z * z);
  s = opt::capped_product(a, r);
  u = x / r;
  v = y / r;
  c = z / r;
}

}  // namespace

void mfdcrd(CardIo& io) {
  auto& f = CMEMFL;
  tracking_parameters(io.what);
  uniform_field(io.what, f.bifuni, f.umgfld, f.vmgfld, f.wmgfld);
}

void efdcrd(CardIo& io) {
  auto& f = CMEMFL;
  tracking_parameters(io.what);
  uniform_field(io.what, f.elfuni, f.uelfld, f.velfld, f.welfld);
}

}  // namespace zqora
