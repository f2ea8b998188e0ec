// The removal of one collision cluster from a Glauber configuration: the
// x of its sea pair goes back to the valence partons or over to another
// pair, its hit nucleon leaves the hit lists of the nucleus, and every later
// entry moves down by one.
#include <algorithm>

#include "cascade/glauber.h"
#include "cascade/stglau_steps.h"
#include "records/chnglb.h"
#include "records/currpt.h"
#include "records/nucgeo.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/resnuc.h"
#include "records/tmplev.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

using glauber::digit;

// Both indices start at 1, so entry (1, 1) is 1 and (1, 2) is MXGLCL + 1. Neighbouring icl of one
// iprj are adjacent, which lets shift_configuration read its source at ll + 1.
int cluster(int icl, int iprj) { return icl + MXGLCL * (iprj - 1); }

// The probability p of the hand-back to the valence partons and
// the number r compared with it.
void hand_back_odds(int n, double& p, double& r) {
  // With a single pair no other one can receive the x, so p is 1. A random number is still drawn
  // here, which keeps the random sequence moving.
  if (n <= 1) {
    p = 1.0, r = zqrndm();
    return;
  }
  // The caller hands back when r < p. A case that matches neither test below, such as mode 3 with
  // n = 2, leaves p = r = 0 without a draw: r < p fails and the x goes to another pair.
  const int mode = CHNGLB.isrdfl;
  p = 0.0, r = 0.0;
  if (mode == 0 || (mode == 3 && n >= 3)) {
    p = 1.0 / n, r = zqrndm();
  } else if (mode == 1 || (mode == 4 && n >= 3)) {
    p = 1.0;
  }
}

// Target nucleon icl out of the residual nucleus.
void leave_residual(int icl) {
  const Chnglb& c = CHNGLB;
  Resnuc& r = RESNUC;
  r.eres -= c.ehttrg[icl];
  r.pxres -= c.phtrgx[icl], r.pyres -= c.phtrgy[icl], r.pzres -= c.phtrgz[icl];
  // Formed from the components just reduced, so it has to follow them.
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
}

// Cluster ll rebuilt from energy e and momentum (px, py, pz).
void rebuild(int ll, double e, double px, double py, double pz) {
  Chnglb& c = CHNGLB;
  c.ehtcll[ll] = e;
  c.phtclx[ll] = px, c.phtcly[ll] = py, c.phtclz[ll] = pz;
  // The squared invariant mass is recomputed with the four components so that the five stay
  // consistent.
  c.shtcll[ll] = e * e - px * px - py * py - pz * pz;
}

void to_valence(int icl, int iprj, int isea, bool lenrgy) {
  Chnglb& c = CHNGLB;
  const double x = c.xqkprj[iprj] + c.xdqprj[iprj];
  // Both valence shares grow by one factor, so their ratio is kept and their sum rises by exactly
  // the x of the pair. Shares 0.3 and 0.5 with a pair of 0.06 + 0.04 give f = 0.9 / 0.8 = 1.125,
  // hence 0.3375 and 0.5625.
  const double f = (x + c.xseprj(isea, iprj) + c.xasprj(isea, iprj)) / x;
  c.xqkprj[iprj] *= f, c.xdqprj[iprj] *= f;
  --c.nseprj[iprj], --c.khttrg[iprj];
  if (!lenrgy) return;
  leave_residual(icl);
  // The valence sum less one, so it is negative while x remains outside the valence partons: a sum
  // of 0.9 takes a tenth of exfprj off ehtprj in cluster 1.
  const double xm = c.xqkprj[iprj] + c.xdqprj[iprj] - 1.0;
  rebuild(cluster(1, iprj), c.ehtprj[iprj] + xm * c.exfprj[iprj] + c.ehttrg[1],
          c.phprjx[iprj] + xm * c.pxprjx[iprj] + c.phtrgx[1], c.phprjy[iprj] + xm * c.pxprjy[iprj] + c.phtrgy[1],
          c.phprjz[iprj] + xm * c.pxprjz[iprj] + c.phtrgz[1]);
}

void to_other_pair(int icl, int iprj, int isea, int n, double p, double r, bool lenrgy) {
  Chnglb& c = CHNGLB;
  // The part of r above p is stretched back to 0..1, so one random number serves both decisions.
  // With n = 4, isea = 2, p = 0.25 and r = 0.7, 0.45 / 0.75 * 3 = 1.8 gives h = 1; the next line
  // steps over isea and picks pair 3.
  const int h = static_cast<int>((r - p) / (1.0 - p) * (n - 1));
  const int j = h + 1 >= isea ? h + 2 : h + 1;
  if (j > n) zqabrt("SEAFSL", "JSEA>NSEAPR");
  c.xseprj(j, iprj) += c.xseprj(isea, iprj);
  c.xasprj(j, iprj) += c.xasprj(isea, iprj);
  bool swapped = false;
  int iqsswp = 0;
  const int kssmnm = digit(c.issmnm, 2);
  if (kssmnm > 0) {
    // Drawn before the comparison, so the number is used up whether or not a swap follows. The
    // limit is a half for kssmnm = 1, and from 2 upwards the draw no longer restricts the swap.
    const double u = zqrndm();
    if (std::max(c.iqsprj(j, iprj), 2) < c.iqsprj(isea, iprj) && u < kssmnm / 2.0) {
      iqsswp = c.iqsprj(j, iprj);
      c.iqsprj(j, iprj) = c.iqsprj(isea, iprj);
      swapped = true;
    }
  }
  --c.nseprj[iprj], --c.khttrg[iprj];
  if (lenrgy) leave_residual(icl);
  if (!lenrgy && j < isea) return;
  // Pair j sits in cluster j + 1, because cluster 1 is the valence one. The index is the one
  // before the shift; shftcl moves the rebuilt cluster down later if it lies above icl.
  const int lj = cluster(j + 1, iprj);
  const double x = c.xseprj(j, iprj) + c.xasprj(j, iprj);
  rebuild(lj, c.exfprj[iprj] * x + c.ehttrg[j + 1], c.pxprjx[iprj] * x + c.phtrgx[j + 1],
          c.pxprjy[iprj] * x + c.phtrgy[j + 1], c.pxprjz[iprj] * x + c.phtrgz[j + 1]);
  if (!swapped) return;
  // The swap stands only if the rebuilt cluster exceeds the smnhtc of the removed one, which it
  // then takes over. Otherwise, or when icl has no target entry, iqsprj goes back to the saved
  // value.
  const int llcl = icl > c.nhttrg ? 0 : cluster(icl, iprj);
  if (llcl >= 1 && c.shtcll[lj] > c.smnhtc[llcl])
    c.smnhtc[lj] = c.smnhtc[llcl];
  else
    c.iqsprj(j, iprj) = iqsswp;
}

// Per-nucleon tables of the nucleus: slot jcl takes slot jcl + 1.
void shift_nucleon(int jcl, int ipt) {
  Nucgeo& g = NUCGEO;
  // Slot n must still hold its old content, so the slots have to be moved in ascending order.
  const int n = jcl + 1;
  g.knucij(jcl, ipt) = g.knucij(n, ipt), g.isftaj(jcl, ipt) = g.isftaj(n, ipt);
  g.ximpcj(jcl, ipt) = g.ximpcj(n, ipt), g.yimpcj(jcl, ipt) = g.yimpcj(n, ipt);
  g.zimpcj(jcl, ipt) = g.zimpcj(n, ipt), g.rimpcj(jcl, ipt) = g.rimpcj(n, ipt);
  g.rhoimj(jcl, ipt) = g.rhoimj(n, ipt);
  for (int k = 1; k <= 2; ++k) g.rhoncj(jcl, k, ipt) = g.rhoncj(n, k, ipt);
  NUCPOT.efabun(jcl, ipt) = NUCPOT.efabun(n, ipt);
  g.pnfrmj(jcl, ipt) = g.pnfrmj(n, ipt), g.ekferj(jcl, ipt) = g.ekferj(n, ipt), g.ekfexj(jcl, ipt) = g.ekfexj(n, ipt);
  g.pxferj(jcl, ipt) = g.pxferj(n, ipt), g.pyferj(jcl, ipt) = g.pyferj(n, ipt), g.pzferj(jcl, ipt) = g.pzferj(n, ipt);
  NUCLEV.iprnuc(jcl, ipt) = NUCLEV.iprnuc(n, ipt), NUCLEV.jprnuc(jcl, ipt) = NUCLEV.jprnuc(n, ipt);
  TMPLEV.nmshll(jcl, ipt) = TMPLEV.nmshll(n, ipt), TMPLEV.radscb(jcl, ipt) = TMPLEV.radscb(n, ipt);
}

// The configuration's lists: sea pair jcl - 1, target entry jcl
// and its cluster take the next ones.
void shift_configuration(int jcl, int iprj) {
  Chnglb& c = CHNGLB;
  // nseprj was already lowered when the x was passed on, so the last copy reads the old last pair.
  // With 3 pairs and icl = 3 the count is 2: pair 2 takes pair 3 at jcl = 3, and jcl = 4 copies
  // nothing.
  if (jcl >= 2 && c.nseprj[iprj] >= jcl - 1) {
    c.xseprj(jcl - 1, iprj) = c.xseprj(jcl, iprj);
    c.xasprj(jcl - 1, iprj) = c.xasprj(jcl, iprj);
    c.iqsprj(jcl - 1, iprj) = c.iqsprj(jcl, iprj);
  }
  if (c.nhttrg < jcl) return;
  const int n = jcl + 1;
  c.ihttrg[jcl] = c.ihttrg[n], c.khtprj[jcl] = c.khtprj[n], c.ehttrg[jcl] = c.ehttrg[n];
  c.phtrgx[jcl] = c.phtrgx[n], c.phtrgy[jcl] = c.phtrgy[n], c.phtrgz[jcl] = c.phtrgz[n];
  c.mhtrpr(jcl, iprj) = c.mhtrpr(n, iprj);
  c.rhtrgp[jcl] = c.rhtrgp[n], c.rhtrgn[jcl] = c.rhtrgn[n], c.nsetrg[jcl] = c.nsetrg[n];
  const int ll = cluster(jcl, iprj);
  if (c.nhtcll < ll) return;
  c.ehtcll[ll] = c.ehtcll[ll + 1];
  c.phtclx[ll] = c.phtclx[ll + 1], c.phtcly[ll] = c.phtcly[ll + 1], c.phtclz[ll] = c.phtclz[ll + 1];
  c.shtcll[ll] = c.shtcll[ll + 1], c.smnhtc[ll] = c.smnhtc[ll + 1], c.dscrcl[ll] = c.dscrcl[ll + 1];
}

}  // namespace

void shftcl(int icl, int iprj, bool lenrgy) {
  Chnglb& c = CHNGLB;
  // The x is passed on first, while all indices still have their old meaning; then the entries
  // move, and the common counts drop last. An icl of 1 gives isea = 0, which has no pair to hand
  // back.
  const int isea = icl - 1, n = c.nseapr, ipt = CURRPT.iptcur;
  double p, r;
  hand_back_odds(n, p, r);
  if (isea >= 1 && isea <= n && iprj >= 1) {
    if (r < p)
      to_valence(icl, iprj, isea, lenrgy);
    else
      to_other_pair(icl, iprj, isea, n, p, r, lenrgy);
  }
  for (int jcl = icl; jcl <= NUCLEV.nprnuc[ipt]; ++jcl) {
    // The copy reads slot jcl + 1, which must not pass MXGLCL.
    if (jcl >= MXGLCL) zqabrt("SHFTCL", "TMPLEV BOUND");
    shift_nucleon(jcl, ipt);
    if (iprj >= 1) shift_configuration(jcl, iprj);
  }
  // Lowered after the loop, whose bound and inner tests need the old counts.
  --NUCLEV.nprnuc[ipt], --NUCGEO.ntargt[ipt];
  if (c.nhttrg >= icl) --c.nhttrg;
  if (c.nseapr >= isea) --c.nseapr;
  if (c.nhtcll >= 0) --c.nhtcll;
}

}  // namespace zqora
