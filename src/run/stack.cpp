// Operations on the main particle stack and the event flags; the step
// record's segment writer.
#include <algorithm>
#include <cmath>

#include "records/mulbou.h"
#include "records/paprop.h"
#include "records/trackr.h"
#include "records/zqxstk.h"
#include "run/geo_services.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

void dplstk(int lstkld, int lstknw) {
  Zqxstk& s = ZQXSTK;
  const int o = lstkld, n = lstknw;
  if (n > 0) {
    // A second entry now shares the navigation-history record.
    if (s.nhspnt[o] != 0) geohsm(s.nhspnt[o], 1, 0, 0);
    else geohsm(s.nhspnt[o], 1, -11, s.nlattc[o]);
  }
  // A generic heavy ion is stored under the full code of the ion set now.
  s.ilozqx[n] = s.ilozqx[o] == -2 ? PAPROP.iparid[-2] : s.ilozqx[o];
  s.xzqx[n] = s.xzqx[o];
  s.yzqx[n] = s.yzqx[o];
  s.zzqx[n] = s.zzqx[o];
  s.txzqx[n] = s.txzqx[o];
  s.tyzqx[n] = s.tyzqx[o];
  s.tzzqx[n] = s.tzzqx[o];
  s.txpol[n] = s.txpol[o];
  s.typol[n] = s.typol[o];
  s.tzpol[n] = s.tzpol[o];
  s.txnor[n] = s.txnor[o];
  s.tynor[n] = s.tynor[o];
  s.tznor[n] = s.tznor[o];
  s.wtzqx[n] = s.wtzqx[o];
  s.pmozqx[n] = s.pmozqx[o];
  s.tkezqx[n] = s.tkezqx[o];
  s.dfnear[n] = s.dfnear[o];
  s.agestk[n] = s.agestk[o];
  s.aknshr[n] = s.aknshr[o];
  s.raddly[n] = s.raddly[o];
  s.cmpath[n] = s.cmpath[o];
  s.frcphn[n] = s.frcphn[o];
  s.dchzqx[n] = s.dchzqx[o];
  for (int i = 1; i <= MKBMX1; ++i) s.sparek(i, n) = s.sparek(i, o);
  for (int i = 1; i <= MKBMX2; ++i) s.ispark(i, n) = s.ispark(i, o);
  s.igroup[n] = s.igroup[o];
  s.lozqx[n] = s.lozqx[o];
  s.louse[n] = s.louse[o];
  s.nrgzqx[n] = s.nrgzqx[o];
  s.nlattc[n] = s.nlattc[o];
  s.nhspnt[n] = s.nhspnt[o];
  s.nevent[n] = s.nevent[o];
  s.numpar[n] = s.numpar[o];
  s.lraddc[n] = s.lraddc[o];
  s.lfrphn[n] = s.lfrphn[o];
  s.lchzqx[n] = s.lchzqx[o];
}

void estprf(int ij, int mreg, double xx, double yy, double zz) {
  Zqxstk& s = ZQXSTK;
  if (s.npzqxa > MFSTCK - 1) zqabrt("ESTRPF", "STACK EXCEEDED");
  const int saved = s.npzqxa;
  s.npzqxa = MFSTCK;
  stuprf(ij, mreg, xx, yy, zz, 1, 1);
  TRACKR.llouse = s.louse[MFSTCK];
  for (int i = 1; i <= MKBMX1; ++i) TRACKR.spausr[i] = s.sparek(i, MFSTCK);
  for (int i = 1; i <= MKBMX2; ++i) TRACKR.ispusr[i] = s.ispark(i, MFSTCK);
  s.npzqxa = saved;
}

void rsfstk() {
  Zqxstk& s = ZQXSTK;
  const int n = s.npzqxa;
  s.lfrphn[n] = false;
  s.lraddc[n] = false;
  s.lchzqx[n] = false;
  s.igroup[n] = 0;
  s.dchzqx[n] = 0.0;
  s.aknshr[n] = -2.0;
  s.txpol[n] = -2.0;
}

void rsevfl() {
  const int ntrcks = EVTFLG.ntrcks;
  EVTFLG = Evtflg{};
  EVTFLG.ntrcks = ntrcks;
}

namespace {

// Moves (x, y, z) dist along (xd, yd, zd) to the end of the record's last
// segment, and adds dist to the step's lengths when asked to.
[[gnu::always_inline]] inline void end_segment(Trackr& t, double& x, double& y, double& z, double xd, double yd,
                                               double zd, double dist, bool lctrck) {
  const double nx = x + dist * xd, ny = y + dist * yd, nz = z + dist * zd;
  x = nx;
  y = ny;
  z = nz;
  MULBOU.lnorml = false;
  const int n = t.ntrack;
  t.xtrack[n] = nx;
  t.ytrack[n] = ny;
  t.ztrack[n] = nz;
  if (lctrck) {
    t.ctrack = n == 1 ? dist : t.ctrack + dist;
    t.cmtrck += dist;
  }
}

// A step record without room for another segment: the last one grows
// instead (said for every segment that should have been added). Out of
// prtstp, which every step calls: the common segment needs no frame.
[[gnu::cold, gnu::noinline]] void segment_into_full_record(double& x, double& y, double& z, double xd, double yd,
                                                           double zd, double dist, bool lctrck, bool lstbck) {
  Trackr& t = TRACKR;
  if (!lstbck) write_free(11, {" Trackr common is full!! Increase the Mxtrck parameter in the include module Trackr"});
  t.ttrack[t.ntrack] += dist;
  end_segment(t, x, y, z, xd, yd, zd, dist, lctrck);
}

}  // namespace

void prtstp(double& x, double& y, double& z, double xd, double yd, double zd, double dist, bool lctrck,
            bool lstbck) {
  Trackr& t = TRACKR;
  if (t.ntrack >= MXTRCK) {
    segment_into_full_record(x, y, z, xd, yd, zd, dist, lctrck, lstbck);
    return;
  }
  if (!lstbck) {
    ++t.ntrack;
    t.ttrack[t.ntrack] = dist;
  } else if (t.ntrack >= 1) {
    t.ttrack[t.ntrack] += dist;
  }
  end_segment(t, x, y, z, xd, yd, zd, dist, lctrck);
}

double time_cut_share(double age0, double age1, double tcut) {
  if (!(age1 > tcut)) return 1.0;
  if (!(age1 > age0) || !(tcut > age0)) return 0.0;
  return (tcut - age0) / (age1 - age0);
}

double slowing_time_cut_share(double age0, double age1, double tcut, double p0, double p1, double mass) {
  const double f = time_cut_share(age0, age1, tcut);
  if (!(f > 0.0 && f < 1.0) || !(p0 + p1 > 0.0)) return f;
  // E0 - E = (p0 - p)(p0 + p) / (E0 + E), written so that nothing cancels.
  const double p = p0 - f * (p0 - p1);
  const double m2 = mass * mass;
  const double e0 = std::sqrt(p0 * p0 + m2), e1 = std::sqrt(p1 * p1 + m2), e = std::sqrt(p * p + m2);
  return std::clamp(f * (p0 + p) * (e0 + e1) / ((p0 + p1) * (e0 + e)), 0.0, 1.0);
}

int cell_at_length(double t) {
  const Mulbou& mb = MULBOU;
  for (int i = 0; i <= mb.nulttc; ++i)
    if (mb.tslttc[i] >= t) return mb.multtc[i];
  return mb.multtc[mb.nulttc];
}

double step_record_length() {
  const Trackr& t = TRACKR;
  double total = 0.0;
  for (int k = 1; k <= std::min(t.ntrack, MXTRCK); ++k) total += t.ttrack[k];
  return total;
}

void shorten_step_record(double share, double& x, double& y, double& z) {
  Trackr& t = TRACKR;
  const int n = std::min(t.ntrack, MXTRCK);
  if (n < 1) {
    // No segment recorded: back along the chord from the start point.
    x = t.xtrack[0] + share * (x - t.xtrack[0]);
    y = t.ytrack[0] + share * (y - t.ytrack[0]);
    z = t.ztrack[0] + share * (z - t.ztrack[0]);
    return;
  }
  const double keep = share * step_record_length();
  double done = 0.0;
  for (int k = 1; k <= n; ++k) {
    const double seg = t.ttrack[k];
    if (k < n && done + seg < keep) {
      done += seg;
      continue;
    }
    // The step now ends on segment k: its end point moves back along it.
    const double f = seg > 0.0 ? std::clamp((keep - done) / seg, 0.0, 1.0) : 0.0;
    t.xtrack[k] = t.xtrack[k - 1] + f * (t.xtrack[k] - t.xtrack[k - 1]);
    t.ytrack[k] = t.ytrack[k - 1] + f * (t.ytrack[k] - t.ytrack[k - 1]);
    t.ztrack[k] = t.ztrack[k - 1] + f * (t.ztrack[k] - t.ztrack[k - 1]);
    t.ttrack[k] = f * seg;
    t.ntrack = k;
    x = t.xtrack[k];
    y = t.ytrack[k];
    z = t.ztrack[k];
    return;
  }
}

}  // namespace zqora
