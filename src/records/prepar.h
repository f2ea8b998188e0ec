// PREPAR, PRPACH: the light particles the ion-ion composite systems emit
// (list order t, 3He, alpha, d, p, n), their inverse cross sections and
// Coulomb barriers, the emitter's composition and separation energies.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXPPAR = 50;  // slots of the particle list

struct Prepar {
  Array<double, 1, MXPPAR> roxins{{1.6, 1.64, 1.64, 1.51, 1.45, 1.57}};     // r0 of the inverse cross section (fm)
  Array<double, 1, MXPPAR> roxlis{{1.49, 1.33, 1.33, 1.39, 1.26, 1.43}};    // r0 of the second variant (fm)
  Array<double, 1, MXPPAR> cxinsi{{1.0, 1.0, 1.0, 1.0, 1.16, 0.0}};         // factor on charged cross sections
  Array<double, 1, MXPPAR> axcbar{{0.0941, 2.124, 2.124, 0.0941, 0.0941, 0.0}};  // barrier constant (MeV)
  Array<double, 1, MXPPAR> bxcbar{{0.0941, 0.197, 0.197, 0.0941, 0.0941, 0.0}};  // barrier per residual charge (MeV)
  Array<double, 1, MXPPAR> exmaej{};                                         // mass excess of the ejectile (MeV)
  double aneuis = 0.073667, bneuis = 0.5162867;  // neutron inverse cross-section denominator
  double clambd = 0.0;                           // reduced wavelength constant (fm MeV^1/2)
  double routam = 1.3;                           // r0 of the rule l = 2/3 r p (fm)
  double seneut = 0.0, seprot = 0.0, sedeut = 0.0, setrit = 0.0, sehel3 = 0.0, sealph = 0.0;  // MeV
  Array2<int, 1, MXPPAR, 1, 2> nzpart = nz_column();  // N and Z of the ejectile
  Array<int, 1, MXPPAR> iapart{};                     // A of the ejectile
  Array<int, 1, 2> innucl{};                          // N and Z of the current emitter
  Array<int, 1, 2> nenucl{};                          // N and Z emitted so far
  int inalpe = 0;                                     // list index of the alpha
  int nppart = 6;                                     // ejectile kinds
  int iopzam = 1;                                     // orbital momentum rule
  int isigin = 0;                                     // inverse cross-section variant

 private:
  static constexpr Array2<int, 1, MXPPAR, 1, 2> nz_column() {
    constexpr int n[6] = {2, 1, 2, 1, 0, 1}, z[6] = {1, 2, 2, 1, 1, 0};
    Array2<int, 1, MXPPAR, 1, 2> a{};
    for (int i = 1; i <= 6; ++i) a(i, 1) = n[i - 1], a(i, 2) = z[i - 1];
    return a;
  }
};
inline Prepar PREPAR;

struct Prpach {
  Array<FString<5>, 1, MXPPAR> ppartn{{"  t  ", " he3 ", "alpha", "  d  ", "  p  ", "  n  "}};
};
inline Prpach PRPACH;

}  // namespace zqora
