// Complete fusion: the projectile and the target nucleus become one
// compound nucleus carrying the whole initial state, which is de-excited
// and whose survivor is stored as a heavy fragment.
#include <cmath>

#include "deexcite/compound_store.h"
#include "events/events.h"
#include "records/cmblnc.h"
#include "records/frbkcm.h"
#include "records/genstk.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

// The compound nucleus with the totals of the initial state;
// returns its invariant mass.
double compound(int c, double pooo, double ekee, double txi, double tyi, double tzi) {
  Cmblnc& b = CMBLNC;
  Resnuc& r = RESNUC;
  b.pttot = pooo;
  b.pxttot = pooo * txi, b.pyttot = pooo * tyi, b.pzttot = pooo * tzi;
  b.ettot = ekee + PART.am[c] + r.amntar;
  r.eres = b.ettot;
  r.pxres = b.pxttot, r.pyres = b.pyttot, r.pzres = b.pzttot;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  r.ibres = r.ibtar + PART.ibar[c];
  r.icres = r.ichtar + PART.ich[c];
  const double m = std::sqrt((r.eres - r.ptres) * (r.eres + r.ptres));
  r.ekres = r.eres - m;
  return m;
}

void recompute_momentum() {
  Resnuc& r = RESNUC;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
}

}  // namespace

void cmfusn(int ijij, double pooo, double ekee, double txi, double tyi, double tzi, double we, int) {
  Resnuc& r = RESNUC;
  Genstk& g = GENSTK;
  Parevt& p = PAREVT;
  const int c = ijij >= IPLOW && ijij <= IPHIGH ? PART.iptokp[ijij] : 0;
  const double m = compound(c, pooo, ekee, txi, tyi, tzi);
  if (!p.levprt) zqabrt("CMFUSN", "!LEVPRT");
  ground_state_masses(r.ibres, r.icres, r.amnres, r.ammres);
  g.tvcms = m - (FRBKCM.lncmss ? r.amnres : r.ammres);
  r.lrnfss = r.lfragm = false;
  const bool lviknu = p.lviknu;
  p.lviknu = false;
  r.anow = r.ibres, r.znow = r.icres;
  g.tvrecl = r.ekres;
  evevap(we);
  p.lviknu = lviknu;
  recompute_momentum();
  if (CMBLNC.lresmp) return;
  if (r.ibres <= 0) {
    rstppr(0);
    return;
  }
  if (store_compound(we, "FUS  AZ ", "CMFUSN") == 0) return;
  r.ibres = r.icres = 0;
  g.tvrecl = 0.0;
  rstppr(0);
}

}  // namespace zqora
