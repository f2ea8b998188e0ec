// The exchange of two hit nucleons of a Glauber configuration, and the
// record of an ion projectile's entry frame.
#include <algorithm>
#include <utility>

#include "cascade/cascade.h"
#include "cascade/glauber.h"
#include "records/currpt.h"
#include "records/ioprcm.h"
#include "records/lbrctr.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/tmplev.h"

namespace zqora {

namespace {

// Trades the places of two hit nucleons in the per-nucleon arrays of the current nucleus
// CURRPT.iptcur and in the caller's path arrays, so that index it1 then names the other nucleon.
// When lprpos is set, the impact point and the residual nucleus are brought into line afterwards,
// from the arrays already swapped. stiopr stands apart and copies LBRCTR values into IOPRCM.
template <class A>
void swap2(A& a, int i, int j, int ipt) {
  std::swap(a(i, ipt), a(j, ipt));
}

// The residual nucleus with the first nucleon it2 replaced by it1.
void move_residual(int it1, int it2, int ipt) {
  const Nucgeo& g = NUCGEO;
  Resnuc& r = RESNUC;
  // Runs after the swap: it1 holds the incoming nucleon, it2 the displaced one. With equal masses
  // and ekferj of 0.020 and 0.012, eres grows by 0.008.
  r.eres += (g.ekferj(it1, ipt) + PART.am[g.knucij(it1, ipt)]) - (g.ekferj(it2, ipt) + PART.am[g.knucij(it2, ipt)]);
  r.pxres += g.pxferj(it1, ipt) - g.pxferj(it2, ipt);
  r.pyres += g.pyferj(it1, ipt) - g.pyferj(it2, ipt);
  r.pzres += g.pzferj(it1, ipt) - g.pzferj(it2, ipt);
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
}

}  // namespace

void htncsw(int it1, int it2, GlauberPath& xprjin, GlauberPath& yprjin, GlauberPath& zprjin, GlauberPath& rprjin,
            GlauberPath& crndst, GlauberBins& iprjin, bool lprpos) {
  // Equal places leave the impact records untouched too, even with lprpos set.
  if (it1 == it2) return;
  const int ipt = CURRPT.iptcur;
  Nucgeo& g = NUCGEO;
  swap2(g.knucij, it1, it2, ipt), swap2(g.isftaj, it1, it2, ipt);
  swap2(g.ximpcj, it1, it2, ipt), swap2(g.yimpcj, it1, it2, ipt), swap2(g.zimpcj, it1, it2, ipt);
  swap2(g.rimpcj, it1, it2, ipt), swap2(g.rhoimj, it1, it2, ipt);
  // rhoncj carries a middle index k, which swap2 cannot pass.
  for (int k = 1; k <= 2; ++k) std::swap(g.rhoncj(it1, k, ipt), g.rhoncj(it2, k, ipt));
  swap2(NUCPOT.efabun, it1, it2, ipt), swap2(g.pnfrmj, it1, it2, ipt);
  swap2(g.ekferj, it1, it2, ipt), swap2(g.ekfexj, it1, it2, ipt);
  swap2(g.pxferj, it1, it2, ipt), swap2(g.pyferj, it1, it2, ipt), swap2(g.pzferj, it1, it2, ipt);
  swap2(NUCLEV.iprnuc, it1, it2, ipt), swap2(NUCLEV.jprnuc, it1, it2, ipt);
  swap2(TMPLEV.nmshll, it1, it2, ipt), swap2(TMPLEV.radscb, it1, it2, ipt);
  for (GlauberPath* a : {&xprjin, &yprjin, &zprjin, &rprjin, &crndst}) std::swap((*a)[it1], (*a)[it2]);
  std::swap(iprjin[it1], iprjin[it2]);
  if (!lprpos) return;
  Nucge2& n = NUCGE2;
  // Read after the swaps, so these belong to the nucleon now at it1.
  n.ximptr = xprjin[it1], n.yimptr = yprjin[it1], n.zimptr = zprjin[it1], n.rimptr = rprjin[it1];
  NUCGE3.isfcol = iprjin[it1];
  move_residual(it1, it2, ipt);
  // ekfimj is not swapped, only raised: 0.010 against 0.030 - 0.015 becomes 0.015, while a smaller
  // difference leaves it at 0.010.
  g.ekfimj(it1, ipt) = std::max(g.ekfimj(it1, ipt), g.ekferj(it1, ipt) - g.ekfexj(it1, ipt));
}

void stiopr(int /*kproj*/) {
  const Lbrctr& l = LBRCTR;
  Ioprcm& o = IOPRCM;
  o.prlf11 = l.rrlf11, o.prlf12 = l.rrlf12, o.prlf13 = l.rrlf13;
  o.prlf21 = l.rrlf21, o.prlf22 = l.rrlf22, o.prlf23 = l.rrlf23;
  o.prlf31 = l.rrlf31, o.prlf32 = l.rrlf32, o.prlf33 = l.rrlf33;
  o.rgivep = l.rgiven, o.cosgvp = l.cosgvn, o.singvp = l.singvn, o.cspgvp = l.cspgvn, o.snpgvp = l.snpgvn;
  o.egivep = l.egiven, o.pgivep = l.pgiven, o.vgivep = l.vgiven;
}

}  // namespace zqora
