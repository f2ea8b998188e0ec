// ATFFAC: per-element atomic constants of the electromagnetic processes,
// Z = 1..100: screening, Coulomb correction, radiation logarithm and the
// form-factor and incoherent-scattering fits.
#pragma once

#include <cmath>

#include "records/array.h"
#include "records/atffac_fits.h"
#include "records/emfswt.h"

namespace zqora {

struct Atffac {
  using PerZ = Array<double, 1, 100>;
  PerZ gmoliz{};  // Z^(1/3)/121
  PerZ algmlz{};  // ln gmoliz
  PerZ xsielz{};  // L'rad/(Lrad - fc)
  PerZ fclmbz{};  // Coulomb correction
  PerZ aagelz{};  // squared nuclear screening parameter (1/MeV2)
  PerZ apginz{};  // squared atomic-electron screening parameter (1/MeV2)
  PerZ alradz{};  // radiation logarithm
  // Fit of the incoherent scattering function (built in; squared and
  // halved at start-up).
  PerZ asqzft = kAsqzft, bsqzft = kBsqzft, csqzft = kCsqzft, dsqzft = kDsqzft, esqzft = kEsqzft;
  PerZ afqzft{}, bfqzft{}, cfqzft{};  // not used
  PerZ x0fqzt{}, xrfqzt{};  // F grid: ln of its start, ln of its step
  PerZ a0fqzt = kA0fqzt, a1fqzt = kA1fqzt;  // majorants of F^2 (1/MeV2), built in
  PerZ ph10o4{}, ps10o4{};  // screening functions at zero transfer over 4
  Array2<double, 1, 6, 1, 100> xifqzt{};
  Array<int, 1, 100> kfqfzt{}, nfqfzt{};
  // The start-up reset has squared and halved the incoherent-scattering fit
  // coefficients (a second pass would corrupt them).
  bool lsqzfd = false;
};
inline Atffac ATFFAC;

// The start-up screening constants of every element: gmoliz, algmlz,
// fclmbz, alradz and xsielz (built-in radiation logarithms for Z = 1..4,
// the Thomas-Fermi formulas above), and the squared nuclear and
// atomic-electron screening parameters aagelz, apginz (built-in rows for
// Z = 1..4), which the bremsstrahlung of muons and hadrons needs whether or
// not the shower runs.
inline void atffac_screening_startup() {
  constexpr double lrad[4] = {5.31, 4.79, 4.74, 4.71};
  constexpr double lprad[4] = {6.144, 5.621, 5.805, 5.924};
  for (int iz = 1; iz <= 100; ++iz) {
    const double z3 = std::cbrt(static_cast<double>(iz));
    const double a = iz * 0.00729735307917286;
    const double a2 = a * a;
    ATFFAC.gmoliz[iz] = z3 / 121.0;
    ATFFAC.algmlz[iz] = std::log(ATFFAC.gmoliz[iz]);
    ATFFAC.fclmbz[iz] = a2 * (1.0 / (1.0 + a2) + 0.20206 - 0.0369 * a2 + 0.0083 * a2 * a2 - 0.002 * a2 * a2 * a2);
    const double l = iz <= 4 ? lrad[iz - 1] : std::log(184.15 / z3);
    const double lp = iz <= 4 ? lprad[iz - 1] : std::log(1194.0 / (z3 * z3));
    ATFFAC.alradz[iz] = l;
    ATFFAC.xsielz[iz] = lp / (l - ATFFAC.fclmbz[iz]);
    constexpr double ka[4] = {122.8, 90.8, 100.0, 106.0};
    constexpr double kb[4] = {282.4, 265.8, 418.6, 571.4};
    const double aa = (iz <= 4 ? ka[iz - 1] : 111.7) / (z3 * EMFSWT.ameemf);
    const double ap = (iz <= 4 ? kb[iz - 1] : 724.2) / (z3 * z3 * EMFSWT.ameemf);
    ATFFAC.aagelz[iz] = aa * aa;
    ATFFAC.apginz[iz] = ap * ap;
  }
}

}  // namespace zqora
