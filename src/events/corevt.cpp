// The high-energy hadron-nucleus set-up: for a projectile above the chain
// threshold on a nucleus, in the Glauber-Gribov picture, the nuclear
// parameters of the target (cached while it does not change), the cross
// sections and the mean number of collisions, the number of collisions,
// the impact parameter and orbital angular momentum, the grey nucleons and
// their budgets, the struck nucleons and the x-fractions of the valence
// ends and of the sea pairs. Results in NUCDAT, NUCOLD, CORINC, NUCGE2/3,
// CMBLNC and RESNUC.
#include <algorithm>
#include <cmath>

#include "events/corevt_state.h"
#include "events/events.h"
#include "events/hadnuc.h"
#include "events/hadron_nucleus.h"
#include "events/voskel.h"
#include "records/chncmm.h"
#include "records/cmblnc.h"
#include "records/corinc.h"
#include "records/difsct.h"
#include "records/nucdat.h"
#include "records/nucge.h"
#include "records/nucgid.h"
#include "records/nucold.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "xsection/nucleus.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

constexpr int kPi0 = 23;
constexpr double kHbarC = 0.197327053;

CorevtCall call;

// Strangeness carried by the valence quarks of transport code ij (|S| summed).
int valence_strangeness(int ij, int nq) {
  if (ij < 1 || ij > IPHIGH) return 0;
  int s = 0;
  for (int k = 1; k <= nq; ++k) s += std::abs(QQUARK.iqschr[QQUARK.mquark(k, ij)]);
  return s;
}

// Grey-particle reduction factor.
double reduction_factor(const CorevtCall& c) {
  const int ia = static_cast<int>(std::lround(c.a));
  const double a = c.a;
  if (c.ibar != 0) {
    const double frac0 = corrin_yield_factor(ia, a, c.ibar);
    const double s = valence_strangeness(c.ij, 3) / 6.0 * c.m / (c.m + c.ekeff);
    return frac0 * (1.0 - s);
  }
  const double w = 1.0 / (60.0 / c.eke + 1.0);
  double frac0;
  if (ia <= 63) frac0 = ((std::max(a - 35.0, 0.0) * 0.1333 / 28.0 + 1.0) * w + 1.0 - w) * fra_table(2, ia);
  else if (ia <= 107) frac0 = (0.1 * w + 0.75) * fra_table(1, ia);
  else if (ia <= 206) frac0 = (0.001077 * a + 0.6279) * w + (0.00095 * a + 0.554) * (1.0 - w);
  else frac0 = 0.1 * w + 0.75;
  const double s = valence_strangeness(c.ij, 2) / 4.0 * c.m / (c.m + c.eke);
  return frac0 * (1.0 - s) * (1.0 + 0.1 * a / (20.0 + a));
}

// Projectile, reduction and spread factors, nuclear parameters.
void projectile_and_nucleus(CorevtCall& c) {
  const Part& pt = PART;
  c.ij = pt.kptoip[c.kproj];
  c.m = pt.am[c.kproj];
  c.ibar = pt.ibar[c.kproj];
  c.ekeff = c.eke + (c.ibar < 0 ? 0.5 * pt.amdisc[c.kproj] : 0.0);
  c.frac = reduction_factor(c);
  Nucold& o = NUCOLD;
  const double f0 = PAREVT.fsprd0;
  o.fspred = f0 + (1.0 - f0) * std::max(10.0 - c.ekeff, 0.0) / 10.0;
  o.fex0rd = std::pow(f0, std::abs(c.ibar));
  if (c.a != o.bbold || c.z != o.zzold) nucleus_parameters(c.a, c.z);
  const double e = std::min(c.ekeff, 10.0);
  NUCDAT.fincup[1] = (1.0 - 0.001 * c.a) * (0.11 + 0.01 * e) * o.fspred;
  NUCDAT.fincup[2] = (1.0 - 0.001 * c.a) * (0.10 + 0.01 * e) * o.fspred;
}

// Cross sections and their diffractive parts.
void cross_sections(CorevtCall& c) {
  const Corinc& ci = CORINC;
  if (c.ij == 30) {
    c.sighA = ci.sgivmd, c.sigp = ci.sivmdp, c.sign = ci.sivmdn;
  } else {
    double zl = 0.0, sh1 = 0.0;
    nizlnw(c.ij, c.z, c.a, c.eke, c.pproj, c.sighA, zl);
    nizlnw(c.ij, 1.0, 1.0, c.eke, c.pproj, sh1, zl);
    if (c.pproj > 3.0) c.sigp = shpine(c.ij, c.pproj), c.sign = shnine(c.ij, c.pproj);
    else c.sigp = c.sign = sh1;
  }
  c.sigdp = c.sigdn = 0.0;
  const Difsct& d = DIFSCT;
  if (!d.lmndfs) {
    if (c.ibar == 0) c.sighA *= std::pow(c.a, 0.025);
    return;
  }
  const double e = c.m + c.eke;
  for (int t : {1, 8}) {
    const double mt = PART.am[t];
    const double u = std::sqrt(mt * mt + c.m * c.m + 2.0 * mt * e);
    const double sig = t == 1 ? c.sigp : c.sign;
    double sd = difpro(c.kproj, t, c.pproj, e, u) * sig;
    if (!d.lmndft) sd *= (d.sdftot - d.sdfprt[2]) / std::max(d.sdftot, 5e-16);
    (t == 1 ? c.sigdp : c.sigdn) = std::min(sd, sig);
  }
}

// Mean number of collisions and the number of this event.
void collision_number(CorevtCall& c) {
  Corinc& ci = CORINC;
  Nucold& o = NUCOLD;
  c.anubar = (c.z * c.sigp + (c.a - c.z) * c.sign) / c.sighA;
  ci.anuav = c.anubar;
  const double rf = std::min(1.0, std::pow(pfrmav(static_cast<int>(std::lround(c.a))) / NUCDAT.apfrmx, 3));
  c.multiple = c.anubar - 1.0 > 0.0 && c.pproj > 5.0;
  if (!c.multiple) {
    ci.nsea = 0;
    ci.anuav = c.anubar = 1.0;
    o.aseasq = 0.0;
    c.apower = c.przero = 1.0;
    c.rndbim = zqrndm();
    c.frmfct = 0.0;
    c.nu = 1;
    return;
  }
  const int nu = nudisv(c.anubar, c.ibar, std::exp(-(c.anubar - 1.0)), o.aseasq, c.apower, c.przero, c.rndbim, rf,
                        c.frmfct);
  ci.nsea = std::min(nu - 1, static_cast<int>(std::lround(c.a)) - 1);
  c.nu = ci.nsea + 1;
}

// Impact parameter, its direction and the orbital angular momentum.
void impact_parameter(const CorevtCall& c) {
  Cmblnc& b = CMBLNC;
  Nucge3& g3 = NUCGE3;
  const int ia = static_cast<int>(std::lround(c.a));
  const double r = rdaaxs(ia);
  const double bimp = std::sqrt(c.rndbim) * std::sqrt(r * r + 0.765625);
  NUCGE2.bimpct = bimp;
  const double p = b.ptprct;
  const double px = b.pxprct / p, py = b.pyprct / p, pz = b.pzprct / p;
  double ux, uy, uz, cs;
  do {
    raco(ux, uy, uz);
    cs = ux * px + uy * py + uz * pz;
  } while (std::abs(cs) > 0.999);
  ux -= cs * px, uy -= cs * py, uz -= cs * pz;
  const double u = std::sqrt(ux * ux + uy * uy + uz * uz);
  g3.ubimpc = ux / u, g3.vbimpc = uy / u, g3.wbimpc = uz / u;
  b.axprct = bimp * (g3.vbimpc * b.pzprct - g3.wbimpc * b.pyprct);
  b.ayprct = bimp * (g3.wbimpc * b.pxprct - g3.ubimpc * b.pzprct);
  b.azprct = bimp * (g3.ubimpc * b.pyprct - g3.vbimpc * b.pxprct);
  b.llprct = static_cast<int>(std::lround(std::min(bimp * p / kHbarC, 2.1e9)));
}

// Fermi-momentum reduction of the struck nucleons.
void fermi_reduction(const CorevtCall& c) {
  Nucdat& n = NUCDAT;
  const double f = c.frmfct;
  if (f <= 5e-16) {
    n.frmrfc = 1.0;
  } else {
    const double k = CORINC.nsea;
    const double ym = k / (k + f), y0 = (k + 1.0) / (k + 1.0 + f), yp = (k + 2.0) / (k + 2.0 + f);
    const double ybar = (y0 - ym) / (yp - ym);
    const double alpha = (2.0 * ybar - 1.0) / (1.0 - ybar);
    const double t = std::abs(alpha) <= 5e-16 ? zqrndm() : std::pow(zqrndm(), 1.0 / (alpha + 1.0));
    n.frmrfc = std::cbrt(ym + (yp - ym) * t);
  }
  CORINC.nseald = CORINC.nsea;
}

// A struck nucleon of slot k (1 proton, 8 neutron) taken from or given back
// to the nucleus (sign -1 taken, +1 given back).
void move_nucleon(int code, int sign) {
  Resnuc& r = RESNUC;
  if (code == 1) r.ktarp -= sign, r.znow += sign;
  else r.ktarn -= sign;
  r.anow += sign;
}

// Proton with probability p (u uniform), never when p is 0.
bool proton_hit(double u, double p) { return p > 0.0 && u <= p; }

// The nucleon struck by each collision.
void target_nucleons(const CorevtCall& c) {
  Corinc& ci = CORINC;
  const Resnuc& r = RESNUC;
  ci.nsebdf = ci.nsea;
  int kept = 0;
  for (int coll = 0; coll <= ci.nsebdf; ++coll) {
    const double u = zqrndm();
    const double zp = r.znow, np = r.anow - r.znow;
    const double tot = zp * c.sigp + np * c.sign;
    int slot, code;
    if (coll == 0) {
      slot = ci.nsebdf + 1;
      code = proton_hit(u, zp * c.sigp / tot) ? 1 : 8;
    } else {
      const double pd = (zp * c.sigdp + np * c.sigdn) / tot;
      if (u < pd) continue;
      const double u2 = (u - pd) / (1.0 - pd);
      const double sp = zp * (c.sigp - c.sigdp), sn = np * (c.sign - c.sigdn);
      slot = ++kept;
      code = proton_hit(u2, sp / (sp + sn)) ? 1 : 8;
    }
    ci.ijtarg[slot] = code;
    move_nucleon(code, -1);
  }
  ci.ijtarg[kept + 1] = ci.ijtarg[ci.nsebdf + 1];
  ci.nsea = kept;
}

// The light-cone energy scale of the collision on a proton at rest for the
// chain energy et and momentum ptot, with the invariant mass u.
struct LightCone {
  double et, pt, u, x;
};

LightCone light_cone(const CorevtCall& c, double t) {
  const double mp = PART.am[1];
  LightCone l{};
  l.et = t + c.m;
  l.pt = std::sqrt(std::max(l.et * l.et - c.m * c.m, 0.0));
  l.u = std::sqrt(mp * mp + c.m * c.m + 2.0 * mp * l.et);
  const double eta = l.pt / l.u, gam = (l.et + mp) / l.u;
  const double tstar = gam * l.et - eta * l.pt - c.m;
  l.x = (gam + eta) * tstar;
  return l;
}

// The exponents of the valence ends; swap when the ends are exchanged
// after the draw.
void valence_exponents(const CorevtCall& c, double& gam, double& uno, bool& swap) {
  const Chncmm& p = CHNCMM;
  swap = false;
  if (c.ibar != 0) {
    gam = p.gambar, uno = p.unobar;
    return;
  }
  bool sq = false, sa = false;
  if (c.ij >= 1 && c.ij <= IPHIGH) {
    for (int k = 1; k <= 2; ++k) {
      const int q = QQUARK.mquark(k, c.ij);
      if (std::abs(q) == 3) (q > 0 ? sq : sa) = true;
    }
  }
  if (sq && sa) gam = p.gamstr, uno = p.unostr, swap = zqrndm() >= 0.5;
  else if (sq) gam = p.gamstr, uno = p.unomes;
  else if (sa) gam = p.gamstr, uno = p.unomes, swap = true;
  else gam = p.gammes, uno = p.unomes, swap = zqrndm() >= 0.5;
}

// The x-fractions of the valence ends and the sea pairs; the nucleons
// of the pairs removed are given back.
void x_fractions(const CorevtCall& c, const LightCone& l) {
  const Chncmm& p = CHNCMM;
  Corinc& ci = CORINC;
  double xcut = l.et < p.ecutrf ? (p.acutrf + p.bcutrf * l.et / p.ecutrf) / l.x
                                : l.u * (p.acutrf + p.bcutrf) / (l.x * p.ucutrf);
  xcut = std::min(xcut, 1.0 / 3.0);
  double gam, uno;
  bool swap;
  valence_exponents(c, gam, uno, swap);
  const double xminim = std::max(xcut * (std::abs(c.ibar) + 2), (l.x + 3.5 - l.pt) / l.x);
  const int before = ci.nsea;
  const int valence = ci.ijtarg[before + 1];
  int n = ci.nsea;
  hdxfrc(n, gam, uno, p.gamsea, p.unosea, p.seamtr / l.u, p.lsqgsm, std::span<double>(&xcut, 1), xminim, ci.xquark,
         ci.xsea, ci.xasea, ci.xqbdiq, MXSEA, 1);
  if (swap) std::swap(ci.xquark, ci.xqbdiq);
  for (int k = n + 1; k <= before; ++k) move_nucleon(ci.ijtarg[k], +1);
  ci.nsea = n;
  ci.ijtarg[n + 1] = valence;
}

// Sea pairs too light for a chain are merged into their neighbours.
void merge_light_pairs(const LightCone& l) {
  Corinc& ci = CORINC;
  const double emin = 1.0 + PART.am[kPi0];
  const int n = ci.nsea;
  const int valence = ci.ijtarg[n + 1];
  int kept = 0;
  for (int k = 1; k <= n; ++k) {
    const double eq = ci.xsea[k] * l.x, ea = ci.xasea[k] * l.x;
    if (eq + ea > emin) {
      ++kept;
      ci.xsea[kept] = ci.xsea[k], ci.xasea[kept] = ci.xasea[k];
      ci.ijtarg[kept] = ci.ijtarg[k];
      ci.xesea(1, kept) = ci.xpsea(1, kept) = eq;
      ci.xesea(2, kept) = ci.xpsea(2, kept) = ea;
      continue;
    }
    move_nucleon(ci.ijtarg[k], +1);
    if (k < n) {
      ci.xsea[k + 1] += ci.xsea[k], ci.xasea[k + 1] += ci.xasea[k];
    } else if (kept > 0) {
      ci.xsea[kept] += ci.xsea[k], ci.xasea[kept] += ci.xasea[k];
      ci.xesea(1, kept) = ci.xpsea(1, kept) = ci.xsea[kept] * l.x;
      ci.xesea(2, kept) = ci.xpsea(2, kept) = ci.xasea[kept] * l.x;
    }
  }
  const int dropped = n - kept;
  ci.nsea = kept;
  ci.nsebdf -= dropped;
  ci.ijtarg[kept + 1] = valence;
  double sea = 0.0;
  for (int k = 1; k <= kept; ++k) sea += ci.xsea[k] + ci.xasea[k];
  const double f = (1.0 - sea) / (ci.xquark + ci.xqbdiq);
  ci.xquark *= f, ci.xqbdiq *= f;
  RESNUC.zncoll = RESNUC.ktarp;
  RESNUC.ancoll = kept + 1;
}

}  // namespace

double pfrmav(int ia) { return NUCGID.pfatab[ia]; }

void corevt(double zztar, double bbtar, int kproj, double pproj, double eke) {
  CorevtCall& c = call;
  c = CorevtCall{};
  c.kproj = kproj, c.pproj = pproj, c.eke = eke, c.a = bbtar, c.z = zztar;
  projectile_and_nucleus(c);
  cross_sections(c);
  collision_number(c);
  impact_parameter(c);
  fermi_reduction(c);
  if (PAREVT.linctv) corevt_grey_nucleons(c);
  else corevt_no_grey(c);
  const Cmblnc& b = CMBLNC;
  const LightCone l = light_cone(c, std::max(eke / 2.0, eke - b.eincp - b.eincn - c.trem));
  target_nucleons(c);
  x_fractions(c, l);
  merge_light_pairs(l);
  corevt_excitation(c);
}

}  // namespace zqora
