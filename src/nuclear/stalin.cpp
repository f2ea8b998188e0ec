// The stability line: abundance-weighted mean mass number of each element
// and mean charge of each mass number with their spreads, the atomic
// weights, and the masses and slots of the stable and long-lived isotopes.
#include <algorithm>
#include <cmath>

#include "nuclear/nuclear.h"
#include "records/isotop.h"

namespace zqora {

namespace {

constexpr double kNuclearUnit = 0.9312389069362119;
constexpr double kAmu = 0.93149432;

// Masses and slot of isotope entry k of (a, z).
void isotope_masses(int k, int a, int z) {
  Isotop& t = ISOTOP;
  int slot = 0;
  t.amnsti[k] = exmsaz(a, z, true, slot) * 0.001 + a * kNuclearUnit;
  t.ammsti[k] = exmsaz(a, z, false, slot) * 0.001 + a * kAmu;
  t.is2zwa[k] = slot;
}

void natural_isotopes(Array<double, 1, 260>& znorm) {
  Isotop& t = ISOTOP;
  for (int z = 1; z <= 100; ++z) {
    for (int k = t.isondx(1, z); k <= t.isondx(2, z); ++k) {
      const int a = t.isomnm[k];
      const double w = t.abuiso[k];
      t.isoznm[k] = z;
      t.astlin(1, z) += a * w;
      t.astlin(2, z) += static_cast<double>(a) * a * w;
      if (a >= 1 && a <= 260) {
        znorm[a] += w;
        t.zstlin(1, a) += z * w;
        t.zstlin(2, a) += static_cast<double>(z) * z * w;
      }
      isotope_masses(k, a, z);
      t.amssst[z] += t.ammsti[k] * w;
    }
    t.amssst[z] /= kAmu;
    t.astlin(2, z) = std::sqrt(std::max(t.astlin(2, z) - t.astlin(1, z) * t.astlin(1, z), 0.25));
  }
}

void normalise_by_mass(const Array<double, 1, 260>& znorm) {
  Isotop& t = ISOTOP;
  for (int a = 1; a <= 260; ++a) {
    const double d = std::max(znorm[a], 1e-10);
    t.zstlin(1, a) /= d;
    t.zstlin(2, a) = std::max(t.zstlin(2, a) / d, t.zstlin(1, a) * t.zstlin(1, a));
    if (znorm[a] > 5e-16)
      t.zstlin(2, a) = std::sqrt(std::max(t.zstlin(2, a) - t.zstlin(1, a) * t.zstlin(1, a), 0.09));
  }
}

// Masses without a stable isobar: interpolated between the nearest stable
// masses (extrapolated from the last two beyond the heaviest).
void fill_unstable_masses(const Array<double, 1, 260>& znorm) {
  Isotop& t = ISOTOP;
  for (int a = 1; a <= 260; ++a) {
    if (znorm[a] > 5e-16) continue;
    int a1 = a - 1, a2 = a + 1;
    while (a1 >= 1 && znorm[a1] <= 5e-16) --a1;
    while (a2 <= 260 && znorm[a2] <= 5e-16) ++a2;
    if (a2 > 260) {
      a2 = a1;
      a1 = a1 - 1;
      while (a1 >= 1 && znorm[a1] <= 5e-16) --a1;
    }
    if (a1 < 1) a1 = a2;  // no lighter stable mass: the next one alone
    const double f = a2 == a1 ? 0.0 : static_cast<double>(a - a1) / (a2 - a1);
    for (int j = 1; j <= 2; ++j) t.zstlin(j, a) = t.zstlin(j, a1) + f * (t.zstlin(j, a2) - t.zstlin(j, a1));
  }
  for (int a = 1; a <= 260; ++a) {
    const int z0 = std::clamp(static_cast<int>(std::lround(t.zstlin(1, a))), 1, 100);
    if (t.astlin(1, z0) > 0.0) t.zstlin(2, a) = std::max(t.zstlin(2, a), z0 / t.astlin(1, z0) * t.astlin(2, z0));
  }
}

void long_lived_isotopes() {
  Isotop& t = ISOTOP;
  for (int z = 1; z <= 100; ++z)
    for (int q = t.isqndx(1, z); q <= t.isqndx(2, z); ++q) {
      t.isqznm[q] = z;
      isotope_masses(MXNATI + q, t.isqmnm[q], z);
    }
}

}  // namespace

void stalin() {
  Isotop& t = ISOTOP;
  t.astlin.fill(0.0);
  t.zstlin.fill(0.0);
  t.amssst.fill(0.0);
  Array<double, 1, 260> znorm{};
  natural_isotopes(znorm);
  normalise_by_mass(znorm);
  fill_unstable_masses(znorm);
  long_lived_isotopes();
}

bool element_is_metal(int iz) { return iz >= 1 && iz <= 100 && ISOTOP.lzmetl[iz]; }

}  // namespace zqora
