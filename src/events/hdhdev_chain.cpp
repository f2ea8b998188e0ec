// The hadrons of one chain of the two-chain event, in the chain's rest
// frame with its forward end along +z: a light chain through the low-mass
// break-ups, any other by string breaking, the ends first brought into the
// order the fragmentation expects and the z momenta turned back when the
// ends had to be exchanged. The hadrons are left in FINPAR; the event
// itself places, decays and checks them.
#include <cstdlib>
#include <utility>

#include "chain/fragment.h"
#include "chain/lowmass.h"
#include "events/hdhdev_state.h"
#include "records/chncmm.h"
#include "records/finpar.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora::twochain {

namespace {

struct End {
  int q1, q2;
  bool l1, l2;
};

void turn_z(int ihad) {
  Finpar& f = FINPAR;
  for (int i = 1; i <= ihad; ++i) f.pzf[i] = -f.pzf[i];
}

// The low-mass break-up: diquark (or quark) of the baryon side first, or
// quark then antiquark of a meson chain. False when the chain has no
// break-up class or lacks an end.
bool low_mass(int& ihad, const End& f, const End& b, double amchai, double pxsrlt, double pysrlt) {
  if ((b.q1 == 0 && b.q2 == 0) || (f.q1 == 0 && f.q2 == 0)) return false;
  int q[4] = {0, 0, 0, 0};
  bool l[4] = {false, false, false, false};
  bool turned = false;
  if (f.q2 < 0 && b.q2 > 0) {
    q[0] = b.q1, q[1] = b.q2, q[2] = f.q1, q[3] = f.q2, l[0] = b.l1, l[1] = b.l2, l[2] = f.l1, l[3] = f.l2;
    turned = true;
  } else if (f.q2 > 0 && b.q2 < 0) {
    q[0] = f.q1, q[1] = f.q2, q[2] = b.q1, q[3] = b.q2, l[0] = f.l1, l[1] = f.l2, l[2] = b.l1, l[3] = b.l2;
  } else if (f.q2 == 0 && b.q2 != 0) {
    q[0] = b.q1, q[1] = b.q2, q[2] = f.q1, l[0] = b.l1, l[1] = b.l2, l[2] = f.l1;
    turned = true;
  } else if (b.q2 == 0 && f.q2 != 0) {
    q[0] = f.q1, q[1] = f.q2, q[2] = b.q1, l[0] = f.l1, l[1] = f.l2, l[2] = b.l1;
  } else if (f.q1 < 0 && b.q1 > 0) {
    q[0] = b.q1, q[1] = f.q1, l[0] = b.l1, l[1] = f.l1;
    turned = true;
  } else if (f.q1 > 0 && b.q1 < 0) {
    q[0] = f.q1, q[1] = b.q1, l[0] = f.l1, l[1] = b.l1;
  } else {
    zqabrt("CLLWMC", "??? QUARK COMBINATION ???");
  }
  bool ok = false;
  lwmjev(ihad, q[0], q[1], q[2], q[3], l[0], l[1], l[2], l[3], amchai, pxsrlt, pysrlt, ok);
  if (ok && turned) turn_z(ihad);
  return ok;
}

// Code towards the string breaking: 1..6 quarks, 7..12 antiquarks.
int breaking_code(int k) { return k < 0 ? 6 - k : k; }

}  // namespace

void fragment_chain(int& ihad, int jqf1, int jqf2, int jqb1, int jqb2, bool lqvlf1, bool lqvlf2, bool lqvlb1,
                    bool lqvlb2, double amchai, double pxsrlt, double pysrlt, int ilwmch) {
  End f{jqf1, jqf2, lqvlf1, lqvlf2}, b{jqb1, jqb2, lqvlb1, lqvlb2};
  ihad = 0;
  if (CHNCMM.llwmjv && (ilwmch > 0 || (ilwmch == 0 && llwchn(jqf1, jqf2, jqb1, jqb2, amchai))))
    if (low_mass(ihad, f, b, amchai, pxsrlt, pysrlt)) return;
  int iturnj = 1, irever = 0;
  int k[4] = {0, 0, 0, 0};
  bool l[4] = {false, false, false, false};
  int iopt = 0;
  for (;;) {
    if (f.q1 == 0 || f.q2 == 0) {
      if (f.q1 == 0 && f.q2 == 0) zqstop_error("CLSRLT_IQRK1");
      k[0] = f.q1 != 0 ? f.q1 : f.q2;
      l[0] = f.q1 != 0 ? f.l1 : f.l2;
      break;
    }
    if (f.q1 > 0 && b.q1 != 0 && b.q2 != 0) {
      iopt = 5;
      break;
    }
    std::swap(f, b);
    iturnj = -iturnj;
    if (++irever > 1) zqstop_error("CLSRLT_IREVER");
  }
  if (iopt == 5) {
    k[0] = f.q1, k[1] = f.q2, k[2] = b.q1, k[3] = b.q2;
    l[0] = f.l1, l[1] = f.l2, l[2] = b.l1, l[3] = b.l2;
    if (f.q2 < 0) zqstop_error("CLSRLT_ISQ_4");
    if ((b.q1 > 0) != (b.q2 > 0)) zqstop_error("CLSRLT_ISQ_5");
    if (b.q1 > 0) zqstop_error("CLSRLT_ISQ_6");
    double r = zqrndm();
    if (r < 0.5) std::swap(k[0], k[1]), std::swap(l[0], l[1]);
    else r -= 0.5;
    if (2.0 * r < 0.5) std::swap(k[2], k[3]), std::swap(l[2], l[3]);
    k[2] = breaking_code(k[2]), k[3] = breaking_code(k[3]);
  } else if (b.q1 != 0 && b.q2 != 0) {
    iopt = 4;
    const int isq1 = k[0] > 0 ? 1 : -1;
    k[1] = b.q1, k[2] = b.q2, l[1] = b.l1, l[2] = b.l2;
    if ((b.q1 > 0 ? 1 : -1) != isq1) zqstop_error("CLSRLT_ISQ_2");
    if ((b.q2 > 0 ? 1 : -1) != isq1) zqstop_error("CLSRLT_ISQ_3");
    if (zqrndm() < 0.5) std::swap(k[1], k[2]), std::swap(l[1], l[2]);
    if (isq1 < 0)
      for (int j = 0; j < 3; ++j) k[j] = breaking_code(k[j]);
  } else {
    iopt = 3;
    const int qb = b.q2 != 0 ? b.q2 : b.q1;
    const bool lb = b.q2 != 0 ? b.l2 : b.l1;
    if (qb == 0) zqstop_error("CLSRLT_IQRK2");
    if ((qb > 0) == (k[0] > 0)) zqstop_error("CLSRLT_ISQ_2");
    int a = qb;
    bool la = lb;
    if (k[0] < 0) {
      std::swap(k[0], a), std::swap(l[0], la);
      iturnj = -iturnj;
    }
    k[1] = breaking_code(a), l[1] = la;
  }
  double ae0 = amchai, px = pxsrlt, py = pysrlt;
  sorlev(ihad, k[0], k[1], k[2], k[3], l[0], l[1], l[2], l[3], ae0, iopt, px, py);
  if (iturnj < 0) turn_z(ihad);
}

}  // namespace zqora::twochain
