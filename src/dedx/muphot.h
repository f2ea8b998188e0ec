// Photonuclear interactions of muons and charged hadrons through virtual
// photons: the preparation of the projectile, material and energy
// quantities in CMPHNU, the differential cross section in the fractional
// energy transfer v with its four parts, and the integrands of the tables.
// phncvr is declared in dedx/dedxtab.h, phnvev in
// transport/kaskad_event_services.h.
#pragma once

namespace zqora {

// CMPHNU for particle kode in element mmat at kinetic energy ekin and
// momentum pla; a compound stops the run with the text `stop`.
void phnprp(int kode, int mmat, double ekin, double pla, const char* stop);
// dSigma/dv (1/cm) at v for the prepared projectile, and its four parts
// without the overall factor (soft and hard, transverse and longitudinal).
double dsphdv(double vvvv, double& sig1t, double& sig2t, double& sig1l, double& sig2l);
// The soft and hard shape functions of the current v and energy.
double dspvt1(double vvvv);
double dspvl1(double vvvv);
double dspvt2();
double dspvl2();
// Integrands: dSigma/dv v 1e10 at v = exp(y), dSigma/dv v^2 1e10 at
// v = 1/u, dSigma/dv v E 1e10 at v.
double dsphiv(double y);
double dsphjv(double u);
double dvsphv(double v);

}  // namespace zqora
