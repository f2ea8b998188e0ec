// The converters between the event records of the hadron-nucleon models: a
// resonance-model collision delivered in HADPAR (hevhin), a high-energy
// collision delivered in FINLSP (hinhev), and the Lorentz transformation
// of one four-momentum (lorntz).
#include <cmath>

#include "events/hadnuc.h"
#include "records/cmblnc.h"
#include "records/corinc.h"
#include "records/finlsp.h"
#include "records/hadpar.h"
#include "records/part.h"
#include "runtime/fortfmt.h"

namespace zqora {

void hevhin(int& nhad, int kproj, int ktarg, double pproj, double eproj, double) {
  hadriv(kproj, pproj, eproj, 0.0, 0.0, 1.0, ktarg);
  const Finlsp& f = FINLSP;
  const Part& p = PART;
  Hadpar& h = HADPAR;
  nhad = f.ir;
  for (int i = 1; i <= nhad; ++i) {
    h.heph[i] = f.elr[i];
    h.pxh[i] = f.plr[i] * f.cxr[i], h.pyh[i] = f.plr[i] * f.cyr[i], h.pzh[i] = f.plr[i] * f.czr[i];
    const int kp = h.nreh[i] = f.itr[i];
    h.ichh[i] = p.ich[kp], h.ibarh[i] = p.ibar[kp], h.amh[i] = p.am[kp];
    CHHDPR.anh[i] = CHPART.aname[kp];
    h.ichnh(1, i) = -10000, h.ichnh(2, i) = -10, h.ichnh(3, i) = -10000;
  }
}

void hinhev(int kproj, double plab, double elab, int ktarg) {
  const double amtar = PART.am[ktarg];
  CORINC.nsea = 0;
  int nhad = 0;
  const double esyst = elab + amtar;
  const double umo = std::sqrt((esyst - plab) * (esyst + plab));
  const double target[4] = {0.0, 0.0, 0.0, amtar};
  hhflev(nhad, kproj, ktarg, plab, esyst, 0.0, 0.0, plab, umo, 0.0, true, target);
  Finlsp& f = FINLSP;
  if (nhad > MXFNLS) {
    // The list holds 100 particles: the event is generated again.
    CMBLNC.lresmp = true;
    f.ir = 0;
    for (int unit : {11, 15}) write_free(unit, {" *** Hinhev: more than 100 hadrons, the event will be resampled ***"});
    return;
  }
  const Hadpar& h = HADPAR;
  f.ir = nhad;
  for (int i = 1; i <= nhad; ++i) {
    f.elr[i] = h.heph[i];
    const double p = f.plr[i] = std::sqrt(std::fmax((h.heph[i] - h.amh[i]) * (h.heph[i] + h.amh[i]), 0.0));
    // A hadron at rest has no direction of its own: it gets +z.
    if (p > 0.0) f.cxr[i] = h.pxh[i] / p, f.cyr[i] = h.pyh[i] / p, f.czr[i] = h.pzh[i] / p;
    else f.cxr[i] = 0.0, f.cyr[i] = 0.0, f.czr[i] = 1.0;
    f.itr[i] = h.nreh[i];
  }
}

void lorntz(double gamcm, double etax, double etay, double etaz, double pcmsx, double pcmsy, double pcmsz, double ecms,
            double& po, double& pxo, double& pyo, double& pzo, double& eo, bool lintr) {
  const double s = lintr ? 1.0 : -1.0;
  const double etapcm = etax * pcmsx + etay * pcmsy + etaz * pcmsz;
  eo = gamcm * ecms + s * etapcm;
  const double phelp = s * (ecms + s * etapcm / (gamcm + 1.0));
  const auto limit = [](double v) { return std::isnan(v) ? -1e30 : std::fmax(-1e30, std::fmin(v, 1e30)); };
  pxo = limit(pcmsx + etax * phelp);
  pyo = limit(pcmsy + etay * phelp);
  pzo = limit(pcmsz + etaz * phelp);
  po = std::sqrt(pxo * pxo + pyo * pyo + pzo * pzo);
}

}  // namespace zqora
