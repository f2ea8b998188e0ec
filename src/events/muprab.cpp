// A negative muon at rest captured by a proton: mu- p -> n nu_mu.
#include "events/at_rest.h"
#include "events/events.h"

namespace zqora {

void muprab(int kproj, double ekin, double, double, double, double, double wee) {
  at_rest_check(" **** Muprab: kproj,ekin,ibtar,ichtar", kproj, 11, ekin);
  const Part& p = PART;
  const double w = p.am[1] + p.am[kproj];
  RESNUC.eres = w;
  const double mn = p.am[8];
  const double en = (w * w + mn * mn) / (2.0 * w);
  at_rest_pair(27, w - en, 8, en, wee);
}

}  // namespace zqora
