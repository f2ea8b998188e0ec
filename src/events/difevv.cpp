// One single-diffraction event of a hadron-nucleon collision, from the
// cross sections and shape parameters the last difpro call left in DIFSCT
// and DFXSTB: one hadron stays intact, the other becomes a state of mass M
// (a resonance of the particle table, decayed at once, or a continuum state
// made as the collision of a neutral pion with the excited hadron at
// centre-of-mass energy M, as one chain or two), with a momentum transfer
// drawn from an exponential between its kinematic limits. The hadrons go
// to HADPAR (centre-of-mass frame with the projectile along +z, or the
// laboratory frame), the resonances of the event are appended to CMSRES.
#include <cmath>

#include "decay/generator_decay.h"
#include "events/hadnuc.h"
#include "records/chncmm.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/difsct.h"
#include "records/finpar.h"
#include "records/hadpar.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr int kMaxMassPasses = 1000;

// The state of one call.
struct Event {
  int kproj = 0, ktarg = 0, mflgdf = 0, kpio = 23, nres00 = 0;
  double pproj = 0, umo = 0, s = 0, amproj = 0, amtarg = 0;
  bool llabfr = false, lrsold = false;
  double gamcm = 1, etacm = 0, etest = 0, ptest = 0, pchmin = 0, echmin = 0;
  double ecmspr = 0, ecmstr = 0, pcms = 0;
  double rnddif = 0, respro = 0, prscha = 0, rho = 0;
  double m = 0, eh0s = 0, ph0s = 0, eh1s = 0, ph1s = 0, eh2ex = 0, ttmin = 0, ttmax = 0;
  double kept[3] = {0, 0, 0}, state[3] = {0, 0, 0};  // momenta of the kept hadron and of the state
};

// The charge conjugate of kp through the transport table; a hadron
// without a transport index (or without a conjugate there) goes through
// the particle table, and one without any conjugate keeps its code.
int conjugate(int kp) {
  const Part& p = PART;
  const int ip = p.kptoip[kp];
  if (ip >= 1 && ip <= 64 && DIFSCT.ijchco[ip] > 0) return p.iptokp[DIFSCT.ijchco[ip]];
  return p.ichcon[kp] != 0 ? p.ichcon[kp] : kp;
}

// The set-up of the frame and of the pair in the centre-of-mass frame.
void set_up(Event& ev, double eproj) {
  const Part& p = PART;
  ev.amproj = p.am[ev.kproj], ev.amtarg = p.am[ev.ktarg];
  ev.s = ev.umo * ev.umo;
  if (ev.llabfr) {
    ev.ptest = ev.pproj, ev.etest = eproj + ev.amtarg;
    ev.gamcm = ev.etest / ev.umo, ev.etacm = ev.pproj / ev.umo;
    ev.pchmin = 1e-10 * ev.pproj, ev.echmin = 1e-10 * ev.etest;
  } else {
    ev.etest = ev.umo, ev.gamcm = 1.0, ev.etacm = 0.0, ev.ptest = 0.0;
    ev.pchmin = ev.echmin = 1e-10 * ev.umo;
  }
  ev.ecmspr = (ev.umo + (ev.amproj - ev.amtarg) * (ev.amproj + ev.amtarg) / ev.umo) / 2.0;
  ev.pcms = std::sqrt(std::max((ev.ecmspr - ev.amproj) * (ev.ecmspr + ev.amproj), 0.0));
  ev.ecmstr = ev.umo - ev.ecmspr;
  ev.mflgdf = (DIFSCT.iflgdf % 10000) / 1000;
}

// The class; a draw that falls through takes the last class with a
// cross section.
void draw_class(Event& ev) {
  Difsct& d = DIFSCT;
  ev.rnddif = zqrndm() * d.sdftot;
  for (int k = 1; k <= d.nlwmdf; ++k) {
    if (ev.rnddif < d.sdflwm[k]) {
      d.ilwmdf = k;
      return;
    }
    ev.rnddif -= d.sdflwm[k];
  }
  for (int k = d.nlwmdf; k >= 1; --k)
    if (d.sdflwm[k] > 0.0) {
      d.ilwmdf = k;
      return;
    }
}

// The side and the region, cumulative over the four parts of the class.
void draw_side(Event& ev) {
  Difsct& d = DIFSCT;
  const int i = d.ilwmdf;
  const double a = d.sdfres(i, 1), b = d.sdfnrs(i, 1), c = d.sdfres(i, 2), e = d.sdfnrs(i, 2);
  double& r = ev.rnddif;
  if (r < a) d.idifpt = 1, d.lrsdif = true, r = r / a;
  else if (r < a + b) d.idifpt = 1, d.lrsdif = false, r = (r - a) / b;
  else if (r < a + b + c) d.idifpt = 2, d.lrsdif = true, r = (r - a - b) / c;
  else if (r < d.sdftot) d.idifpt = 2, d.lrsdif = false, r = (r - a - b - c) / e;
  else zqstop_error("RNDDIF");
}

void set_mass(double m2) {
  DIFSCT.amdfxs = m2;
  DIFSCT.amdifx = std::sqrt(m2);
}

// Mass models 0 and 1.
void simple_mass(Event& ev) {
  const Difsct& d = DIFSCT;
  const int i = d.ilwmdf, j = d.idifpt;
  const double mr = d.amdfrs(i, j), gr = d.gadfrs(i, j);
  if (d.lrsdif) {
    ev.respro = 1.0;
    if (CHNCMM.ldfscv) ev.prscha = 1.0;
    const double phi = ev.rnddif * (d.atzmnd(i, j) + d.atzbdf(i, j)) - d.atzmnd(i, j);
    set_mass(mr * (mr + std::tan(phi) * gr));
    ev.rnddif = 0.0;
    return;
  }
  const double r = ev.rnddif, pr = d.prdmdf(i, j), top = ev.s * d.almxdf(i, j);
  if (r >= pr) set_mass(d.amdfms(i, j) * std::pow(top / d.amdfms(i, j), (r - pr) / (1.0 - pr)));
  else set_mass(top * (1.0 - std::log(1.0 - r / pr * (1.0 - d.exdmdf(i, j)))));
  const double z = (d.amdfxs - mr * mr) / (mr * gr), h = gr / mr, zb = d.zbdiff(i, j);
  ev.respro = (1.0 + zb * zb) / (1.0 + z * z) * (1.0 + z * h) / (1.0 + zb * h);
  ev.rnddif = zqrndm();
}

// Models 2 and above, the resonance region.
void resonance_mass(Event& ev) {
  Difsct& d = DIFSCT;
  const Dfxstb& x = DFXSTB;
  const int i = d.ilwmdf, j = d.idifpt;
  ev.respro = 1.0;
  if (CHNCMM.ldfscv) ev.prscha = 1.0;
  const double b = zqrndm() * d.sdfres(i, j);
  double z;
  if (b < d.sdfrsc(1, i, j)) {
    const double r = b / d.sdfrsc(1, i, j);
    z = std::tan(r * d.atzmxd(i, j) - (1.0 - r) * d.atzmnd(i, j));
    d.bsldif = d.bmaxdf(i, j);
  } else {
    const double r = (b - d.sdfrsc(1, i, j)) / d.sdfrsc(2, i, j);
    const double zbm = d.zbmxdf(i, j), zbr = d.zbrhlp(i, j), hh = zbm + zbr;
    z = hh * std::pow((zbr + d.zbdiff(i, j)) / hh, r) - zbr;
    d.bsldif = (zbr + z) * (zbm * zbm + 1.0) * d.bmaxdf(i, j) / ((z * z + 1.0) * hh);
  }
  d.amdfxs = d.gadfrs(i, j) * d.amdfrs(i, j) * (z + d.zbrhlp(i, j));
  ev.rnddif = 0.0;
  ev.rho = d.amdfxs / (2.0 * x.umodff * x.pcm0df);
}

// The weight of a continuum mass of models 2 and above.
double continuum_weight(int mflgdf, double h, double rho, double b, double exd) {
  const Dfxstb& x = DFXSTB;
  if (mflgdf == 2 || mflgdf == 6) return 1.0 - h * exd;
  if (mflgdf >= 3 && mflgdf <= 5) return 1.0 - h - std::pow(2.0 * rho * x.pcm0df / x.umodff, mflgdf) * b * exd;
  zqstop_error(" STOP:DIFEVV-UNKNOWN-MFLGDF-OPTION");
}

// Models 2 and above, the continuum: ln ln of 1/x uniform, weighed by
// the momentum-transfer limit; a rejected number is reused.
void continuum_mass(Event& ev) {
  Difsct& d = DIFSCT;
  const Dfxstb& x = DFXSTB;
  const int i = d.ilwmdf, j = d.idifpt;
  const double apr = d.aprdff, b0 = d.b0sldf(i, j), ms = d.amdfms(i, j);
  const double e = std::exp(b0 / (2.0 * apr));
  const double uumin = e * x.umsqdf / ms, uumax = e / d.aldmdf(i, j);
  const double amin = std::log(uumin), amax = std::log(uumax);
  const double ha2 = x.amdfha * x.amdfha, eh = x.ecmha0 / (2.0 * x.pcm0df);
  const double bs = b0 - 2.0 * apr * std::log(ms / x.umsqdf);
  const double rhos = ms / (2.0 * x.umodff * x.pcm0df);
  const double tmnzbr = 1.0 - ha2 * bs * rhos * rhos * (rhos * eh + 1.0);
  double u = zqrndm(), freje = 0.0;
  for (;;) {
    const double r = (u - freje) / (1.0 - freje);
    const double uurndm = std::pow(uumin, std::pow(amax / amin, r));
    d.amdfxs = x.umsqdf * e / uurndm;
    d.bsldif = b0 - 2.0 * apr * std::log(d.amdfxs / x.umsqdf);
    ev.rho = d.amdfxs / (2.0 * x.umodff * x.pcm0df);
    const double h = ev.rho * ev.rho * d.bsldif * ha2 * (ev.rho * eh + 1.0);
    freje = continuum_weight(ev.mflgdf, h, ev.rho, d.bsldif, d.exdmdf(i, j)) / tmnzbr;
    u = zqrndm();
    if (u < freje) break;
  }
  const double z = d.amdfxs / (d.gadfrs(i, j) * d.amdfrs(i, j)) - d.zbrhlp(i, j);
  const double bb = b0 + 2.0 * apr * std::log(x.umsqdf / ms);
  const double zd = z - d.zbdiff(i, j);
  ev.respro = (1.0 - std::log(d.amdfxs / ms) * 2.0 * apr / bb) / (zd * zd + 1.0);
  ev.rnddif = zqrndm();
}

// Mass models 2 and above, with the t limits.
void full_mass(Event& ev) {
  Difsct& d = DIFSCT;
  Dfxstb& x = DFXSTB;
  const int i = d.ilwmdf, j = d.idifpt;
  x.amdfha = j == 1 ? ev.amtarg : ev.amproj;
  x.amdfhx = j == 1 ? ev.amproj : ev.amtarg;
  x.ecmhx0 = (ev.umo + (x.amdfhx * x.amdfhx - x.amdfha * x.amdfha) / ev.umo) / 2.0;
  x.ecmha0 = ev.umo - x.ecmhx0;
  if (d.lrsdif) resonance_mass(ev);
  else continuum_mass(ev);
  set_mass(d.amdfxs + d.adfhlp(i, j) * d.adfhlp(i, j));
  const double mm = d.amdifx, ma = x.amdfha, w = x.umodff, p0 = x.pcm0df, e0 = x.ecmha0;
  const double ex1 = (w + (mm * mm - ma * ma) / w) / 2.0, ea1 = w - ex1;
  const double p1 = std::sqrt(std::max((ea1 - ma) * (ea1 + ma), 0.0));
  const double a = e0 / p0, b = (ma / p0) * (ma / p0), rho = ev.rho;
  const double orcube = -(e0 * b * rho * rho * rho * (rho * b / (4.0 * a) + 1.0)) /
                        (std::sqrt(std::max(1.0 - rho * (2.0 * a - rho), 0.0)) + 1.0 - rho * a - b * rho * rho / 2.0);
  ev.ttmin = (ma * rho) * (ma * rho) - 2.0 * p0 * orcube;
  ev.ttmax = ev.ttmin + 4.0 * p0 * p1;
}

// The resonance decision and the self-decay test.
void resonance_decision(Event& ev) {
  Difsct& d = DIFSCT;
  const Chncmm& c = CHNCMM;
  if (ev.rnddif < ev.respro) {
    d.lrsdif = true;
    if (c.ldfscv) ev.prscha = 1.0;
  } else if (c.ldfscv) {
    ev.prscha = std::max(std::min(3.0 * c.dfscml / d.amdifx, 1.0) - ev.respro, 0.0) / (1.0 - ev.respro);
  }
  ev.lrsold = d.lrsdif;
  const Part& p = PART;
  const int kres = d.ijdfpt(d.ilwmdf, d.idifpt);
  if (d.lrsdif && p.k1[kres] == p.k2[kres] && DECAYC.nzk(p.k1[kres], 1) % 1000 == kres) d.lrsdif = false;
}

// Class, side, mass and the kinematics of the kept hadron; false
// when no mass fitted in kMaxMassPasses draws.
bool sample_state(Event& ev) {
  Difsct& d = DIFSCT;
  for (int pass = 0; pass < kMaxMassPasses; ++pass) {
    draw_class(ev);
    draw_side(ev);
    if (ev.mflgdf <= 1) simple_mass(ev);
    else full_mass(ev);
    resonance_decision(ev);
    const bool pex = d.idifpt == 1;
    ev.m = pex ? ev.amtarg : ev.amproj;
    ev.eh0s = pex ? ev.ecmstr : ev.ecmspr;
    ev.ph0s = ev.pcms;
    ev.eh1s = (ev.umo + (ev.m * ev.m - d.amdfxs) / ev.umo) / 2.0;
    if (ev.m >= ev.eh1s) continue;
    ev.eh2ex = ev.umo - ev.eh1s;
    ev.ph1s = std::sqrt((ev.eh1s - ev.m) * (ev.eh1s + ev.m));
    return true;
  }
  return false;
}

// The probe pair of the continuum: the pion and the excited hadron, both
// conjugated when conj.
double probe_probability(const Event& ev, int kx, bool conj) {
  const Part& p = PART;
  const int kpi = conj ? conjugate(ev.kpio) : ev.kpio, kh = conj ? conjugate(kx) : kx;
  const double mpi = p.am[kpi], mh = p.am[kh], mm = DIFSCT.amdifx;
  const double t = (mm * mm - (mpi + mh) * (mpi + mh)) / (2.0 * mh);
  return pschhn(kpi, kh, std::sqrt(std::max(t * (t + 2.0 * mpi), 0.0)));
}

int excited_code(const Event& ev) { return DIFSCT.idifpt == 1 ? ev.kproj : ev.ktarg; }

// A continuum state: the pion and whether it is one chain.
void continuum_state(Event& ev) {
  Difsct& d = DIFSCT;
  const Chncmm& c = CHNCMM;
  const double r = zqrndm();
  if (r < 0.5) ev.kpio = 26, ev.rnddif = 2.0 * r;
  else ev.kpio = 23, ev.rnddif = 2.0 * (r - 0.5);
  const int kx = excited_code(ev);
  if (!c.ldfscv) ev.prscha = probe_probability(ev, kx, PART.ibar[kx] < 0) * c.dfscml;
  if (!PAREVT.lschdf) ev.prscha = 0.0;
  d.lscdif = ev.lrsold ? ev.prscha > 5e-16 : ev.prscha > ev.rnddif;
}

// A resonance state: kept as it is, or made a single chain.
void resonance_state(Event& ev) {
  Difsct& d = DIFSCT;
  const Part& p = PART;
  const int kres = d.ijdfpt(d.ilwmdf, d.idifpt);
  const double delta = d.amdifx - p.am[kres], g = p.ga[kres] * CHNCMM.dfscrs;
  ev.prscha = g < delta ? 1.0 - g / delta : 0.0;
  const double r = zqrndm();
  if (r >= ev.prscha) {
    d.lscdif = false;
    return;
  }
  ev.rnddif = r / ev.prscha;
  ev.kpio = ev.rnddif < 0.5 ? 26 : 23;
  const int kx = excited_code(ev);
  if (!CHNCMM.ldfscv) ev.prscha = probe_probability(ev, kx, d.idifpt == 1 && p.ibar[kx] < 0);
  if (!PAREVT.lschdf) ev.prscha = 0.0;
  d.lscdif = ev.prscha > 5e-16;
  d.lrsdif = !d.lscdif;
}

// The slope and the momentum transfer: the momenta of the kept
// hadron and of the state.
void momentum_transfer(Event& ev) {
  Difsct& d = DIFSCT;
  const int i = d.ilwmdf, j = d.idifpt;
  if (ev.mflgdf <= 1) {
    const double bsldfh = d.b0sldf(i, j) + 2.0 * d.aprdff * std::log(ev.s / d.amdfxs);
    const double bslela = (PART.ibar[ev.kproj] != 0 ? 7.9 : 6.3) + 0.7 * std::log(ev.pproj);
    d.bsldif = ev.lrsold ? 2.0 * bslela : bsldfh;
    ev.ttmin = 2.0 * (ev.eh0s * ev.eh1s - ev.ph0s * ev.ph1s - ev.m * ev.m);
    ev.ttmax = ev.ttmin + 4.0 * ev.ph0s * ev.ph1s;
  }
  const double b = d.bsldif, u = zqrndm();
  const double tau = ev.ttmin - std::log(1.0 - u * (1.0 - std::exp(-b * (ev.ttmax - ev.ttmin)))) / b;
  const double q = std::max((tau - ev.ttmin) / (ev.ttmax - tau), 0.0);
  const double cth = (1.0 - q) / (1.0 + q), sth = 2.0 * std::sqrt(q) / (1.0 + q);
  double sf, cf;
  sfecfe(sf, cf);
  const double p1[3] = {ev.ph1s * sth * cf, ev.ph1s * sth * sf, ev.ph1s * cth};
  const double sign = j == 2 ? 1.0 : -1.0;
  for (int k = 0; k < 3; ++k) ev.kept[k] = sign * p1[k], ev.state[k] = -sign * p1[k];
}

void put_hadpar_from_finpar(int n) {
  const Finpar& f = FINPAR;
  Hadpar& h = HADPAR;
  for (int k = 1; k <= n; ++k) {
    h.pxh[k] = f.pxf[k], h.pyh[k] = f.pyf[k], h.pzh[k] = f.pzf[k], h.heph[k] = f.hef[k];
    h.amh[k] = f.amf[k], h.ichh[k] = f.ichf[k], h.ibarh[k] = f.ibarf[k], h.nreh[k] = f.nref[k];
    h.infoh[k] = 0;
    for (int w = 1; w <= 3; ++w) h.ichnh(w, k) = f.ichnf(w, k);
    CHHDPR.anh[k] = CHFNPR.anf[k];
  }
}

// A resonance: recorded in CMSRES and decayed.
bool resonance_output(Event& ev, int& nhad) {
  const Difsct& d = DIFSCT;
  const Part& p = PART;
  Cmsres& c = CMSRES;
  if (!cmsres_room("Difevv", 1)) return false;
  const int kres = d.ijdfpt(d.ilwmdf, d.idifpt);
  nhad = 1;
  const int slot = ++c.nres;
  Finpar& f = FINPAR;
  f.pxf[1] = ev.state[0], f.pyf[1] = ev.state[1], f.pzf[1] = ev.state[2], f.hef[1] = ev.eh2ex;
  f.amf[1] = d.amdifx, f.ichf[1] = p.ich[kres], f.ibarf[1] = p.ibar[kres], f.nref[1] = kres;
  f.ichnf(1, 1) = -10, f.ichnf(2, 1) = std::abs(p.ibar[kres]) + 2, f.ichnf(3, 1) = slot;
  CHFNPR.anf[1] = CHPART.aname[kres];
  c.pxr[slot] = f.pxf[1], c.pyr[slot] = f.pyf[1], c.pzr[slot] = f.pzf[1], c.her[slot] = f.hef[1];
  c.amr[slot] = f.amf[1], c.ichr[slot] = f.ichf[1], c.ibarr[slot] = f.ibarf[1], c.nrer[slot] = kres;
  for (int w = 1; w <= 3; ++w) c.ichnr(w, slot) = f.ichnf(w, 1);
  CHCMSR.anr[slot] = CHPART.aname[kres];
  decay(nhad, 2);
  put_hadpar_from_finpar(nhad);
  return true;
}

// The turn of the state's frame onto its direction of flight (u is
// minus its unit momentum), then the boost (gamma, gamma beta).
struct StateFrame {
  double ux = 0, uy = 0, uz = 1, sinth = 0, cosph = 1, sinph = 0;
  bool turn = false;
  double gam = 1, eta[3] = {0, 0, 0};
};

StateFrame state_frame(const Event& ev) {
  StateFrame f;
  const double p = std::sqrt(ev.state[0] * ev.state[0] + ev.state[1] * ev.state[1] + ev.state[2] * ev.state[2]);
  const double mm = DIFSCT.amdifx;
  if (p > 0.0) f.ux = -ev.state[0] / p, f.uy = -ev.state[1] / p, f.uz = -ev.state[2] / p;
  const double st2 = f.ux * f.ux + f.uy * f.uy;
  if (st2 > 2.5e-31) {
    f.turn = true;
    f.sinth = std::sqrt(st2);
    f.cosph = f.ux / f.sinth, f.sinph = f.uy / f.sinth;
  }
  f.gam = ev.eh2ex / mm;
  for (int k = 0; k < 3; ++k) f.eta[k] = ev.state[k] / mm;
  return f;
}

void to_collision_frame(const StateFrame& f, double& px, double& py, double& pz, double& e) {
  double x = px, y = py, z = pz;
  if (f.turn) {
    x = f.cosph * f.uz * px - f.sinph * py + f.ux * pz;
    y = f.sinph * f.uz * px + f.cosph * py + f.uy * pz;
    z = -f.sinth * px + f.uz * pz;
  } else {
    z = pz * f.uz;
  }
  double po;
  lorntz(f.gam, f.eta[0], f.eta[1], f.eta[2], x, y, z, e, po, px, py, pz, e, true);
}

void conjugate_hadpar(int nhad) {
  Hadpar& h = HADPAR;
  for (int k = 1; k <= nhad; ++k) {
    const int kc = h.nreh[k] = conjugate(h.nreh[k]);
    h.ichh[k] = -h.ichh[k], h.ibarh[k] = -h.ibarh[k];
    CHHDPR.anh[k] = CHPART.aname[kc];
  }
}

void conjugate_cmsres(int from) {
  Cmsres& c = CMSRES;
  for (int k = from; k <= c.nres; ++k) {
    const int kc = c.nrer[k] = PART.ichcon[c.nrer[k]] != 0 ? PART.ichcon[c.nrer[k]] : c.nrer[k];
    c.ichr[k] = -c.ichr[k], c.ibarr[k] = -c.ibarr[k];
    CHCMSR.anr[k] = CHPART.aname[kc];
  }
}

// A continuum state: the pion on the excited hadron at energy M, one
// chain or two, turned and boosted with the state. False on a failure of
// the chain routine.
bool continuum_output(Event& ev, int& nhad) {
  const Difsct& d = DIFSCT;
  const Part& p = PART;
  const int kx = excited_code(ev);
  const bool lchcon = p.ibar[kx] < 0;
  const int hadron = lchcon ? conjugate(kx) : kx;
  const double mpi = p.am[ev.kpio], mh = p.am[kx], mm = d.amdifx;
  const double epi = (mpi * mpi + mm * mm - mh * mh) / (2.0 * mm);
  const double ppi = std::sqrt(std::max((epi - mpi) * (epi + mpi), 0.0));
  if (d.lscdif && CHNCMM.ldfscv) schevv(nhad, -ev.kpio, hadron, ppi, epi, mm, false);
  else if (d.lscdif) schevv(nhad, ev.kpio, hadron, ppi, epi, mm, false);
  else hdhdev(nhad, ev.kpio, hadron, ppi, epi, mm, 0.0, false, false, true);
  Cmsres& c = CMSRES;
  if (CMBLNC.lresmp) {
    write_free(11, {d.idifpt == 1 ? "*** Difevv_pro:" : "*** Difevv_tar:",
                    " something went wrong into Hdhdev/Schevv: resample ", ev.kproj, ev.ktarg, mm, d.lscdif, " ***"});
    write_free(15, {d.idifpt == 1 ? "*** Difevv_pro:" : "*** Difevv_tar:",
                    " something went wrong into Hdhdev/Schevv: resample ", ev.kproj, ev.ktarg, mm, d.lscdif, " ***"});
    c.nres = ev.nres00;
    return false;
  }
  const StateFrame f = state_frame(ev);
  Hadpar& h = HADPAR;
  for (int k = 1; k <= nhad; ++k) to_collision_frame(f, h.pxh[k], h.pyh[k], h.pzh[k], h.heph[k]);
  for (int k = ev.nres00 + 1; k <= c.nres; ++k) to_collision_frame(f, c.pxr[k], c.pyr[k], c.pzr[k], c.her[k]);
  if (lchcon) {
    conjugate_hadpar(nhad);
    conjugate_cmsres(ev.nres00 + 1);
  }
  return true;
}

// The kept hadron appended (26 stored as 23; 30 decayed with the list).
void kept_hadron(const Event& ev, int& nhad) {
  const Part& p = PART;
  Hadpar& h = HADPAR;
  const int kk = DIFSCT.idifpt == 1 ? ev.ktarg : ev.kproj;
  const int code = kk == 26 ? 23 : kk;
  const int k = ++nhad;
  h.pxh[k] = ev.kept[0], h.pyh[k] = ev.kept[1], h.pzh[k] = ev.kept[2], h.heph[k] = ev.eh1s;
  h.amh[k] = ev.m, h.ichh[k] = p.ich[code], h.ibarh[k] = p.ibar[code], h.nreh[k] = code;
  h.infoh[k] = 0;
  h.ichnh(1, k) = -10, h.ichnh(2, k) = std::abs(p.ibar[code]) + 2, h.ichnh(3, k) = 0;
  CHHDPR.anh[k] = CHPART.aname[code];
  if (code == 30) dechad(nhad, PAREVT.lchdcy ? 3 : 2);
}

void boost_z(const Event& ev, double& pz, double& e) {
  const double en = ev.gamcm * e + ev.etacm * pz;
  pz = ev.etacm * e + ev.gamcm * pz;
  e = en;
}

// The frame of the caller and the conservation check; a failed event
// is reported and asked to be generated again.
void frame_and_check(const Event& ev, int nhad) {
  const Part& p = PART;
  Hadpar& h = HADPAR;
  Cmsres& c = CMSRES;
  double sx = 0.0, sy = 0.0, sz = -ev.ptest, se = -ev.etest;
  int ich = 0, ibar = 0;
  for (int k = 1; k <= nhad; ++k) {
    if (ev.llabfr) boost_z(ev, h.pzh[k], h.heph[k]);
    sx += h.pxh[k], sy += h.pyh[k], sz += h.pzh[k], se += h.heph[k];
    ich += h.ichh[k], ibar += h.ibarh[k];
  }
  if (ev.llabfr)
    for (int k = ev.nres00 + 1; k <= c.nres; ++k) boost_z(ev, c.pzr[k], c.her[k]);
  const int ichtot = p.ich[ev.kproj] + p.ich[ev.ktarg], ibtot = p.ibar[ev.kproj] + p.ibar[ev.ktarg];
  const bool numbers = ich != ichtot || ibar != ibtot;
  if (!numbers && std::fabs(sx) < ev.pchmin && std::fabs(sy) < ev.pchmin && std::fabs(sz) < ev.pchmin &&
      std::fabs(se) < ev.echmin)
    return;
  const Difsct& d = DIFSCT;
  write_free(15, {" Difevv: failure!!!: NHAD, KPROJ, KTARG, IIDIF, LRSDIF: ", nhad, ev.kproj, ev.ktarg,
                  d.idifpt == 1 ? 2 : 1, d.lrsdif});
  write_free(15, {"                     ICHTOT, ICUU, IBTOT, IBUU: ", ichtot, ich, ibtot, ibar});
  write_free(15, {"                     PTEST, PUXX, PUYY, PUZZ: ", ev.ptest, sx, sy, sz});
  write_free(15, {"                     ETEST, EUZZ, AMDIFX:", ev.etest, se, d.amdifx});
  const double tol = 1e-8 * ev.etest;
  if (numbers || std::fabs(sx) > tol || std::fabs(sy) > tol || std::fabs(sz) > tol || std::fabs(se) > tol)
    CMBLNC.lresmp = true;
}

}  // namespace

void difevv(int& nhad, int kproj, int ktarg, double pproj, double eproj, double umo, bool llabfr) {
  Cmsres& c = CMSRES;
  Event ev;
  ev.kproj = kproj, ev.ktarg = ktarg, ev.pproj = pproj, ev.umo = umo, ev.llabfr = llabfr;
  ev.nres00 = c.nres0 = c.nres;
  nhad = 0;
  set_up(ev, eproj);
  if (!sample_state(ev)) {
    const char* text = " *** Difevv: no diffractive mass fits: resample ***";
    write_free(11, {text});
    write_free(15, {text});
    CMBLNC.lresmp = true;
    c.nres = ev.nres00;
    return;
  }
  Difsct& d = DIFSCT;
  if (!d.lrsdif) continuum_state(ev);
  else resonance_state(ev);
  momentum_transfer(ev);
  CMBLNC.lprdif = d.idifpt == 2;
  const bool made = d.lrsdif ? resonance_output(ev, nhad) : continuum_output(ev, nhad);
  if (!made) return;
  kept_hadron(ev, nhad);
  frame_and_check(ev, nhad);
  if (CMBLNC.lresmp) c.nres = ev.nres00;
}

}  // namespace zqora
