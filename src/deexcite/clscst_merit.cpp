// Coalescence: the figure of merit of every tentative cluster from the
// scaled angular momentum of its constituents in their common frame at
// their formation time, the draw that decides which sets become clusters
// (resolving sets that share members), and the survivors' formation point.
#include <cmath>

#include "deexcite/coalescence.h"
#include "records/clsccm.h"
#include "records/currpt.h"
#include "records/genstk.h"
#include "records/part.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora::coal {

namespace {

constexpr double kE2 = 0.0014399651731164017;  // e^2 in GeV fm

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(double s, V3 a) { return {s * a.x, s * a.y, s * a.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// One constituent: baryon number, code, laboratory position, momentum,
// energy and age; then its frame values.
struct Member {
  int b = 0, code = 0;
  V3 x, p;
  double e = 0, t = 0;
  V3 xs, ps, v;
  double es = 0, ts = 0;
};

// Whether entry i may become a cluster: a light kind with enough members,
// bound within the allowed binding.
bool eligible(Tentative& t, int i) {
  const int kind = t.kpcoal[i];
  if (kind < -6 || kind > -3 || t.kpmxrm[i] < CLSCCM.nsclsc) return false;
  const double m = std::sqrt(t.umrmvd[i]);
  t.umrmvd[i] = m;
  const Part& p = PART;
  const int a = t.ibcoal[i], z = t.iccoal[i];
  const double amfree = (a - z) * p.am[8] + z * p.am[1];
  return m + t.ebrmvd[i] <= amfree + CLSCCM.bnclmx[kind] * work().tab.enbndn[kind];
}

// The Coulomb push a deuteron constituent on GENSTK got on its way
// out of the nucleus, for the figure of merit only.
void coulomb_correction(Member& c, int kpp) {
  const double r = std::sqrt(dot(c.x, c.x));
  const double bd = work().tab.enbndn[-3];
  const double zc = CURRPT.ichcur;
  const double rsafe = zc * kE2 / bd;
  double v;
  if (rsafe > r) v = bd;
  else v = r > 0.0 ? zc * kE2 / r : 0.0;
  const double m = PART.am[c.code];
  const double tk = GENSTK.tki[kpp] + v;
  const double e1 = tk + m;
  const double p1 = std::sqrt(tk * (tk + 2.0 * m));
  if (r > 0.0) {
    const double d = e1 * e1 - c.e * c.e;
    const double s = dot(c.x, c.p) / r;
    const double q = s * s + d;
    if (q >= 0.0) {
      const double sq = std::sqrt(q);
      double a;
      if (s >= 0.0) a = sq + s > 0.0 ? d / (s + sq) : 0.0;
      else if (d >= 0.0) a = sq - s;
      else a = -d / (sq - s);
      c.p = c.p + (a / r) * c.x;
    }
  }
  const double pn = std::sqrt(dot(c.p, c.p));
  if (pn > 0.0) c.p = (p1 / pn) * c.p;
  c.e = e1;
  if (!(r < rsafe * 0.999999999999999) || p1 <= 0.0) return;
  const double beta = p1 / e1;
  const V3 u = (1.0 / p1) * c.p;
  const double w = beta * dot(u, c.x);
  const double dd = w * w + beta * beta * (rsafe * rsafe - r * r);
  const double tau = (std::sqrt(dd) - w) / (beta * beta);
  c.t += tau;
  c.x = c.x + (beta * tau) * u;
}

// The figure of merit exp(f) of entry i, 0 when f < -15; the frame of the entry
// (eta, gamma) and the barycentre X_c are left in eta, gam and xc.
double merit(Tentative& t, int i, V3& eta, double& gam, V3& xc) {
  const Clsccm& s = CLSCCM;
  const Call& c = work().c;
  const int kind = t.kpcoal[i];
  const int n = t.nprmvd[i];
  Member mb[4];
  const double m = t.umrmvd[i];
  eta = {t.pxrmvd[i] / m, t.pyrmvd[i] / m, t.pzrmvd[i] / m};
  gam = t.etrmvd[i] / m;
  double bsum = 0, tsmax = -1e30, tsm = 0, aav = 0, amn = 1e30;
  for (int j = 0; j < n; ++j) {
    const int k = t.kprmvd(j + 1, i);
    Member& q = mb[j];
    q.code = candidate_code(k);
    q.b = PART.ibar[q.code];
    q.x = {s.xclscn[k], s.yclscn[k], s.zclscn[k]};
    q.p = {s.pxclsc[k], s.pyclsc[k], s.pzclsc[k]};
    q.e = s.eclscn[k], q.t = s.aclscn[k];
    const int kpp = s.kclscn[k];
    if (c.lclflg >= 1 && kind == -3 && kpp > 0 && (q.code == 1 || c.lclflg >= 2)) coulomb_correction(q, kpp);
    const double ep = dot(eta, q.p), ex = dot(eta, q.x);
    q.es = gam * q.e - ep;
    q.ps = q.p - (q.e - ep / (gam + 1.0)) * eta;
    q.ts = gam * q.t - ex;
    q.xs = q.x - (q.t - ex / (gam + 1.0)) * eta;
    bsum += q.b;
    tsmax = std::max(tsmax, q.ts);
    tsm += q.b * q.ts;
    aav += q.b * q.t;
    amn = std::min(amn, q.t);
  }
  tsm /= bsum;
  t.aavcoa[i] = aav / bsum, t.amncoa[i] = amn;
  V3 sv, xv;
  double qv = 0, wv = 0;
  for (int j = 0; j < n; ++j) {
    Member& q = mb[j];
    q.v = (1.0 / q.es) * q.ps;
    q.xs = q.xs + (tsm - q.ts) * q.v;
    sv = sv + q.b * q.v, xv = xv + q.b * q.xs;
    qv += q.b * dot(q.v, q.v), wv += q.b * dot(q.v, q.xs);
  }
  const double den = qv - dot(sv, sv) / bsum;
  const double num = dot(sv, xv) / bsum - wv;
  double ab = std::fabs(den) < 1e-30 ? 100.0 * tsmax : num / den;
  ab = std::max(ab, tsmax);
  t.abaric[i] = ab;
  xc = {};
  for (int j = 0; j < n; ++j) {
    mb[j].xs = mb[j].xs + (ab - tsm) * mb[j].v;
    xc = xc + mb[j].b * mb[j].xs;
  }
  xc = (1.0 / bsum) * xc;
  if (c.mclflg >= 1 && kind == -3) {
    V3 u;
    raco(u.x, u.y, u.z);
    const double bd = work().tab.enbndn[-3];
    const double q = std::sqrt(bd * (bd + 2.0 * PART.am[mb[0].code]));
    mb[0].ps = mb[0].ps + q * u;
    mb[1].ps = mb[1].ps - q * u;
  }
  V3 l;
  for (int j = 0; j < n; ++j) {
    const int aj = mb[j].b;
    const double scale = s.pclscn(aj, kind) * s.rclscn(aj, kind);
    l = l + (1.0 / scale) * cross(mb[j].xs - xc, mb[j].ps);
  }
  const double f = -0.5 * dot(l, l);
  return f < -15.0 ? 0.0 : std::exp(f);
}

bool share_candidate(const Tentative& t, int i, int j) {
  for (int a = 1; a <= t.nprmvd[i]; ++a)
    for (int b = 1; b <= t.nprmvd[j]; ++b)
      if (t.kprmvd(a, i) == t.kprmvd(b, j)) return true;
  return false;
}

}  // namespace

bool draw(Tentative& t, int i) {
  double u = zqrndm();
  if (u >= t.coafom[i]) return false;
  u /= t.coafom[i];
  for (int j = 1; j < i; ++j) {
    if (!t.alive(j) || !share_candidate(t, i, j)) continue;
    const double r = t.coafom[i] / (t.coafom[i] + t.coafom[j]);
    if (u >= r) return false;
    t.drop(j);
    u /= r;
  }
  return true;
}

namespace {

// The cluster of entry i back to the laboratory at the mass of its kind.
void to_laboratory(Tentative& t, int i, V3 eta, double gam, V3 xc) {
  const double ts = t.abaric[i];
  const double ex = dot(eta, xc);
  t.abaric[i] = gam * ts + ex;
  const V3 xl = xc + (ts + ex / (gam + 1.0)) * eta;
  t.xbaric[i] = xl.x, t.ybaric[i] = xl.y, t.zbaric[i] = xl.z;
  const double am = PART.am[t.kpcoal[i]];
  const double f = am / t.umrmvd[i];
  t.etrmvd[i] *= f, t.pxrmvd[i] *= f, t.pyrmvd[i] *= f, t.pzrmvd[i] *= f;
  t.umrmvd[i] = am;
}

}  // namespace

void select() {
  Tentative& t = work().t;
  for (int i = 1; i <= t.npreeh; ++i) {
    t.coafom[i] = 0.0;
    if (!eligible(t, i)) {
      t.drop(i);
      continue;
    }
    V3 eta, xc;
    double gam = 1.0;
    t.coafom[i] = merit(t, i, eta, gam, xc);
    if (t.coafom[i] <= 0.0 || !draw(t, i)) {
      t.drop(i);
      continue;
    }
    to_laboratory(t, i, eta, gam, xc);
  }
}

}  // namespace zqora::coal
