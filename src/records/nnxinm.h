// NNXINM: the medium factor of the last in-medium nucleon-nucleon cross
// section per target kind (1 proton, 2 neutron), which the in-medium
// scattering angle reads.
#pragma once

#include "records/array.h"

namespace zqora {

struct Nnxinm {
  Array<double, 1, 2> fnnxim{{1.0, 1.0}};
};
inline Nnxinm NNXINM;

}  // namespace zqora
