// IOPRCM: an ion projectile of the cascade, its nucleons and its
// prefragment (masses and energies in GeV, momenta in GeV/c, lengths in fm).
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXIONN = 260;  // nucleons of an ion projectile

struct Ioprcm {
  using ByNucleon = Array<double, 1, MXIONN>;
  ByNucleon rhimio{}, ekfiio{}, pfriio{}, rimpio{}, ximpio{}, yimpio{}, zimpio{}, ekfeio{}, ekfxio{};
  ByNucleon pnpfio{}, pxfrio{}, pyfrio{}, pzfrio{};
  double amnion = 0, ammion = 0;  // nuclear and atomic mass
  double gamion = 0, etaion = 0, etaiox = 0, etaioy = 0, etaioz = 0;  // Lorentz factor, gamma beta
  double amnprs = 0, ammprs = 0, eprres = 0, ekpres = 0, pxpres = 0, pypres = 0, pzpres = 0, excprs = 0;  // prefragment
  double prlf11 = 0, prlf12 = 0, prlf13 = 0, prlf21 = 0, prlf22 = 0, prlf23 = 0, prlf31 = 0, prlf32 = 0, prlf33 = 0;
  double rgivep = 0, cosgvp = 0, singvp = 0, cspgvp = 0, snpgvp = 0, egivep = 0, pgivep = 0, vgivep = 0;
  Array<int, 1, MXIONN> kpnuio{}, isftio{};  // code and soft bin of each nucleon
  int ibion = 0, ichion = 0;  // mass number and charge of the ion
  int ibpres = 0, icpres = 0;  // baryon number and charge of the prefragment
};
inline Ioprcm IOPRCM;

}  // namespace zqora
