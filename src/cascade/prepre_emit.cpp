// Emission of an accepted pre-equilibrium nucleon: the residual after it,
// the nucleon's direction in the rest frame of the emitting system (the
// captured nucleon's own, the partner of a two-nucleon first step, the
// leading nucleon of a quasi-elastic first collision, isotropic, or a
// Legendre shape with an exponential backward tail), its laboratory
// momentum on GENSTK, the event counters and balance, its place on the
// nuclear surface for the residual's angular momentum, its coalescence
// candidate with the coalescence pass that follows, and the residual frame
// and masses for the next emission.
#include <algorithm>
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/direction.h"
#include "cascade/prepre_state.h"
#include "deexcite/deexcite.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/cmcycl.h"
#include "records/cospre.h"
#include "records/currpt.h"
#include "records/genstk.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgii.h"
#include "records/parevt.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr int kMaxRedraws = 1000;

struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(double k, V3 a) { return {k * a.x, k * a.y, k * a.z}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double norm(V3 a) { return std::sqrt(dot(a, a)); }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 unit(V3 a) {
  const double n = norm(a);
  return n > 0.0 ? (1.0 / n) * a : V3{0, 0, 1};
}

V3 isotropic() {
  V3 u;
  raco(u.x, u.y, u.z);
  return u;
}

// An isotropic direction turned into the hemisphere of a.
V3 into_hemisphere(V3 a) {
  V3 u = isotropic();
  return dot(u, a) < 0.0 ? -1.0 * u : u;
}

// Direction at cosine c and a random azimuth around axis a.
V3 around(V3 a, double c) {
  c = std::clamp(c, -1.0, 1.0);
  const double sn = std::sqrt((1.0 - c) * (1.0 + c));
  double sfe = 0, cfe = 0;
  sfecfe(sfe, cfe);
  V3 d;
  ttrans(a.x, a.y, a.z, c, sn, sfe, cfe, d.x, d.y, d.z);
  return d;
}

struct Frame {
  V3 eta;
  double gam = 1;
};
Frame frame_of(const PrepreState& s) { return {{s.etax, s.etay, s.etaz}, s.gamcm}; }

// Momentum p of energy e of a frame moving with (eta, gam) seen in that frame.
V3 into_frame(const Frame& f, V3 p, double e) {
  return p - (e - dot(f.eta, p) / (f.gam + 1.0)) * f.eta;
}

// The escape correction: momentum p measured inside (energy ep) matched to
// the outside momentum pcms; the emission direction. shift false leaves p
// unshifted when the Fermi-energy ratio is not above 1.
V3 escape(const PrepreState& s, V3 p, double ep, double m, double pcms, bool partner) {
  double pp = norm(p), coshlp = 1.0;
  V3 uperp;
  const bool fermi = zqrndm() < 0.5 && s.ekfcnn > s.aefref;
  double ratprj = 0;
  if (fermi) {
    const double ektori = ep - m, ektprj = s.ekfcnn + ektori - s.aefref;
    ratprj = ektori > 0.0 ? ektprj * (2.0 * m + ektprj) / (ektori * (ektori + 2.0 * m)) : 1.0;
  }
  if (fermi && !(partner && ratprj <= 1.0) && pp > 0.0) {
    const V3 u = into_hemisphere(p);
    const double c = dot(u, p) / pp;
    p = p + (pp * (std::sqrt(std::max(ratprj - (1.0 - c * c), 0.0)) - c)) * u;
    const double p2 = dot(p, p);
    uperp = unit(u - (dot(u, p) / p2) * p);
    coshlp = c;
  } else {
    V3 u = isotropic();
    const V3 ph = unit(p);
    const double a = std::fabs(dot(u, ph));
    if (a >= 1.0 / 3.0) u = a < 2.0 / 3.0 ? V3{u.y, u.z, u.x} : V3{u.z, u.x, u.y};
    uperp = unit(cross(p, u));
  }
  pp = norm(p);
  ratprj = pp * pp / (pcms * pcms);
  if (!(ratprj > 1.0)) return unit(p);
  const double cmin = std::sqrt(std::max((ratprj - 1.0) / ratprj, 0.0));
  const double cmax = coshlp <= 1.1 * cmin ? 1.0 : coshlp;
  const double cc = cmin + zqrndm() * (cmax - cmin), sc = std::sqrt(std::max(1.0 - cc * cc, 0.0));
  const double q = pp * (cc - std::sqrt(std::max(1.0 / ratprj - sc * sc, 0.0)));
  const V3 out = p - (q * sc * uperp + (q * cc / pp) * p);
  return (1.0 / pcms) * out;
}

// The partner nucleon of a two-nucleon first step.
V3 partner_direction(PrepreState& s, double m, double pcms) {
  if (!s.lnwc2n) zqabrt("PREPRE", "NONSENSE C2ND");
  Cospre& c = COSPRE;
  V3 c2{c.c2ndir[1], c.c2ndir[2], c.c2ndir[3]};
  if (s.prbiso >= 1.0 - 1e-15 && m >= s.ecmspt) {
    c2 = isotropic();
    c.c2ndir[1] = c2.x, c.c2ndir[2] = c2.y, c.c2ndir[3] = c2.z;
    return c2;
  }
  return escape(s, s.pcmspt * c2, s.ecmspt, m, pcms, true);
}

// The projectile's momentum in the emitting frame for the leading nucleon.
V3 projectile_momentum(const PrepreState& s, double m) {
  if (PAREVT.lgdhpr) return {NUCGE2.pxproj, NUCGE2.pyproj, NUCGE2.pzproj};
  const V3 axis{s.cxaxcm, s.cyaxcm, s.czaxcm};
  const double ek = PARNUC.ekori;
  const double ektprj = ek + s.aefref + s.bndgen;
  const double ratprj = ek > 0.0 ? ektprj * (ektprj + 2.0 * m) / (ek * (ek + 2.0 * m)) : 1.0;
  const V3 u = into_hemisphere(axis);
  const double c = dot(u, axis);
  return s.pcmori * axis + (s.pcmori * (std::sqrt(std::max(ratprj - (1.0 - c * c), 0.0)) - c)) * u;
}

// Polar cosine in the pair frame of the leading nucleon.
double pair_cosine(const PrepreState& s, double eta12, double gam12, double pccmsp, double eccmsp) {
  const double xi = zqrndm();
  if (xi < s.prbiso) return 2.0 * xi / s.prbiso - 1.0;
  const double den = eta12 * pccmsp;
  double c = den > 0.0 ? (s.rattcm * den - (1.0 - s.rattcm) * gam12 * eccmsp) / den : 2.0 * zqrndm() - 1.0;
  if (std::fabs(c) > 1.0) c = std::copysign(std::fabs(2.0 - std::fabs(c)), c);
  if (std::fabs(c) > 1.0) c = 2.0 * (xi - s.prbiso) / (1.0 - s.prbiso) - 1.0;
  return c;
}

// The leading nucleon of a quasi-elastic first collision and its partner.
V3 leading_direction(PrepreState& s, double m, double pcms) {
  const Frame f = frame_of(s);
  const V3 p1 = projectile_momentum(s, m);
  const double e1 = std::sqrt(dot(p1, p1) + m * m);
  const double ekfmin = std::max(s.aefref - (s.epsmx[s.jemiss] - s.eps0), 0.0);
  const double pfrmin = std::sqrt(ekfmin * (ekfmin + 2.0 * m)), pf = s.pefref;
  V3 q, eta12;
  double big = 0, gam12 = 1;
  for (int ic = 1;; ++ic) {
    const double pt = pfrmin >= pf ? pf
                                   : std::cbrt(pfrmin * pfrmin * pfrmin +
                                               zqrndm() * (pf - pfrmin) * (pf * pf + pf * pfrmin + pfrmin * pfrmin));
    const V3 pl = pt * isotropic();
    const double el = std::sqrt(pt * pt + m * m);
    const V3 p2 = into_frame(f, pl, el);
    const double e2 = f.gam * el - dot(f.eta, pl);
    const double ss = 2.0 * m * m + 2.0 * e1 * e2 - 2.0 * dot(p1, p2);
    big = std::sqrt(ss);
    gam12 = (e1 + e2) / big;
    eta12 = (1.0 / big) * (p1 + p2);
    const Frame pair{eta12, gam12};
    const V3 p1s = into_frame(pair, p1, e1);
    const double pccmsp = norm(p1s), eccmsp = gam12 * e1 - dot(eta12, p1);
    s.prbiso = ic > 8 ? 1.0 : (s.eps > 0.0 ? s.qemiss[s.jemiss] / s.eps : 1.0);
    const double c = pair_cosine(s, norm(eta12), gam12, pccmsp, eccmsp);
    const V3 ax = dot(eta12, eta12) - eta12.z * eta12.z <= 2.5e-31 ? V3{0, 0, 1} : unit(eta12);
    q = pccmsp * around(ax, c);
    const double epart = gam12 * eccmsp - dot(eta12, q);
    if (s.prbiso >= 1.0 - 1e-15 || epart > s.aefref + m) break;
  }
  const double eq = dot(eta12, q) / (gam12 + 1.0);
  const V3 lead = q + (big / 2.0 + eq) * eta12;
  const V3 part = (big / 2.0 - eq) * eta12 - q;
  const double elead = std::sqrt(dot(lead, lead) + m * m);
  s.pcmspt = norm(part);
  s.ecmspt = std::sqrt(s.pcmspt * s.pcmspt + m * m);
  s.lnwc2n = true;
  const V3 c2 = unit(part);
  COSPRE.c2ndir[1] = c2.x, COSPRE.c2ndir[2] = c2.y, COSPRE.c2ndir[3] = c2.z;
  return escape(s, lead, elead, m, pcms, false);
}

// A cosine from the Legendre shape, its backward part an exponential.
double legendre_cosine(const PrepreState& s, double m, double pcms) {
  const int n = *s.nhole;
  double a[3] = {0.5, 1.5 * std::pow(2.0 / 3.0, n), 2.5 * std::pow(0.25, n)};
  const double neg = 0.5 - a[1] + a[2];
  if (neg < 0.0) a[2] -= neg;
  const double a1 = a[0], a2 = a[1], a3 = a[2];
  const double f90 = a1 - a3 / 2.0;
  const double den = (NUCGII.nhlfix[CURRPT.iptcur] + s.nextot) * m * s.aefref;
  double c = 0;
  for (int i = 0; i < kMaxRedraws; ++i) {
    double w[3] = {a1, a2, a3};
    c = cosleg(w);
    if (c >= 0.0) return c;
    const double f = a1 + a2 * c + a3 * (3.0 * c * c - 1.0) / 2.0;
    const double k = den > 0.0 ? std::exp(c * 1.5 * pcms * RESNUC.ptres / den) : 1.0;
    if (f <= 0.0 || zqrndm() < k * f90 / f) return c;
  }
  return c;
}

// A laboratory direction dl of a nucleon of energy eepcm in the emitting
// frame taken into that frame; false when the energy cannot reach it.
bool lab_to_frame(const PrepreState& s, V3 dl, double eepcm, double m, V3& d, bool last) {
  const Frame f = frame_of(s);
  const double c = dot(f.eta, dl), k = (f.gam + c) * (f.gam - c);
  double disc = eepcm * eepcm - k * m * m;
  if (disc < 0.0 && !last) return false;
  disc = std::max(disc, 0.0);
  const double el = (c * std::sqrt(disc) + f.gam * eepcm) / k;
  const double pl = std::sqrt(std::max(el * el - m * m, 0.0));
  d = unit(pl * dl - (el - c * pl / (f.gam + 1.0)) * f.eta);
  return true;
}

// The Legendre direction in the frame of the angular option.
V3 legendre_direction(const PrepreState& s, double m, double eepcm, double pcms) {
  const int opt = NUCFLG.iadflg;
  if (opt < 1 || opt > 4) zqabrt("PREPRE", "IADFLG");
  const V3 eta{s.etax, s.etay, s.etaz};
  if (opt == 1 || s.etacm < kTiny) return around({s.cxaxcm, s.cyaxcm, s.czaxcm}, legendre_cosine(s, m, pcms));
  if (opt == 3) return around(unit(eta), legendre_cosine(s, m, pcms));
  V3 d;
  for (int i = 1; i <= kMaxRedraws; ++i) {
    V3 dl;
    if (opt == 2) {
      const V3 ori = s.lsmpan ? V3{0, 0, 1} : V3{s.cxori, s.cyori, s.czori};
      dl = around(ori, legendre_cosine(s, m, pcms));
    } else {
      dl = around(unit(eta), legendre_cosine(s, m, pcms));
      dl = renormalisation(norm_deviation(dl.x, dl.y, dl.z)) * dl;
    }
    if (lab_to_frame(s, dl, eepcm, m, d, i == kMaxRedraws)) break;
  }
  return d;
}

// The direction of the emitted nucleon in the emitting frame.
V3 direction(PrepreState& s, double m, double eepcm, double pcms) {
  if (s.lnucts) return {s.cxnuc, s.cynuc, s.cznuc};
  const int nhole = *s.nhole, icycl = *s.icycl;
  if (icycl == 1 && COSPRE.lemiss && (nhole == 1 || s.pcmori <= kTiny) && !s.lnucpr)
    return partner_direction(s, m, pcms);
  if (icycl <= 1 && s.pcmori <= kTiny) zqabrt("PREPRE", "NONSENSE C1ST");
  if (nhole < 2 && GENSTK.np == GENSTK.np0) return leading_direction(s, m, pcms);
  if (s.lisotr) return isotropic();
  const double pristr = 1.2 * nhole * m * s.aefref / (s.ekewll * (s.ekewll + 2.0 * m));
  const double xi = zqrndm();
  if (xi * xi < pristr) return isotropic();
  return legendre_direction(s, m, eepcm, pcms);
}

// The nucleon on GENSTK; false when the list is full.
bool store(const PrepreState& s, V3 p, double eepcm, double m, V3& pl) {
  Genstk& g = GENSTK;
  if (g.np >= MXP) {
    unit_write(15, " *** PREPRE: capacity of GENSTK exceeded, event resampled");
    CMBLNC.lresmp = true;
    return false;
  }
  const int i = ++g.np;
  const Frame f = frame_of(s);
  const double ep = dot(f.eta, p);
  g.kpart[i] = 15 - 7 * s.jemiss;
  g.tki[i] = ep + f.gam * eepcm - m;
  g.wei[i] = s.wee;
  pl = p + (eepcm + ep / (f.gam + 1.0)) * f.eta;
  g.plr[i] = norm(pl);
  const V3 d = unit(pl);
  g.cxr[i] = d.x, g.cyr[i] = d.y, g.czr[i] = d.z;
  g.cxrpol[i] = -2.0, g.cyrpol[i] = g.czrpol[i] = 0.0;
  g.agesec[i] = 0.0;
  return true;
}

void book(const PrepreState& s, V3 pl, double m) {
  Resnuc& r = RESNUC;
  const Genstk& g = GENSTK;
  const int j = s.jemiss;
  r.igreyp += j - 1;
  r.igreyn += 2 - j;
  const int i = j == 1 ? r.igreyn : r.igreyp;
  if (i >= 1 && i <= 450) CMCYCL.npcycl(i, j) = s.lnucts ? -*s.icycl : *s.icycl;
  Cmblnc& b = CMBLNC;
  b.eintr += g.tki[g.np] + m;
  b.pxintr += pl.x, b.pyintr += pl.y, b.pzintr += pl.z;
  const int kp = PART.iptokp[g.kpart[g.np]];
  b.icintr += PART.ich[kp];
  b.ibintr += PART.ibar[kp];
}

// The captured nucleon registered as a coalescence candidate at its own
// point, as it stands on GENSTK entry np; its position is smeared on
// registration. Done with coalescence off too: the smeared point is where
// the nucleon leaves, and the count is cleared again afterwards. Returns
// the entry, 0 when the list is full.
int register_captured(const PrepreState& s, V3 x) {
  const Genstk& g = GENSTK;
  const int i = g.np;
  ClsCandidate n;
  n.kpp = i;
  n.code = PART.iptokp[g.kpart[i]];
  n.slot = s.jnucts;
  n.origin = 11;
  n.px = g.plr[i] * g.cxr[i], n.py = g.plr[i] * g.cyr[i], n.pz = g.plr[i] * g.czr[i];
  n.e = PART.am[n.code] + g.tki[i];
  n.x = x.x, n.y = x.y, n.z = x.z;
  n.age = PARNUC.agenuc[s.jnucts];
  return register_candidate(n);
}

// The point where the nucleon leaves, on or outside the sphere of radius
// rt: a captured nucleon from its own (registered) point pushed out along
// its flight at speed betwll, taking dt; any other nucleon on the sphere
// in a direction weighted by its cosine to the flight. k is the captured
// nucleon's candidate entry.
struct ExitPoint {
  V3 x;
  double dt = 0;
  int k = 0;
};

ExitPoint exit_point(const PrepreState& s, V3 dl, double rt) {
  ExitPoint e;
  if (!s.lnucts) {
    V3 u = into_hemisphere(dl);
    for (int i = 0; i < kMaxRedraws && zqrndm() >= std::fabs(dot(u, dl)); ++i) u = into_hemisphere(dl);
    e.x = rt * u;
    return e;
  }
  const Parnuc& p = PARNUC;
  e.x = {p.xstnuc[s.jnucts], p.ystnuc[s.jnucts], p.zstnuc[s.jnucts]};
  e.k = register_captured(s, e.x);
  Clsccm& c = CLSCCM;
  if (e.k > 0) e.x = {c.xclscn[e.k], c.yclscn[e.k], c.zclscn[e.k]};
  const double r2 = dot(e.x, e.x);
  if (r2 < rt * rt) {
    const double b = s.betwll, xd = dot(e.x, dl);
    e.dt = (std::sqrt(b * xd * b * xd + b * b * (rt * rt - r2)) - b * xd) / (b * b);
    e.x = e.x + (b * e.dt) * dl;
  }
  if (e.k > 0) c.xclscn[e.k] = e.x.x, c.yclscn[e.k] = e.x.y, c.zclscn[e.k] = e.x.z;
  return e;
}

// The emitted nucleon (GENSTK entry np) as a coalescence candidate: a
// proton's energy taken out of the barrier by dbscly, an age relative to
// its emission cycle (a captured nucleon keeps its own age plus the time
// to the sphere).
void register_emitted(const PrepreState& s, const ExitPoint& e, double m) {
  Clsccm& c = CLSCCM;
  const Genstk& g = GENSTK;
  const int i = g.np, icycl = *s.icycl;
  c.icycls = std::max(c.icycls, icycl - 1);
  const int code = PART.iptokp[g.kpart[i]];
  const int row = s.jemiss == 1 ? RESNUC.igreyn : RESNUC.igreyp;
  const int cycle = row >= 1 && row <= 450 ? std::abs(CMCYCL.npcycl(row, s.jemiss)) : icycl;
  double age = -(cycle + zqrndm());
  double t = g.tki[i], p = g.plr[i];
  if (s.jemiss == 2) {
    t = std::max(t - s.ethres, 0.0);
    p = c.dbscly * std::sqrt(t * (t + 2.0 * m)) + (1.0 - c.dbscly) * p;
    t = std::sqrt(p * p + m * m) - m;
  }
  const double en = t + PART.am[code];
  if (s.lnucts) {
    age = e.dt + PARNUC.agenuc[s.jnucts];
  } else {
    double tl = std::cbrt(static_cast<double>(CURRPT.ibcur)) * c.ddscly + c.dsclcy;
    if (icycl - s.icclcs <= 1) tl *= c.ftscly;
    age = -tl * (std::fabs(age) - c.icycls) / std::max(p / en, 0.001);
  }
  if (!s.lnucts) {
    ClsCandidate n;
    n.kpp = i, n.code = code, n.slot = 0, n.origin = 10;
    n.px = p * g.cxr[i], n.py = p * g.cyr[i], n.pz = p * g.czr[i], n.e = en;
    n.x = e.x.x, n.y = e.x.y, n.z = e.x.z;
    n.age = age;
    register_candidate(n);
    return;
  }
  const int k = e.k;
  if (k <= 0) return;
  c.kclscn[k] = i, c.kpclsc[k] = code;
  c.pxclsc[k] = p * g.cxr[i], c.pyclsc[k] = p * g.cyr[i], c.pzclsc[k] = p * g.czr[i], c.eclscn[k] = en;
  c.aclscn[k] = age;
  c.bclscn[k] = c.wclscn[k] = 0.0;
  c.kp2cls[i] = k, c.aclstk[i] = age;
}

// The nucleon's point on the nuclear surface, the angular momentum it
// takes from the residual, its coalescence candidate and, once enough
// secondaries exist, a coalescence pass that contains it; false when that
// pass asks for the event to be resampled.
bool surface_point(PrepreState& s, V3 pl, double m) {
  const double rt = 1.7 * std::cbrt(static_cast<double>(CURRPT.ibcur));
  const V3 dl = unit(pl);
  Clsccm& c = CLSCCM;
  // One-to-one mode: the candidate index is the stack position.
  if (c.l121cl) c.npclsc = GENSTK.np - 1;
  const ExitPoint e = exit_point(s, dl, rt);
  Resnuc& r = RESNUC;
  const V3 l = cross(e.x, pl);
  r.anxres -= l.x, r.anyres -= l.y, r.anzres -= l.z;
  r.angres = std::sqrt(r.anxres * r.anxres + r.anyres * r.anyres + r.anzres * r.anzres);
  if (!c.lclscn) {
    c.npclsc = 0;
    return true;
  }
  register_emitted(s, e, m);
  const Genstk& g = GENSTK;
  c.nsclsc = g.np;
  if (g.np - g.np0 < 2 || g.np - c.nsclsc + 1 < c.ndclsc) return true;
  clscst(s.wee, 1);
  if (CMBLNC.lresmp) return false;
  const double pres = std::sqrt(r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres);
  s.umo = std::sqrt(std::max((r.eres - pres) * (r.eres + pres), 0.0));
  r.ekres = r.eres - s.umo;
  return true;
}

}  // namespace

bool prepre_emit(PrepreState& s) {
  Resnuc& r = RESNUC;
  const int j = s.jemiss;
  const double m = NUCDAT.amnucl[s.iemiss];
  r.ibres -= 1;
  r.icres -= j - 1;
  r.anow = s.aaftr;
  r.znow = s.zaftr[j];
  r.ammres = s.ammaft[j];
  r.amnres = s.amnaft[j];
  const double eepcm = std::max(m, m + s.eps);
  const double erescm = s.umo - eepcm;
  const double pcms = std::sqrt((eepcm - m) * (eepcm + m));
  s.umo = std::sqrt(std::max((s.umo - eepcm - pcms) * (s.umo - eepcm + pcms), 0.0));
  const V3 p = pcms * direction(s, m, eepcm, pcms);
  V3 pl;
  if (!store(s, p, eepcm, m, pl)) return false;
  book(s, pl, m);
  const Frame f = frame_of(s);
  const double ep = dot(f.eta, p);
  r.eres = f.gam * erescm - ep;
  r.ekres = r.eres - s.umo;
  const V3 pr = (erescm - ep / (f.gam + 1.0)) * f.eta - p;
  r.pxres = pr.x, r.pyres = pr.y, r.pzres = pr.z;
  if (!surface_point(s, pl, m)) return false;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  Genstk& g = GENSTK;
  g.tvcms = s.umo - r.amnres;
  if (g.tvcms < 0.0) {
    if (g.tvcms < -1e-6)
      for (int u : {11, 15}) write_free(u, {" PREPRE: TVCMS", g.tvcms});
    g.tvcms = 0.0;
  }
  const int t = CURRPT.iptcur;
  NUCGII.ehlfix[t] = std::min(NUCGII.ehlfix[t], g.tvcms);
  s.tveff = g.tvcms - NUCGII.ehlfix[t];
  if (s.tveff <= 0.0) return false;
  prepre_frame(s);
  if (r.icres >= r.ibres || r.icres < 1) return false;
  prepre_residuals(s, false);
  return true;
}

}  // namespace zqora
