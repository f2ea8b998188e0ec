// The shared steps of the neutrino-nucleon and charged-lepton-nucleon
// collisions inside the nucleus (see lepton_steps.h).
#include "cascade/lepton_steps.h"

#include <cmath>
#include <cstdlib>

#include "cascade/intra_services.h"
#include "cascade/medium.h"
#include "nuclear/nuclear.h"
#include "records/cmsres.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nikncm.h"
#include "records/nikncm.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpar.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"

namespace zqora {

namespace {

// hbar c / 2 in GeV fm: the formation scale of a transfer.
constexpr double kHalfHbarC = 0.0986635265;

double length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// Type 0 is what the steps below handle as a lepton.
int family_of(int kp) { return PART.iptype[PART.kptoip[kp]]; }

// The mark of the previous product in the formation-time loop.
int itauld = -1;

}  // namespace

// Gamma and eta = p/m of the nucleon's Fermi motion, as the two boosts below use them. A nucleon
// at rest gives gamma 1 and eta 0, and both boosts then change nothing.
StruckFrame struck_frame() {
  const int ipt = CURRPT.iptcur;
  const Nucgeo& n = NUCGEO;
  StruckFrame f;
  f.code = n.knucij(1, ipt);
  f.m = PART.am[f.code];
  f.tf = n.ekferj(1, ipt);
  f.px = n.pxferj(1, ipt), f.py = n.pyferj(1, ipt), f.pz = n.pzferj(1, ipt);
  f.gamcms = (f.tf + f.m) / f.m;
  f.etax = f.px / f.m, f.etay = f.py / f.m, f.etaz = f.pz / f.m;
  return f;
}

// phelp needs the old energy, so it is formed before e is overwritten. Example with gamma 1.25 and
// eta 0.75 along z: e = 1.25, pz = 0.75 gives etapcm 0.5625, phelp 1.0, and so e = 1, pz = 0, a
// unit mass at rest.
void to_rest_frame(const StruckFrame& f, double& e, double& px, double& py, double& pz) {
  const double etapcm = f.etax * px + f.etay * py + f.etaz * pz;
  const double phelp = e - etapcm / (f.gamcms + 1.0);
  e = f.gamcms * e - etapcm;
  px -= f.etax * phelp, py -= f.etay * phelp, pz -= f.etaz * phelp;
}

// The inverse of to_rest_frame: the same formulas with the sign of eta reversed.
void from_rest_frame(const StruckFrame& f, double& e, double& px, double& py, double& pz) {
  const double etapcm = f.etax * px + f.etay * py + f.etaz * pz;
  const double phelp = e + etapcm / (f.gamcms + 1.0);
  e = f.gamcms * e + etapcm;
  px += f.etax * phelp, py += f.etay * phelp, pz += f.etaz * phelp;
}

// Leaves the pair's total momentum and energy in RESNUC, in the frame of the nucleus, and returns
// the projectile alone as the struck nucleon sees it. The projectile energy is the one inside the
// well (ekewll). A projectile at rest in that frame keeps the default direction.
RestProjectile pair_in_rest_frame(const StruckFrame& f) {
  const Nucge2& g = NUCGE2;
  Resnuc& r = RESNUC;
  r.pxres = g.pxproj + f.px, r.pyres = g.pyproj + f.py, r.pzres = g.pzproj + f.pz;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  const double etproj = g.ekewll + PART.am[NUCGE3.kprin];
  r.eres = etproj + f.m + f.tf;
  RestProjectile q;
  q.e = etproj;
  double px = g.pxproj, py = g.pyproj, pz = g.pzproj;
  to_rest_frame(f, q.e, px, py, pz);
  q.p = length(px, py, pz);
  if (q.p > 0) q.tx = px / q.p, q.ty = py / q.p, q.tz = pz / q.p;
  return q;
}

FileRotation file_rotation(double cx, double cy, double cz) {
  FileRotation r;
  r.czimpc = cz;
  const double sint02 = cx * cx + cy * cy;
  // A sine below 5e-16 counts as an axis along z. The angles are then left unset, since cosph0 and
  // sinph0 would divide by a vanishing sine, and copy_final_state uses czimpc instead.
  r.lsmpan = sint02 < 2.5e-31;
  if (r.lsmpan) return r;
  r.sinth0 = std::sqrt(sint02);
  r.costh0 = cz;
  r.cosph0 = cx / r.sinth0;
  r.sinph0 = cy / r.sinth0;
  return r;
}

// Fills NUCPAR from NDNICM and sums the hadronic momentum. On false, NUCPAR and the sums hold just
// the products before the refused one, so the caller must not use them.
bool copy_final_state(LeptonEvent& e, int kprin, const CopyRule& r) {
  const Ndnicm& d = NDNICM;
  Nucpar& n = NUCPAR;
  e.enhdrn = e.pxhdrn = e.pyhdrn = e.pzhdrn = 0;
  // Charge and baryon number of everything but the leptons, hadronic products included. Example:
  // target charge 6 and baryon number 12, neutral projectile, outgoing lepton of charge -1: izaft
  // = 6 + 0 + 1 = 7, iaaft = 12.
  e.izaft = RESNUC.ichtar + PART.ich[kprin];
  e.iaaft = RESNUC.ibtar + PART.ibar[kprin];
  e.kleptn = 0;
  for (int k = 1; k <= d.ncdcsc; ++k) {
    const int kp = d.kncdcs[k];
    const int f = family_of(kp);
    if (f == 0) {
      e.izaft -= PART.ich[kp];
      e.iaaft -= PART.ibar[kp];
      if (e.kleptn == 0) e.kleptn = k;
    } else if ((f == 1 || f == 3) && d.etndni[k] - PART.am[kp] > r.ekin_limit) {
      return false;
    }
    n.hepnu[k] = d.etndni[k];
    const double x = d.pxndni[k], y = d.pyndni[k], z = d.pzndni[k];
    if (!r.rotation) {
      n.pxnu[k] = x, n.pynu[k] = y, n.pznu[k] = z;
    } else if (r.rotation->lsmpan) {
      n.pxnu[k] = x, n.pynu[k] = y, n.pznu[k] = z * r.rotation->czimpc;
    } else {
      const FileRotation& t = *r.rotation;
      // Turns the axis given to file_rotation onto +z: for that axis itself u = sinth0, so x and y
      // vanish and z becomes sinth0^2 + costh0^2 = 1.
      const double u = t.cosph0 * x + t.sinph0 * y;
      n.pxnu[k] = t.costh0 * u - t.sinth0 * z;
      n.pynu[k] = t.cosph0 * y - t.sinph0 * x;
      n.pznu[k] = t.sinth0 * u + t.costh0 * z;
    }
    // Leaves out the first lepton, whose index was set earlier in this same pass; a further lepton
    // would count in the hadronic sum.
    if (k != e.kleptn) {
      e.enhdrn += n.hepnu[k];
      e.pxhdrn += n.pxnu[k], e.pyhdrn += n.pynu[k], e.pzhdrn += n.pznu[k];
    }
    n.amnu[k] = PART.am[kp];
    CHNCPR.annu[k] = CHPART.aname[kp];
    n.ichnu[k] = PART.ich[kp];
    n.ibarnu[k] = PART.ibar[kp];
    n.nrenu[k] = kp;
    n.infonu[k] = 0;
    if (r.mothers) n.ichnnu(3, k) = d.irndni[k];
  }
  e.nhadrn = d.ncdcsc;
  return true;
}

// Needs the hadronic sum of copy_final_state. The transverse momentum is the length of axis x
// momentum: with the axis along z, (0.3, 0.4, 2) gives 0.5. The lepton gets one too.
void jet_axis(LeptonEvent& e) {
  const Nucpar& n = NUCPAR;
  const double pptjet = length(e.pxhdrn, e.pyhdrn, e.pzhdrn);
  // A vanishing hadronic momentum has no axis: every transverse momentum 0.
  const double s = pptjet > 0 ? 1.0 / pptjet : 0.0;
  e.cxrjet = e.pxhdrn * s, e.cyrjet = e.pyhdrn * s, e.czrjet = e.pzhdrn * s;
  for (int k = 1; k <= NDNICM.ncdcsc; ++k) {
    const double x = n.pxnu[k], y = n.pynu[k], z = n.pznu[k];
    e.ptndni[k] = length(e.cyrjet * z - e.czrjet * y, e.czrjet * x - e.cxrjet * z, e.cxrjet * y - e.cyrjet * x);
  }
}

// Two products mean quasi-elastic, three a resonance. Just the quasi-elastic case fills the
// transfer and can return false; a transfer equal to the limit still passes.
bool classify_final_state(LeptonEvent& e, double qtrns_limit) {
  const Ndnicm& d = NDNICM;
  const Nucpar& n = NUCPAR;
  e.lqelst = d.ncdcsc == 2;
  e.lresnc = d.ncdcsc == 3;
  e.knucln = e.klepnu = 0;
  if (!e.lqelst) return true;
  const bool first = d.kncdcs[1] == 1 || d.kncdcs[1] == 8;
  e.knucln = first ? 1 : 2;
  e.klepnu = first ? 2 : 1;
  const int kn = e.knucln, kl = e.klepnu;
  e.qtrns0 = n.hepnu[kn] - e.nucleon.m;
  e.qtrnsx = n.pxnu[kn], e.qtrnsy = n.pynu[kn], e.qtrnsz = n.pznu[kn];
  e.anuncl = e.qtrns0;
  const double ml = PART.am[d.kncdcs[kl]];
  if (ml <= 5e-16) {
    // Stands in for a division by zero mass; formation_input then gets a time of about 1e-31, in
    // effect none.
    e.anulen = 1e30;
  } else {
    const double dx = e.qtrnsx - n.pxnu[kl], dy = e.qtrnsy - n.pynu[kl], dz = e.qtrnsz - n.pznu[kl];
    const double de = e.qtrns0 - n.hepnu[kl];
    e.anulen = (dx * dx + dy * dy + dz * dz - de * de) / ml;
  }
  return !(e.qtrns0 > qtrns_limit);
}

// Positive when the system after the collision is lighter than the target. It reads iaaft and
// izaft, so copy_final_state must come first; the factor 0.001 brings the mass excess to GeV.
double nuclear_mass_change(const LeptonEvent& e) {
  if (NUCFLG.lpnncl[CURRPT.iptcur]) return 0.0;
  int izz0 = 0;
  const double amnaft = e.iaaft * 0.9312389069362119 + 0.001 * exmsaz(e.iaaft, e.izaft, true, izz0);
  return RESNUC.amntar - amnaft;
}

void arm_removal_energy(LeptonEvent& e, const IncomingTarget& t) {
  const int ipt = CURRPT.iptcur;
  // lqelst is read here, so classify_final_state must have run before.
  e.lrmnow = INCPOT.lrmlpn && !NUCFLG.lpnncl[ipt] && e.lqelst;
  if (!e.lrmnow) return;
  const double dlefab = 0.93891897 - t.efabtr - 0.93149432;
  // efabtr cancels in this sum: efabhl is 0.00742465 whatever the target value. dvtdet is thus the
  // slope of the potential between efabtr and that fixed point.
  const double efabhl = t.efabtr + dlefab;
  const double vtrrms = NUCGEO.ekfexj(1, ipt) - vponuc(t.inchlp, efabhl, t.ekfloc, t.vcoloc, t.rtmloc);
  e.dvtdet = (vtrrms - t.vtrwll) / dlefab;
}

// Moves energy between nucleon and lepton with their sum unchanged. Example: dvtdet = 0.25 and
// deorig = 0.010 give deaftr = 0.008, so the nucleon loses 0.002 and the lepton gains it. knucln
// and klepnu must be PARNUC slots by now. Momenta are untouched; leptons_on_shell adjusts the
// lepton's.
void transfer_removal_energy(const LeptonEvent& e) {
  if (!e.lrmnow) return;
  Parnuc& p = PARNUC;
  const double dexpfc = 1.0 / (1.0 + e.dvtdet);
  const double deorig = p.ennuc[e.knucln] - e.nucleon.m - NUCGEO.ekfimj(1, CURRPT.iptcur);
  const double deaftr = dexpfc * deorig;
  p.ennuc[e.knucln] += deaftr - deorig;
  p.ennuc[e.klepnu] += deorig - deaftr;
}

void leptons_on_shell(const LeptonEvent& e, int from, int to) {
  if (!e.lrmnow) return;
  Parnuc& p = PARNUC;
  for (int kp = from; kp <= to; ++kp) {
    const int code = p.kpnucl[kp];
    if (family_of(code) != 0) continue;
    const double m = PART.am[code], en = p.ennuc[kp];
    const double now = length(p.pxnucl[kp], p.pynucl[kp], p.pznucl[kp]);
    // No real momentum exists at or below the rest mass, and a zero momentum has no direction to
    // scale, so such entries stay as they are.
    if (!(en > m) || !(now > 0)) continue;
    const double pnew = std::sqrt((en - m) * (en + m));
    const double f = pnew / now;
    p.pxnucl[kp] *= f, p.pynucl[kp] *= f, p.pznucl[kp] *= f;
    p.pnucl[kp] = pnew;
  }
}

// Works in place, from the nucleon's rest frame to that of the nucleus; a second call would boost
// twice.
void boost_products(const LeptonEvent& e) {
  Nucpar& n = NUCPAR;
  for (int k = 1; k <= e.nhadrn; ++k) from_rest_frame(e.nucleon, n.hepnu[k], n.pxnu[k], n.pynu[k], n.pznu[k]);
}

FormationInput formation_input(const LeptonEvent& e, int kp, int jp, int mother) {
  // itauld links successive calls, so products must come in order starting with jp = 1.
  if (jp == 1) itauld = -1;
  const Parnuc& p = PARNUC;
  FormationInput f;
  f.code = p.kpnucl[kp];
  const double mass = PART.am[f.code];
  f.amkp = mass;
  if (!e.lqelst) {
    f.taucms = -1;
    int tag = 1;
    if (mother > 0 && NUCFLG.lresft) {
      tag = 1000 * mother;
      const double amr = CMSRES.amr[mother];
      if (std::abs(amr - mass) >= 2e-15 * amr) f.amkp = amr;
    }
    // rtaufr takes a positive code as the first product of a collision, so a product with the same
    // tag as the one before gets a negative code. Tags 1, 2000, 2000, 1 give signs +, +, -, +.
    if (tag == itauld) f.code = -f.code;
    itauld = tag;
    return f;
  }
  const bool scaled = std::abs(INCPOT.jflgft(3, 1)) > 1;
  if (kp == e.klepnu) {
    f.taucms = kHalfHbarC / e.anulen;
    if (!scaled) return f;
    const Nucge2& g = NUCGE2;
    const double pmom = length(g.pxproj, g.pyproj, g.pzproj);
    const double am = PART.am[NUCGE3.kprin];
    const double amnp = am > 5e-16 ? am : pmom;
    // Ratio of p/m after the collision to p/m before. A massless particle counts with p/m = 1:
    // from a massless projectile, a lepton of mass 0.1 and momentum 0.5 gives the factor 5.
    f.taucms *= mass > 5e-16 ? amnp * p.pnucl[kp] / (mass * pmom) : amnp / pmom;
    return f;
  }
  // The quasi-elastic nucleon goes in as a later product, not the first of the collision.
  f.code = -f.code;
  f.taucms = kHalfHbarC / e.anuncl;
  const double pmom = NUCGEO.pnfrmj(1, CURRPT.iptcur);
  // A struck nucleon at rest has no momentum ratio to scale by: factor 1.
  if (scaled && pmom >= 1e-30) f.taucms *= e.nucleon.m * p.pnucl[kp] / (mass * pmom);
  return f;
}

double lepton_taufpa(int kp, double tautau, double decfre) {
  const Parnuc& p = PARNUC;
  const double mass = PART.am[p.kpnucl[kp]];
  // For a massless particle the momentum stands in for the mass and cancels in the result, leaving
  // texnut times the time.
  const double amkp = mass > 5e-16 ? mass : p.pnucl[kp];
  // A decfre above 5e-16 replaces the formation time altogether.
  const double path = decfre > 5e-16 ? amkp * decfre : tautau * amkp;
  return p.texnut * path / p.pnucl[kp];
}

// Passes through formation_input and its memory of the previous product, so call it once per
// product, in order of jp.
double lepton_formation(const LeptonEvent& e, int kp, int jp, int mother, double rhonow, double ptttra,
                        double decfre) {
  const Parnuc& p = PARNUC;
  const FormationInput f = formation_input(e, kp, jp, mother);
  const double tautau = rtaufr(f.code, f.amkp, rhonow, p.pnucl[kp], p.taufor, f.taucms, ptttra, p.amrsft, false);
  return lepton_taufpa(kp, tautau, decfre);
}

// ---- Neutrino only ----

bool struck_quark_flavour(int& issu) {
  const Nikncm& n = NIKNCM;
  // Flavour codes above 6 are antiquarks, kept at negative indices: code 7 reads entry -1.
  auto strangeness = [](int f) { return f <= 6 ? QQUARK.iqschr[f] : QQUARK.iqschr[6 - f]; };
  if (n.npfink != n.npfonk) issu += strangeness(n.npfink) - strangeness(n.npfonk);
  // The remainder catches code 4 and its antiquark 10, on either side of the reaction.
  return n.npfink % 6 == 4 || n.npfonk % 6 == 4;
}

void file_lepton_helicity(const LeptonEvent& e) {
  if (e.kleptn < 1) return;
  const Nucpar& n = NUCPAR;
  Ndnicm& d = NDNICM;
  const int k = e.kleptn;
  const double m = n.amnu[k];
  const double p = length(n.pxnu[k], n.pynu[k], n.pznu[k]);
  // A massless lepton (neutral current) has no rest frame: no polarisation.
  if (m <= 5e-16 || !(p > 0)) {
    d.po0lpt = 0;
    d.pollpt[1] = d.pollpt[2] = d.pollpt[3] = 0;
    return;
  }
  const double q = n.ichnu[k];
  // Spin four-vector of a lepton fully polarised along its motion, with the sign of its charge:
  // (p/m, E/m along p) times q. A neutral lepton gets zeros.
  d.po0lpt = q * p / m;
  const double f = q * (n.hepnu[k] / m) / p;
  d.pollpt[1] = f * n.pxnu[k], d.pollpt[2] = f * n.pynu[k], d.pollpt[3] = f * n.pznu[k];
}

void longitudinal_polarisation(const LeptonEvent& e) {
  if (e.kleptn < 1) return;
  const Nucpar& n = NUCPAR;
  Ndnicm& d = NDNICM;
  // The spin vector is boosted here, in place, while the lepton in NUCPAR must already have been
  // through boost_products; otherwise the two belong to different frames.
  from_rest_frame(e.nucleon, d.po0lpt, d.pollpt[1], d.pollpt[2], d.pollpt[3]);
  const int k = e.kleptn;
  const double en = n.hepnu[k], m = n.amnu[k];
  const double px = n.pxnu[k], py = n.pynu[k], pz = n.pznu[k];
  // Takes the spin back to the lepton's own rest frame before projecting it on the direction of
  // flight. With the nucleon at rest the result is the charge again, -1 for a negative lepton;
  // Fermi motion turns it away from that.
  const double f = d.po0lpt / (m + en);
  const double hx = d.pollpt[1] - px * f, hy = d.pollpt[2] - py * f, hz = d.pollpt[3] - pz * f;
  const double pttnu = length(px, py, pz);
  d.polprl = pttnu > 0 ? (px * hx + py * hy + pz * hz) / pttnu : 0.0;
}

}  // namespace zqora
