// Test support of the multiple-scattering run tests: the width of the
// Gaussian core of a sample of projected angles or displacements.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace zqtest {

// Width of a zero-mean Gaussian fitted to the central 98 % of the sample:
// its second moment truncated at the 98 % point of |x| equals the sample's.
inline double central_width(std::vector<double> v) {
  for (double& x : v) x = std::fabs(x);
  std::sort(v.begin(), v.end());
  const double a = v[static_cast<std::size_t>(0.98 * static_cast<double>(v.size()))];
  double m2 = 0.0;
  std::size_t k = 0;
  for (double x : v)
    if (x <= a) m2 += x * x, ++k;
  m2 /= static_cast<double>(k);
  const auto truncated = [a](double s) {
    const double c = a / s;
    return s * s * (1.0 - 2.0 * c * std::exp(-0.5 * c * c) / std::sqrt(2.0 * M_PI) / std::erf(c / std::sqrt(2.0)));
  };
  double lo = 1e-3 * a, hi = 10.0 * a;
  for (int i = 0; i < 100; ++i) {
    const double s = 0.5 * (lo + hi);
    (truncated(s) < m2 ? lo : hi) = s;
  }
  return 0.5 * (lo + hi);
}

}  // namespace zqtest
