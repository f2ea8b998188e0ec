// Nucleon-nucleon cross sections below a few GeV: the nucleon-proton
// elastic cross section (effective-range forms near threshold, a table
// above), the n p, p n, p p and n n inelastic cross sections from tables on
// equally spaced energy grids continued above them by total minus elastic,
// the inelastic cross section of any hadron, and the Regge total.
#include <algorithm>
#include <cmath>

#include "records/paprop.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "xsection/xsection.h"
#include "xsection/xstables.h"

namespace zqora {

namespace {

// Kinetic energy of point j (1..108) of the elastic table.
double eknnel(int j) {
  constexpr double tail[7] = {2.2, 2.5, 3.0, 3.5, 4.0, 5.0, 10.0};
  return j <= 101 ? 0.02 * (j - 1) : tail[j - 102];
}

// One inelastic table on an equally spaced grid.
struct Grid {
  double x0, dx;
  int n;
  const double* v;
};

double lookup(const Grid& g, double x) {
  double s = 0.0;
  e4intp(x, s, g.dx, g.x0, g.v, g.n);
  return s;
}

// n p tables: the current set and the previous one (their difference is
// the share of n p -> n p pi0 that the previous set counted).
constexpr double kNp0[13] = {0.05083, 0.09808, 0.2767, 0.5361, 0.8563, 1.262, 1.775,
                             2.569,   3.063,   3.763,  4.464,  5.14,   5.712};
constexpr double kNp1[20] = {4.464, 5.712, 6.999, 8.169, 9.336, 10.4,  11.66, 12.76, 13.82, 14.79,
                             15.71, 16.54, 17.32, 18.03, 18.68, 19.28, 19.83, 20.34, 20.81, 21.25};
constexpr double kNp2[17] = {20.34, 21.25, 22.03, 22.72, 23.33, 23.87, 24.36, 24.8, 25.2,
                             25.57, 25.91, 26.23, 26.53, 26.8,  27.06, 27.31, 27.55};
constexpr double kNp3[8] = {27.06, 27.55, 27.99, 28.39, 28.77, 29.15, 29.5, 29.85};
constexpr double kNpo0[13] = {0.003, 0.046, 0.175, 0.419, 0.783, 1.26, 1.84, 2.5, 3.23, 4.0, 4.81, 5.64, 6.48};
constexpr double kNpo1[20] = {4.81,  6.48,  8.15,  9.77,  11.31, 12.76, 14.1,  15.33, 16.46, 17.48,
                              18.42, 19.26, 20.03, 20.73, 21.36, 21.93, 22.44, 22.91, 23.34, 23.72};
constexpr double kNpo2[17] = {22.91, 23.72, 24.39, 24.95, 25.42, 25.81, 26.14, 26.43, 26.68,
                              26.9,  27.1,  27.28, 27.45, 27.6,  27.75, 27.89, 28.03};
constexpr double kNpo3[8] = {27.75, 28.03, 28.3, 28.57, 28.84, 29.13, 29.42, 29.73};

constexpr Grid kNp[4] = {{0.3, 0.025, 13, kNp0}, {0.55, 0.05, 20, kNp1}, {1.4, 0.1, 17, kNp2}, {2.8, 0.2, 8, kNp3}};
constexpr Grid kNpo[4] = {
    {0.3, 0.025, 13, kNpo0}, {0.55, 0.05, 20, kNpo1}, {1.4, 0.1, 17, kNpo2}, {2.8, 0.2, 8, kNpo3}};
constexpr double kNpTop[4] = {0.6, 1.5, 3.0, 4.2};

// p p tables.
constexpr double kPp0[5] = {0.027, 0.051, 0.082, 0.12, 0.171};
constexpr double kPp1[12] = {0.082, 0.171, 0.321, 0.563, 0.921, 1.41, 2.05, 2.83, 3.74, 4.76, 5.87, 7.04};
constexpr double kPp2[39] = {4.76,  7.04,  9.48,  11.89, 14.14, 16.15, 17.89, 19.34, 20.53, 21.51,
                             22.33, 23.03, 23.81, 24.39, 24.89, 25.3,  25.66, 25.95, 26.21, 26.42,
                             26.59, 26.74, 26.86, 26.96, 27.04, 27.11, 27.17, 27.21, 27.25, 27.28,
                             27.3,  27.32, 27.33, 27.34, 27.35, 27.36, 27.36, 27.36, 27.36};
constexpr double kPp3[12] = {27.36, 27.36, 27.37, 27.37, 27.38, 27.38, 27.4, 27.41, 27.43, 27.46, 27.49, 27.52};
constexpr double kPp4[9] = {27.36, 27.52, 27.97, 28.48, 28.92, 29.28, 29.55, 29.75, 29.89};
constexpr Grid kPp[5] = {{0.28, 0.01, 5, kPp0},
                         {0.3, 0.02, 12, kPp1},
                         {0.48, 0.04, 39, kPp2},
                         {1.9, 0.1, 12, kPp3},
                         {2.0, 1.0, 9, kPp4}};
constexpr double kPpTop[5] = {0.32, 0.52, 2.0, 3.0, 10.0};

// The n p set (current or previous) at x in (0.3, 4.2].
double np_table(const Grid* set, double x) {
  for (int i = 0; i < 4; ++i)
    if (x <= kNpTop[i]) return lookup(set[i], x);
  return lookup(set[3], x);
}

double momentum(double t, double m) { return std::sqrt(t * (t + 2 * m)); }

}  // namespace

void sinnel(int ip, double ekin, double pla, double& sigma) {
  if (ekin > 10.0) {
    write_free(11, {" *** Sinnel improperly called ", ip, ekin});
    zqabrt("SINNEL", ekin > 20.0 ? "EK > 20 GeV" : "EK > 10 GeV");
  }
  if (ekin < 0.06 && (ip == 1 || ip == 8)) {
    const double b = 130.6 * ekin * ekin + 94.15 * ekin - 1.86;
    const double c = 130.0 * ekin + 0.4223;
    const double s0 = 9424.777960769379 / (1206.0 * ekin + b * b) + 3141.592653589793 / (1206.0 * ekin + c * c);
    if (ip == 1) {
      if (ekin < 0.02) {
        sigma = s0 / 3.0;
      } else {
        const double beta = pla / (ekin + PAPROP.am[1]);
        sigma = 10.63 / (beta * beta) - 29.92 / beta + 42.9;
      }
    } else if (ekin < 0.04) {
      sigma = s0;
    } else {
      const double beta = pla / (ekin + PAPROP.am[8]);
      sigma = 34.1 / (beta * beta) - 82.2 / beta + 82.2;
    }
    return;
  }
  const double* tab = ip == 1 ? xstables::selapp : ip == 8 ? xstables::selanp : nullptr;
  if (!tab) {
    sigma = 0.0;
    zqabrt("SINNEL", "??? PROJECTILE");
  }
  if (ekin >= eknnel(108)) {
    sigma = tab[107];
    return;
  }
  int j = std::clamp(static_cast<int>(ekin / 0.02) + 1, 1, 101);
  while (j > 1 && eknnel(j) > ekin) --j;
  while (j < 107 && eknnel(j + 1) <= ekin) ++j;
  const double e0 = eknnel(j), e1 = eknnel(j + 1);
  sigma = tab[j - 1] + (ekin - e0) * (tab[j] - tab[j - 1]) / (e1 - e0);
}

namespace {

// An inelastic table above its threshold at x, continued by `above` past
// its last energy; never negative. An energy that is not a number fails
// every comparison: the continuation would ask the nucleon-nucleon totals,
// which come back here for the same energy, without end, so the run stops.
template <class F>
double table_or(const char* routine, double x, double threshold, double top, double (*table)(double), F above) {
  if (x <= threshold) return 0.0;
  if (x <= top) return std::max(table(x), 0.0);
  if (!(x > top)) zqabrt(routine, "EKIN IS NOT A NUMBER");
  return std::max(above(), 0.0);
}

double np_current(double x) { return np_table(kNp, x); }

}  // namespace

double snpine(double ekin) {
  return table_or("SNPINE", ekin, 0.3, 4.2, np_current, [&] {
    const double p = momentum(ekin, PAPROP.am[8]);
    return shptot(8, p) - shpela(8, p);
  });
}

double spnine(double ekin) {
  // The n p tables at the neutron energy scaled by m_p / m_n.
  return table_or("SPNINE", ekin * PAPROP.am[1] / PAPROP.am[8], 0.3, 4.2, np_current, [&] {
    const double p = momentum(ekin, PAPROP.am[1]);
    return shntot(1, p) - shnela(1, p);
  });
}

double snpidf(double ekin) {
  if (ekin <= 0.3 || ekin > 4.2) return 0.0;
  return std::max(np_table(kNpo, ekin) - np_table(kNp, ekin), 0.0);
}

namespace {

double pp_table(double x) {
  for (int i = 0; i < 5; ++i)
    if (x <= kPpTop[i]) return lookup(kPp[i], x);
  return lookup(kPp[4], x);
}

}  // namespace

double sppine(double ekin) {
  return table_or("SPPINE", ekin, 0.28, 10.0, pp_table, [&] {
    const double p = momentum(ekin, PAPROP.am[1]);
    return shptot(1, p) - shpela(1, p);
  });
}

double snnine(double ekin) {
  // The p p tables at the proton energy of the same centre-of-mass energy.
  const double mn = PAPROP.am[8], mp = PAPROP.am[1];
  const double x = (2 * mn * ekin + 4 * mn * mn - 4 * mp * mp) / (2 * mp);
  return table_or("SNNINE", x, 0.28, 10.0, pp_table, [&] {
    const double p = momentum(ekin, mn);
    return shntot(8, p) - shnela(8, p);
  });
}

double shpine(int ip, double pla) { return shptot(ip, pla) - shpela(ip, pla); }
double shnine(int ip, double pla) { return shntot(ip, pla) - shnela(ip, pla); }

double stregg(double s, const double* set) { return set[0] * std::pow(s, set[1]) + set[6] * std::pow(s, set[7]); }

}  // namespace zqora
