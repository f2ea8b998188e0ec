// Coalescence: the end of a call. The candidate list is closed up after
// the clusters took their constituents, the secondaries are checked
// against the balance and the residual, and a light fragment left last on
// GENSTK by an emptied residual becomes the residual again.
#include <cmath>

#include "deexcite/coalescence.h"
#include "nuclear/nuclear.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/genstk.h"
#include "records/part.h"
#include "records/resnuc.h"

namespace zqora::coal {

namespace {

// Stamp of the GENSTK entries that a candidate covers in this call.
BulkArray<int, 1, MXP> covered;
int stamp = 0;

// Moves the candidate entries after k down one place, fixing the links of
// those on GENSTK, and clears the last place.
void close_up(int k) {
  Clsccm& c = CLSCCM;
  for (int j = k; j < c.npclsc; ++j) {
    c.pxclsc[j] = c.pxclsc[j + 1], c.pyclsc[j] = c.pyclsc[j + 1], c.pzclsc[j] = c.pzclsc[j + 1];
    c.eclscn[j] = c.eclscn[j + 1];
    c.xclscn[j] = c.xclscn[j + 1], c.yclscn[j] = c.yclscn[j + 1], c.zclscn[j] = c.zclscn[j + 1];
    c.aclscn[j] = c.aclscn[j + 1];
    c.bclscn[j] = c.bclscn[j + 1], c.wclscn[j] = c.wclscn[j + 1];
    c.iclscn[j] = c.iclscn[j + 1], c.kclscn[j] = c.kclscn[j + 1];
    c.jclscn[j] = c.jclscn[j + 1], c.kpclsc[j] = c.kpclsc[j + 1];
  }
  const int n = c.npclsc;
  c.kclscn[n] = c.kpclsc[n] = c.iclscn[n] = c.jclscn[n] = 0;
  c.eclscn[n] = -1e30;
  --c.npclsc;
}

// The removed candidates closed up.
void compact_candidates() {
  Clsccm& c = CLSCCM;
  for (int k = 1; k <= c.npclsc; ++k)
    while (k <= c.npclsc && c.kclscn[k] == KCLSRM) close_up(k);
}

struct Sums {
  Vec4 p;
  int ib = 0, ic = 0;
  void add(int kp) {
    p += stack_p4(kp);
    const int code = PART.iptokp[GENSTK.kpart[kp]];
    ib += PART.ibar[code], ic += PART.ich[code];
  }
};

// Every secondary of the interaction, the candidates' links
// translated to the rewritten GENSTK.
Sums sum_secondaries() {
  Clsccm& c = CLSCCM;
  const Work& w = work();
  const Genstk& g = GENSTK;
  ++stamp;
  Sums s;
  for (int k = 1; k <= c.npclsc; ++k) {
    if (c.kclscn[k] <= 0) continue;
    const int kp = c.kclscn[k] = w.kpldnw[c.kclscn[k]];
    if (kp < 1 || kp > g.np) continue;
    c.kp2cls[kp] = k;
    if (covered[kp] == stamp) continue;
    covered[kp] = stamp;
    if (kp >= w.c.npa) s.add(kp);
  }
  for (int kp = w.c.npa; kp <= g.np; ++kp)
    if (covered[kp] != stamp) s.add(kp);
  return s;
}

}  // namespace

bool final_checks() {
  compact_candidates();
  const Sums s = sum_secondaries();
  const Cmblnc& b = CMBLNC;
  Resnuc& r = RESNUC;
  const int db = s.ib - b.ibintr - b.ibnucr, dc = s.ic - b.icintr - b.icnucr;
  const double de = s.p.e - b.eintr - b.enucr, dx = s.p.x - b.pxintr - b.pxnucr;
  const double dy = s.p.y - b.pyintr - b.pynucr, dz = s.p.z - b.pzintr - b.pznucr;
  if (db != 0 || dc != 0) {
    both_logs({" *** Clscst:charge/baryon conservation failure, resampling!!", db, dc, r.ibres, r.icres, b.ibintr,
               b.icintr, b.ibnucr, b.icnucr, r.ipreeh, de, dx, dy, dz});
    resample();
    return false;
  }
  if (std::fabs(de) + std::fabs(dx) + std::fabs(dy) + std::fabs(dz) > work().c.eteps)
    write_free(15, {" *** Clscst:energy/momentum conservation failure!!", r.ipreeh, de, dx, dy, dz});
  const Call& c = work().c;
  const int ibr = c.ibtot - b.ibintr - b.ibnucr, icr = c.ichtot - b.icintr - b.icnucr;
  if (ibr != r.ibres || icr != r.icres) {
    both_logs({" *** Clscst:charge/baryon failure for res. nuc., resampling!!", ibr, icr, r.ibres, r.icres,
               r.ipreeh});
    resample();
    return false;
  }
  if (r.ibres >= 1) {
    residual_from_balance();
    r.ptres = std::sqrt(r.ptres2);
  } else {
    r.eres = r.ekres = r.pxres = r.pyres = r.pzres = r.ptres2 = r.ptres = 0.0;
  }
  return true;
}

void fragment_back_to_residual() {
  Resnuc& r = RESNUC;
  Genstk& g = GENSTK;
  const Call& c = work().c;
  if (r.ibres != 0 || c.ibres0 < 1 || g.np < c.npa) return;
  const int kp = g.np;
  const int code = PART.iptokp[g.kpart[kp]];
  if (code > -3 || code < -6) return;
  const Vec4 p = stack_p4(kp);
  const int a = PART.ibar[code], z = PART.ich[code];
  r.ibres = a, r.icres = z, r.anow = a, r.znow = z;
  r.amnres = PART.am[code];
  int izz0 = 0;
  r.ammres = a * kAmuAtomic + 0.001 * exmsaz(a, z, false, izz0);
  r.eres = p.e, r.pxres = p.x, r.pyres = p.y, r.pzres = p.z;
  r.ptres2 = p.p2(), r.ptres = std::sqrt(r.ptres2);
  --r.ipreeh;
  if (code == -3) --r.iprdeu;
  if (code == -4) --r.iprtri;
  if (code == -5) --r.ipr3he;
  if (code == -6) --r.ipr4he;
  Clsccm& s = CLSCCM;
  const int k = s.kp2cls[kp];
  if (k > 0 && k <= s.npclsc && s.kclscn[k] == kp) {
    close_up(k);
    for (int j = k; j <= s.npclsc; ++j)
      if (s.kclscn[j] > 0 && s.kclscn[j] <= MXP) s.kp2cls[s.kclscn[j]] = j;
  }
  s.kp2cls[kp] = -1;
  s.aclstk[kp] = -1e30;
  --g.np;
  book(code, p, -1, true);
}

}  // namespace zqora::coal
