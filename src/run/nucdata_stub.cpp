// Stand-ins of the nuclear-data services until the nuclear data file is
// read: a small table of standard mass excesses and half-lives. Nuclei
// outside it are reported unknown. The first look-up says so on the main
// output.
#include <cmath>

#include "run/run.h"
#include "runtime/units.h"

namespace zqora {

namespace {

struct Nuclide {
  int a, z, m;
  double exm;  // mass excess (MeV), atomic convention
  double t12;  // half-life (s); 1e38 for a stable nucleus
};

constexpr double kStable = 1.0e38;

// Standard atomic mass excesses (2016 mass evaluation, rounded to keV) and
// half-lives of a few radioactive nuclei.
constexpr Nuclide kTable[] = {
    {1, 0, 0, 8.071, 613.9},      {1, 1, 0, 7.289, kStable},    {2, 1, 0, 13.136, kStable},
    {3, 1, 0, 14.950, 3.888e8},   {3, 2, 0, 14.931, kStable},   {4, 2, 0, 2.425, kStable},
    {6, 3, 0, 14.087, kStable},   {7, 3, 0, 14.907, kStable},   {9, 4, 0, 11.348, kStable},
    {10, 5, 0, 12.051, kStable},  {11, 5, 0, 8.668, kStable},   {11, 6, 0, 10.650, 1221.8},
    {12, 6, 0, 0.0, kStable},     {13, 6, 0, 3.125, kStable},   {14, 6, 0, 3.020, 1.808e11},
    {14, 7, 0, 2.863, kStable},   {16, 8, 0, -4.737, kStable},  {20, 10, 0, -7.042, kStable},
    {22, 11, 0, -5.182, 8.211e7}, {23, 11, 0, -9.530, kStable}, {27, 13, 0, -17.197, kStable},
    {28, 14, 0, -21.493, kStable}, {40, 18, 0, -35.040, kStable}, {40, 20, 0, -34.846, kStable},
    {56, 26, 0, -60.607, kStable}, {60, 27, 0, -61.649, 1.6635e8}, {63, 29, 0, -65.580, kStable},
    {84, 36, 0, -82.439, kStable}, {107, 47, 0, -88.402, kStable}, {132, 54, 0, -89.279, kStable},
    {137, 55, 0, -86.546, 9.492e8}, {197, 79, 0, -31.141, kStable}, {208, 82, 0, -21.749, kStable},
    {238, 92, 0, 47.308, 1.410e17},
};

bool announced = false;

}  // namespace

void ismrch(int ia, int iz, int im, int& k, double& t12, double& dmass, int& jspin, int& jpar) {
  if (!announced) {
    announced = true;
    unit_write(11, " *** Nuclear data not available yet: nuclear masses from a small built-in table ***");
  }
  k = 0;
  t12 = 0.0;
  dmass = 0.0;
  jspin = -1;  // the stand-in has no spins or parities
  jpar = 0;
  int n = 0;
  for (const Nuclide& e : kTable) {
    ++n;
    if (e.a == ia && e.z == iz && e.m == im) {
      k = n;
      t12 = e.t12;
      dmass = e.exm;
      return;
    }
  }
}

// Nuclear mass from the atomic mass: Z electron masses off, the total
// electron binding energy (14.4381 Z^2.39 + 1.55468e-6 Z^5.35 eV) back on.
double amaamn(double ama, int, int iz) {
  constexpr double kElectron = 0.51099895e-3;
  const double z = iz;
  const double be = (14.4381 * std::pow(z, 2.39) + 1.55468e-6 * std::pow(z, 5.35)) * 1.0e-9;
  return ama - z * kElectron + be;
}

}  // namespace zqora
