// The radial-bin mid-points of the current table set.
#include <algorithm>

#include "cascade/medium.h"
#include "records/nucpot.h"

namespace zqora {

void setrbm(const double* radsft, int mcsfbn) {
  Array<double, 0, 50>& m = NUCPOT.rdbnmd;
  const int n = mcsfbn;
  for (int i = 1; i <= n; ++i) m[i] = 0.5 * (radsft[i - 1] + radsft[i]);
  m[0] = 0;
  // A first bin wider than the second has its mid-point moved out to the
  // mirror image of the second one about its outer edge.
  m[1] = std::max(m[1], 2 * radsft[1] - m[2]);
  m[n + 1] = radsft[n] + 0.5 * (radsft[n] - radsft[n - 1]);
}

}  // namespace zqora
