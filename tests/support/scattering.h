// Test support of the multiple-scattering run tests: the particles that
// leave the far face of a slab, read from the user dump, and the width of
// the Gaussian core of a sample of projected angles or displacements.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "support/records.h"

namespace zqtest {

struct Exits {
  std::vector<double> angles;     // projected angles, x and y (rad)
  std::vector<double> positions;  // x and y on the far face (cm)
};

// The most energetic particle of the given kind leaving the far face
// (z = thickness) of each history: its step in the vacuum behind the slab
// gives the direction.
inline Exits far_face_exits(const std::string& dump, int code, double thickness) {
  const auto recs = records_of(dump);
  Exits out;
  double best = -1.0, tx = 0.0, ty = 0.0, x = 0.0, y = 0.0;
  const auto flush = [&] {
    if (best > 0.0) {
      out.angles.push_back(tx), out.angles.push_back(ty);
      out.positions.push_back(x), out.positions.push_back(y);
    }
    best = -1.0;
  };
  for (std::size_t i = 0; i + 1 < recs.size(); i += 2) {
    const std::string& h = recs[i];
    const int n = int_word(h, 0);
    if (n < 0) flush();  // a source record starts a history
    if (n < 1 || int_word(h, 2) != code) continue;
    const std::string& p = recs[i + 1];
    const double z0 = real_word(p, 2), z1 = real_word(p, 3 * n + 2);
    if (std::fabs(z0 - thickness) > 1e-5 || z1 < thickness + 1.0 || real_word(h, 3) <= best) continue;
    best = real_word(h, 3);
    x = real_word(p, 0), y = real_word(p, 1);
    tx = std::atan2(real_word(p, 3 * n) - x, z1 - z0);
    ty = std::atan2(real_word(p, 3 * n + 1) - y, z1 - z0);
  }
  flush();
  return out;
}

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
