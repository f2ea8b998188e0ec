// ZQXCMP: compositions of the compound materials. A compound occupies a run
// of consecutive slots, one per element.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int ICOMAX = 4000;         // composition slots
constexpr int MXSHEL = 4710;         // shell-oscillator slots

namespace zqxcmp_detail {
inline Array<int, 1, 710> ones() {
  Array<int, 1, 710> a{};
  a.fill(1);
  return a;
}
}  // namespace zqxcmp_detail

struct Zqxcmp {
  Array<double, 1, ICOMAX> aocmbc{};  // atom density of the slot's element, atoms per barn-cm
  Array<double, 1, ICOMAX> eocmbc{};  // electron density of the slot
  Array<double, 1, ICOMAX> cona13{};  // multiple-scattering set-up values
  Array<double, 1, ICOMAX> sumzmf{};
  Array<double, 1, ICOMAX> contnt{};  // partial density (g/cm3)
  Array<double, 1, ICOMAX> sumacn{};  // cumulative atom fraction
  Array<double, 1, MXSHEL> ehozqo{}, elnhzq{}, foszqo{}, zhozqo{}, ahozqo{}, elizqo{};
  Array<double, 1, 710> plizqo{};
  Array<int, 1, 710> jc0zqo{};
  Array<int, 1, 710> jchzqo{};
  Array<int, 1, 710> icompl = zqxcmp_detail::ones();  // number of slots of each material
  Array<int, 1, ICOMAX> matnum{};                      // element material of each slot
  int mnthcp = 1;
  int iacpcm = 1;
};
inline Zqxcmp ZQXCMP;

}  // namespace zqora
