// ZQXCMP: compositions of the compound materials. A compound occupies a run
// of consecutive slots, one per element; every material has one slot at load.
#pragma once

#include "records/array.h"
#include "records/zqxmat.h"

namespace zqora {

constexpr int MXCMSL = 4000;           // composition slots
constexpr int MXOSCL = MXCMSL + MXXMDF;  // oscillator-table entries

// The slot and oscillator tables are zero at load and have no initialiser
// (see BulkArray).
struct Zqxcmp {
  using Slot = BulkArray<double, 1, MXCMSL>;
  using Osc = BulkArray<double, 1, MXOSCL>;
  Slot aocmbc;  // atom density of the slot's element in its compound, per barn-cm
  Slot eocmbc;  // electron density of the slot
  Slot cona13;  // multiple-scattering set-up values
  Slot sumzmf;
  Slot contnt;  // partial density of the slot's element, g/cm3
  Slot sumacn;  // cumulative atom fraction up to this slot
  Osc ehozqo;   // atomic-shell oscillator tables of the ionisation fluctuations
  Osc elnhzq;
  Osc foszqo;
  Osc zhozqo;
  Osc ahozqo;
  Osc elizqo;
  Array<double, 1, MXXMDF> plizqo{};
  Array<int, 1, MXXMDF> jc0zqo{};
  Array<int, 1, MXXMDF> jchzqo{};
  Array<int, 1, MXXMDF> icompl = [] {  // number of slots of each material
    Array<int, 1, MXXMDF> a{};
    a.fill(1);
    return a;
  }();
  Array<int, 1, MXCMSL> matnum{};  // element material of each slot
  int mnthcp = 1;  // target-element sampling in compounds
  int iacpcm = 1;
};
inline Zqxcmp ZQXCMP;

}  // namespace zqora
