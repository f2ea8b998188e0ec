// HIGFIS: fission and break-up results of one de-excitation (the members the
// fission level-density parameter reads, then the fragments left, then the
// rest of the record). MeV and MeV/c.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXFISS = 30;  // fission or break-up fragments of one nucleus

struct Higfis {
  double ebfiss = 0;    // fission barrier of the current nucleus (MeV)
  int iafflg = 0;       // per-event choice of the saddle level-density set
  bool lfprdc = false;  // damp the saddle-to-ground ratio with excitation
  int nfiss = 0;                          // fragments left by fission or break-up
  Array<double, 1, MXFISS> afiss{};       // their mass numbers (integral values)
  Array<double, 1, MXFISS> zfiss{};       // their atomic numbers (integral values)
  Array<int, 1, MXFISS> ismfis{};         // isomeric state when known, else 0
  Array<int, 1, MXFISS> ihyfis{};         // hyperon content

  Array<double, 1, MXFISS> ufiss{};   // excitation energy of fragment j
  Array<double, 1, MXFISS> ekfis{};   // its kinetic energy
  Array<double, 1, MXFISS> amfis{};   // its ground-state mass (convention of lncmss)
  Array<double, 1, MXFISS> ppfis{};   // its momentum
  Array<double, 1, MXFISS> atfis{}, ztfis{};  // A and Z of the final nucleus it became
  Array<double, 1, MXFISS> utfis{};   // excitation left in that nucleus
  Array<double, 1, MXFISS> recfis{};  // its recoil kinetic energy
  Array<double, 1, MXFISS> amtfis{};  // its ground-state mass
  Array<double, 1, MXFISS> pptfis{};  // its momentum
  Array2<double, 1, 4, 1, MXFISS> bhyfis{};   // hyperon data of fragment j
  // Direction cosines: of fragment j, later of its final nucleus; slot 0
  // the direction of the nucleus that fissions.
  Array2<double, 1, 3, 0, MXFISS> coslff{};
  double ebfis0 = 0;   // fission barrier without the angular-momentum term
  double dbfiss = 0;   // barrier correction
  double amdiff = 0;   // kinetic energy available to the last two fission fragments
  double abefis = 0, zbefis = 0;  // A and Z of the first nucleus that fissioned
  double erbfis = 0, ubefis = 0;  // its recoil and excitation energy
  Array<double, 0, MXFISS> hevfis{};  // hevsum of EVAPRD at the end of each stage
  Array<int, 1, MXFISS> istfis{};     // -1 excited, else its break-up level (0 neither)
  Array2<int, 1, 4, 1, MXFISS> khyfis{};  // hyperon codes of fragment j
  Array2<int, 0, 6, 0, MXFISS> npartf{};  // emitted particles per kind at the end of each stage
  bool lhefss = false;  // the last evaporation ended in fission
  bool lfrgmn = false;  // the last evaporation emitted a heavy fragment or broke up
  bool lagoes = false;  // per-event model variant of the evaporation
};
inline Higfis HIGFIS;

}  // namespace zqora
