// The closed nucleon-nucleon elastic formulas of the cascade (mb): the
// low-energy form of both pairs at kinetic energy e (GeV), and the like
// and unlike forms at the projectile velocity beta.
#pragma once

namespace zqora {

inline double nn_sigma_low(double e) {
  constexpr double kPi = 3.141592653589793;
  const double a = 130.6 * e * e + 94.15 * e - 1.86;
  const double b = 130.0 * e + 0.4223;
  return 3000.0 * kPi / (1206.0 * e + a * a) + 1000.0 * kPi / (1206.0 * e + b * b);
}

inline double nn_like(double beta) {
  const double b2 = beta * beta;
  return 68.67 * b2 * b2 + 8.76 / b2 + 13.73 - 15.04 / beta;
}

inline double nn_unlike(double beta) { return 113.85 * beta + 25.26 / (beta * beta) - 70.67 - 18.18 / beta; }

}  // namespace zqora
