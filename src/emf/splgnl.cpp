// Boundary approach of a laterally displaced step: two straight legs, the
// first along the start direction to the chord midpoint, the second to the
// end point, together as long as the true step.
#include <cmath>

#include "emf/emfmcs.h"
#include "records/mulbou.h"

namespace zqora {

void splgnl(double ttstep, double pstep, double sstep, double txx, double tyy, double tzz) {
  Mulbou& b = MULBOU;
  b.lplgnl = true;
  const double ex = b.xold + pstep * txx, ey = b.yold + pstep * tyy, ez = b.zold + pstep * tzz;
  b.pstep1 = (ttstep + sstep - (pstep - sstep) * (pstep + sstep) / (ttstep - sstep)) / 2.0;
  b.xmiddl = b.xold + b.pstep1 * b.uold;
  b.ymiddl = b.yold + b.pstep1 * b.vold;
  b.zmiddl = b.zold + b.pstep1 * b.wold;
  const double dx = ex - b.xmiddl, dy = ey - b.ymiddl, dz = ez - b.zmiddl;
  b.pstep2 = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (b.pstep2 > 0.0) {
    b.umiddl = dx / b.pstep2;
    b.vmiddl = dy / b.pstep2;
    b.wmiddl = dz / b.pstep2;
  } else {
    b.umiddl = b.uold;
    b.vmiddl = b.vold;
    b.wmiddl = b.wold;
  }
}

}  // namespace zqora
