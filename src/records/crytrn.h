// CRYTRN: crystal channelling of the particle in transport.
#pragma once

namespace zqora {

struct Crytrn {
  double dechnl = 0.0;  // channelling length (cm)
  bool lchnnl = false;  // the particle is channelled
};
inline Crytrn CRYTRN;

}  // namespace zqora
