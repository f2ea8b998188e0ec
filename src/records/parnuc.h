// PARNUC: the particles inside the nucleus during a cascade (the time
// constants of the in-nucleus particle list).
#pragma once

namespace zqora {

struct Parnuc {
  double taufor = 1.0;
  double tfrabs = 0.25, tfrdcy = 0.875;
  double textau = 0.5, texqel = 1.0, texres = 1.0, texnut = 1.0;
  double frpmby = 1.1, ftfrdc = 0.5;
};
inline Parnuc PARNUC;

}  // namespace zqora
