// The rewrite of GENSTK for one coalesced cluster: its constituents leave
// the residual-nucleus counters, the emission-cycle table and GENSTK, the
// cluster takes the slot of its last constituent, and the index maps of the
// call, the ages and the candidate links follow every move.
#include <cmath>

#include "deexcite/coalescence.h"
#include "deexcite/deexcite.h"
#include "records/clsccm.h"
#include "records/cmcycl.h"
#include "records/currpt.h"
#include "records/nucge.h"
#include "records/nucgii.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

using Map = BulkArray<int, 1, MXP>;
using coal::both_logs;

// Current GENSTK index of candidate k, 0 when it is not on GENSTK.
int current_index(int k, const Map& kpldnw) {
  const int kp = CLSCCM.kclscn[k];
  return kp > 0 ? kpldnw[kp] : 0;
}

// 1 + the number of secondaries of transport code kpart among first .. kp-1.
int rank_among(int kpart, int first, int kp) {
  int n = 1;
  for (int i = first; i < kp; ++i) n += GENSTK.kpart[i] == kpart;
  return n;
}

struct Constituents {
  int iprmvd[4] = {}, inrmvd[4] = {};
  double wefast = 0;
  int ib = 0, ic = 0, nexrmv = 0, nbnrmv = 0, last_on_stack = 0, last_j = -1;
};

// The constituent on GENSTK at kp (candidate k, position j) leaves the counters.
void on_stack(Constituents& s, int j, int k, int kp) {
  const Genstk& g = GENSTK;
  Resnuc& r = RESNUC;
  if (s.last_on_stack == 0) {
    s.wefast = g.wei[kp];
  } else if (std::fabs(g.wei[kp] - s.wefast) > 5e-16 * s.wefast) {
    both_logs({" *** Fncrst: wei .ne. wefast", kp, g.wei[kp], s.wefast});
    zqabrt("FNCRST", "FNCRST-WEI-WEFAST");
  }
  s.last_on_stack = kp, s.last_j = j;
  const int first = g.np0 + 1;
  const int code = PART.iptokp[g.kpart[kp]];
  switch (code) {
    case 1: --r.igreyp, s.iprmvd[j] = rank_among(g.kpart[kp], first, kp); break;
    case 8: --r.igreyn, s.inrmvd[j] = rank_among(g.kpart[kp], first, kp); break;
    case -3: --r.ipreeh, --r.iprdeu; break;
    case -4: --r.ipreeh, --r.iprtri; break;
    case -5: --r.ipreeh, --r.ipr3he; break;
    default:
      both_logs({" *** Fncrst: impossible coalescing particle", k, code});
      zqabrt("FNCRST", "FNCRST-KPART-KFASTH");
  }
  if (NUCGII.nexpem[CURRPT.iptcur] >= kp - g.np0) ++s.nexrmv;
  s.ib += PART.ibar[code], s.ic += PART.ich[code];
}

// Entry kp leaves GENSTK; every later entry moves down one place.
void delete_entry(int kp, Map& kpldnw, Map& kpnwld, int& kppnew) {
  Genstk& g = GENSTK;
  Clsccm& c = CLSCCM;
  for (int i = kp + 1; i <= g.np; ++i) {
    const int d = i - 1;
    g.kpart[d] = g.kpart[i], g.infext[d] = g.infext[i];
    g.cxr[d] = g.cxr[i], g.cyr[d] = g.cyr[i], g.czr[d] = g.czr[i];
    g.cxrpol[d] = g.cxrpol[i], g.cyrpol[d] = g.cyrpol[i], g.czrpol[d] = g.czrpol[i];
    g.tki[d] = g.tki[i], g.plr[d] = g.plr[i], g.wei[d] = g.wei[i], g.agesec[d] = g.agesec[i];
    c.aclstk[d] = c.aclstk[i], c.kp2cls[d] = c.kp2cls[i];
    kpnwld[d] = kpnwld[i];
    if (kpnwld[d] > 0) kpldnw[kpnwld[d]] = d;
    if (kppnew == i) kppnew = d;
  }
  c.kp2cls[g.np] = -1, kpnwld[g.np] = -1, c.aclstk[g.np] = -1e30;
  --g.np;
}

// One column of the emission-cycle table: the entries of the constituents' ranks leave it.
void remove_cycles(int* rank, int nprmvd, int col, int n) {
  Cmcycl& y = CMCYCL;
  n = std::min(n, 450);
  for (int j = 0; j < nprmvd; ++j) {
    const int r = rank[j];
    if (r < 1) continue;
    for (int i = r; i < n; ++i) y.npcycl(i, col) = y.npcycl(i + 1, col);
    if (n >= 1 && r <= n) y.npcycl(n, col) = 0;
    --n;
    for (int l = j + 1; l < nprmvd; ++l)
      if (rank[l] > r) --rank[l];
  }
}

}  // namespace

void fncrst(int kfasth, double pxfash, double pyfash, double pzfash, double efasth, const int* kprmvd,
            const int* kpprmv, int nprmvd, Map& kpldnw, Map& kpnwld, int& kppnew) {
  Genstk& g = GENSTK;
  Clsccm& c = CLSCCM;
  Resnuc& r = RESNUC;
  Nucge3& n3 = NUCGE3;
  int m = g.np - n3.npumfn - 1;
  const int igreyp = r.igreyp, igreyn = r.igreyn;
  const int kpnew = kprmvd[nprmvd - 1];
  kppnew = current_index(kpnew, kpldnw);
  int s_at_enum = kppnew > 0 ? kpprmv[nprmvd - 1] : 0;
  Constituents s;
  for (int j = 0; j < nprmvd; ++j) {
    const int k = kprmvd[j];
    const int kp = current_index(k, kpldnw);
    if (kp > 0) {
      on_stack(s, j, k, kp);
      continue;
    }
    ++s.nbnrmv;
    s.ib += PART.ibar[c.kpclsc[k]], s.ic += PART.ich[c.kpclsc[k]];
  }
  // The last listed constituent is not on GENSTK: the cluster takes the
  // slot of the last one that is.
  const bool borrowed = kppnew == 0;
  if (borrowed) kppnew = s.last_on_stack, s_at_enum = kpprmv[s.last_j];
  if (s.ib != PART.ibar[kfasth] || s.ic != PART.ich[kfasth]) {
    both_logs({" *** Fncrst: ibchck, icchck, kfasth", s.ib, s.ic, kfasth});
    zqabrt("FNCRST", "FNCRST-IBCHCK-ICCHCK");
  }
  int& nexpem = NUCGII.nexpem[CURRPT.iptcur];
  nexpem -= s.nexrmv;
  if (s.nexrmv + s.nbnrmv == nprmvd) ++nexpem;
  ++r.ipreeh;
  if (kfasth == -3) ++r.iprdeu;
  if (kfasth == -4) ++r.iprtri;
  if (kfasth == -5) ++r.ipr3he;
  if (kfasth == -6) ++r.ipr4he;
  const double p = std::sqrt(pxfash * pxfash + pyfash * pyfash + pzfash * pzfash);
  g.kpart[kppnew] = PART.kptoip[kfasth];
  g.plr[kppnew] = p;
  g.tki[kppnew] = efasth - PART.am[kfasth];
  if (p > 0.0) g.cxr[kppnew] = pxfash / p, g.cyr[kppnew] = pyfash / p, g.czr[kppnew] = pzfash / p;
  g.cxrpol[kppnew] = -2.0, g.cyrpol[kppnew] = g.czrpol[kppnew] = 0.0;
  g.agesec[kppnew] = 0.0;
  g.wei[kppnew] = s.wefast;
  c.aclstk[kppnew] = c.aclscn[kpnew];
  c.kp2cls[kppnew] = kpnew;
  for (int j = 0; j < nprmvd; ++j) {
    const int k = kprmvd[j];
    const int kp = current_index(k, kpldnw);
    const bool slot = kp > 0 && kp == kppnew;
    if (kp > 0 && !(borrowed && slot) && c.kp2cls[kp] != k) zqabrt("FNCRST", "KP2CLS(KPPA)!=KPA");
    if (j < nprmvd - 1) c.jclscn[k] = -1000000, c.kclscn[k] = KCLSRM;
    if (kp > 0 && !slot) delete_entry(kp, kpldnw, kpnwld, kppnew);
  }
  // A borrowed slot and the cluster's candidate entry point at each other.
  if (borrowed) c.kclscn[kpnew] = kpnwld[kppnew];
  if (m < s_at_enum) m = std::min(kppnew, m);
  else m = std::max(kppnew, m + s.nbnrmv - nprmvd + 1);
  n3.npumfn = g.np - m - 1;
  remove_cycles(s.iprmvd, nprmvd, 2, igreyp);
  remove_cycles(s.inrmvd, nprmvd, 1, igreyn);
}

}  // namespace zqora
