// USPLC: options of the multiple Coulomb scattering of charged particles.
#pragma once

#include <algorithm>
#include <cmath>

#include "records/array.h"

namespace zqora {

// The tabulated Moliere quantities on the grid 1/ln(Omega0) = i/300,
// i = 0..300 (built once in transport/mcs_tables.cpp): 0 bucint, 1 sindom,
// 2 tau1nt, 3 tau2nt, 4 p0uint, 5 p1uint, 6 p2uint.
using MolTable = Array<double, 0, 300>;
const MolTable& moliere_table(int which);

struct Usplc {
  double omemnm = 29.68263182051532;  // lower-limit parameter of the scattering step
  double tmsopt = 88.66867318716781;  // step-optimisation parameter
  int iopsns = 1;                     // option code of the electron and positron transport
  bool lhxmcs = false, lexmcs = false;  // check with boundary normals: hadrons/muons, e+/e-
  bool lhsnsc = false, lesnsc = false;  // single scattering(s) at boundaries
  int nhsnsc = 1, nesnsc = 1;           // number of single scatterings at boundaries
  bool lhplgn = false;                  // boundary-approach path-length correction of hadrons
  bool lhsnth = false, lesnth = false;  // single scatterings below the Moliere energy
  // Per-material number of single scatterings at boundaries; -1 (start-up)
  // means the run-wide number.
  Array<int, 1, 710> mhsnsc{};
  Array<int, 1, 710> mesnsc{};
  double atmnh = 2.98779271355871;  // smallest Omega0 of Moliere sampling (B = 1.5)
  double blcmax = 149.9;            // largest accepted ln Omega0
  double dblc = 300.0, dblci = 1.0 / 300.0;  // grid of the tables in 1/ln Omega0
  MolTable bucint = moliere_table(0);  // B / ln Omega0
  MolTable sindom = moliere_table(1);  // sine of the azimuthal offset of the displacement
  MolTable tau1nt = moliere_table(2);  // first path-length moment
  MolTable tau2nt = moliere_table(3);  // second path-length moment
  MolTable p0uint = moliere_table(4);  // geometric-length coefficients
  MolTable p1uint = moliere_table(5);
  MolTable p2uint = moliere_table(6);
  // sqrt(1 + sqrt(1 - b^2)) at b = 0, 0.02, ..., 1 (the velocity correction
  // of the screening constant).
  Array<double, 0, 50> etrncr = [] {
    Array<double, 0, 50> a{};
    for (int k = 0; k <= 50; ++k) {
      const double b = 0.02 * k;
      a[k] = std::sqrt(1.0 + std::sqrt(std::max(0.0, 1.0 - b * b)));
    }
    return a;
  }();
  // Moliere sampling of electrons and positrons: smallest Omega0 and its B,
  // and the factor dividing chi_cc^2 in the validity limit.
  double atmne = 2.98779271355871;
  double btmne = 1.5;
  double atmxe = 1.8;
};
inline Usplc USPLC;

}  // namespace zqora
