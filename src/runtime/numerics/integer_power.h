// x^n for an integer n of either sign by repeated squaring: the product of
// the squares x^(2^k) of the bits set in |n| (of 1/x for n < 0), formed from
// the lowest bit up.
#pragma once

namespace zqora {

inline double integer_power(double x, int n) {
  if (n < 0) {
    x = 1.0 / x;
    n = -n;
  }
  double r = 1.0, b = x;
  while (n > 0) {
    if (n & 1) r *= b;
    n >>= 1;
    if (n > 0) b *= b;
  }
  return r;
}

}  // namespace zqora
