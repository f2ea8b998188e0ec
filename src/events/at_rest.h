// The two-body final state of a capture at rest on a proton, shared by
// muprab and pmprab.
#pragma once

#include <cmath>
#include <string_view>

#include "records/cmblnc.h"
#include "records/genstk.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/fortfmt.h"
#include "runtime/variates.h"

namespace zqora {

// The warning when the call is not a capture at rest on a proton.
inline void at_rest_check(std::string_view label, int kproj, int expected, double ekin) {
  const Resnuc& r = RESNUC;
  if (kproj == expected && ekin <= 2e-6 && r.ibtar == 1 && r.ichtar == 1) return;
  for (int unit : {11, 15}) write_free(unit, {label, kproj, ekin, r.ibtar, r.ichtar});
}

// Appends the products (transport codes k1, k2, energies e1, e2) back to
// back along an isotropic direction; the first one is booked in the
// nuclear-remnant sums; no residual is left.
inline void at_rest_pair(int k1, double e1, int k2, double e2, double wee) {
  Genstk& g = GENSTK;
  Resnuc& r = RESNUC;
  Cmblnc& b = CMBLNC;
  r.ptres = r.pxres = r.pyres = r.pzres = 0.0;
  double cx, cy, cz;
  raco(cx, cy, cz);
  const int code[2] = {k1, k2};
  const double e[2] = {e1, e2};
  for (int j = 0; j < 2; ++j) {
    const double s = j == 0 ? 1.0 : -1.0;
    const double m = PART.am[PART.iptokp[code[j]]];
    const int i = ++g.np;
    g.kpart[i] = code[j];
    g.tki[i] = std::max(e[j] - m, 0.0);
    g.plr[i] = std::sqrt(g.tki[i] * (g.tki[i] + 2.0 * m));
    g.cxr[i] = s * cx, g.cyr[i] = s * cy, g.czr[i] = s * cz;
    g.cxrpol[i] = -2.0, g.cyrpol[i] = g.czrpol[i] = 0.0;
    g.wei[i] = wee;
    g.agesec[i] = 0.0;
    r.eres -= e[j];
    r.pxres -= g.plr[i] * g.cxr[i], r.pyres -= g.plr[i] * g.cyr[i], r.pzres -= g.plr[i] * g.czr[i];
    if (j > 0) continue;
    ++r.iother;
    b.enucr += g.tki[i];
    b.pxnucr += g.plr[i] * g.cxr[i], b.pynucr += g.plr[i] * g.cyr[i], b.pznucr += g.plr[i] * g.czr[i];
    b.icnucr += PART.ich[PART.iptokp[code[j]]];
    b.ibnucr += PART.ibar[PART.iptokp[code[j]]];
  }
  r.ibres = r.icres = 0;
  r.anow = r.znow = 0.0;
}

}  // namespace zqora
