// OPPHCM: the optical settings of the run (per material: properties as
// expansions about a central wavelength or frequency with their window,
// Cherenkov, transition-radiation and scintillation production; run-wide:
// the detection sensitivity and the special optical boundaries).
// OPPHST: the optical photons waiting on their own stack.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXOPMT = 710;   // materials of the optical tables
constexpr int MXOPPH = 2000;  // entries of the optical-photon stack
constexpr int MXOPBX = 40;    // special optical boundaries
constexpr int MXOPRG = 20;    // entries of the rough-surface table

// Units of the optical subsystem: wavelength cm, angular frequency rad/s,
// energy GeV. 2 pi c, 1/hbar and h c.
constexpr double OP_TWOPIC = 188365156730.8853;
constexpr double OP_EOMEGA = 1.519266889370714e24;
constexpr double OP_HC = 1.2398424401186473e-13;
constexpr double OP_CLIGHT = 2.99792458e10;

struct Opphcm {
  template <class A, class T>
  static A filled(T v) {
    A a;
    a.fill(v);
    return a;
  }
  using PerMat = Array<double, 1, MXOPMT>;
  using PerLine = Array2<double, 1, 3, 1, MXOPMT>;

  Array<bool, 1, MXOPMT> lopphp{};  // optical photons are produced in the material
  double wvmnsn = 2.5e-6;  // sensitivity window: lowest wavelength (cm)
  double wvmxsn = 6.0e-4;  // highest wavelength (cm)
  double opsnmx = 1.0;     // largest sensitivity: the acceptance of every photon produced
  double wvcnsn = 5.89e-5;  // central wavelength of the sensitivity expansion (cm)
  double ommnsn = 3.139419278848088e14;    // the window in angular frequency
  double omcnsn = 3.1980501991661345e15;
  double ommxsn = 7.534606269235411e16;
  Array<double, 1, 4> opsnpr{{1.0, 0.0, 0.0, 0.0}};  // sensitivity expansion: value, 1st..3rd derivative
  // Property expansions: 1..3 index, absorption, diffusion at the centre,
  // 4..6 their first derivatives, 7..9 the second, 10..12 the third.
  Array2<double, 1, 12, 1, MXOPMT> opphpr = default_properties();
  PerMat emncer = filled<PerMat>(3.1394192788480885e15 * 1.000000000000001 / OP_EOMEGA);  // Cherenkov range (GeV)
  PerMat emxcer = filled<PerMat>(7.534606269235412e15 * 0.999999999999999 / OP_EOMEGA);
  PerMat rmxcer = filled<PerMat>(-1.0);  // largest index over the Cherenkov range; -1 not yet known
  PerMat emntrd{}, emxtrd{};             // transition-radiation range (GeV)
  PerMat wvmnop = filled<PerMat>(2.5e-5);  // window of the properties (cm)
  PerMat wvmxop = filled<PerMat>(6.0e-5);
  PerMat wvcnop = filled<PerMat>(5.89e-5);
  PerMat ommnop = filled<PerMat>(3.1394192788480885e15);  // the same in angular frequency
  PerMat ommxop = filled<PerMat>(7.534606269235412e15);
  PerMat omcnop = filled<PerMat>(3.1980501991661345e15);
  Array<double, 1, MXOPRG> rghnss{};     // roughness of the rough-surface entries
  PerLine escint = filled<PerLine>(-1.0);  // scintillation line energy (GeV); -1 unset
  PerLine fscint{};                        // fraction of the deposit emitted in the line
  PerLine sscint = filled<PerLine>(-1.0);  // sensitivity at the line; -1 not yet known
  PerLine tscint{};                        // decay time of the line (s)
  Array<int, 1, MXOPRG> m1rghn{}, m2rghn{};  // material pairs of the rough-surface table
  Array<int, 1, MXOPBX> m1rgbx{}, m2rgbx{};  // region pairs of the special boundaries (-1: any)
  Array<bool, 1, MXOPMT> lopprp{};         // optical properties given
  Array<bool, 1, MXOPMT> lopmtl{};         // the material is a metal
  Array<bool, 1, MXOPMT> lwvopp = filled<Array<bool, 1, MXOPMT>>(true);  // expansions in wavelength
  Array<bool, 1, MXOPMT> lcrnkv{};         // Cherenkov production on
  Array<bool, 1, MXOPMT> ltrrad{};         // transition-radiation production on
  Array<bool, 1, MXOPMT> lscntl{};         // scintillation production on
  bool lwvops = true;                      // sensitivity expansion in wavelength
  int nxoppb = 0;                          // entries of the rough-surface table
  int nxopbx = 0;                          // special-boundary pairs
  Array2<bool, 1, 3, 1, MXOPMT> ltscnt{};  // the line has a decay time

  static Array2<double, 1, 12, 1, MXOPMT> default_properties() {
    Array2<double, 1, 12, 1, MXOPMT> a{};
    for (int m = 1; m <= MXOPMT; ++m) a(1, m) = 1.0;
    return a;
  }
};
inline Opphcm OPPHCM;

struct Opphst {
  int lstopp = 0;  // photons waiting (the top is entry lstopp)
  using Real = BulkArray<double, 1, MXOPPH>;
  using Int = BulkArray<int, 1, MXOPPH>;
  Real wtopph;                    // weight
  Real poptph;                    // energy (= momentum), GeV
  Real xoptph, yoptph, zoptph;    // position
  Real txopph, tyopph, tzopph;    // direction
  Real txpopp, typopp, tzpopp;    // polarisation; txpopp -2: unpolarised
  Real donear;                    // safety distance known at the position
  Real agopph;                    // age (s)
  Real tpropp;                    // kinetic energy of the parent at production
  Real apropp;                    // age of the parent at production
  Real cmpopp;                    // path travelled so far
  BulkArray2<double, 1, 11, 1, MXOPPH> sparok;  // user reals
  BulkArray2<int, 1, 11, 1, MXOPPH> ispork;     // user integers
  Int loopph;                     // generation
  Int louopp;                     // user flag
  Int nregop;                     // region
  Int nlatop;                     // lattice cell
  Int ipropp;                     // parent's code (-1: wavelength-shifted photon)
  Int lpropp;                     // parent's generation
  Int npropp;                     // production process (0 Cherenkov and scintillation)
  int lmxopp;                     // highest stack occupancy of the run
};
inline Opphst OPPHST;

}  // namespace zqora
