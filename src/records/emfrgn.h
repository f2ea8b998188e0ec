// EMFRGN: per-region options of the electromagnetic shower transport
// (members written by the input layer only).
#pragma once

#include "records/array.h"
#include "records/blntmp.h"

namespace zqora {

struct Emfrgn {
  Array<int, 1, MXXRGN> iraylr{};  // Rayleigh / Compton model option of the region
};
inline Emfrgn EMFRGN;

}  // namespace zqora
