// DPDXCM: per-material constants of the ionisation loss, the map from
// transport codes to stopping-power table slots, the index of the tables in
// the work area and the switches of the stopping-power formula.
//
// Rates are stored negative (a loss): dp/dx in GeV/c per cm. Materials run
// 1..710, table slots 1..33, transport codes -6..64.
#pragma once

#include "records/array.h"
#include "records/zqxmat.h"

namespace zqora {

constexpr int MXPDPX = 33;   // stopping-power table slots
constexpr double K2DPDX = 0.00015353745793752886;  // K/2, GeV cm2/g

// The per-slot tables are zero at load and have no initialiser (see
// BulkArray).
struct Dpdxcm {
  using PerMat = Array<double, 1, MXXMDF>;
  using PerMatI = Array<int, 1, MXXMDF>;
  using PerMatL = Array<bool, 1, MXXMDF>;
  using PerSlot = BulkArray2<double, 1, MXPDPX, 1, MXXMDF>;

  // Delta-ray card: explicit production, threshold, grid points, largest
  // momentum ratio of the grid (slot 1 before the build), print request.
  PerMatL ldelta{};
  // Delta-ray threshold for hadrons, muons and ions (GeV); half of it is
  // also the largest transfer of the scattering's Fano correction.
  PerMat t0dpdx{};
  PerMatI nbdpdx{};  // grid points of every table of the material
  PerSlot p1dpdx;  // ratio (later its log) between neighbouring grid momenta
  PerSlot p0dpdx;  // first grid momentum (later its log)
  PerMat tedpdx{};   // delta-ray threshold for electrons and positrons (GeV)
  PerMatL lpdetb{};
  BulkArray2<int, 1, MXPDPX, 1, MXXMDF> kdpdxt;  // work-area offset of each dp/dx table
  BulkArray3<int, 1, 4, 1, MXPDPX, 1, MXXMDF> ndpdxt;  // offsets of the four side tables
  PerMat d0dpdx{};   // K/2 <Z/A>; <0 constants only, >0 tabulated
  // Material constants of the stopping formula.
  PerMat avionp{};   // mean excitation energy of the high-energy logarithm (eV)
  PerMat aviont{};   // mean excitation energy of the low-energy tables (eV)
  // Factor from the stored to the true density; the card layer also knows
  // this member as rhorzq.
  Array<double, 1, MXXMDF> rhorfl = [] { Array<double, 1, MXXMDF> a{}; a.fill(1.0); return a; }();
  // Gas pressure (atm), below 5e-16 for condensed matter; also known as
  // gaspzq. Start-up sets it to 1 for the gaseous predefined materials.
  PerMat gaspfl{};
  // Density-effect parameters: -Cbar, x0, x1, a, m, delta0.
  PerMat ccster{}, xoster{}, xester{}, aaster{}, amster{}, d0ster{};
  PerMatI kwdpdx = [] { PerMatI a{}; a.fill(-10000); return a; }();  // density-effect entry
  PerMat etdpdx{};   // low-velocity constant
  PerMatI maltmt{};  // alternate material of the stopping power (0 = itself)
  Array<double, 1, MXXMDF> faltmt = [] { Array<double, 1, MXXMDF> a{}; a.fill(1.0); return a; }();
  // Primary-ionisation settings.
  PerMatI msdpdx{};
  PerMat frstip{}, anpicm{}, aenioc{}, ansicm{};
  PerMatL liopos{}, lsecio{};
  BulkArray2<double, -2, MXPDPX, 1, MXXMDF> dedxmp;  // restricted loss at beta*gamma = 3 (GeV/cm)
  BulkArray2<double, -2, MXPDPX, 1, MXXMDF> tmxmip;  // its cut (GeV)
  Array<double, 1, MXPDPX> almass{};  // ln of the mass of each slot's particle
  double pthrmx = 0;  // highest momentum of the tables
  int iazmdp = 0;     // ion loaded into the generic heavy-ion slot
  // Slot of each transport code (0 none; electrons -2, positrons -1).
  Array<int, -6, 64> ijdpdx = [] {
    Array<int, -6, 64> a{};
    const int code[MXPDPX] = {1, 2, 13, 14, 10, 11, 15, 16, 20, 33, 21, 31, 36, 37, 38, 39, 41,
                              42, 45, 46, 49, 50, 51, 57, 52, 58, 54, 60, -2, -3, -4, -5, -6};
    for (int s = 1; s <= MXPDPX; ++s) a[code[s - 1]] = s;
    a[3] = -2;
    a[4] = -1;
    return a;
  }();
  // Switches of the formula.
  bool letfun = false;  // apply the low-velocity factor
  bool lncddx = true;   // add the nuclear stopping power
  bool lzl1bk = true;   // Barkas term
  bool lz2l2b = true;   // Bloch term
  bool lhmott = true;   // Mott term of heavy ions
  bool lhvnff = true;   // nuclear form factor of nucleus projectiles in delta-ray production
};
inline Dpdxcm DPDXCM;

}  // namespace zqora
