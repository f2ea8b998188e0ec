// MULHD: hadron multiple scattering and step control (members written by the
// default sets only).
#pragma once

#include "records/array.h"

namespace zqora {

struct Mulhd {
  Array<double, 1, 710> estepf;  // largest fractional energy loss per step, per material
  double thmspr = 0.02;          // Moliere threshold for primaries (GeV)
  double thmssc = 1.0;           // Moliere threshold for secondaries (GeV)
  bool lmlrgh = true;              // variant of the hadron and muon scattering model
  Array<bool, 1, 710> ltopt{};     // step optimisation with tmsopt in the material
  Array<bool, 1, 710> lhfano{};    // Fano correction of the atomic electrons (start-up: true)
  bool lmcspr = true;              // Moliere scattering of primaries
  bool lmcssc = true;              // Moliere scattering of secondaries
  Array<double, 1, 710> parnsr{};  // step-control parameters (start-up: sqrt(1.5), 0.012)
  Array<double, 1, 710> heesli{};
  // Run statistics of the multiple scattering, printed by the run summary.
  int nfscat = 0;       // scatterings not performed
  int nfllda = 0;       // scatterings without the lateral displacement
  double hmsamp = 0.0;  // multiple-scattering samplings
  double hmreje = 0.0;  // rejected samplings
  double hmsngl = 0.0;  // single scatterings
  Mulhd() { estepf.fill(0.1); }
};
inline Mulhd MULHD;

}  // namespace zqora
