#include "input/fieldcards.h"

#include <cmath>

#include "input/optcards_pending.h"

namespace zqora {

namespace {

constexpr double kGiven = 5e-16;
constexpr double kDegree = 0.017453292519943295;  // radians per degree

// The tracking parameters both cards share; the last card that gives one wins.
void tracking_parameters(const Array<double, 1, 6>& w) {
  auto& f = pending::CMEMFL;
  if (w[1] > kGiven) f.anglmg = w[1] * kDegree;
  if (w[2] > kGiven) f.delfld = w[2];
  if (w[3] > kGiven) f.dstpmg = w[3];
}

// Strength and direction of a uniform field from WHAT(4..6). The strength
// is always replaced (blank components switch the field off); the
// direction only when the field is not zero.
void uniform_field(const Array<double, 1, 6>& w, double& s, double& u, double& v, double& c) {
  s = std::hypot(w[4], w[5], w[6]);  // without overflow for huge components
  if (s > kGiven) {
    u = w[4] / s;
    v = w[5] / s;
    c = w[6] / s;
  }
}

}  // namespace

void mfdcrd(CardIo& io) {
  auto& f = pending::CMEMFL;
  tracking_parameters(io.what);
  uniform_field(io.what, f.bifuni, f.umgfld, f.vmgfld, f.wmgfld);
}

void efdcrd(CardIo& io) {
  auto& f = pending::CMEMFL;
  tracking_parameters(io.what);
  uniform_field(io.what, f.elfuni, f.uelfld, f.velfld, f.welfld);
}

}  // namespace zqora
