// NCSFTA: index of the intranuclear tables of the nuclei kept in the work
// area (the members the de-excitation set-up resets).
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXSFTB = 2480;  // table sets: 350 listed isotopes, then further ones

struct Ncsfta {
  Array<int, 1, MXSFTB> kasftb{};  // word before table set s; negative when not built
  Array<int, 1, 2> icriso{};       // table set of the current target nucleus
  int nextis = 0;                  // further table sets in use
};
inline Ncsfta NCSFTA;

}  // namespace zqora
