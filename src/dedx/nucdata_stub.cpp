// STAND-IN for the nuclear-data services until the nuclear-mass tables
// exist: a few ground-state mass excesses and spins, and the nuclear mass
// from the atomic one by removing the electrons (their binding neglected).
// Nuclei not in the table get a mass excess of 0 and the spin rule of the
// caller (negative spin).
#include "dedx/dedxtab.h"

namespace zqora {

namespace {

struct Nuclide {
  int a, z;
  double excess;  // atomic mass excess, MeV
  int jspin;      // twice the spin
  int jpar;       // parity
};

// Standard atomic mass excesses (MeV) of common ions.
constexpr Nuclide kNuclides[] = {
    {1, 1, 7.28897, 1, 1},     {2, 1, 13.13572, 2, 1},   {3, 1, 14.94981, 1, 1},  {3, 2, 14.93122, 1, 1},
    {4, 2, 2.42492, 0, 1},     {6, 3, 14.08688, 2, 1},   {7, 3, 14.90711, 3, -1}, {9, 4, 11.34845, 3, -1},
    {10, 5, 12.05061, 6, 1},   {11, 5, 8.66798, 3, -1},  {12, 6, 0.0, 0, 1},      {14, 7, 2.86342, 2, 1},
    {16, 8, -4.73700, 0, 1},   {20, 10, -7.04193, 0, 1}, {28, 14, -21.49283, 0, 1}, {40, 18, -35.03989, 0, 1},
    {40, 20, -34.84614, 0, 1}, {56, 26, -60.60716, 0, 1}, {84, 36, -82.43934, 0, 1}, {132, 54, -89.27854, 0, 1},
    {208, 82, -21.74853, 0, 1}, {238, 92, 47.30889, 0, 1},
};

constexpr double kElectronMass = 0.00051099906;

}  // namespace

double ismrch(int ia, int iz, int /*im*/, int& jspin, int& jpar) {
  for (const Nuclide& n : kNuclides)
    if (n.a == ia && n.z == iz) {
      jspin = n.jspin;
      jpar = n.jpar;
      return n.excess;
    }
  jspin = -1;
  jpar = 0;
  return 0.0;
}

double amaamn(int /*ia*/, int iz, double amatom) { return amatom - iz * kElectronMass; }

}  // namespace zqora
