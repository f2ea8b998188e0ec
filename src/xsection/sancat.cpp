// Antinucleon-nucleus total, reaction and elastic cross sections: tables on
// 22 reference nuclei from 0.001 to 1e7 GeV kinetic energy, linear in
// energy below 100 GeV and in its logarithm on the half-decade grid above,
// a power law in the mass number.
#include <algorithm>
#include <cmath>

#include "runtime/abort.h"
#include "xsection/family_interp.h"
#include "xsection/nucleus.h"
#include "xsection/nucleus_tables.h"

namespace zqora {

namespace {

constexpr int kNe = 53, kNn = 22;

constexpr double kGrid[kNe] = {
    0.001, 0.01, 0.02,  0.03, 0.04, 0.05, 0.06, 0.07, 0.08, 0.09,  0.1,     0.11,   0.12,     0.13,
    0.14,  0.15, 0.16,  0.17, 0.18, 0.19, 0.2,  0.22, 0.24, 0.26,  0.28,    0.3,    0.35,     0.4,
    0.45,  0.5,  0.55,  0.6,  0.7,  0.8,  0.9,  1.0,  2.0,  3.0,   5.0,     10.0,   20.0,     50.0,
    100.0, 316.228, 1000.0, 3162.28, 1e4, 31622.8, 1e5, 316228.0, 1e6, 3.16228e6, 1e7};

struct Reference {
  const char* chtban;
  int iztban;
  double atbana;  // the bracket column: -2 and -3 keep 2H and 3H out of the search
  double lnmass;
};
const Reference kNuclei[kNn] = {
    {"2H", 1, -2.0, std::log(2.0)},         {"3H", 1, -3.0, std::log(3.0)},         {"He", 2, 4.0026, std::log(4.0026)},
    {"Be", 4, 9.0122, std::log(9.0122)},    {"C", 6, 12.01, std::log(12.01)},       {"N", 7, 14.007, std::log(14.007)},
    {"O", 8, 15.999, std::log(15.999)},     {"Na", 11, 22.9898, std::log(22.9898)}, {"Al", 13, 26.982, std::log(26.982)},
    {"S", 16, 32.06, std::log(32.06)},      {"Ca", 20, 40.08, std::log(40.08)},     {"Fe", 26, 55.85, std::log(55.85)},
    {"Cu", 29, 63.55, std::log(63.55)},     {"Br", 35, 79.904, std::log(79.904)},   {"Mo", 42, 95.94, std::log(95.94)},
    {"Cd", 48, 112.41, std::log(112.41)},   {"Sn", 50, 118.71, std::log(118.71)},   {"Ba", 56, 137.34, std::log(137.34)},
    {"Gd", 64, 157.25, std::log(157.25)},   {"W", 74, 183.85, std::log(183.85)},    {"Pb", 82, 207.2, std::log(207.2)},
    {"U", 92, 238.03, std::log(238.03)}};

using family::Entry;

// Reference nucleus before the first one (from He on) whose column exceeds
// a (0-based, 1..20): at least 3H.
int nucleus_bracket(double a) {
  for (int n = 2; n < kNn; ++n)
    if (kNuclei[n].atbana > a) return n - 1;
  return kNn - 2;
}

double value(Entry k, int c, int n, int e) {
  switch (k) {
    case Entry::Inelastic: return nuctables::anuc_reac[c][n][e];
    case Entry::Elastic: return nuctables::anuc_elas[c][n][e];
    case Entry::Total: break;
  }
  return nuctables::anuc_reac[c][n][e] + nuctables::anuc_elas[c][n][e];
}

double antinucleon(Entry k, int ip, double eke, double pla, double, double a) {
  if (ip != 2 && ip != 9) zqabrt("SANCAT", "UNKNOWN ANTINUCLEON");
  const int c = ip / 9;  // 0 antiproton, 1 antineutron
  const int i = nucleus_bracket(a);
  if (pla < 0.0) family::note_negative_momentum("Sancat", pla, i + 1, kNuclei[i].iztban, kNuclei[i].chtban);
  int e;
  double u;
  if (eke < 100.0) {
    e = 0;
    for (int j = 1; j < kNe; ++j)
      if (kGrid[j] <= eke) e = j;
    u = (eke - kGrid[e]) / (kGrid[e + 1] - kGrid[e]);
  } else {
    const double l = std::log10(eke);
    e = std::min(42 + static_cast<int>(std::floor(2.0 * (l - 2.0))), 51);
    u = 2.0 * (l - (2.0 + (e - 42) / 2.0));
  }
  const auto v = [&](int n) { return (1.0 - u) * value(k, c, n, e) + u * value(k, c, n, e + 1); };
  const double y = (std::log(a) - kNuclei[i].lnmass) / (kNuclei[i + 1].lnmass - kNuclei[i].lnmass);
  return family::power_law(v(i), v(i + 1), y);
}

}  // namespace

double sancat(int ip, double eke, double pla, double z, double a) {
  return antinucleon(Entry::Total, ip, eke, pla, z, a);
}
double sancai(int ip, double eke, double pla, double z, double a) {
  return antinucleon(Entry::Inelastic, ip, eke, pla, z, a);
}
double sancae(int ip, double eke, double pla, double z, double a) {
  return antinucleon(Entry::Elastic, ip, eke, pla, z, a);
}

}  // namespace zqora
