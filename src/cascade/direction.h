// Second-order renormalisation of a direction whose squared norm is 1 + t:
// the factor 1 - t/2 + 3t^2/8 of 1/sqrt(1 + t).
#pragma once

namespace zqora {

inline double norm_deviation(double cx, double cy, double cz) { return cx * cx + cy * cy + cz * cz - 1.0; }

inline double renormalisation(double t) { return 1.0 - 0.5 * t + 0.375 * t * t; }

}  // namespace zqora
