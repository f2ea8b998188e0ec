// EMFMAT: the EMFFIX entries (largest fractional energy loss per step of
// electrons and positrons, by material).
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXEMFX = 702;  // EMFFIX entries

struct Emfmat {
  bool lfxtmx = false;                 // at least one EMFFIX card was read
  Array<int, 1, MXEMFX> istpe{};       // material of the entry
  Array<double, 1, MXEMFX> estepe{};   // largest fractional energy loss per step
  Array<bool, 1, MXEMFX> lpemdt{};     // print the entry when it is applied
};
inline Emfmat EMFMAT;

}  // namespace zqora
