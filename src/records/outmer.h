// OUTMER: print units and mechanism flags of the ion-ion (BME) model.
#pragma once

namespace zqora {

struct Outmer {
  int lunbme = 0;       // unit of the per-event printout
  int luncfe = 0;       // unit of the composite-system reports
  bool lprbme = false;  // printout wanted (lunbme > 0)
  // Mechanism of the current event: complete fusion, three-body break-up,
  // inelastic scattering, transfer, incomplete fusion.
  bool lcfhap = false, l3body = false, linesc = false, ltrans = false, l3bifu = false;
};
inline Outmer OUTMER;

}  // namespace zqora
