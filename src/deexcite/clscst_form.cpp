// Coalescence: the formation of the selected clusters. Each takes the
// candidate entry of its last constituent, its constituents' four-momentum
// (those still in the residual nucleus taken out of it), closes energy and
// momentum with its recoil partner (the residual, the particles emitted
// after it, or both) and replaces its constituents on GENSTK.
#include <cmath>

#include "deexcite/coalescence.h"
#include "deexcite/deexcite.h"
#include "nuclear/structure.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/genstk.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora::coal {

namespace {

// The recoil group of one cluster: index -1 is the residual.
struct Group {
  int n = 0;
  Vec4 p[kMaxGroup];
  double m[kMaxGroup];
  int kp[kMaxGroup];
  Vec4 sum() const {
    Vec4 s;
    for (int j = 0; j < n; ++j) s += p[j];
    return s;
  }
};
Group group;

double mass_of(const Vec4& p) { return std::sqrt(std::max(p.m2(), 0.0)); }

// Unit vector of p, isotropic when p is 0.
void direction(const Vec4& p, double& ux, double& uy, double& uz) {
  const double a = std::sqrt(p.p2());
  if (a > 0.0) {
    ux = p.x / a, uy = p.y / a, uz = p.z / a;
    return;
  }
  raco(ux, uy, uz);
}

// A frame four-vector of energy e and mass m along the direction of q.
Vec4 along(const Vec4& q, double e, double m) {
  double ux = 0, uy = 0, uz = 0;
  direction(q, ux, uy, uz);
  const double a = std::sqrt(std::max(e * e - m * m, 0.0));
  return {e, a * ux, a * uy, a * uz};
}

// An entry that would take every other secondary of an empty residual is discarded.
bool discarded(const Tentative& t, int i) {
  const Resnuc& r = RESNUC;
  if (r.ibres != 0) return false;
  const int others = GENSTK.np - work().c.npa + 1;
  if (t.nprmvd[i] == others) return true;
  return t.nprmvd[i] == others - 1 && t.ibcoal[i] == r.ibtar && t.iccoal[i] == r.ichtar;
}

// The cluster's candidate entry.
void candidate_entry(const Tentative& t, int i, int kpold) {
  Clsccm& c = CLSCCM;
  c.iclscn[kpold] = 0;
  c.jclscn[kpold] = std::abs(c.jclscn[kpold]) / 10 * 10 + 4;
  c.aclscn[kpold] = t.abaric[i];
  c.xclscn[kpold] = t.xbaric[i], c.yclscn[kpold] = t.ybaric[i], c.zclscn[kpold] = t.zbaric[i];
  if (t.abaric[i] >= 1.0) return;
  const double dt = 1.0 - t.abaric[i];
  c.aclscn[kpold] = 1.0;
  c.xclscn[kpold] += dt * c.pxclsc[kpold] / c.eclscn[kpold];
  c.yclscn[kpold] += dt * c.pyclsc[kpold] / c.eclscn[kpold];
  c.zclscn[kpold] += dt * c.pzclsc[kpold] / c.eclscn[kpold];
}

// The constituents' four-momentum; those not on GENSTK
// come out of the residual, those on it out of the balance.
Vec4 constituents(const Tentative& t, int i) {
  const Clsccm& c = CLSCCM;
  Work& w = work();
  Resnuc& r = RESNUC;
  Vec4 on_stack, from_residual;
  int ib = 0, ic = 0;
  for (int j = 1; j <= t.nprmvd[i]; ++j) {
    const int k = t.kprmvd(j, i);
    if (c.kclscn[k] > 0) {
      on_stack += stack_p4(w.kpldnw[c.kclscn[k]]);
      continue;
    }
    const int code = c.kpclsc[k];
    const Vec4 p{c.eclscn[k], c.pxclsc[k], c.pyclsc[k], c.pzclsc[k]};
    ib += PART.ibar[code], ic += PART.ich[code];
    from_residual += p;
  }
  book(1, on_stack, -1, false);
  if (ib > 0) {
    r.ibres -= ib, r.icres -= ic;
    r.eres -= from_residual.e, r.pxres -= from_residual.x, r.pyres -= from_residual.y, r.pzres -= from_residual.z;
    residual_masses();
    // Those nucleons now belong to an emitted cluster.
    CMBLNC.ibintr += ib, CMBLNC.icintr += ic;
  }
  return on_stack + from_residual;
}

// The residual's new excitation, with the cluster of mass m taking the
// constituents' frame momentum; pr is the residual's four-momentum and
// u the invariant mass of the pair.
double new_excitation(const Vec4& pc, const Vec4& pr, double m) {
  Call& c = work().c;
  const Resnuc& r = RESNUC;
  const Vec4 tot = pc + pr;
  const double u = mass_of(tot);
  const double mr = r.amnres + c.eexrnc;
  const double ers = boost(pr, tot, u, -1).e;
  const double mc2 = std::max(pc.m2(), 0.0);
  const double p0 = std::sqrt(std::max((u - ers) * (u - ers) - mc2, 0.0));
  const double e0 = std::sqrt(p0 * p0 + m * m);
  const double eexrmx = std::sqrt(std::max((u - e0) * (u - e0) - p0 * p0, 0.0)) - r.amnres;
  const double x = zqrndm();
  double exc;
  if (CLSCCM.iclexc == 0) {
    exc = c.eexrnc + x * (eexrmx - c.eexrnc);
  } else {
    const double emax = (u * u + m * m - mr * mr) / (2.0 * u);
    const double pmax = std::sqrt(std::max(emax * emax - m * m, 0.0));
    const double q = p0 + x * (pmax - p0);
    const double e = std::sqrt(q * q + m * m);
    exc = std::sqrt(std::max((u - e) * (u - e) - q * q, 0.0)) - r.amnres;
  }
  return c.final ? snap_to_levels(exc, eexrmx, r.ibres, r.icres) : exc;
}

// The two-body recoil against the residual; the cluster's
// four-momentum pc becomes its share, the residual the group's first member.
void residual_partner(Vec4& pc, double m) {
  Resnuc& r = RESNUC;
  const Vec4 pr{r.eres, r.pxres, r.pyres, r.pzres};
  Call& c = work().c;
  c.eexrnc = new_excitation(pc, pr, m);
  const Vec4 tot = pc + pr;
  const double u = mass_of(tot);
  const double mr = r.amnres + c.eexrnc;
  const double es = (u * u - mr * mr + m * m) / (2.0 * u);
  double ux = 0, uy = 0, uz = 0;
  direction(boost(pr, tot, u, -1), ux, uy, uz);
  const double a = std::sqrt(std::max(es * es - m * m, 0.0));
  const Vec4 rframe{u - es, a * ux, a * uy, a * uz}, cframe{es, -a * ux, -a * uy, -a * uz};
  group.n = 1;
  group.p[0] = boost(rframe, tot, u, +1);
  group.m[0] = mr;
  group.kp[0] = -1;
  pc = boost(cframe, tot, u, +1);
}

bool is_constituent(const Tentative& t, int i, int kp) {
  const Clsccm& c = CLSCCM;
  const Work& w = work();
  for (int j = 1; j <= t.nprmvd[i]; ++j) {
    const int k = c.kclscn[t.kprmvd(j, i)];
    if (k > 0 && w.kpldnw[k] == kp) return true;
  }
  return false;
}

double stack_age(int kp) {
  const Clsccm& c = CLSCCM;
  const int k = c.kp2cls[kp];
  return k > 0 && k <= c.npclsc ? c.aclscn[k] : c.aclstk[kp];
}

// The secondaries emitted after the cluster's earliest constituent
// (or, failing them, one older one) join the recoil group.
void later_emissions(const Tentative& t, int i) {
  const Genstk& g = GENSTK;
  bool provisional = false;
  double secondary_mass = 0.0;
  for (int kp = g.np; kp >= g.np0 + 1 && group.n < kMaxGroup; --kp) {
    if (is_constituent(t, i, kp)) continue;
    const int code = PART.iptokp[g.kpart[kp]];
    const double m = PART.am[code];
    const bool later = stack_age(kp) >= t.amncoa[i];
    const bool first = group.n == 0;
    if (!later && !first && !(group.n == 1 && secondary_mass == 0.0)) continue;
    const Vec4 p = stack_p4(kp);
    book(code, p, -1, false);
    if (provisional && m > 0.0) {
      // The massive newcomer takes the place of the pending older one.
      book(PART.iptokp[g.kpart[group.kp[0]]], group.p[0], +1, false);
      secondary_mass -= group.m[0];
      group.p[0] = p, group.m[0] = m, group.kp[0] = kp;
      secondary_mass += m;
      provisional = false;
      continue;
    }
    if (first && !later) provisional = true;
    group.p[group.n] = p, group.m[group.n] = m, group.kp[group.n] = kp;
    ++group.n;
    secondary_mass += m;
  }
}

// The cluster of mass m and its recoil group share their total; the
// group recoils as a whole. Returns the cluster's final four-momentum.
Vec4 close_with_group(const Vec4& pc, double m) {
  if (group.n == 0) return pc;
  const Vec4 pg = group.sum();
  const Vec4 tot = pc + pg;
  const double u = mass_of(tot);
  const double mg = mass_of(pg);
  const double es = (m * m + u * u - mg * mg) / (2.0 * u);
  const Vec4 cl = boost(along(boost(pc, tot, u, -1), es, m), tot, u, +1);
  const Vec4 pg_new = tot - cl;
  if (group.n == 1) {
    group.p[0] = pg_new;
    return cl;
  }
  const double mg_new = mass_of(pg_new);
  for (int j = 0; j < group.n; ++j) {
    if (mg > 0.0 && mg_new > 0.0) group.p[j] = boost(boost(group.p[j], pg, mg, -1), pg_new, mg_new, +1);
    else group.p[j] = Vec4{group.p[j].e * pg_new.e / pg.e, group.p[j].x, group.p[j].y, group.p[j].z};
  }
  return cl;
}

// The group's new four-momenta written back, the cluster into the balance.
void write_back(const Vec4& cl, int kind) {
  Genstk& g = GENSTK;
  Resnuc& r = RESNUC;
  for (int j = 0; j < group.n; ++j) {
    const Vec4& p = group.p[j];
    const int kp = group.kp[j];
    if (kp < 0) {
      r.eres = p.e, r.pxres = p.x, r.pyres = p.y, r.pzres = p.z;
      r.ptres2 = p.p2(), r.ptres = std::sqrt(r.ptres2);
      continue;
    }
    const int code = PART.iptokp[g.kpart[kp]];
    const double a = std::sqrt(p.p2());
    g.plr[kp] = a;
    g.tki[kp] = std::max(p.e - PART.am[code], 0.0);
    if (a > 0.0) g.cxr[kp] = p.x / a, g.cyr[kp] = p.y / a, g.czr[kp] = p.z / a;
    book(code, stack_p4(kp), +1, false);
  }
  book(kind, cl, +1, false);
}

// The cluster of one selected entry formed.
void form(Tentative& t, int i) {
  Work& w = work();
  const int kind = t.kpcoal[i];
  const double m = PART.am[kind];
  const int kpold = t.kprmvd(t.nprmvd[i], i);
  candidate_entry(t, i, kpold);
  const Vec4 cluster = t.p4(i);
  Vec4 pc = constituents(t, i);
  Clsccm& c = CLSCCM;
  c.eclscn[kpold] = cluster.e, c.pxclsc[kpold] = cluster.x, c.pyclsc[kpold] = cluster.y, c.pzclsc[kpold] = cluster.z;
  c.bclscn[kpold] = c.wclscn[kpold] = 0.0;
  group.n = 0;
  if (w.c.lnrrsd && RESNUC.ibres > 0) residual_partner(pc, m);
  later_emissions(t, i);
  const Vec4 cl = close_with_group(pc, m);
  write_back(cl, kind);
  int kppnew = 0;
  fncrst(kind, cl.x, cl.y, cl.z, cl.e, &t.kprmvd(1, i), &t.kpprmv(1, i), t.nprmvd[i], w.kpldnw, w.kpnwld, kppnew);
  // The entry takes the cluster's kind only now: a last constituent still
  // in the residual is counted by its own code in the rewrite.
  c.kpclsc[kpold] = kind;
}

}  // namespace

double snap_to_levels(double exc, double eexrmx, int a, int z) {
  double e1 = 0, e2 = 0, econ = 0;
  eexlvl(a, z, e1, e2, econ);
  if (0.5 * e1 > exc || e1 > eexrmx) return 0.0;
  if (exc < 0.5 * (e1 + e2) || eexrmx < e2) return e1;
  if (exc < 1.1 * e2) return e2;
  return exc;
}

int form_clusters() {
  Work& w = work();
  Tentative& t = w.t;
  for (int k = 1; k <= GENSTK.np; ++k) w.kpldnw[k] = w.kpnwld[k] = k;
  int formed = 0;
  for (int i = 1; i <= t.npreeh; ++i) {
    if (!t.alive(i) || t.kpcoal[i] > -3 || t.kpcoal[i] < -6) continue;
    if (discarded(t, i)) continue;
    form(t, i);
    ++formed;
  }
  return formed;
}

}  // namespace zqora::coal
