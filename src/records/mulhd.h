// MULHD: hadron multiple scattering and step control (members written by the
// default sets only).
#pragma once

#include "records/array.h"

namespace zqora {

struct Mulhd {
  Array<double, 1, 710> estepf;  // largest fractional energy loss per step, per material
  double thmspr = 0.02;          // Moliere threshold for primaries (GeV)
  double thmssc = 1.0;           // Moliere threshold for secondaries (GeV)
  Mulhd() { estepf.fill(0.1); }
};
inline Mulhd MULHD;

}  // namespace zqora
