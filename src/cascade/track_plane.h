// Helpers shared by the curved-path stepping, the trajectory limits and the
// entry set-up of a track: the potential of a radial bin, the mass of the
// current particle, the repair of a drifting unit vector, angles brought
// into [0, 2 pi).
#pragma once

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string_view>
#include <vector>

#include "cascade/direction.h"
#include "records/nucge.h"
#include "records/nucpot.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

constexpr int kTrackBins = 50;  // highest bin of the potential and mid-point tables

// U(k): potential energy of the current particle in bin k; a bin outside
// the table stops the run.
inline double bin_potential(std::string_view routine, int k) {
  if (k < 0 || k > kTrackBins) zqabrt(routine, "BIN>50");
  return NUCPOT.vptbpr[k];
}
// D(k): mid-point radius of bin k.
inline double bin_midpoint(std::string_view routine, int k) {
  if (k < 0 || k > kTrackBins) zqabrt(routine, "BIN>50");
  return NUCPOT.rdbnmd[k];
}

inline double track_mass() { return PART.am[NUCGE3.kprin]; }

// (E - m)(E + m): the squared momentum at total energy E.
inline double momentum_sq(double e, double m) { return (e - m) * (e + m); }

// A vector that should have the squared norm 1 + t: when |t| > 2e-15 its
// components are multiplied by 1 - t/2 + 3t^2/8, after a free-form line on
// the error log (the message, sqrt(1 + t), the components, then `extra`)
// when |t| exceeds `report`.
[[gnu::noinline]] inline void repair_norm_of(std::initializer_list<double*> v, double t, double report,
                                             std::string_view msg, std::initializer_list<double> extra) {
  if (std::abs(t) > report) {
    std::vector<FItem> items{FItem(msg), FItem(std::sqrt(1.0 + t))};
    for (const double* c : v) items.emplace_back(*c);
    for (const double x : extra) items.emplace_back(x);
    write_free(15, items);
  }
  const double f = renormalisation(t);
  for (double* c : v) *c *= f;
}
// Most vectors need no repair: the test is made where the call stands.
[[gnu::always_inline]] inline void repair_norm(std::initializer_list<double*> v, double t, double report,
                                               std::string_view msg, std::initializer_list<double> extra = {}) {
  if (std::abs(t) <= 2e-15) return;
  repair_norm_of(v, t, report, msg, extra);
}

// An angle brought into [0, 2 pi).
inline double angle_0_2pi(double a) {
  constexpr double two_pi = 2.0 * std::numbers::pi;
  a = std::fmod(a, two_pi);
  if (a < 0.0) a += two_pi;
  return a >= two_pi ? 0.0 : a;
}

}  // namespace zqora
