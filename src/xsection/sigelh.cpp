// The general hadron-nucleus elastic cross section: built-in tables of the
// nucleon, pion and kaon families at low momentum (interpolated linearly in
// momentum and by a power law in the mass number), an elastic-to-inelastic
// ratio model at high momentum, joined between 10 and 20 GeV/c.
#include <algorithm>
#include <cmath>

#include "xsection/nucleus.h"
#include "xsection/nucleus_tables.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

constexpr double kAvog = 0.00060221367;

// Elastic family by particle code 1..64 (0: none).
constexpr int kItt[65] = {0,
                          1, 7, 0, 0, 0, 0, 0, 2, 8, 0,       // 1..10
                          0, 9, 3, 4, 6, 5, 2, 8, 9, 1,       // 11..20
                          1, 2, 3, 9, 10, 3, 0, 0, 0, 0,      // 21..30
                          7, 2, 7, 2, 8, 1, 7, 1, 7, 0,       // 31..40
                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // 41..50
                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0,       // 51..60
                          0, 0, 0, 0};                        // 61..64

constexpr double kP[16] = {0.13, 0.19, 0.25, 0.3, 0.4, 0.5, 0.6, 0.8, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 10.0};
constexpr double kA[9] = {9.0, 12.0, 27.0, 47.9, 55.9, 63.5, 112.4, 207.2, 238.1};

// Kaon-nucleon totals: row 0 negative kaons, row 1 positive kaons.
constexpr double kPlab[19] = {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2,
                              1.3, 1.4, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 10.0};
constexpr double kSito[2][19] = {
    {66.8, 63.6, 40.35, 31.25, 31.1, 35.1, 36.7, 44.15, 38.3, 33.25, 29.75, 29.3, 29.95, 26.55, 24.6, 22.95, 22.75,
     22.95, 21.55},
    {12.5, 14.1, 13.5, 12.75, 12.85, 13.9, 15.6, 17.25, 18.9, 19.5, 18.95, 18.85, 18.45, 18.2, 17.5, 17.7, 17.5,
     17.25, 17.4}};
constexpr double kBet[2] = {1.26, 1.31}, kAlp[2] = {0.823, 0.843};

// Elastic-to-inelastic ratio [mass number][effective cross section].
constexpr double kStot[9] = {15, 20, 30, 40, 60, 80, 100, 150, 200};
constexpr double kRea[9][9] = {{0.2, 0.23, 0.27, 0.3, 0.35, 0.4, 0.47, 0.55, 0.6},
                               {0.22, 0.26, 0.31, 0.35, 0.4, 0.45, 0.51, 0.59, 0.63},
                               {0.24, 0.29, 0.36, 0.42, 0.5, 0.56, 0.6, 0.66, 0.68},
                               {0.26, 0.32, 0.42, 0.49, 0.58, 0.63, 0.66, 0.71, 0.72},
                               {0.27, 0.33, 0.44, 0.51, 0.61, 0.65, 0.68, 0.72, 0.74},
                               {0.28, 0.35, 0.46, 0.53, 0.63, 0.66, 0.69, 0.73, 0.745},
                               {0.35, 0.42, 0.53, 0.62, 0.69, 0.72, 0.74, 0.77, 0.78},
                               {0.42, 0.51, 0.62, 0.69, 0.75, 0.77, 0.79, 0.81, 0.82},
                               {0.44, 0.53, 0.64, 0.7, 0.76, 0.78, 0.8, 0.81, 0.82}};

// Lower bracket (0-based) of x on the ascending grid g of n points: the
// last point below x, held within 0..n-2.
int lower(const double* g, int n, double x) {
  int j = 0;
  for (int i = 1; i < n - 1; ++i)
    if (g[i] < x) j = i;
  return j;
}

// First grid point at or above q (0-based), the last when none.
int at_or_above(const double* g, int n, double q) {
  for (int i = 0; i < n; ++i)
    if (g[i] >= q) return i;
  return n - 1;
}

double nizl_value(int it, double aa, double q) {
  double si = 0.0, zl = 0.0;
  nizl(it, aa, 1e30, q, si, zl);
  return si;
}

// The tabulated families at q <= 10 GeV/c: table t[nucleus][point] on the
// momenta p (n points), linear in momentum, power law in A.
double tabulated(const double* t, int stride, const double* p, int n, double aa, double q) {
  const int j = lower(kA, 9, aa);
  const auto s = [&](int k) {
    const double lo = t[j * stride + k], hi = t[(j + 1) * stride + k];
    return lo * std::pow(aa / kA[j], std::log(hi / lo) / std::log(kA[j + 1] / kA[j]));
  };
  const int k = at_or_above(p, n, q);
  if (k == 0) return s(0);
  return s(k) + (s(k - 1) - s(k)) * (q - p[k]) / (p[k - 1] - p[k]);
}

double kaon(int it, int f, double aa, double q) {
  const int row = f == 5 || f == 10 ? 0 : 1;
  const int k = at_or_above(kPlab, 19, q);
  const double* w = kSito[row];
  const double v = k == 0 ? w[0] : w[k - 1] + (w[k] - w[k - 1]) * (q - kPlab[k - 1]) / (kPlab[k] - kPlab[k - 1]);
  const int code = it == 24 ? 15 : it == 25 ? 16 : it;
  return v * kBet[row] * std::pow(aa, kAlp[row]) - nizl_value(code, aa, q);
}

double low(int it, int f, double aa, double q) {
  if (f == 1 || f == 2) return tabulated(&nuctables::sigelh_sig[0][0], 13, kP + 3, 13, aa, q);
  if (f == 3 || f == 4) return tabulated(&nuctables::sigelh_seg[0][0], 16, kP, 16, aa, q);
  return kaon(it, f, aa, q);
}

}  // namespace

// The high-momentum model: the elastic-to-inelastic ratio at the effective
// hadron-proton cross section times nizl.
double sigelh_high(int it, double aa, double q) {
  const double s = shptot(it == 2 || it == 9 ? 1 : it, q);
  const double seff =
      s * (4.0 / s + 1.1 + (0.02 / 7.0) * std::cbrt(aa) * (40.0 - s) + 0.02 * std::max(s - 30.0, 0.0));
  const int j = lower(kA, 9, aa), m = lower(kStot, 9, seff);
  const auto at = [&](int jj) {
    return kRea[jj][m] + (kRea[jj][m + 1] - kRea[jj][m]) * (seff - kStot[m]) / (kStot[m + 1] - kStot[m]);
  };
  const double r = at(j) + (at(j + 1) - at(j)) * (aa - kA[j]) / (kA[j + 1] - kA[j]);
  return r * nizl_value(it, aa, q);
}

int sigelh_family(int it) { return it >= 1 && it <= 64 ? kItt[it] : 0; }

void sigelh(int it, double, double aa, double ekin, double poo, double& sel, double& zl) {
  zl = 1e30;
  sel = 1e-30;
  const int f = sigelh_family(it);
  if (aa < 0.99 || f == 0) return;
  double s;
  if (aa < 1.2) {
    if (poo <= 3.0 && it > 10 && ekin < 0.015) return;
    s = shpela(it, poo);
  } else {
    if (ekin < 0.02) return;
    if (f == 7 || f == 8 || poo >= 20.0) {
      s = sigelh_high(it, aa, poo);
    } else {
      const double l = low(it, f, aa, std::min(poo, 10.0));
      s = poo <= 10.0 ? l : l + (sigelh_high(it, aa, 20.0) - l) * (poo - 10.0) / 10.0;
    }
  }
  if (s < 5e-16) return;
  sel = s;
  zl = aa / (s * kAvog);
}

}  // namespace zqora
