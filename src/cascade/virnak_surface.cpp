// The outcome of a tracking step of the cascade: a particle outside the
// nucleus leaves (closed against the residual and written to GENSTK) or,
// when trapped, is reflected back with a cosine-law direction; a nucleon
// inside below its re-interaction limit is captured as a particle exciton;
// any other particle inside collides at the new point.
#include <algorithm>
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/closure.h"
#include "cascade/coalescence_hooks.h"
#include "cascade/direction.h"
#include "cascade/virnak_steps.h"
#include "deexcite/deexcite.h"
#include "events/events.h"
#include "records/cmblnc.h"
#include "records/currpt.h"
#include "records/genstk.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

double slot_mass(int k) {
  const Parnuc& p = PARNUC;
  return p.krsnce[k] > 0 ? p.amssrs[p.krsnce[k]] : PART.am[p.kpnucl[k]];
}

// Code whose quantum numbers the slot carries (a resonance: its first decay entry).
int quantum_code(int k) {
  const Parnuc& p = PARNUC;
  return p.krsnce[k] > 0 ? p.krsdcy(1, p.krsnce[k]) : p.kpnucl[k];
}

bool is_nucleon(int kp) { return kp == 1 || kp == 8; }

// 1.-7. The leave-cascade test of a nucleon at the surface; false when the
// nucleon is held back (bimpct then marks it inside).
bool may_leave(VirnakState& s) {
  const Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  const int nexctt = s.nneut + s.nprot + s.nhole;
  const double px = b.pxttot - b.pxnucr - b.pxintr, py = b.pyttot - b.pynucr - b.pyintr,
               pz = b.pzttot - b.pznucr - b.pzintr;
  const double e = b.ettot - b.eintr - b.enucr;
  const double u = std::max(std::sqrt(std::max(e * e - (px * px + py * py + pz * pz), 0.0)) - r.amnres, 5e-16);
  GENSTK.tvcms = u;
  const double n = std::sqrt(2.0 * u * r.ibres / 0.008);
  const int nexeq = std::max(static_cast<int>(std::lround(s.anexin)), static_cast<int>(n) + 1);
  const Nucflg& f = NUCFLG;
  double sgmcur = f.sgmpre;
  if (std::abs(f.dsgpre) > 1e-30 && nexctt > 0)
    sgmcur += f.dsgpre * f.tsgpre * (1.0 - std::exp(-u / nexctt / f.tsgpre));
  const double prbpin = 1.0 - std::exp(-0.5 * std::pow((s.anexin / s.aneqin - 1.0) / sgmcur, 2));
  double prb = (1.0 - std::exp(-0.5 * std::pow((static_cast<double>(nexctt) / nexeq - 1.0) / sgmcur, 2))) / prbpin;
  if (s.jexctf > 7) prb /= 1.0 - std::exp(-0.5 / (sgmcur * sgmcur));
  s.prbcur = prbctf(NUCGE2.ekecon, prb);
  s.rndpre = zqrndm();
  if (s.rndpre < s.prbcur) return true;
  NUCGE2.bimpct = -1.0;
  return false;
}

// Reflection at the surface with a cosine-law direction about the
// inward normal.
Step reflect(VirnakState& s) {
  Parnuc& p = PARNUC;
  Nucge2& g = NUCGE2;
  const Nucsfx& x = NUCSFX;
  const int k = s.ikpmx;
  ++p.krfnuc[k];
  const double rc = x.rcursf > 0.0 ? x.rcursf : 1.0;
  g.cximpc = -x.xcursf / rc, g.cyimpc = -x.ycursf / rc, g.czimpc = -x.zcursf / rc;
  const double xi = zqrndm();
  const double sth = std::sqrt(xi), cth = std::sqrt(1.0 - xi);
  double r1 = 0, r2 = 0, q = 2.0;
  while (q > 1.0 || q == 0.0) {
    r1 = 2.0 * zqrndm() - 1.0;
    r2 = 2.0 * zqrndm() - 1.0;
    q = r1 * r1 + r2 * r2;
  }
  const double cfe = (r1 * r1 - r2 * r2) / q, sfe = 2.0 * r1 * r2 / q;
  double ux = sth * cfe, uy = sth * sfe, uz = cth;
  const double n = g.cximpc * g.cximpc + g.cyimpc * g.cyimpc;
  if (n > 2.5e-31) ttrans(g.cximpc, g.cyimpc, g.czimpc, cth, sth, sfe, cfe, ux, uy, uz);
  else if (g.czimpc < 0.0) uz = -uz;
  p.pxnucl[k] = g.pnucco * ux, p.pynucl[k] = g.pnucco * uy, p.pznucl[k] = g.pnucco * uz;
  p.pnucl[k] = g.pnucco;
  p.xstnuc[k] = x.xcursf, p.ystnuc[k] = x.ycursf, p.zstnuc[k] = x.zcursf;
  p.rstnuc[k] = x.rcursf;
  p.isfnuc[k] = NUCSFT.isfint - 1;
  p.ennuc[k] = PART.am[s.kpnuc] + g.ekecon;
  p.ekfnuc[k] = -1e30;
  return Step::ended;
}

// Leaving: the residual without the particle, the energy given by the
// transport closed against it, the particle written out.
Step leave(VirnakState& s) {
  Nucge3& g3 = NUCGE3;
  Resnuc& r = RESNUC;
  const int k = s.ikpmx;
  g3.kprin = s.kpnuc;
  const int kq = quantum_code(k);
  g3.akprin = slot_mass(k);
  r.ibres -= PART.ibar[kq], r.icres -= PART.ich[kq];
  s.bbres -= PART.ibar[kq], s.zzres -= PART.ich[kq];
  r.ammres = s.ammaft, r.amnres = s.amnaft;
  bool trapped = false;
  umofin(k, trapped);
  if (CMBLNC.lresmp) return Step::done;
  s.eknnuc = PARNUC.ennuc[k] - g3.akprin;
  if (trapped) {
    r.ibres += PART.ibar[kq], r.icres += PART.ich[kq];
    s.bbres += PART.ibar[kq], s.zzres += PART.ich[kq];
    s.ltrppd = true;
    if (s.eknnuc < s.ethrei) return absorb_current(s);
    return reflect(s);
  }
  emit_slot(s, k);
  clscn_link_emitted(k, GENSTK.np, s.kpnuc);
  s.lprcyc = s.ireint[CURRPT.iptcur] <= 0;
  return Step::ended;
}

// A nucleon inside below its limit becomes a particle exciton.
Step capture(VirnakState& s, bool refused) {
  Parnuc& p = PARNUC;
  const int k = s.ikpmx, ipt = CURRPT.iptcur;
  const Nucge2& g = NUCGE2;
  p.kpnucl[k] = -p.kpnucl[k];
  p.ennuc[k] = g.ekecon + PART.am[s.kpnuc];
  s.npro0 = s.nprot, s.nneu0 = s.nneut;
  const int ich = PART.ich[s.kpnuc];
  s.nprot += ich, s.nneut += 1 - ich;
  if ((!s.lbchck && s.ikpnwi > 0) || (refused && s.mexctf > 1)) {
    s.lprcyc = true;
    if (p.nnucts[ipt] < MXPNUC) p.inucts(++p.nnucts[ipt], ipt) = k;
    s.jnucts[ipt] = NUCGII.nuscin[ipt] - NUCGII.ndeust;
    p.ekfnuc[k] = s.ekfpre;
    p.ennuc[k] = s.bndgen + (p.ennuc[k] - NUCGE3.bndpot);
    p.rstnuc[k] = s.bndgen;
    return Step::ended;
  }
  p.ekfnuc[k] = -1e30;
  ++s.ireint[ipt];
  if (s.ekfrei[ipt] < 5e-16) {
    const Nucgeo& n = NUCGEO;
    const Nucge3& g3 = NUCGE3;
    s.ekfrei[ipt] = 0.5 * (NUCGEO.ekfimj(1, ipt) + std::max(0.0, n.ekfpro[ipt]));
    s.rhorei(1, ipt) = 0.5 * (g3.rhonct[1] + n.rhoncj(1, 1, ipt));
    s.rhorei(2, ipt) = 0.5 * (g3.rhoint + n.rhoncj(1, 2, ipt));
  }
  s.lprcyc = false;
  return Step::ended;
}

// A collision at the new point.
Step collide_here(VirnakState& s) {
  Parnuc& p = PARNUC;
  Nucge2& g = NUCGE2;
  Nucge3& g3 = NUCGE3;
  const int k = s.ikpmx;
  s.lbimpc = false;
  g3.kprin = s.kpnuc;
  g3.akprin = slot_mass(k);
  s.krssav = p.krsnce[k];
  p.kpnucl[k] = p.krsnce[k] = 0;
  s.krflin = p.krfnuc[k];
  if (g.ekecon != s.eknnuc) g.pnucco = s.eknnuc > 0.0 ? std::sqrt(s.eknnuc * (s.eknnuc + 2.0 * g3.akprin)) : 1e-5;
  if (p.pnucl[k] > 0.0) g.cximpc = p.pxnucl[k] / p.pnucl[k], g.cyimpc = p.pynucl[k] / p.pnucl[k], g.czimpc = p.pznucl[k] / p.pnucl[k];
  p.xstnuc[k] = g.ximptr, p.ystnuc[k] = g.yimptr, p.zstnuc[k] = g.zimptr;
  p.rstnuc[k] = std::abs(g.rimptr);
  return Step::collide;
}

}  // namespace

void emit_slot(VirnakState& s, int k) {
  Parnuc& p = PARNUC;
  Genstk& g = GENSTK;
  const int kp = p.kpnucl[k] != 0 ? p.kpnucl[k] : s.kpnuc;
  if (g.np >= MXP) genstk_overflow();
  const int i = ++g.np;
  const double m = slot_mass(k);
  g.tki[i] = std::max(p.ennuc[k] - m, 0.0);
  g.kpart[i] = PART.kptoip[kp];
  g.plr[i] = p.pnucl[k];
  double cx = 0, cy = 0, cz = 1;
  const double pc = std::sqrt(p.pxnucl[k] * p.pxnucl[k] + p.pynucl[k] * p.pynucl[k] + p.pznucl[k] * p.pznucl[k]);
  if (pc > 0.0) cx = p.pxnucl[k] / pc, cy = p.pynucl[k] / pc, cz = p.pznucl[k] / pc;
  else raco(cx, cy, cz);
  const double t = norm_deviation(cx, cy, cz);
  if (std::abs(t) > 2e-15) {
    const double f = renormalisation(t);
    cx *= f, cy *= f, cz *= f;
  }
  g.cxr[i] = cx, g.cyr[i] = cy, g.czr[i] = cz;
  // The slot's momentum along that direction.
  p.pxnucl[k] = g.plr[i] * cx, p.pynucl[k] = g.plr[i] * cy, p.pznucl[k] = g.plr[i] * cz;
  g.cxrpol[i] = 0.0, g.cyrpol[i] = g.czrpol[i] = 0.0;
  g.agesec[i] = 0.0;
  fixpol(i, p.kpori);
  g.wei[i] = s.wee;
  // The residual's angular momentum and the accounts.
  Resnuc& r = RESNUC;
  r.anxres -= p.ystnuc[k] * p.pznucl[k] - p.zstnuc[k] * p.pynucl[k];
  r.anyres -= p.zstnuc[k] * p.pxnucl[k] - p.xstnuc[k] * p.pznucl[k];
  r.anzres -= p.xstnuc[k] * p.pynucl[k] - p.ystnuc[k] * p.pxnucl[k];
  r.angres = std::sqrt(r.anxres * r.anxres + r.anyres * r.anyres + r.anzres * r.anzres);
  Cmblnc& b = CMBLNC;
  const double e = m + g.tki[i];
  const double px = g.plr[i] * cx, py = g.plr[i] * cy, pz = g.plr[i] * cz;
  const int kq = quantum_code(k) != 0 ? quantum_code(k) : kp;
  if (is_nucleon(kp)) {
    const int q = PART.ich[kp];
    r.igreyp += q, r.igreyn += 1 - q;
    b.icintr += q, b.ibintr += PART.ibar[kp];
    b.pxintr += px, b.pyintr += py, b.pzintr += pz, b.eintr += e;
  } else {
    ++r.iother;
    b.pxnucr += px, b.pynucr += py, b.pznucr += pz, b.enucr += e;
    b.ibnucr += PART.ibar[kq], b.icnucr += PART.ich[kq];
  }
  p.kpnucl[k] = p.krsnce[k] = 0;
  s.bnprev += NUCGE3.bndpot;
}

Step surface_outcome(VirnakState& s) {
  const bool outside = NUCGE2.bimpct > NUCPOT.radeff;
  const bool nucleon = PART.iptype[PART.kptoip[s.kpnuc]] == 1;
  bool refused = false;
  if (outside && !s.ltrppd && s.lctfex && nucleon && RESNUC.ibres > 3) refused = !may_leave(s);
  if (!refused) s.prbcur = 1.0, s.rndpre = 0.0;
  if (NUCGE2.bimpct > NUCPOT.radeff) return s.ltrppd ? reflect(s) : leave(s);
  if (nucleon && (s.ethrei >= NUCGE2.ekecon || refused)) return capture(s, refused);
  // A particle that the tracking found trapped and that was put back in the
  // list has no collision chosen at the point where it stands: it cannot
  // interact now, so it waits in the list like any such particle.
  if (!channel_selected()) return hold_back(s);
  return collide_here(s);
}

}  // namespace zqora
