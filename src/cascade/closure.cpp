// Final-state closure of the cascade. A particle leaves the nucleus with
// the energy it has at that moment; nothing then guarantees that the
// residual can still carry its ground-state mass plus a sensible
// excitation. The leaving particles are therefore collected in a block at
// the top of GENSTK, and the block is closed against the residual: the
// residual's excitation is chosen (continuum or a discrete level) and all
// momenta are rescaled in the centre-of-mass frame until the invariant mass
// of the whole system is right.
#include "cascade/closure.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cascade/coalescence_hooks.h"
#include "cascade/umfadj.h"
#include "deexcite/deexcite.h"
#include "events/events.h"
#include "nuclear/structure.h"
#include "records/array.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/currpt.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/global.h"
#include "records/lbrctr.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucsft.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr int kLive = 28;     // particles stnpar moves at most
constexpr int kCms = 1000;    // entries of the centre-of-mass arrays
constexpr double kTiny = 5e-16;

// Centre-of-mass arrays of umfnst and the mass of the last accepted
// residual of umofin.
double etcms[kCms], amcms[kCms], pxcms[kCms], pycms[kCms], pzcms[kCms];
double amnold = 0.0;

bool is_nucleon(int kp) { return kp == 1 || kp == 8; }
int entry_code(int i) { return PART.iptokp[GENSTK.kpart[i]]; }

struct Four {
  double e = 0, x = 0, y = 0, z = 0;
};

// Four-momentum added to (sign +1) or removed from (-1) the account of the
// kind of particle kp; with quantum numbers, its charge and baryon number too.
void account(int kp, const Four& q, int sign, bool quantum) {
  Cmblnc& b = CMBLNC;
  if (is_nucleon(kp)) {
    b.eintr += sign * q.e, b.pxintr += sign * q.x, b.pyintr += sign * q.y, b.pzintr += sign * q.z;
    if (quantum) b.icintr += sign * PART.ich[kp], b.ibintr += sign * PART.ibar[kp];
    return;
  }
  b.enucr += sign * q.e, b.pxnucr += sign * q.x, b.pynucr += sign * q.y, b.pznucr += sign * q.z;
  if (quantum) b.icnucr += sign * PART.ich[kp], b.ibnucr += sign * PART.ibar[kp];
}

// Boost of q: into the frame (gamma, eta) with sign -1, out of it with +1.
void boost(double gam, const double eta[3], int sign, Four& q) {
  const double ep = eta[0] * q.x + eta[1] * q.y + eta[2] * q.z;
  const double e1 = gam * q.e + sign * ep;
  const double f = sign < 0 ? -(q.e - ep / (gam + 1.0)) : (q.e + ep / (gam + 1.0));
  q.x += eta[0] * f, q.y += eta[1] * f, q.z += eta[2] * f;
  q.e = e1;
}

// A new GENSTK entry of code kp, kinetic energy tki, momentum plr along
// (cx, cy, cz), with the polarisation of the projectile's kind.
int write_entry(int kp, double tki, double plr, double cx, double cy, double cz, double wee) {
  Genstk& g = GENSTK;
  if (g.np >= MXP) genstk_overflow();
  const int i = ++g.np;
  g.kpart[i] = PART.kptoip[kp];
  g.tki[i] = tki, g.plr[i] = plr;
  g.cxr[i] = cx, g.cyr[i] = cy, g.czr[i] = cz;
  g.cxrpol[i] = 0.0, g.cyrpol[i] = g.czrpol[i] = 0.0;
  g.agesec[i] = 0.0;
  fixpol(i, PARNUC.kpori);
  g.wei[i] = wee;
  return i;
}

// ---- st2par / stnpar ----

struct Moved {
  int k, kp;
  double m, ek, p, px, py, pz;
  double gm;  // path along the direction of flight to the potential's outer radius (fm)
};

Moved outside_state(int k) {
  const Parnuc& p = PARNUC;
  const int kp = p.kpnucl[k];
  Moved v{k, kp, PART.am[kp], 0, 0, 0, 0, 0, 2e-15};
  v.ek = p.ennuc[k] - v.m;
  if (p.ekfnuc[k] > -100.0) v.ek -= p.ekfnuc[k] + p.bstnuc[k];
  v.ek = std::max(v.ek, 0.0);
  v.p = std::sqrt(v.ek * (v.ek + 2.0 * v.m));
  if (p.pnucl[k] > 0.0) {
    v.px = v.p * p.pxnucl[k] / p.pnucl[k], v.py = v.p * p.pynucl[k] / p.pnucl[k], v.pz = v.p * p.pznucl[k] / p.pnucl[k];
    const double g = (p.pxnucl[k] * p.xstnuc[k] + p.pynucl[k] * p.ystnuc[k] + p.pznucl[k] * p.zstnuc[k]) / p.pnucl[k];
    const double rr = NUCSFT.ravpot[CURRPT.iptcur];
    if (rr > p.rstnuc[k]) v.gm = std::sqrt(g * g + rr * rr - p.rstnuc[k] * p.rstnuc[k]) - g;
  }
  return v;
}

void move_out(const Moved& v, double wee) {
  Resnuc& r = RESNUC;
  r.ibres -= PART.ibar[v.kp], r.icres -= PART.ich[v.kp];
  double cx = 0, cy = 0, cz = 1;
  if (v.p > 1e-30) cx = v.px / v.p, cy = v.py / v.p, cz = v.pz / v.p;
  else raco(cx, cy, cz);
  const int np = write_entry(v.kp, v.ek, v.p, cx, cy, cz, wee);
  if (is_nucleon(v.kp)) r.igreyp += PART.ich[v.kp], r.igreyn += 1 - PART.ich[v.kp];
  else ++r.iother;
  account(v.kp, {v.m + v.ek, v.px, v.py, v.pz}, +1, true);
  if (CLSCCM.lclscn) {
    // The coalescence candidate where the particle reaches the surface.
    const Parnuc& p = PARNUC;
    const double e = v.ek + v.m;
    const double age = p.agenuc[v.k] + e * v.gm / std::max(v.p, 0.001);
    const double pos[3] = {p.xstnuc[v.k] + v.gm * cx, p.ystnuc[v.k] + v.gm * cy, p.zstnuc[v.k] + v.gm * cz};
    const double mom[3] = {v.px, v.py, v.pz};
    clscn_register_moved(v.k, np, v.kp, age, pos, e, mom);
  }
}

void move_live(bool two, double wee) {
  const Parnuc& p = PARNUC;
  Moved live[kLive];
  int n = 0;
  for (int k = 1; k <= p.npnuc; ++k) {
    if (p.kpnucl[k] <= 0) continue;
    if (two && n >= 2) zqabrt("ST2PAR", "??? ILIVE > 2");
    if (n >= kLive) {
      unit_write(15, " *** VIRNAK: capacity of STNPAR exceeded, event resampled");
      CMBLNC.lresmp = true;
      return;
    }
    live[n++] = outside_state(k);
  }
  residual_from_accounts();
  const Resnuc before = RESNUC;
  for (int i = 0; i < n; ++i) move_out(live[i], wee);
  // The residual fields keep the values from before the move.
  Resnuc& r = RESNUC;
  r.pxres = before.pxres, r.pyres = before.pyres, r.pzres = before.pzres;
  r.eres = before.eres, r.ptres2 = before.ptres2, r.ptres = before.ptres;
}

// ---- umfnst ----

struct Block {
  int npa = 0, npemit = 0, kpemit = 0, kpsave = 0;
  bool lsprsd = false;
  Four emit;
  double amemit = 0, p2emit = 0;
  double umo = 0;
};

// The block's cosines replaced by momentum components and its kinetic
// by total energies, its four-momenta taken out of the accounts.
void open_block(Block& k, int ikpmx) {
  Genstk& g = GENSTK;
  for (int i = k.npa; i <= g.np; ++i) {
    const int kp = entry_code(i);
    if (g.plr[i] < 1e-30) g.plr[i] = 5e-31;
    g.cxr[i] *= g.plr[i], g.cyr[i] *= g.plr[i], g.czr[i] *= g.plr[i];
    g.tki[i] += PART.am[kp];
    const Four q{g.tki[i], g.cxr[i], g.cyr[i], g.czr[i]};
    account(kp, q, -1, false);
    k.emit.e += q.e, k.emit.x += q.x, k.emit.y += q.y, k.emit.z += q.z;
    k.amemit += PART.am[kp];
  }
  if (ikpmx > 0) {
    const Parnuc& p = PARNUC;
    k.emit.e += p.ennuc[ikpmx];
    k.emit.x += p.pxnucl[ikpmx], k.emit.y += p.pynucl[ikpmx], k.emit.z += p.pznucl[ikpmx];
    k.amemit += PART.am[NUCGE3.kprin];
  }
  k.p2emit = k.emit.x * k.emit.x + k.emit.y * k.emit.y + k.emit.z * k.emit.z;
}

// The undo of open_block.
void restore_block(const Block& k) {
  Genstk& g = GENSTK;
  for (int i = k.npa; i <= g.np; ++i) {
    const int kp = entry_code(i);
    account(kp, {g.tki[i], g.cxr[i], g.cyr[i], g.czr[i]}, +1, false);
    g.cxr[i] /= g.plr[i], g.cyr[i] /= g.plr[i], g.czr[i] /= g.plr[i];
    g.tki[i] -= PART.am[kp];
  }
}

// With neither residual nor list particle the last entry plays the
// residual.
void set_aside(Block& k, double& amnrsd) {
  Genstk& g = GENSTK;
  const int i = g.np;
  k.kpsave = entry_code(i);
  amnrsd = PART.am[k.kpsave];
  const Four q{g.tki[i] + amnrsd, g.plr[i] * g.cxr[i], g.plr[i] * g.cyr[i], g.plr[i] * g.czr[i]};
  Cmblnc& b = CMBLNC;
  b.enucr -= q.e, b.pxnucr -= q.x, b.pynucr -= q.y, b.pznucr -= q.z;
  b.ibnucr -= PART.ibar[k.kpsave], b.icnucr -= PART.ich[k.kpsave];
  --RESNUC.iother;
  --g.np;
}

// The level of a residual of at most four nucleons.
double light_levels(const Block& k, double eexmax) {
  const Resnuc& r = RESNUC;
  Nucge3& g3 = NUCGE3;
  Nucge2& g2 = NUCGE2;
  const int a = r.ibres, z = r.icres;
  if (a < 2) {
    g3.eexany = 0.0;
    g3.eexdel = g2.eexmin = 2e15;
    return 0.0;
  }
  if (z == 0 || z == a) {
    g3.eexany = g3.eexdel = g2.eexmin = 0.0;
    return 0.0;
  }
  const auto& m = FHEAVY.amnhea;
  double d = 0.0;
  if (!(a == 4 && z != 2)) {
    d = 0.001 * (1.0 / 3.0 + 2.0 * zqrndm() / 3.0);
    if (a == 2) d += m[1] + m[2] - m[3];
    else if (a == 3 && z == 1) d += m[1] + m[3] - m[4];
    else if (a == 3) d += m[2] + m[3] - m[5];
    else d += m[2] + m[4] - m[6];
  }
  if (d >= eexmax) d += 0.1;
  g3.eexdel = g2.eexmin = d;
  if (!(z == r.ichtar && a == r.ibtar && k.npemit <= 1)) d = 0.0;
  g3.eexany = d;
  return d;
}

struct Levels {
  double wgsvs1 = 0.5, w1vs2n = 0.5, wfrvso = 0.5;
};

// The levels of a heavier residual; the target with one hole takes
// them from the single-hole level service.
double heavy_levels(const Block& k, Levels& w) {
  const Resnuc& r = RESNUC;
  Nucge3& g3 = NUCGE3;
  Nucge2& g2 = NUCGE2;
  const int ipt = CURRPT.iptcur;
  if (NUCGII.nhlexp[ipt] != 1 || r.ibres != r.ibtar || r.icres != r.ichtar) return g3.eexany;
  const int typ = std::abs(NUCGII.isctyp(1, ipt)) % 10;
  const int iphol = typ == 8 || typ == 9 ? 2 : 1;
  double encfor = 0, enccon = 0;
  eexlvh(r.ibres, r.icres, g3.eexdel, g2.eexmin, encfor, enccon, w.wgsvs1, w.w1vs2n, w.wfrvso, 1, iphol);
  if (k.npemit < 2 && k.kpemit == PARNUC.kpori) {
    g3.eexany = g3.eexdel;
    w.wgsvs1 = w.w1vs2n;
  }
  if (g3.eexdel < encfor && g2.eexmin > enccon) {
    g2.eexmin = enccon;
    w.w1vs2n = 1.0 - w.wfrvso;
  }
  return g3.eexany;
}

// The residual's excitation, or -1 for the continuum estimate. A
// level is taken only where the system can carry it.
double choose_excitation(double d, double eexrnc, const Levels& w, const Block& k, double amnrsd) {
  const double eexdel = NUCGE3.eexdel, eexmin = NUCGE2.eexmin;
  auto fits = [&](double lev) { return k.amemit + amnrsd + lev <= k.umo; };
  if (d > eexrnc) return d;
  if (eexrnc < w.wgsvs1 * eexdel) return d;
  if (eexrnc < w.w1vs2n * eexmin + (1.0 - w.w1vs2n) * eexdel) return fits(eexdel) ? eexdel : d;
  if (eexrnc < eexmin) return fits(eexmin) ? eexmin : fits(eexdel) ? eexdel : d;
  return -1.0;
}

// The block and the list particle moved to energy enenew keeping their
// invariant mass amepar and inner configuration.
void reboost_block(const Block& k, int ikpmx, double enenew, double amepar, Four& pemit) {
  const double gf = k.emit.e / amepar;
  const double ef[3] = {k.emit.x / amepar, k.emit.y / amepar, k.emit.z / amepar};
  const double f = std::sqrt((enenew * enenew - amepar * amepar) / k.p2emit);
  pemit = {enenew, k.emit.x * f, k.emit.y * f, k.emit.z * f};
  const double gb = enenew / amepar;
  const double eb[3] = {pemit.x / amepar, pemit.y / amepar, pemit.z / amepar};
  Genstk& g = GENSTK;
  for (int i = k.npa; i <= g.np; ++i) {
    Four q{g.tki[i], g.cxr[i], g.cyr[i], g.czr[i]};
    boost(gf, ef, -1, q);
    boost(gb, eb, +1, q);
    g.tki[i] = q.e, g.cxr[i] = q.x, g.cyr[i] = q.y, g.czr[i] = q.z;
  }
  if (ikpmx > 0) {
    Parnuc& p = PARNUC;
    Four q{p.ennuc[ikpmx], p.pxnucl[ikpmx], p.pynucl[ikpmx], p.pznucl[ikpmx]};
    boost(gf, ef, -1, q);
    boost(gb, eb, +1, q);
    p.ennuc[ikpmx] = q.e, p.pxnucl[ikpmx] = q.x, p.pynucl[ikpmx] = q.y, p.pznucl[ikpmx] = q.z;
    const double m = PART.am[NUCGE3.kprin];
    p.pnucl[ikpmx] = std::sqrt(std::max((q.e - m) * (q.e + m), 0.0));
  }
}

void amsq_dump(double amsq, int ikpmx) {
  const Genstk& g = GENSTK;
  std::vector<FItem> items{" *** Umfnst:amsq,np0,np,kpart", amsq, g.np0, g.np};
  for (int i = g.np0 + 1; i <= g.np; ++i) items.emplace_back(g.kpart[i]);
  write_free(15, items);
  if (ikpmx > 0) write_free(15, {"   ikpmx,kprin", ikpmx, NUCGE3.kprin});
}

// The residual after the continuum estimate or the chosen excitation: mass, energy and momentum.
struct Rest {
  double amnrnc = 0, etrnc = 0;
  Four p;  // momentum in x, y, z
  double p2 = 0;
};

void set_rest(Rest& rr, const Four& pemit) {
  const Resnuc& r = RESNUC;
  rr.p = {0, r.pxres - pemit.x, r.pyres - pemit.y, r.pzres - pemit.z};
  rr.p2 = rr.p.x * rr.p.x + rr.p.y * rr.p.y + rr.p.z * rr.p.z;
  rr.etrnc = std::sqrt(rr.amnrnc * rr.amnrnc + rr.p2);
}

// The centre-of-mass rescaling and the way back.
void rescale(const Block& k, int ikpmx, const Four& pemit, const Rest& rr) {
  const Resnuc& r0 = RESNUC;
  const double eresa = pemit.e + rr.etrnc;
  double uma = std::sqrt(std::max((eresa - r0.ptres) * (eresa + r0.ptres), 0.0));
  const double gr = eresa / uma;
  const double er[3] = {r0.pxres / uma, r0.pyres / uma, r0.pzres / uma};
  const double gc = r0.eres / k.umo;
  const double ec[3] = {r0.pxres / k.umo, r0.pyres / k.umo, r0.pzres / k.umo};
  Genstk& g = GENSTK;
  int n = 0;
  auto fill = [&](Four q, double m) {
    boost(gr, er, -1, q);
    etcms[n] = q.e, amcms[n] = m, pxcms[n] = q.x, pycms[n] = q.y, pzcms[n] = q.z;
    ++n;
  };
  for (int i = k.npa; i <= g.np; ++i) fill({g.tki[i], g.cxr[i], g.cyr[i], g.czr[i]}, PART.am[entry_code(i)]);
  Parnuc& p = PARNUC;
  if (ikpmx > 0) fill({p.ennuc[ikpmx], p.pxnucl[ikpmx], p.pynucl[ikpmx], p.pznucl[ikpmx]}, PART.am[NUCGE3.kprin]);
  fill({rr.etrnc, rr.p.x, rr.p.y, rr.p.z}, rr.amnrnc);
  umfadj(etcms, amcms, pxcms, pycms, pzcms, n, uma, k.umo);
  n = 0;
  auto back = [&]() {
    Four q{etcms[n], pxcms[n], pycms[n], pzcms[n]};
    ++n;
    boost(gc, ec, +1, q);
    return q;
  };
  for (int i = k.npa; i <= g.np; ++i) {
    const int kp = entry_code(i);
    const double m = PART.am[kp];
    const Four q = back();
    account(kp, q, +1, false);
    g.tki[i] = std::max(q.e - m, 0.0);
    g.plr[i] = std::sqrt(g.tki[i] * (g.tki[i] + 2.0 * m));
    const double pq = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (pq > 0.0) g.cxr[i] = q.x / pq, g.cyr[i] = q.y / pq, g.czr[i] = q.z / pq;
    else g.cxr[i] = g.cyr[i] = 0.0, g.czr[i] = 1.0;
    if (std::abs(g.cxrpol[i]) < 1.000000000000001) fixpol(i, PARNUC.kpori);
  }
  if (ikpmx > 0) {
    const Four q = back();
    const double m = PART.am[NUCGE3.kprin];
    p.ennuc[ikpmx] = q.e, p.pxnucl[ikpmx] = q.x, p.pynucl[ikpmx] = q.y, p.pznucl[ikpmx] = q.z;
    p.pnucl[ikpmx] = std::sqrt(std::max((q.e - m) * (q.e + m), 0.0));
  }
  const Four q = back();
  Resnuc& r = RESNUC;
  r.eres = q.e, r.pxres = q.x, r.pyres = q.y, r.pzres = q.z;
}

void empty_residual() {
  Resnuc& r = RESNUC;
  r.ibres = r.icres = 0;
  r.anow = r.znow = 0.0;
  r.pxres = r.pyres = r.pzres = r.eres = 0.0;
  r.ammres = r.amnres = 0.0;
  GENSTK.tvcms = GENSTK.tvrecl = 0.0;
}

// The residual that is no nucleus becomes an entry; a nucleon of the
// closure with list particle ikpmx (0 none) a coalescence candidate too.
void residual_as_entry(const Block& k, double amnrnc, int ikpmx) {
  Resnuc& r = RESNUC;
  const Genstk& g = GENSTK;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  const bool nucleon = !k.lsprsd;
  const int kp = nucleon ? (r.icres == 1 ? 1 : 8) : k.kpsave;
  const double wee = g.np >= 1 ? g.wei[g.np] : 1.0;
  double cx = 0, cy = 0, cz = 1;
  if (r.ptres > 0.0) cx = r.pxres / r.ptres, cy = r.pyres / r.ptres, cz = r.pzres / r.ptres;
  const int np = write_entry(kp, r.eres - amnrnc, r.ptres, cx, cy, cz, wee);
  account(kp, {r.eres, r.pxres, r.pyres, r.pzres}, +1, true);
  if (nucleon) r.igreyp += r.icres, r.igreyn += 1 - r.icres;
  else ++r.iother;
  empty_residual();
  if (nucleon) clscn_register_residual_nucleon(ikpmx, np);
}

}  // namespace

void residual_from_accounts() {
  Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  r.pxres = b.pxttot - b.pxnucr - b.pxintr;
  r.pyres = b.pyttot - b.pynucr - b.pyintr;
  r.pzres = b.pzttot - b.pznucr - b.pzintr;
  r.eres = b.ettot - b.eintr - b.enucr;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
}

void st2par(double wee) { move_live(true, wee); }
void stnpar(double wee) { move_live(false, wee); }

void umfnst(int ikpmx, double& amnrsd, bool& ltrppd, int iumtri) {
  Genstk& g = GENSTK;
  Nucge3& g3 = NUCGE3;
  Block k;
  k.npa = g.np - g3.npumfn + 1;
  if (k.npa <= g.np0) zqabrt("UMFNST", "UMFNST_NPA");
  k.npemit = g.np - g.np0 + (ikpmx >= 1 ? 1 : 0);
  k.kpemit = ikpmx >= 1 ? g3.kprin : entry_code(g.np);
  k.lsprsd = ikpmx == 0 && RESNUC.ibres == 0;
  if (k.lsprsd) set_aside(k, amnrsd);
  if (g.np - k.npa + 3 > kCms) {
    unit_write(15, " *** VIRNAK: capacity of UMFNST exceeded, event resampled");
    CMBLNC.lresmp = true;
    ltrppd = true;
    return;
  }
  open_block(k, ikpmx);
  residual_from_accounts();
  const Resnuc& r = RESNUC;
  const double umo2 = (r.eres + r.ptres) * (r.eres - r.ptres);
  k.umo = std::sqrt(std::max(umo2, 0.0));
  if (amnrsd + k.amemit >= k.umo) {
    const std::vector<FItem> line{" **** Umfnst: Amemit, Amnrsd, Umo:", k.amemit, amnrsd, k.umo, " ****"};
    write_free(15, line);
    if (!GLOBAL.lzqora) write_free(11, line);
    ltrppd = true;
    restore_block(k);
    if (iumtri != 0) {
      for (int unit : {11, 15}) unit_write(unit, " *** UMFNST_ENEANY, resampling! ***");
      CMBLNC.lresmp = true;
    }
    return;
  }
  // The continuum estimate.
  Rest rr;
  double eexrnc = k.lsprsd || r.ibres == 1 ? 0.0 : std::max(0.0, r.eres - k.emit.e - amnrsd);
  Four pemit = k.emit;
  const double amsq0 = k.emit.e * k.emit.e - k.p2emit;
  rr.amnrnc = amnrsd + eexrnc;
  set_rest(rr, pemit);
  const double eresa = pemit.e + rr.etrnc;
  const double uma = std::sqrt(std::max((eresa - r.ptres) * (eresa + r.ptres), 0.0));
  if (k.umo < uma) {
    eexrnc *= (k.umo - k.amemit - amnrsd) / (uma - k.amemit - amnrsd);
    rr.amnrnc = amnrsd + eexrnc;
    set_rest(rr, pemit);
  }
  const double eexmax = std::max(0.0, k.umo - amnrsd - k.amemit);
  Levels w;
  const double d = r.ibres <= 4 ? light_levels(k, eexmax) : heavy_levels(k, w);
  const double eexnew = choose_excitation(d, eexrnc, w, k, amnrsd);
  // The residual put at the chosen excitation.
  if (eexnew >= -kTiny) {
    rr.amnrnc = eexnew + amnrsd;
    const double enenew = r.eres - rr.amnrnc;
    double amsq = amsq0;
    if (amsq < 0.0) {
      amsq_dump(amsq, ikpmx);
      amsq = 0.0;
    }
    const double amepar = std::sqrt(amsq);
    if (enenew < amepar) {
      const double miss = amepar - enenew;
      const std::vector<FItem> line{" *** Umfnst:", " eexany,eexdel,eexmin,amepar,enenew,np,ikpmx,eexnew,eexmax",
                                    g3.eexany, g3.eexdel, NUCGE2.eexmin, amepar, enenew, g.np, ikpmx, eexnew, eexmax};
      if (miss > 0.04 * k.npemit) write_free(11, line);
      if (miss > 0.02 * k.npemit) write_free(15, line);
      set_rest(rr, pemit);
    } else if (amepar < kTiny || (g.np == k.npa && ikpmx < 1) || k.p2emit <= 0.0) {
      set_rest(rr, pemit);
    } else {
      reboost_block(k, ikpmx, enenew, amepar, pemit);
      set_rest(rr, pemit);
    }
  }
  // A residual of one baryon that is no nucleon cannot be written out.
  if (!k.lsprsd && RESNUC.ibres == 1 && (RESNUC.icres < 0 || RESNUC.icres > 1)) {
    restore_block(k);
    ltrppd = true;
    if (iumtri != 0) CMBLNC.lresmp = true;
    return;
  }
  rescale(k, ikpmx, pemit, rr);
  if (k.lsprsd || RESNUC.ibres == 1) residual_as_entry(k, rr.amnrnc, ikpmx);
  ltrppd = false;
  g3.npumfn = 0;
}

void umofin(int ikpmx, bool& ltrppd) {
  Parnuc& p = PARNUC;
  Nucge3& g3 = NUCGE3;
  for (int pass = 0; pass < 3; ++pass) {
    NUCGE2.pnucco = p.pnucl[ikpmx];
    p.ennuc[ikpmx] = LBRCTR.egiven;
    const Cmblnc& b = CMBLNC;
    const double px = b.pxttot - b.pxnucr - b.pxintr - p.pxnucl[ikpmx];
    const double py = b.pyttot - b.pynucr - b.pyintr - p.pynucl[ikpmx];
    const double pz = b.pzttot - b.pznucr - b.pzintr - p.pznucl[ikpmx];
    const double eres = b.ettot - b.eintr - b.enucr - p.ennuc[ikpmx];
    const double pt2 = px * px + py * py + pz * pz;
    const double umo2 = eres * eres - pt2;
    double amnrsd = g3.amothr + RESNUC.amnlft + std::min(0.0, g3.ekothr);
    const double deltu2 = (NUCGE2.eexmin + amnrsd) * (NUCGE2.eexmin + amnrsd) - umo2;
    Resnuc& r = RESNUC;
    r.pxres = px, r.pyres = py, r.pzres = pz, r.eres = eres, r.ptres2 = pt2;
    r.ptres = std::sqrt(pt2);
    if (!((deltu2 >= 10.0 && g3.npumfn > 1000) || g3.npumfn >= 10000) || pass == 2) {
      ++g3.npumfn;
      amnold = amnrsd;
      ltrppd = false;
      return;
    }
    umfnst(ikpmx, amnrsd, ltrppd, 0);
    if (!ltrppd) return;
    const double d = g3.eexdel, m = NUCGE2.eexmin, a = g3.eexany;
    g3.eexdel = NUCGE2.eexmin = g3.eexany = 0.0;
    ltrppd = false;
    double old = amnold;
    umfnst(0, old, ltrppd, 1);
    g3.eexdel = d, NUCGE2.eexmin = m, g3.eexany = a;
    if (ltrppd) return;
  }
}

}  // namespace zqora
