// Stand-in until the radioactive-decay set-up samples the irradiation
// profile: every product gets irradiation time 0.
#include "decay/rntirr.h"

#include "runtime/units.h"

namespace zqora {

namespace {
bool said = false;
}

double rntirr() {
  if (!said) {
    said = true;
    unit_write(11, " *** RNTIRR: irradiation-profile times not available yet: decay products get irradiation time 0 ***");
  }
  return 0.0;
}

}  // namespace zqora
