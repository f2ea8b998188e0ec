// The general hadron-nucleus inelastic cross section: one table-driven
// formula for every strongly interacting projectile family, interpolated
// linearly in momentum and by a power law in the mass number between ten
// reference nuclei, with a low-momentum scaling for kaons and antinucleons
// and a low-momentum table for pions.
#include <algorithm>
#include <cmath>

#include "records/paprop.h"
#include "runtime/random.h"
#include "xsection/nucleus.h"
#include "xsection/xsection.h"
#include "xsection/xstables.h"

namespace zqora {

namespace {

constexpr double kAvog = 0.00060221367;  // Avogadro's number x 1e-27
constexpr int kNp = 20, kNa = 10;

constexpr double kP[kNp] = {0.3, 0.4, 0.5, 0.6, 0.8,  1.0,   1.5,   2.0,   3.0,    4.0,
                            5.0, 6.0, 10.0, 20.0, 50.0, 100.0, 200.0, 400.0, 1000.0, 10000.0};
constexpr double kA[kNa] = {1.0079, 2.0141, 9.01, 12.01, 26.98, 55.85, 63.55, 112.4, 207.2, 238.03};

// Low-momentum pion table on 0.13, 0.19, 0.25, 0.3 GeV/c, by nucleus.
constexpr double kPee[4] = {0.13, 0.19, 0.25, 0.3};
constexpr double kSeeg[kNa][4] = {{0.1, 16, 35, 42},         {20.6, 62.9, 115, 122},  {360, 370, 310, 290},
                                  {430, 435, 380, 350},      {670, 650, 630, 610},    {1130, 1040, 1000, 1000},
                                  {1240, 1140, 1100, 1090},  {1880, 1750, 1645, 1630}, {2930, 2750, 2540, 2500},
                                  {3240, 3050, 2800, 2750}};

// Low-momentum hadron-nucleon totals: K- on two nucleons, K+ on two
// nucleons, antinucleon.
constexpr double kPlab[19] = {0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2,
                              1.3, 1.4, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 10.0};
constexpr double kTotcrs[5][19] = {
    {79.4, 76.2, 44.7, 36.5, 33.1, 40.2, 43.4, 51.7, 43.6, 36.9, 31.2, 31.6, 33.5, 30.4, 27.4, 25.4, 24.5, 24.0, 22.5},
    {54.2, 51.0, 36.0, 26.0, 29.1, 30.0, 30.0, 36.6, 33.0, 29.6, 28.3, 27.0, 26.4, 22.7, 21.8, 20.5, 21.0, 21.9, 20.6},
    {12.0, 13.7, 13.0, 12.5, 11.2, 12.0, 14.3, 16.0, 17.2, 18.1, 17.9, 18.3, 17.9, 17.6, 17.2, 17.6, 17.2, 17.0, 17.3},
    {13.0, 14.5, 14.0, 13.0, 14.5, 15.8, 16.9, 18.5, 20.6, 20.9, 20.0, 19.4, 19.0, 18.8, 17.8, 17.8, 17.8, 17.5, 17.5},
    {280.0, 199.7, 171.1, 154.3, 140.0, 130.0, 116.8, 117.4, 111.6, 109.0, 106.5, 102.8, 100.0, 90.2, 76.7, 68.0,
     62.8, 60.7, 56.0}};
constexpr double kBet[4] = {1.27, 1.22, 0.9, 0.9};
constexpr double kAlph[4] = {0.748, 0.803, 0.63, 0.63};

// The neutral-kaon choice, kept until some other random number is drawn.
double rnd = 0.0;
int irou1 = 0;

int draw_count() {
  int i1, i2, ntot, ntot2;
  zqrnoc(i1, i2, ntot, ntot2);
  return ntot;
}

int neutral_kaon_family() {
  if (draw_count() != irou1) rnd = zqrndm();
  irou1 = draw_count();
  return rnd > 0.5 ? 9 : 10;
}

using Table = double[kNp][kNa];

const Table& family_table(int f) {
  switch (f) {
    case 1:
    case 2: return xstables::sig;
    case 3: return xstables::segp;
    case 4: return xstables::seg;
    case 5:
    case 9: return xstables::sigkm;
    case 6:
    case 10: return xstables::sigkp;
    default: return xstables::sigap;
  }
}

// Kaons and antinucleons up to 2 GeV/c on A >= 2: the hadron-nucleon total
// scaled by bet A^alph.
double low_momentum(int it, int f, double aaa, double po) {
  if (f == 9) f = 5;
  if (f == 10) f = 6;
  const int g = f - 4;
  int k = 19;
  for (int i = 1; i <= 19; ++i)
    if (po <= kPlab[i - 1]) {
      k = i;
      break;
    }
  const int i1 = g == 1 ? 0 : g == 2 ? 2 : 4, i2 = g == 1 ? 1 : g == 2 ? 3 : 4;
  auto total = [&](int kk) { return (kTotcrs[i1][kk - 1] + kTotcrs[i2][kk - 1]) / 2; };
  double sigma = total(1);
  if (k > 1)
    sigma = total(k) + (total(k - 1) - total(k)) * (po - kPlab[k - 1]) / (kPlab[k - 2] - kPlab[k - 1]);
  double si = sigma * kBet[g - 1] * std::pow(aaa, kAlph[g - 1]);
  if (it == 16 && po < 1.41) si *= (std::sqrt(po * po + 0.244) + 1 - 0.494) / 2;
  return si;
}

// The power law in A at momentum row k (1-based) of a table of nucleus
// values t(k, j).
template <class T>
double power_law(const T& t, int k, int j, int jj, double a) {
  const double lo = t(k, j);
  if (j == jj) return lo;
  return lo * std::pow(a / kA[j - 1], std::log(t(k, jj) / lo) / std::log(kA[jj - 1] / kA[j - 1]));
}

double low_pion(int j, int jj, double a, double po) {
  auto t = [](int k, int n) { return kSeeg[n - 1][k - 1]; };
  int k = 4;
  for (int i = 1; i <= 3; ++i)
    if (kPee[i - 1] >= po) {
      k = i;
      break;
    }
  const double s = power_law(t, k, j, jj, a);
  if (k == 1) return s;
  const double s1 = power_law(t, k - 1, j, jj, a);
  return s + (po - kPee[k - 1]) * (s1 - s) / (kPee[k - 2] - kPee[k - 1]);
}

}  // namespace

void nizl(int it, double aaa, double eke, double po, double& si, double& zl) {
  if (aaa < 1.5 && ((it == 13 && po <= 0.27043631198499) || (it == 1 && po <= 0.776527236216833) ||
                    (it == 8 && po <= 0.77728477547699))) {
    si = 0.0;
    zl = 1e30;
    return;
  }
  si = 1e-30;
  zl = 1e30;
  int f = std::max(nizlnw_family(it), 0);  // the dispatcher's families
  if (eke < 0.0499 || aaa < 0.99 || f == 0) return;
  if (it == 12 || it == 19) f = neutral_kaon_family();
  if (aaa >= 2.0 && f >= 5 && po <= 2.0) {
    si = low_momentum(it, f, aaa, po);
    zl = aaa / (si * kAvog);
    return;
  }
  int k = kNp;
  for (int i = 1; i <= kNp; ++i)
    if (po <= kP[i - 1]) {
      k = i;
      break;
    }
  int j = 1, jj = 1;
  double a = 1.0;
  if (aaa >= 2.0) {
    a = aaa;
    j = 1;
    for (int i = 1; i <= 9; ++i)
      if (kA[i - 1] < aaa) j = i;
    jj = j + 1;
  }
  if ((f == 3 || f == 4) && k == 1) {
    si = (it == 13 && j == 1) ? 5e-16 : low_pion(j, jj, a, po);
  } else {
    const Table& tab = family_table(f);
    auto t = [&tab](int kk, int n) { return tab[kk - 1][n - 1]; };
    const double s = power_law(t, k, j, jj, a);
    if (k == 1) {
      si = s;
    } else if (po < 10000.0) {
      const double s1 = power_law(t, k - 1, j, jj, a);
      si = s + (po - kP[k - 1]) * (s1 - s) / (kP[k - 2] - kP[k - 1]);
    } else {
      // Linear in ln s beyond the last point, with the slope of the last interval.
      const double m = PAPROP.am[it];
      auto lns = [m](double q) { return std::log(m * m + 0.8815688322258609 + 1.87783794 * (q + m * m / (2 * q))); };
      const double s19 = power_law(t, 19, j, jj, a);
      const double l1 = lns(kP[19]), l2 = lns(kP[18]);
      si = s19 + (s19 - s) / (l2 - l1) * (lns(po) - l2);
    }
  }
  zl = a / (si * kAvog);
}

}  // namespace zqora
