// The final state of a collision on a single-nucleon target: every live
// particle of the in-nucleus list goes to GENSTK, and the event must
// balance exactly (there is no residual nucleus to take up a difference).
#include <cmath>
#include <vector>

#include "cascade/cascade.h"
#include "cascade/direction.h"
#include "deexcite/deexcite.h"
#include "events/events.h"
#include "records/cmblnc.h"
#include "records/genstk.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

// Slot k of the list as a new GENSTK entry.
void write_entry(int k, double wee) {
  Genstk& g = GENSTK;
  const Parnuc& p = PARNUC;
  const int kp = p.kpnucl[k];
  if (g.np >= MXP) genstk_overflow();
  const int i = ++g.np;
  g.tki[i] = p.ennuc[k] - PART.am[kp];
  g.kpart[i] = PART.kptoip[kp];
  g.plr[i] = p.pnucl[k];
  double cx = 0, cy = 0, cz = 1;
  if (p.pnucl[k] > 0.0) cx = p.pxnucl[k] / p.pnucl[k], cy = p.pynucl[k] / p.pnucl[k], cz = p.pznucl[k] / p.pnucl[k];
  const double t = norm_deviation(cx, cy, cz);
  if (std::abs(t) > 2e-15) {
    const double f = renormalisation(t);
    cx *= f, cy *= f, cz *= f;
  }
  g.cxr[i] = cx, g.cyr[i] = cy, g.czr[i] = cz;
  g.cxrpol[i] = -2.0, g.cyrpol[i] = g.czrpol[i] = 0.0;
  g.agesec[i] = 0.0;
  fixpol(i, p.kpori);
  g.wei[i] = wee;
}

// Its energy, momentum and quantum numbers into the accounts of CMBLNC and
// the counts of RESNUC.
void book_entry(int k) {
  const Parnuc& p = PARNUC;
  const int kp = p.kpnucl[k];
  Cmblnc& b = CMBLNC;
  Resnuc& r = RESNUC;
  if (kp == 1 || kp == 8) {
    const int q = PART.ich[kp];
    r.igreyp += q, r.igreyn += 1 - q;
    b.icintr += q, b.ibintr += PART.ibar[kp];
    b.pxintr += p.pxnucl[k], b.pyintr += p.pynucl[k], b.pzintr += p.pznucl[k], b.eintr += p.ennuc[k];
    return;
  }
  ++r.iother;
  b.pxnucr += p.pxnucl[k], b.pynucr += p.pynucl[k], b.pznucr += p.pznucl[k], b.enucr += p.ennuc[k];
  b.ibnucr += PART.ibar[kp], b.icnucr += PART.ich[kp];
}

void balance_failure(const char* what, std::initializer_list<FItem> values) {
  for (int unit : {15, 11}) {
    std::vector<FItem> items{what};
    items.insert(items.end(), values.begin(), values.end());
    write_free(unit, items);
  }
  CMBLNC.lresmp = true;
}

// A slot that leaves as a particle: every live one, and the deuteron that a
// collision on a free nucleon keeps whole (p p -> d pi+), which carries its
// own code, -3 (a light ion's code is -3 to -6; a captured nucleon carries
// minus a nucleon's code and a free slot 0).
bool leaves(int kp) { return kp > 0 || (kp >= -6 && kp <= -3); }

}  // namespace

void ponfin(double wee) {
  Parnuc& p = PARNUC;
  for (int k = 1; k <= p.npnuc; ++k) {
    if (!leaves(p.kpnucl[k])) continue;
    write_entry(k, wee);
    book_entry(k);
    p.kpnucl[k] = 0;
  }
  Resnuc& r = RESNUC;
  Cmblnc& b = CMBLNC;
  r.pxres = b.pxttot - b.pxnucr - b.pxintr;
  r.pyres = b.pyttot - b.pynucr - b.pyintr;
  r.pzres = b.pzttot - b.pznucr - b.pzintr;
  r.eres = b.ettot - b.eintr - b.enucr;
  const double e = std::abs(r.pxres) + std::abs(r.eres) + std::abs(r.pyres) + std::abs(r.pzres);
  if (e > 1e-10 * b.ettot)
    balance_failure(" *** Ponfin: E/P conservation failure", {r.eres, r.pxres, r.pyres, r.pzres, p.kpori, b.pttot});
  r.ibres = r.ibtar + PART.ibar[p.kpori] - b.ibnucr - b.ibintr;
  r.icres = PART.ich[p.kpori] + r.ichtar - b.icnucr - b.icintr;
  if (r.ibres != 0 || r.icres != 0)
    balance_failure(" *** Ponfin: ch/bar. num. conservation failure", {r.icres, r.ibres, p.kpori, b.pttot});
  r.eres = r.pxres = r.pyres = r.pzres = r.ekres = 0.0;
  r.ptres = r.ptres2 = 0.0;
  Genstk& g = GENSTK;
  g.tv = g.tvcms = g.tvrecl = 0.0;
}

}  // namespace zqora
