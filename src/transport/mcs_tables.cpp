// The Moliere tables of the hadron multiple scattering on the grid
// 1/ln(Omega0) = i/300. B/ln(Omega0) is computed from B - ln B = ln(Omega0);
// the path-length and displacement coefficients are known at eight rows
// (the published values kept exactly) and filled between them by monotone
// cubic interpolation in the grid index.
#include <cmath>

#include "records/usplc.h"

namespace zqora {
namespace {

constexpr int kNknot = 8;
constexpr int kKnot[kNknot] = {1, 10, 50, 100, 150, 200, 250, 300};
// Rows of bucint, sindom, tau1nt, tau2nt, p0uint, p1uint, p2uint.
constexpr double kRow[7][kNknot] = {
    {1.01908, 1.11706, 1.34845, 1.50175, 1.5731, 1.57178, 1.47687, 1.0},
    {0.498941, 0.490385, 0.460378, 0.42723, 0.387901, 0.300634, 0.1068, 0.0446492},
    {0.49918, 0.492307, 0.464303, 0.423229, 0.364247, 0.291058, 0.21682, 0.201368},
    {0.332605, 0.326566, 0.303265, 0.27425, 0.238635, 0.190497, 0.128177, 0.0890181},
    {0.899689, 0.90675, 0.930978, 0.9544, 0.974149, 0.993289, 0.999997, 1.0},
    {-0.0664629, -0.0662295, -0.0625846, -0.0517316, -0.03118, -0.0071866, -0.00253632, -0.00112607},
    {-0.0046358, -0.00384176, -0.00162971, 2.09211e-05, 0.00112338, 0.00105887, 0.00112119, 0.000682782}};

// B solving B - ln B = L (L >= 1), by Newton's method from above.
double moliere_b(double l) {
  if (l <= 1.0) return 1.0;
  double b = l + std::log(l) + 1.0;
  for (int it = 0; it < 60; ++it) {
    const double f = b - std::log(b) - l;
    const double d = 1.0 - 1.0 / b;
    if (d <= 0.0) break;
    const double bn = b - f / d;
    if (std::fabs(bn - b) <= 1e-15 * b) {
      b = bn;
      break;
    }
    b = std::max(bn, 1.0 + 1e-12);
  }
  return b;
}

// Monotone (Fritsch-Carlson) cubic through the knots of one table.
MolTable interpolate(const double* y) {
  double h[kNknot - 1], delta[kNknot - 1], m[kNknot];
  for (int k = 0; k < kNknot - 1; ++k) {
    h[k] = kKnot[k + 1] - kKnot[k];
    delta[k] = (y[k + 1] - y[k]) / h[k];
  }
  m[0] = delta[0];
  m[kNknot - 1] = delta[kNknot - 2];
  for (int k = 1; k < kNknot - 1; ++k) {
    if (delta[k - 1] * delta[k] <= 0.0) {
      m[k] = 0.0;
    } else {
      const double w1 = 2.0 * h[k] + h[k - 1], w2 = h[k] + 2.0 * h[k - 1];
      m[k] = (w1 + w2) / (w1 / delta[k - 1] + w2 / delta[k]);
    }
  }
  MolTable t{};
  for (int k = 0; k < kNknot - 1; ++k) {
    for (int i = kKnot[k]; i <= kKnot[k + 1]; ++i) {
      const double s = (i - kKnot[k]) / h[k];
      const double h00 = (1 + 2 * s) * (1 - s) * (1 - s), h10 = s * (1 - s) * (1 - s);
      const double h01 = s * s * (3 - 2 * s), h11 = s * s * (s - 1);
      t[i] = h00 * y[k] + h10 * h[k] * m[k] + h01 * y[k + 1] + h11 * h[k] * m[k + 1];
    }
  }
  return t;
}

struct Tables {
  MolTable tab[7];
  Tables() {
    for (int i = 1; i <= 300; ++i) {
      const double l = 300.0 / i;
      tab[0][i] = moliere_b(l) / l;
    }
    for (int j = 1; j < 7; ++j) tab[j] = interpolate(kRow[j]);
    for (int j = 0; j < 7; ++j) {
      for (int k = 0; k < kNknot; ++k) tab[j][kKnot[k]] = kRow[j][k];
      tab[j][0] = tab[j][1];
    }
  }
};

}  // namespace

const MolTable& moliere_table(int which) {
  static const Tables tables;
  return tables.tab[which];
}

}  // namespace zqora
