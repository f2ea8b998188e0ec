// MULBOU: the step-geometry record of the transport (members used so far).
#pragma once

namespace zqora {

struct Mulbou {
  bool lnorml = false;  // the boundary normal of the step is known
  bool lmgnmv = false;  // the particle moved in a magnetic field
};
inline Mulbou MULBOU;

}  // namespace zqora
