// PMFTMP: the point-wise photon cross sections of the elements Z = 1..100
// kept in the temporary work area during the electromagnetic set-up, four
// families: pair production in the nuclear field (pn), in the field of the
// atomic electrons (pe), coherent scattering (ch), photoelectric
// absorption (ph). Per family and element: the offsets p of the energy
// (column 1) and cross-section (column 2) tables, whose values are
// GMSTOR(p + 1) .. GMSTOR(p + n); the point count n; the range count; the
// law code (law + 100 low flag + 10000 high flag) and last point of each
// range.
#pragma once

#include "records/array.h"

namespace zqora {

struct Pmftmp {
  using Offsets = Array2<int, 1, 2, 1, 100>;
  using Ranges = Array2<int, 1, 7, 1, 100>;
  using PerZ = Array<int, 1, 100>;
  Offsets kgpntm{}, kgpetm{}, kgchtm{}, kgphtm{};
  PerZ ngpntm{}, ngpetm{}, ngchtm{}, ngphtm{};
  PerZ mgpntm{}, mgpetm{}, mgchtm{}, mgphtm{};
  Ranges igpntm{}, igpetm{}, igchtm{}, igphtm{};
  Ranges jgpntm{}, jgpetm{}, jgchtm{}, jgphtm{};
};
inline Pmftmp PMFTMP;

}  // namespace zqora
