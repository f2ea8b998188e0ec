// The free width of the Delta(1232).
#include <cmath>

#include "cascade/medium.h"

namespace zqora {

// At the pion momentum k = 1.15 fm^-1 the denominator is 2.169509290161 and
// the width 0.112 GeV.
double fgamgn(double ppicms) {
  const double k = ppicms / 0.197327053;  // fm^-1
  const double a = 0.83 * k, b = 0.62 * k;
  const double b2 = b * b;
  return 0.112 * 2.169509290161 * std::pow(k / 1.15, 3) / (1 + a * a + b2 * b2);
}

}  // namespace zqora
