// A negative pion at rest captured by a proton: charge exchange
// pi- p -> pi0 n, or radiative capture pi- p -> n gamma, in the measured
// Panofsky ratio of 1.546 charge exchanges to one radiative capture.
#include "events/at_rest.h"
#include "events/events.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kPanofskyRatio = 1.546;
constexpr double kExchangeShare = kPanofskyRatio / (1.0 + kPanofskyRatio);

}  // namespace

void pmprab(int kproj, double ekin, double, double, double, double, double wee) {
  at_rest_check(" **** Pmprab: kproj,ekin,ibtar,ichtar", kproj, 14, ekin);
  const Part& p = PART;
  const double w = p.am[1] + p.am[kproj];
  RESNUC.eres = w;
  const double mn = p.am[8];
  if (zqrndm() >= kExchangeShare) {
    const double en = (w * w + mn * mn) / (2.0 * w);
    at_rest_pair(7, w - en, 8, en, wee);
    return;
  }
  const double mpi = p.am[23];
  const double en = (mn * mn + w * w - mpi * mpi) / (2.0 * w);
  at_rest_pair(23, w - en, 8, en, wee);
}

}  // namespace zqora
