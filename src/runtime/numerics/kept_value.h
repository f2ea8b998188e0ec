// The last value of a pure function of one double, kept between calls.
#pragma once

#include <limits>

namespace zqora {

// Computed again only when the argument changes, so the value is bit for
// bit the function's own (the first call always computes: NaN equals
// nothing). For a function asked again and again at one argument on a hot
// path.
struct KeptValue {
  double x = std::numeric_limits<double>::quiet_NaN(), value = 0.0;
  template <class F>
  double operator()(double arg, F f) {
    if (!(x == arg)) x = arg, value = f(arg);
    return value;
  }
};

}  // namespace zqora
