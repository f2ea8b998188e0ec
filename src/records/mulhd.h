// MULHD: hadron multiple scattering and step control (members written by the
// default sets only).
#pragma once

#include "records/array.h"

namespace zqora {

// The two per-particle tables are zero at load and have no initialiser (see
// BulkArray).
struct Mulhd {
  // Largest fractional energy loss per step, per material.
  Array<double, 1, 710> estepf = [] {
    Array<double, 1, 710> a{};
    a.fill(0.1);
    return a;
  }();
  double thmspr = 0.02;          // Moliere threshold for primaries (GeV)
  double thmssc = 1.0;           // Moliere threshold for secondaries (GeV)
  bool lmlrgh = true;              // variant of the hadron and muon scattering model
  Array<bool, 1, 710> ltopt{};     // step optimisation with tmsopt in the material
  Array<bool, 1, 710> lhfano{};    // Fano correction of the atomic electrons (start-up: true)
  bool lmcspr = true;              // Moliere scattering of primaries
  bool lmcssc = true;              // Moliere scattering of secondaries
  Array<double, 1, 710> parnsr{};  // step-control parameters (start-up: sqrt(1.5), 0.012)
  Array<double, 1, 710> heesli{};
  // Per-material constants of the multiple and single Coulomb scattering,
  // filled by the set-up for every material a region uses.
  Array<double, 1, 710> blcc{};    // screening constant b_c (1/cm), scaled by 1 + blccra
  Array<double, 1, 710> blccra{};  // velocity coefficient of b_c
  Array<double, 1, 710> fanolc{};  // Fano term: mean of ln(1127.27/Z^(4/3)) + U(Z)
  Array<double, 1, 710> zdfano{};  // Fano term: sum f Z^2 / sum f Z
  Array<double, 1, 710> xcc{};     // characteristic-angle constant (GeV/sqrt(cm))
  Array2<double, 1, 710, 0, 2> ztilde{};  // effective Z of the Mott correction
  Array2<double, 1, 710, 0, 2> alpztl{};  // ztilde times pi alpha
  Array<double, 1, 710> rldzqo{};  // radiation length (cm)
  Array2<double, 1, 710, 0, 2> alpzt2{};  // alpztl squared
  Array<double, 1, 710> tfzqo0{};  // path (cm) with Omega0 = e^3/3 at beta = 1, unit charge
  Array<double, 1, 710> xr0zqo{};  // angular scale at that path
  BulkArray3<double, 1, 710, -6, 64, 1, 2> ecutm;  // lowest scattering energy, prim./sec. (GeV)
  BulkArray2<double, 1, 710, -6, 64> hthnsz;       // energy above which the form factor applies
  Array<double, 1, 710> ae1o3{};   // A^(1/3) of the (heaviest abundant) element
  Array2<double, 1, 710, 1, 2> elmcsf{};  // electron share xi: hadrons (1), e+/e- (2)
  Array<bool, 1, 710> lsrcrh{};    // spin-relativistic correction on
  Array<bool, 1, 710> lnscrh{};    // nuclear finite-size correction on
  Array<int, -6, 64> ihorel{};
  // Run statistics of the multiple scattering, printed by the run summary.
  int nfscat = 0;       // scatterings not performed
  int nfllda = 0;       // scatterings without the lateral displacement
  double hmsamp = 0.0;  // multiple-scattering samplings
  double hmreje = 0.0;  // rejected samplings
  double hmsngl = 0.0;  // single scatterings
};
inline Mulhd MULHD;

}  // namespace zqora
