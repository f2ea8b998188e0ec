// Coalescence: every set of candidates that can form a cluster, built by
// pairs and by extending the sets found so far, each entered once and only
// while its invariant mass is within the loose window of its kind.
#include <cmath>

#include "deexcite/coalescence.h"
#include "records/clsccm.h"
#include "records/part.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"

namespace zqora::coal {

namespace {

bool takes_part(int code) { return code == 1 || code == 8 || (code >= -6 && code <= -3); }

// The kind of a set of baryon number a and charge z; 0 for none.
int kind_of(int a, int z) {
  switch (100 * a + z) {
    case 200: return -1;
    case 201: return -3;
    case 202: return -2;
    case 301: return -4;
    case 302: return -5;
    case 402: return -6;
    default: return 0;
  }
}

Vec4 candidate_p4(int k) {
  const Clsccm& c = CLSCCM;
  return {c.eclscn[k], c.pxclsc[k], c.pyclsc[k], c.pzclsc[k]};
}

// Entry n as a set of kind and quantum numbers, its sums filled by the caller.
void open_entry(Tentative& t, int n, int kind, int a, int z) {
  t.kpcoal[n] = kind, t.ibcoal[n] = a, t.iccoal[n] = z;
}

void close_entry_sums(Tentative& t, int n, const Vec4& p) {
  t.set_p4(n, p);
  t.umrmvd[n] = p.m2();
  const RunTables& tab = work().tab;
  double key = 0.0;
  for (int j = 1; j <= t.nprmvd[n]; ++j) key += t.kprmvd(j, n) * tab.basmxp[j];
  t.cdrmvd[n] = key;
}

// The three tests of a new entry n; false abandons it. `which` names the
// way it was made in the sanity message (1 extension, 2 pair).
bool keep_entry(const Tentative& t, int n, int which) {
  for (int j = 1; j < n; ++j)
    if (std::fabs(t.cdrmvd[n] - t.cdrmvd[j]) < 0.5) return false;
  const int kind = t.kpcoal[n];
  const RunTables& tab = work().tab;
  const double am = PART.am[kind];
  const double loose = tab.clmxbn[kind] * tab.enbndn[kind] + am - t.ebrmvd[n];
  if (t.umrmvd[n] > loose * loose) return false;
  if (kind != -2 && t.umrmvd[n] < 0.25 * am * am) {
    both_logs({which == 1 ? " *** Clscst_1:Npreeh,Umrmvd(Npreeh),Kpcoal(Npreeh)"
                          : " *** Clscst_2:Npreeh,Umrmvd(Npreeh),Kpcoal(Npreeh)",
               n, t.umrmvd[n], kind});
    return false;
  }
  return true;
}

void record_stack_indices(Tentative& t, int n) {
  for (int j = 1; j <= t.nprmvd[n]; ++j) t.kpprmv(j, n) = CLSCCM.kclscn[t.kprmvd(j, n)];
}

// Candidate s joined to entry i; true when a new entry was kept.
bool extend(Tentative& t, int i, int s) {
  const int code = candidate_code(s);
  const int a = t.ibcoal[i] + PART.ibar[code], z = t.iccoal[i] + PART.ich[code];
  const int kind = kind_of(a, z);
  if (kind == 0) return false;
  for (int j = 1; j <= t.nprmvd[i]; ++j)
    if (t.kprmvd(j, i) == s) return false;
  const int n = t.npreeh + 1;
  open_entry(t, n, kind, a, z);
  const int m = t.nprmvd[n] = t.nprmvd[i] + 1;
  t.kpmxrm[n] = std::max(t.kpmxrm[i], candidate_index(s));
  for (int j = 1; j < m; ++j) t.kprmvd(j, n) = t.kprmvd(j, i);
  t.kprmvd(m, n) = s;
  int order[4] = {1, 2, 3, 4};
  iordin(&t.kprmvd(1, n), order, m);
  t.ebrmvd[n] = t.ebrmvd[i] + work().tab.enbndn[code];
  close_entry_sums(t, n, t.p4(i) + candidate_p4(s));
  if (!keep_entry(t, n, 1)) return false;
  record_stack_indices(t, n);
  t.npreeh = n;
  return true;
}

// The pair of candidates s < e; true when kept.
bool pair(Tentative& t, int s, int e) {
  const int cs = candidate_code(s), ce = candidate_code(e);
  const int kind = kind_of(PART.ibar[cs] + PART.ibar[ce], PART.ich[cs] + PART.ich[ce]);
  if (kind == 0) return false;
  const int n = t.npreeh + 1;
  open_entry(t, n, kind, PART.ibar[cs] + PART.ibar[ce], PART.ich[cs] + PART.ich[ce]);
  t.nprmvd[n] = 2;
  t.kprmvd(1, n) = s, t.kprmvd(2, n) = e;
  t.kpmxrm[n] = std::max(candidate_index(s), candidate_index(e));
  const RunTables& tab = work().tab;
  t.ebrmvd[n] = tab.enbndn[cs] + tab.enbndn[ce];
  close_entry_sums(t, n, candidate_p4(s) + candidate_p4(e));
  if (!keep_entry(t, n, 2)) return false;
  record_stack_indices(t, n);
  t.npreeh = n;
  return true;
}

}  // namespace

void enumerate() {
  Tentative& t = work().t;
  t.npreeh = 0;
  const int np = CLSCCM.npclsc;
  for (int s = 1; s <= np; ++s) {
    if (!takes_part(candidate_code(s))) continue;
    const int existing = t.npreeh;
    for (int i = 1; i <= existing; ++i) {
      if (t.npreeh >= kMaxTentative) return;
      extend(t, i, s);
    }
    for (int e = s + 1; e <= np; ++e) {
      if (!takes_part(candidate_code(e))) continue;
      if (t.npreeh >= kMaxTentative) return;
      pair(t, s, e);
    }
  }
}

}  // namespace zqora::coal
