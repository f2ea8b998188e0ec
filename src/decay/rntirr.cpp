// Production time of a radioactive nucleus inside the irradiation profile:
// an interval chosen in proportion to the particles it delivers, a time
// uniform inside it.
#include "decay/raddecay.h"
#include "records/rdcycm.h"
#include "runtime/random.h"

namespace zqora {

double rntirr(double) {
  const Rdcycm& r = RDCYCM;
  if (r.nirrdt <= 0) return 0.0;
  const double x = zqrndm(0.0) * r.cirrdt[r.nirrdt];
  for (int ir = 1; ir <= r.nirrdt; ++ir) {
    if (r.cirrdt[ir] <= x) continue;
    return r.tirrdt[ir - 1] +
           (x - r.cirrdt[ir - 1]) * (r.tirrdt[ir] - r.tirrdt[ir - 1]) / (r.cirrdt[ir] - r.cirrdt[ir - 1]);
  }
  return x;
}

}  // namespace zqora
