// The hadronisation of one colour chain: its ends brought into the form
// the string breaking expects (quark-antiquark, quark-diquark or
// diquark-antidiquark, the quark or diquark forward), fragmented by sorlev
// or by the low-mass route, the orientation of the caller's ends restored,
// and, when asked, tilted, recorded, decayed and checked.
#include <utility>

#include "chain/fragment.h"
#include "chain/lowmass.h"
#include "events/chain_checks.h"
#include "events/hadnuc.h"
#include "records/chncmm.h"
#include "records/finpar.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

ClsrltTrace trace;

// One chain end: two flavour slots and their valence flags.
struct End {
  int q1 = 0, q2 = 0;
  bool l1 = false, l2 = false;
};

// Chain-end code of sorlev for a signed flavour: antiquark k < 0 is 6 - k.
int sorlev_code(int k) { return k < 0 ? 6 - k : k; }
int sign_of(int k) { return k > 0 ? 1 : -1; }

struct Orientation {
  int iopt = 3, iturnj = 1, irever = 0;
  int iqrk[4] = {0, 0, 0, 0};
  bool lvqrk[4] = {false, false, false, false};
};

// A single forward quark: quark-diquark or quark-antiquark chain.
void single_forward_quark(int q, bool lq, const End& b, Orientation& o) {
  const int isq1 = sign_of(q);
  o.iqrk[0] = q, o.lvqrk[0] = lq;
  if (b.q1 != 0 && b.q2 != 0) {
    o.iopt = 4;
    o.iqrk[1] = b.q1, o.lvqrk[1] = b.l1;
    o.iqrk[2] = b.q2, o.lvqrk[2] = b.l2;
    if (sign_of(b.q1) != isq1) zqstop_error("CLSRLT_ISQ_2");
    if (sign_of(b.q2) != isq1) zqstop_error("CLSRLT_ISQ_3");
    if (zqrndm() < 0.5) std::swap(o.iqrk[1], o.iqrk[2]), std::swap(o.lvqrk[1], o.lvqrk[2]);
    if (isq1 < 0)
      for (int k = 0; k < 3; ++k) o.iqrk[k] = sorlev_code(o.iqrk[k]);
    o.iqrk[3] = 0;
    return;
  }
  o.iopt = 3;
  int qb = b.q2;
  bool lb = b.l2;
  if (qb == 0) qb = b.q1, lb = b.l1;
  if (qb == 0) zqstop_error("CLSRLT_IQRK2");
  if (sign_of(qb) == isq1) zqstop_error("CLSRLT_ISQ_2");
  o.iqrk[1] = qb, o.lvqrk[1] = lb;
  if (isq1 < 0) {
    std::swap(o.iqrk[0], o.iqrk[1]), std::swap(o.lvqrk[0], o.lvqrk[1]);
    o.iturnj = -o.iturnj;
  }
  o.iqrk[1] = sorlev_code(o.iqrk[1]);
  o.iqrk[2] = o.iqrk[3] = 0;
}

// Diquark forward, antidiquark backward.
void diquark_antidiquark(const End& f, const End& b, Orientation& o) {
  o.iopt = 5;
  o.iqrk[0] = f.q1, o.iqrk[1] = f.q2, o.iqrk[2] = b.q1, o.iqrk[3] = b.q2;
  o.lvqrk[0] = f.l1, o.lvqrk[1] = f.l2, o.lvqrk[2] = b.l1, o.lvqrk[3] = b.l2;
  if (f.q2 < 0) zqstop_error("CLSRLT_ISQ_4");
  if (sign_of(b.q1) != sign_of(b.q2)) zqstop_error("CLSRLT_ISQ_5");
  if (b.q1 > 0) zqstop_error("CLSRLT_ISQ_6");
  double r = zqrndm();
  if (r < 0.5) std::swap(o.iqrk[0], o.iqrk[1]), std::swap(o.lvqrk[0], o.lvqrk[1]);
  else r -= 0.5;
  if (2.0 * r < 0.5) std::swap(o.iqrk[2], o.iqrk[3]), std::swap(o.lvqrk[2], o.lvqrk[3]);
  o.iqrk[2] = sorlev_code(o.iqrk[2]);
  o.iqrk[3] = sorlev_code(o.iqrk[3]);
}

// The chain kind and the end codes of sorlev.
Orientation orient(End f, End b) {
  Orientation o;
  for (;;) {
    if (f.q1 == 0 || f.q2 == 0) {
      if (f.q1 == 0 && f.q2 == 0) zqstop_error("CLSRLT_IQRK1");
      if (f.q1 != 0) single_forward_quark(f.q1, f.l1, b, o);
      else single_forward_quark(f.q2, f.l2, b, o);
      return o;
    }
    if (f.q1 > 0 && b.q1 != 0 && b.q2 != 0) {
      diquark_antidiquark(f, b, o);
      return o;
    }
    std::swap(f, b);
    o.iturnj = -o.iturnj;
    if (++o.irever > 1) zqstop_error("CLSRLT_IREVER");
  }
}

// The low-mass route; true when cllwmc has hadronised the chain.
bool low_mass_route(int& nhad, const End& f, const End& b, double amchai, bool ltrdec, bool lptint, int& ichtau,
                    double pxsrlt, double pysrlt, int ilwmch) {
  if (!CHNCMM.llwmjv || ilwmch < 0) return false;
  if (ilwmch == 0 && !llwchn(f.q1, f.q2, b.q1, b.q2, amchai)) return false;
  bool loklmc = false;
  cllwmc(nhad, f.q1, f.q2, b.q1, b.q2, f.l1, f.l2, b.l1, b.l2, amchai, ltrdec, lptint, ichtau, pxsrlt, pysrlt,
         loklmc);
  return loklmc;
}

}  // namespace

const ClsrltTrace& clsrlt_trace() { return trace; }

void clsrlt(int& nhad, int jqf1, int jqf2, int jqb1, int jqb2, bool lqvlf1, bool lqvlf2, bool lqvlb1, bool lqvlb2,
            double amchai, bool ltrdec, bool lptint, int& ichtau, double pxsrlt, double pysrlt, int ilwmch) {
  trace = ClsrltTrace{};
  const End f{jqf1, jqf2, lqvlf1, lqvlf2}, b{jqb1, jqb2, lqvlb1, lqvlb2};
  if (low_mass_route(nhad, f, b, amchai, ltrdec, lptint, ichtau, pxsrlt, pysrlt, ilwmch)) {
    trace.low_mass = true;
    return;
  }
  Orientation o = orient(f, b);
  trace.iopt = o.iopt, trace.iturnj = o.iturnj, trace.irever = o.irever;
  for (int k = 0; k < 4; ++k) trace.iqrk[k] = o.iqrk[k];
  int ihad = 0;
  double ae0 = amchai, px = pxsrlt, py = pysrlt;
  sorlev(ihad, o.iqrk[0], o.iqrk[1], o.iqrk[2], o.iqrk[3], o.lvqrk[0], o.lvqrk[1], o.lvqrk[2], o.lvqrk[3], ae0,
         o.iopt, px, py);
  Finpar& fp = FINPAR;
  if (o.iturnj < 0)
    for (int i = 1; i <= ihad; ++i) fp.pzf[i] = -fp.pzf[i];
  ichtau = 0;
  if (!ltrdec) {
    nhad = ihad;
    return;
  }
  const int ends[4] = {jqf1, jqf2, jqb1, jqb2};
  chain_bookkeeping("Clsrlt", ihad, ends, amchai, trace.iopt > 3, lptint, nhad, ichtau);
}

}  // namespace zqora
