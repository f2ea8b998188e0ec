// Coulomb-barrier factors of charged-particle emission: the penetration
// factor k and the inverse cross-section correction c by residual charge,
// linear between the decades Z = 10..70, and the barrier they give.
#include <array>
#include <cmath>

#include "nuclear/structure.h"
#include "records/isotop.h"

namespace zqora {

namespace {

// [factor: 0 k, 1 c][type: 0 proton-like, 1 alpha-like][Z = 10, 20, .., 70]
constexpr double kDost[2][2][7] = {
    {{0.36, 0.51, 0.6, 0.66, 0.68, 0.69, 0.69}, {0.77, 0.81, 0.85, 0.89, 0.93, 0.97, 1.0}},
    {{0.08, 0.0, -0.06, -0.1, -0.1, -0.1, -0.1}, {0, 0, 0, 0, 0, 0, 0}},
};

double dostrovsky(int factor, int i, double z) {
  const double* v = kDost[factor][i - 1];
  if (z >= 70.0) return v[6];
  if (z <= 10.0) return v[0];
  const int j = static_cast<int>(z / 10.0);
  const double x = (z - 10.0 * j) / 10.0;
  return (1.0 - x) * v[j - 1] + x * v[j];
}

// Radius term (fm over r0) of a proton or light ion beside the nucleus.
constexpr double kLightRadius = 0.7361963190184049;  // 1.2 / 1.63

// A^(1/3) of the mass numbers of the nuclide tables, taken once: the
// thresholds of every nuclide ask for the barriers of their residuals tens
// of thousands of times at start-up.
double cube_root_of_mass(int a) {
  static const auto roots = [] {
    std::array<double, MXNUCA + 1> r{};
    for (int i = 0; i <= MXNUCA; ++i) r[static_cast<std::size_t>(i)] = std::cbrt(static_cast<double>(i));
    return r;
  }();
  if (a >= 0 && a <= MXNUCA) return roots[static_cast<std::size_t>(a)];
  return std::cbrt(static_cast<double>(a));
}

}  // namespace

double bpdost(int i, double z) { return dostrovsky(0, i, z); }

double cedost(int i, double z) { return dostrovsky(1, i, z); }

double cbrdst(int izp, int iap, int izt, int iat, bool lpnbar) {
  // The bare barrier (lpnbar false) is asked for a proton: its own radius
  // term, whatever light particle was asked for before.
  double k = 1.0, rho = iat == 1 ? 0.0 : kLightRadius;
  if (lpnbar) {
    if (izp == 1) {
      k = bpdost(1, izt) + 0.06 * (iap - 1);
    } else if (izp == 2) {
      k = bpdost(2, izt) + 0.06 * (iap - 4);
      rho = kLightRadius;
    } else {
      k = bpdost(2, izt);
      rho = std::cbrt(static_cast<double>(iap));
    }
  }
  return 0.0008834142166358293 * k * izp * izt / (cube_root_of_mass(iat) + rho);
}

}  // namespace zqora
