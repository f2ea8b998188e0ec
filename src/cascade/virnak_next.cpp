// The choice of the next cascade particle and its energy inside the
// nucleus. Leptons and photons go first (they leave almost freely), then
// the hadrons of lowest penalty that would reach the surface soonest; slow
// particles wait while active target nucleons remain, and particles that
// cannot interact any more are pushed out. The chosen particle's energy is
// fixed from the masses, binding and Q value of the configuration, and it
// is emitted at once, captured into the exciton configuration, or tracked
// to its next collision point or the surface.
#include <algorithm>
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/closure.h"
#include "cascade/coalescence_hooks.h"
#include "cascade/virnak_steps.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/cospre.h"
#include "records/currpt.h"
#include "records/genstk.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nuclev.h"
#include "records/nucsft.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/units.h"

namespace zqora {

namespace {

// Serves two comparisons: a mass below it counts as zero in the Lorentz factor, and a residual
// charge has to fall below its negative before it counts as negative.
constexpr double kTiny = 5e-16;
// The copy lives in the same arrays as the live slots, so it holds only while the particle list
// stays short of this index.
constexpr int kBackup = MXPNUC;  // the backup slot

double pim() { return PART.am[14]; }
double pip() { return PART.am[13]; }

int family_of(int kp) { return PART.iptype[PART.kptoip[kp]]; }

// Mass of the particle of slot k (the resonance mass for a resonance slot).
double slot_mass(int k) {
  const Parnuc& p = PARNUC;
  // A resonance slot carries particle code 0, so its mass has to come from its own resonance
  // entry.
  return p.krsnce[k] > 0 ? p.amssrs[p.krsnce[k]] : PART.am[p.kpnucl[k]];
}

bool is_hyperon(int f) { return f >= 6 && f <= 11; }

// A particle that cannot interact any more in the nucleus as it is now.
bool cannot_interact(int kp, int family, int nactot) {
  // Code 13 needs an active neutron and code 14 an active proton; family 3 needs two active
  // nucleons, families 2 and 5 one. Hyperons count as unable to interact whatever nucleons remain.
  if (kp == 13 && NUCLEV.nacneu() < 1) return true;
  if (kp == 14 && NUCLEV.nacpro() < 1) return true;
  if (family == 3 && nactot <= 1) return true;
  if ((family == 2 || family == 5) && nactot < 1) return true;
  return is_hyperon(family);
}

// What one slot contributes during a pass: al is its kinetic energy with the well taken off, share
// its change to ekinvm, and w0 and b0 become the well weight and binding if the slot is chosen.
struct Entry {
  int k = 0;
  double al = 0, share = 0, w0 = 0, b0 = 0;
};

// The sums of one slot and its share of the energy reserve.
Entry add_slot(VirnakState& s, int k, int kp, int family) {
  const Parnuc& p = PARNUC;
  Nucge3& g = NUCGE3;
  const int ipt = CURRPT.iptcur;
  Entry e{k};
  const double m = slot_mass(k);
  e.al = p.ennuc[k] - m;
  // An ekfnuc above -100 marks a slot with a Fermi energy to subtract; absorbed writes -1e30 to
  // switch this off.
  if (p.ekfnuc[k] > -100.0) e.al -= p.ekfnuc[k] + p.bstnuc[k];
  const double before = s.ekinvm;
  if (family == 1) {
    ++g.istncl;
    g.ekncln += e.al;
    e.b0 = NUCGEO.bnenrg(kp == 1 ? 1 : 2, ipt);
    e.w0 = 1.0;
  } else {
    ++g.npothr;
    g.amothr += m;
    g.icothr += PART.ich[kp];
    g.ibothr += PART.ibar[kp];
    g.ekothr += e.al;
    if (e.al < 0.0 && s.nactot > 1) s.ekinvm += e.al;
    if (family != 0) {
      e.b0 = NUCGEO.bnenrg(3, ipt);
      e.w0 = 1.0;
      // A family 2 or 3 particle that still has a partner reserves another 0.01. With four active
      // nucleons, a neutral one at al = -0.004 lowers ekinvm by 0.014 in all.
      if ((family == 2 || family == 3) && s.nactot > 1 &&
          (PART.ich[kp] == 0 || (kp == 14 && NUCLEV.nacpro() > 0) || (kp == 13 && NUCLEV.nacneu() > 0)))
        s.ekinvm -= 0.01;
      if (family == 2 && s.nactot == 1) {
        s.ekinvm -= 0.02;
        s.iannps = std::min(s.nactot, s.iannps + 1);
      }
    }
  }
  // Kept so that take_chosen can remove exactly this slot's part of ekinvm once the slot is
  // picked.
  e.share = s.ekinvm - before;
  return e;
}

// The Lorentz factor by which the slot competes; lovrcm set for a lepton
// or photon that takes precedence.
double lorentz_factor(VirnakState& s, int k, int family, bool& lovrcm) {
  const Parnuc& p = PARNUC;
  const double m = slot_mass(k);
  const bool inside = p.ekfnuc[k] > -100.0;
  lovrcm = false;
  if (family != 0) {
    if (!inside || NUCGII.nuscin[CURRPT.iptcur] - NUCGII.ndeust < 2) return p.ennuc[k] / m;
    const double b0 = NUCGEO.bnenrg(family == 1 ? (p.kpnucl[k] == 1 ? 1 : 2) : 3, CURRPT.iptcur);
    // The floor of 1 stands for a particle at rest, which gives a squared velocity of zero in
    // priority.
    return std::max(1.0, (p.ennuc[k] - (b0 + p.ekfnuc[k])) / m);
  }
  if (m < kTiny) {
    if (p.ennuc[k] > s.emxnlp) {
      s.emxnlp = inside ? p.ennuc[k] - p.ekfnuc[k] - p.bstnuc[k] : p.ennuc[k];
      lovrcm = true;
    }
    // Stands for an infinite factor, since energy over mass cannot be formed here; priority maps
    // it to the speed of light.
    return 1e30;
  }
  const double gam = inside ? (p.ennuc[k] - p.ekfnuc[k] - p.bstnuc[k]) / m : p.ennuc[k] / m;
  if (gam > s.gmxlep) {
    s.gmxlep = gam;
    // A massive lepton takes precedence only while no massless particle has set emxnlp in this
    // pass.
    lovrcm = s.emxnlp <= 0.0;
  }
  return gam;
}

// Inverse square of the time to the surface.
double priority(int k, double gam) {
  const Parnuc& p = PARNUC;
  // Squared velocity, 1 - 1/gam^2, factored to keep precision near gam = 1. For gam = 1.25 it is
  // 0.2 * 1.8 = 0.36.
  const double b2 = gam >= 1e29 ? 1.0 : (1.0 - 1.0 / gam) * (1.0 + 1.0 / gam);
  const double r = NUCSFT.ravpot[CURRPT.iptcur], rk = p.rstnuc[k];
  // A slot already at or beyond the radius keeps this tiny distance, which gives it a very high
  // priority.
  double d = 2e-15;
  if (r > rk) {
    const double dl =
        p.pnucl[k] > 0.0 ? (p.pxnucl[k] * p.xstnuc[k] + p.pynucl[k] * p.ystnuc[k] + p.pznucl[k] * p.zstnuc[k]) / p.pnucl[k]
                         : 0.0;
    // Straight path to the sphere of radius r, with dl the position projected on the direction of
    // flight. For r = 5 and rk = 3 it is 2 going straight out, 4 sideways and 8 straight in.
    d = std::sqrt(dl * dl + r * r - rk * rk) - dl;
  }
  return std::max(b2, 0.0) / (d * d);
}

// The penalty of a nucleon raised towards the search bound.
void raise_penalty(VirnakState& s, int k) {
  // The steps shrink as the penalty nears the bound: with a bound of 10000 it gains 300 below
  // 4000, 50 below 6000, 10 below 8000 and 5 below 9500, then stays. The nucleon thus falls behind
  // other particles but remains eligible.
  int& kr = PARNUC.krfnuc[k];
  const int b = s.irfmn0;
  if (kr < b - 6000) kr += 300;
  else if (kr < b - 4000) kr += 50;
  else if (kr < b - 2000) kr += 10;
  else if (kr < b - 500) kr += 5;
}

// Facts about the winning slot that the shared records do not hold: its part of ekinvm and whether
// it can no longer interact.
struct Best {
  double share = 0;
  bool lpropi = false;
};

// One pass over the list; ikpmx the best slot or 0.
void search_pass(VirnakState& s, Best& best) {
  Nucge3& g = NUCGE3;
  Parnuc& p = PARNUC;
  const Genstk& st = GENSTK;
  const Resnuc& r = RESNUC;
  const int ipt = CURRPT.iptcur;
  // Counts passes since after_collision last cleared it; hold_back scales its penalty with this
  // number.
  ++s.ic2300;
  s.gammax = -5e-16;
  // Starting at the bound shuts out slots with a higher penalty, while the slightly negative
  // gammax lets a slot of zero priority still win at an equal penalty.
  s.irefmn = s.irfmn0;
  s.irfmin = 1000000000;
  p.ibnucl = 0;
  s.icnucl = 0;
  g.istncl = g.npothr = g.ibothr = g.icothr = 0;
  g.ekncln = g.amothr = g.ekothr = 0.0;
  s.ilive = s.iovrcm = s.iannps = 0;
  s.ekinvm = s.emxnlp = s.gmxlep = 0.0;
  s.ikpmx = 0;
  // This count is also the index into qrcpre of the last Q value, against which the next step is
  // measured.
  s.npemtt[ipt] = (st.np - st.np0) + r.iprdeu + 2 * (r.iprtri + r.ipr3he) + 3 * r.ipr4he;
  s.nactot = NUCLEV.nacnuc(1, ipt) + NUCLEV.nacnuc(2, ipt);
  for (int k = 1; k <= p.npnuc; ++k) {
    // Skips emptied slots and nucleons captured as excitons, whose codes to_exciton has made
    // negative.
    if (p.kpnucl[k] < 1 && p.krsnce[k] < 1) continue;
    ++s.ilive;
    const int kp = p.kpnucl[k];
    const int family = family_of(kp);
    s.irfmin = std::min(s.irfmin, p.krfnuc[k]);
    const Entry e = add_slot(s, k, kp, family);
    const double a = family == 1 ? 2.0 : 5.0;
    // The energy a particle must exceed falls as active nucleons increase. With ektrex at zero and
    // ten active nucleons it is -0.04 for a nucleon and -0.025 for others; with none it is 0.01
    // and 0.025.
    const double ektrou = 0.005 * (a - s.nactot) + s.ektrex;
    bool lovrcm = false;
    const double gam = lorentz_factor(s, k, family, lovrcm);
    double pr = priority(k, gam);
    double en = e.al;
    bool lpropi = false;
    if (family != 0 && family != 1 && cannot_interact(kp, family, s.nactot)) {
      // The slower the particle, the larger the push. With no active nucleons and ektrex zero,
      // ektrou is 0.025, and al = 0.005 adds 100 * 0.03 / 0.125 = 24.
      if (e.al < ektrou + 0.01) pr += 100.0 * (ektrou + 0.01 - e.al) / (ektrou + 0.1);
      if (e.al < 0.0) --p.krfnuc[k];
      lpropi = true;
      // Lifts the compared energy just over the threshold, so that slowness alone cannot keep this
      // particle from being taken.
      en = std::max(e.al, ektrou + 0.001);
    } else if (e.al < ektrou) {
      // A slow particle waits for the others: three active nucleons cut its priority to a tenth,
      // and none cut it to zero.
      pr *= s.nactot / 30.0;
    }
    if (family == 1) {
      pr = std::max(pr, 2e-15);
      if (s.nactot < 1) {
        // With no target nucleon left, nucleons give way to the other particles, both by this
        // factor and by a growing penalty.
        pr *= 0.01;
        raise_penalty(s, k);
      }
    }
    if (PART.ibar[kp] > 0) p.ibnucl += PART.ibar[kp], s.icnucl += PART.ich[kp];
    // A lower penalty wins if the particle is fast enough, and at an equal or lower penalty the
    // higher priority wins. Once a lepton or photon has taken precedence, only another with
    // precedence can replace it.
    const bool take = lovrcm || (s.iovrcm < 1 && ((p.krfnuc[k] < s.irefmn && en > ektrou) ||
                                                  (p.krfnuc[k] <= s.irefmn && pr > s.gammax)));
    if (lovrcm) ++s.iovrcm;
    if (!take) continue;
    s.ikpmx = k;
    s.gammax = pr;
    s.irefmn = p.krfnuc[k];
    NUCGE2.wllred = e.w0;
    g.bndnuc = e.b0;
    best.share = e.share;
    best.lpropi = lpropi;
  }
}

// The core of the residual.
void residual_core(VirnakState& s) {
  Parnuc& p = PARNUC;
  const Resnuc& r = RESNUC;
  const int ipt = CURRPT.iptcur;
  // ibnucl and icnucl enter as sums over the live list and leave as the core: 40 nucleons less 3
  // listed and 2 excitons give 35. This must run once per pass, since a second call would take the
  // core for the list sum.
  p.ibnucl = r.ibres - p.ibnucl - s.nprot - s.nneut;
  s.icnucl = r.icres - s.icnucl - s.nprot;
  NUCGEO.acoll[ipt] = p.ibnucl;
  NUCGEO.zcoll[ipt] = s.icnucl;
  NUCGEO.rhored[ipt] = s.bbtar > 0.0 ? p.ibnucl / s.bbtar : 0.0;
}

// A copy of the chosen particle for a restore after trapping.
void backup(VirnakState& s, int family) {
  if (!(s.nactot <= 5 || family > 4 || family == 2)) {
    // Tells restore that no copy exists; it then resets only the particle code and the penalty.
    s.npsave = -1;
    return;
  }
  Parnuc& p = PARNUC;
  const int k = s.ikpmx, b = kBackup;
  s.npsave = b;
  p.ennuc[b] = p.ennuc[k], p.ekfnuc[b] = p.ekfnuc[k], p.bstnuc[b] = p.bstnuc[k], p.isfnuc[b] = p.isfnuc[k];
  p.pnucl[b] = p.pnucl[k], p.pxnucl[b] = p.pxnucl[k], p.pynucl[b] = p.pynucl[k], p.pznucl[b] = p.pznucl[k];
  p.rstnuc[b] = p.rstnuc[k], p.xstnuc[b] = p.xstnuc[k], p.ystnuc[b] = p.ystnuc[k], p.zstnuc[b] = p.zstnuc[k];
}

// The chosen particle back from the backup slot (a penalty more).
void restore(VirnakState& s, int extra) {
  Parnuc& p = PARNUC;
  const int k = s.ikpmx, b = s.npsave;
  p.kpnucl[k] = s.kpnuc;
  // The added penalty lets other particles come first in the next pass.
  p.krfnuc[k] += 1 + extra;
  if (b < 1) return;
  p.ennuc[k] = p.ennuc[b], p.ekfnuc[k] = p.ekfnuc[b], p.bstnuc[k] = p.bstnuc[b], p.isfnuc[k] = p.isfnuc[b];
  p.pnucl[k] = p.pnucl[b], p.pxnucl[k] = p.pxnucl[b], p.pynucl[k] = p.pynucl[b], p.pznucl[k] = p.pznucl[b];
  p.rstnuc[k] = p.rstnuc[b], p.xstnuc[k] = p.xstnuc[b], p.ystnuc[k] = p.ystnuc[b], p.zstnuc[k] = p.zstnuc[b];
}

// The momentum of slot k rescaled to total energy e in its direction.
void set_energy(int k, double e, double m) {
  Parnuc& p = PARNUC;
  p.ennuc[k] = e;
  // The product form keeps precision for slow particles, and the clamp gives zero momentum when e
  // lies below the mass. A slot without momentum has no direction, so its components stay as they
  // are.
  const double pn = std::sqrt(std::max((e - m) * (e + m), 0.0));
  if (p.pnucl[k] > 0.0) {
    const double f = pn / p.pnucl[k];
    p.pxnucl[k] *= f, p.pynucl[k] *= f, p.pznucl[k] *= f;
  }
  p.pnucl[k] = pn;
}

// 12.-13. The residual once the particle is out.
void residual_after(VirnakState& s, int kp) {
  Resnuc& r = RESNUC;
  const Nucge3& g = NUCGE3;
  Nucge3& g3 = NUCGE3;
  Nucge2& g2 = NUCGE2;
  s.aaft = s.bbres - PART.ibar[kp];
  s.zaft = s.zzres - PART.ich[kp];
  const int ia = static_cast<int>(std::lround(s.aaft));
  // The leaving particle is the entire residual, so nothing remains to have a mass.
  if (s.lsprsd) {
    s.amnaft = s.ammaft = 0.0;
  } else if (g.ibothr == ia && g.icothr == std::lround(s.zaft) && s.nneut + s.nprot == 0) {
    // Only other non-nucleon particles remain, with neither core nor excitons, so their summed
    // masses are the residual mass.
    s.amnaft = s.ammaft = g.amothr;
  } else if (s.zaft > 1.000000000000001 * s.aaft) {
    // More charge than nucleons: the excess is counted as positive pions on an all-proton nucleus.
    // For 2 nucleons and charge 3 that is the (2,2) mass plus one pion.
    const double m = cascade_nuclear_mass(ia, ia);
    s.amnaft = m + (s.zaft - s.aaft) * pip();
    s.ammaft = amnama(m, ia, ia);
  } else if (s.zaft < -kTiny) {
    s.ammaft = cascade_nuclear_mass(ia, 0);
    s.amnaft = s.ammaft - s.zaft * pim();
  } else {
    const int iz = static_cast<int>(std::lround(s.zaft));
    s.amnaft = cascade_nuclear_mass(ia, iz);
    s.ammaft = amnama(s.amnaft, ia, iz);
  }
  // With no other non-nucleon particles in flight, what is left equals the residual itself, and
  // its levels can be looked up.
  if (g.npothr < 1) {
    r.ammlft = s.ammaft, r.amnlft = s.amnaft;
    r.ibleft = r.ibres - PART.ibar[kp];
    r.icleft = r.icres - PART.ich[kp];
    if (r.ibleft < 1) {
      g3.eexdel = g3.eexany = g2.eexmin = 0.0;
    } else {
      double e2 = 0, ec = 0;
      eexlvl(r.ibleft, r.icleft, g3.eexdel, e2, ec);
      g2.eexmin = e2;
      g3.eexany = GENSTK.np == GENSTK.np0 && kp == s.kproj ? g3.eexdel : 0.0;
    }
    return;
  }
  g3.eexdel = g2.eexmin = g3.eexany = 0.0;
  // The other particles in flight are taken out too. From 40 nucleons and charge 20, a leaving
  // proton with one positive pion in flight leaves 39 and 18.
  const double alft = s.bbres - PART.ibar[kp] - g.ibothr, zlft = s.zzres - PART.ich[kp] - g.icothr;
  r.ibleft = static_cast<int>(std::lround(alft));
  r.icleft = static_cast<int>(std::lround(zlft));
  if (r.ibleft < 1) {
    r.ammlft = r.amnlft = 0.0;
  } else {
    r.amnlft = cascade_nuclear_mass(r.ibleft, r.icleft);
    r.ammlft = amnama(r.amnlft, r.ibleft, r.icleft);
  }
}

double emitted_mass() {
  const Genstk& g = GENSTK;
  double m = 0.0;
  for (int i = g.np0 + 1; i <= g.np; ++i) m += PART.am[PART.iptokp[g.kpart[i]]];
  return m;
}

// The slow-particle lift of a kaon, hyperon or problem particle.
void lift(VirnakState& s, int family, double m, double q) {
  Parnuc& p = PARNUC;
  const int k = s.ikpmx, ipt = CURRPT.iptcur;
  const Cmblnc& b = CMBLNC;
  const Resnuc& r = RESNUC;
  Nucge3& g = NUCGE3;
  const double en = p.ennuc[k];
  if (!((family == 4 || is_hyperon(family) || s.lprblm) && en <= m + 0.0005)) {
    s.qrcnow = q;
    s.dvwell = 0.0;
    return;
  }
  // The energy that can be spent on the lift: for a problem particle the initial energy less the
  // masses and reserve, otherwise its own energy above mass, corrected by the reserve.
  const double s0 = s.lprblm ? b.umoini - s.amemit - m - r.amnlft - g.amothr - s.ekinvm : en - s.ekinvm - m - 0.0005;
  double target = m + 0.0005;
  if (s0 > 0.0005) {
    const double ekesob = s.lprblm ? std::min(s0, 0.02) : std::min(m - en, s0);
    // Aims halfway into the allowed energy. A problem particle with s0 = 0.03 is capped at 0.02,
    // so the target is m + 0.01025.
    target = m + 0.5 * (ekesob + 0.0005);
  }
  // The lift is capped by the larger of vwell0 and avebin but always brings the energy to at least
  // m + 0.0001. With en = m - 0.002, a target of m + 0.01025 and a cap of 0.008, it is 0.008.
  s.dvwell = std::max(m - en + 0.0001, std::min(std::max(s.vwell0, NUCGEO.avebin[ipt]), target - en));
  set_energy(k, en + s.dvwell, m);
  // What the particle gains comes out of the well step, the potential and the recorded Q value
  // together, so the next step is measured from the corrected entry.
  s.vwell0 -= s.dvwell;
  g.bndpot -= s.dvwell;
  s.qrcnow = q - s.dvwell;
  s.qrcpre(s.npemtt[ipt] + 1, ipt) = s.qrcnow;
  const double ekavai = 0.5 * (b.umoini - s.amemit - m - r.amnlft - g.amothr);
  s.ekinvm += std::min(std::max(s.dvwell, 0.0), ekavai);
  if (!s.lprblm) s.ltnnou = true;
}

// A hadron inside the Fermi-sea bookkeeping; false when the Q-value
// table is full and the event is given back.
bool hadron_inside(VirnakState& s, int kp, int family, double m) {
  Parnuc& p = PARNUC;
  const int k = s.ikpmx, ipt = CURRPT.iptcur;
  Resnuc& r = RESNUC;
  Nucge3& g = NUCGE3;
  residual_from_accounts();
  s.umo2 = std::max(r.eres * r.eres - r.ptres2, 0.0);
  s.umo = std::sqrt(s.umo2);
  const int iaaft = static_cast<int>(std::lround(s.aaft));
  s.amnuse = iaaft - g.ibothr > 1 || s.lsprsd ? s.amnaft : g.amothr + r.amnlft;
  const double u = s.umo - (p.ennuc[k] - m - p.ekfnuc[k] - p.bstnuc[k]) - p.bstnuc[k];
  const int ib = PART.ibar[kp];
  if (ib < 0) s.bndgen = s.amnuse - m - r.amnres;
  else if (ib == 0) s.bndgen = s.amnuse + m - std::min(u, m + r.amnres);
  else s.bndgen = s.amnuse + m - std::min(u, r.amnres);
  s.amemit = emitted_mass();
  // Mass of everything now present or emitted, less the target, the projectile and the mass
  // created: the Q value once this particle has left.
  const double q = g.amothr + r.amnlft + m + s.amemit - r.amntar - PART.am[s.kproj] - NUCGEO.amcrea[ipt];
  const int n = s.npemtt[ipt];
  if (n + 1 > 1000) {
    unit_write(15, " *** VIRNAK: capacity of QRCPRE exceeded, event resampled");
    CMBLNC.lresmp = true;
    return false;
  }
  // Only the change since the last recorded Q value is charged to this particle: 0.015 now against
  // 0.007 before costs 0.008.
  s.vwell0 = q - s.qrcpre(n, ipt);
  g.bndpot = s.vwell0;
  s.qrcpre(n + 1, ipt) = q;
  s.ekfpre = p.ekfnuc[k];
  p.ennuc[k] -= s.vwell0 + s.ekfpre + s.erecmn;
  lift(s, family, m, q);
  // From here ekfnuc no longer holds the Fermi energy, which was saved in ekfpre above.
  // place_chosen subtracts the new value from the outside kinetic energy to get the kinetic energy
  // in the well.
  p.ekfnuc[k] = g.bndnuc * NUCGE2.wllred - g.bndpot - s.erecmn;
  return true;
}

// A hadron outside the bookkeeping.
void hadron_outside(VirnakState& s, int kp, double m) {
  Parnuc& p = PARNUC;
  const int k = s.ikpmx, ipt = CURRPT.iptcur;
  Nucge3& g = NUCGE3;
  const Resnuc& r = RESNUC;
  s.bndgen = PART.ibar[kp] * m + s.amnaft - r.amnres;
  g.bndpot = std::max(0.0, s.bndgen);
  s.ekfpre = NUCGEO.ekfave[ipt];
  const double a = std::max(s.bbtar, 1.0);
  p.rhnucl(k, 1) = s.zztar / a * NUCGEO.rhoave[ipt];
  p.rhnucl(k, 2) = (s.bbtar - s.zztar) / a * NUCGEO.rhoave[ipt];
  s.vwell0 = g.bndpot - g.bndnuc * NUCGE2.wllred + s.erecmn;
  p.ennuc[k] -= s.vwell0;
  // Cancels the energy just removed, so the kinetic energy in the well comes out as the original
  // one.
  p.ekfnuc[k] = -s.vwell0;
}

// A lepton or photon.
void lepton(VirnakState& s, int kp) {
  Parnuc& p = PARNUC;
  const int k = s.ikpmx, ipt = CURRPT.iptcur;
  Nucge3& g = NUCGE3;
  s.lnoinm = false;
  if (PART.ich[kp] != 0 && p.ekfnuc[k] > -100.0) {
    s.vwell0 = p.ekfnuc[k] + p.bstnuc[k];
    p.ennuc[k] -= s.vwell0;
    s.ekfpre = p.ekfnuc[k];
  } else {
    s.vwell0 = s.ekfpre = 0.0;
  }
  s.amnuse = s.amnaft;
  s.qrcnow = 0.0;
  const int n = std::min(s.npemtt[ipt], 999);
  // Leptons and photons do not alter the Q value, but the entry is carried forward so the next
  // hadron finds its predecessor. The index is held at 999 to keep the write within the table.
  s.qrcpre(n + 1, ipt) = s.qrcpre(n, ipt);
  g.bndnuc = g.bndpot = s.bndgen = 0.0;
  p.ekfnuc[k] = 0.0;
}

// Emission at once.
Step emit_now(VirnakState& s) {
  Nucge3& g = NUCGE3;
  Parnuc& p = PARNUC;
  const int k = s.ikpmx;
  g.kprin = s.kpnuc;
  g.akprin = slot_mass(k);
  // The momentum of the energy it leaves with, in its old direction.
  const double pn = std::sqrt(std::max(s.eknnuc * (s.eknnuc + 2.0 * g.akprin), 0.0));
  const double pc = std::sqrt(p.pxnucl[k] * p.pxnucl[k] + p.pynucl[k] * p.pynucl[k] + p.pznucl[k] * p.pznucl[k]);
  if (pc > 0.0) {
    const double f = pn / pc;
    p.pxnucl[k] *= f, p.pynucl[k] *= f, p.pznucl[k] *= f;
  }
  p.pnucl[k] = pn;
  const int kp = s.kpnuc;
  emit_slot(s, k);
  clscn_register_direct(k, GENSTK.np, kp);
  Resnuc& r = RESNUC;
  if (s.lsprsd) {
    r.ibres = r.icres = 0;
    s.bbres = s.zzres = 0.0;
    r.amnres = r.ammres = 0.0;
  } else {
    r.ibres -= PART.ibar[kp], r.icres -= PART.ich[kp];
    // residual_after starts from these floating copies, so they must follow the integer counts
    // after each emission.
    s.bbres = r.ibres, s.zzres = r.icres;
    residual_masses(r.ibres, r.icres, r.amnres, r.ammres);
  }
  ++g.npumfn;
  return Step::ended;
}


// A nucleon taken into the exciton configuration.
void to_exciton(VirnakState& s, int k) {
  Parnuc& p = PARNUC;
  // The charge is read before the code is negated below, because the code indexes the particle
  // table. The neutron count relies on the charge being 0 or 1, so only nucleons may come here.
  const int ich = PART.ich[p.kpnucl[k]];
  s.nprot += ich;
  s.nneut += 1 - ich;
  p.kpnucl[k] = -p.kpnucl[k];
}

// The captured list of the table set with slot k appended (the nucleon
// keeps its binding for the exciton stage).
void book_capture(VirnakState& s, int k) {
  Parnuc& p = PARNUC;
  const int ipt = CURRPT.iptcur;
  if (p.nnucts[ipt] < MXPNUC) p.inucts(++p.nnucts[ipt], ipt) = k;
  s.jnucts[ipt] = NUCGII.nuscin[ipt] - NUCGII.ndeust;
  p.ekfnuc[k] = s.ekfpre;
  p.ennuc[k] = s.bndgen + p.ennuc[k] - NUCGE3.bndpot;
  // The radius field now carries the binding; search_pass skips captured slots and so does not
  // read it as a distance.
  p.rstnuc[k] = s.bndgen;
  s.lprcyc = COSPRE.lnucsp ? s.ireint[ipt] <= 0 : true;
}

// 22.-24. Capture, tracking and what a trapped particle becomes.
Step track(VirnakState& s, int family, double m, int depth = 0);

// Handles a particle too slow or without the energy to leave. A nucleon becomes an exciton, a
// particle without a partner is held back for another search, and the others are tracked.
Step absorbed(VirnakState& s, int family, double m) {
  Parnuc& p = PARNUC;
  const int k = s.ikpmx, kp = s.kpnuc;
  if (family == 1) {
    p.kpnucl[k] = kp;
    p.ennuc[k] -= p.ekfnuc[k];
    p.ekfnuc[k] = -1e30;
    to_exciton(s, k);
    ++s.ireint[CURRPT.iptcur];
    s.lprcyc = false;
    return Step::ended;
  }
  if (cannot_interact(kp, family, s.nactot) || s.nactot < 1) return hold_back(s);
  if (family == 0) {
    s.ltrppd = false;
  } else {
    s.ltrppd = true;
  }
  return track(s, family, m);
}

Step trapped_after(VirnakState& s, int family, double m, int depth);

// Moves the chosen particle on. trapped_after may call back here once, and depth stops a second
// repeat.
Step track(VirnakState& s, int family, double m, int depth) {
  Parnuc& p = PARNUC;
  Nucge2& g2 = NUCGE2;
  Nucge3& g3 = NUCGE3;
  const int k = s.ikpmx;
  p.kpnucl[k] = s.kpnuc;
  if (family == 1) {
    // Below ethmnm a nucleon is captured at once, and between ethmnm and ethrei it is tracked
    // under a negative slot number. With ethres 0.004, ethrnd 0 and bndpot 0.008, the limits are
    // 0.014 and 0.05.
    s.ethmnm = std::max(std::max(0.0, s.ethres + 0.01 + g3.ethrnd), g3.bndpot + 0.0001);
    s.ethrei = std::max(0.05 + g3.ethrnd, s.ethmnm);
    if (s.ethmnm > g2.ekecon) {
      p.ennuc[k] = g2.ekecon + m;
      to_exciton(s, k);
      book_capture(s, k);
      return Step::ended;
    }
    s.ikpnwi = s.ethrei > g2.ekecon ? -k : k;
  } else {
    s.ikpnwi = k;
  }
  s.lbchck = false;
  g2.pnucco = g2.ekecon > 0.0 ? std::sqrt(g2.ekecon * (g2.ekecon + 2.0 * m)) : 1e-5;
  // The tracking reads its particle from kprin and akprin, so the current values are set aside and
  // put back afterwards.
  const int kpsave = g3.kprin;
  const double aksave = g3.akprin;
  g3.kprin = s.kpnuc;
  g3.bndpot += s.erecmn;
  g3.akprin = slot_mass(k);
  if (CLSCCM.lclscn && CLSCCM.l121cl) CLSCCM.npclsc = GENSTK.np;
  nwisel(s.ikpnwi, s.lbchck, s.ltrppd, s.ethres);
  g3.akprin = aksave;
  g3.kprin = kpsave;
  if (s.ltrppd) return trapped_after(s, family, m, depth);
  return surface_outcome(s);
}

// The particle the tracking found trapped.
Step trapped_after(VirnakState& s, int family, double m, int depth) {
  Nucge3& g3 = NUCGE3;
  const int k = s.ikpmx, kp = s.kpnuc;
  family = family_of(kp);
  // With no active nucleon left to hit, a non-nucleon with enough energy to get out is emitted.
  if (s.nactot < 1 && s.eknnuc > 0.0005 && !s.lnoinm && family != 1) {
    s.ltnnou = true;
    return emit_now(s);
  }
  if (s.ilive <= 1 && s.nactot <= 1) {
    restore(s, 0);
    g3.ethrnd -= 0.5 * s.ethmnm;
    // The last particle gets a small random kinetic energy above its mass, at least slightly more
    // than it had, before it is sent to the surface.
    double ext = zqrndm() * std::max(s.ethres, 0.002);
    if (s.eknnuc > 0.0) ext = std::max(ext, s.eknnuc + 1e-6);
    set_energy(k, m + ext, m);
    return surface_outcome(s);
  }
  if (family == 3 && s.nactot <= 5) {
    const bool gone = (kp == 14 && NUCLEV.nacpro() < 1) || (kp == 13 && NUCLEV.nacneu() < 1) || s.nactot <= 1;
    if (NUCGE2.ekecon <= 0.0 && s.eknnuc > 1e-5 && gone) return emit_now(s);
    // With at most two active nucleons the larger penalty, 51 in all, puts the pion well behind
    // any other particle.
    restore(s, s.nactot <= 2 ? 50 : 0);
    g3.ethrnd -= 0.5 * s.ethmnm;
    return surface_outcome(s);
  }
  if (std::abs(family) < 5 && family != 2) {
    if (std::abs(family) == 4 && s.eknnuc > 0.0002 && !s.lnoinm) return emit_now(s);
    if (family == 3) zqabrt("VIRNAK", "ANOMALOUS PION TRAPPING");
    if (family == 1) return absorb_current(s);
    // Tracked again once; a particle trapped a second time goes back to
    // its copy, as the other families do.
    if (depth < 1) {
      s.ltrppd = family != 0;
      return track(s, family, m, depth + 1);
    }
  }
  restore(s, 0);
  if (s.ilive <= 1) {
    g3.ethrnd -= 0.5 * s.ethmnm;
    set_energy(k, m + zqrndm() * std::max(s.ethres, 0.002), m);
  }
  return surface_outcome(s);
}

// 7.-9. The chosen particle: the last-particle rule and the sums without it.
Step take_chosen(VirnakState& s, const Best& best, bool& last) {
  Parnuc& p = PARNUC;
  Nucge3& g = NUCGE3;
  const Resnuc& r = RESNUC;
  const int k = s.ikpmx;
  s.kpnuc = p.kpnucl[k];
  if (p.krsnce[k] > 0 && s.kpnuc != 0) zqabrt("VIRNAK", "KRSNCE>0.NEQV.KPNUC=0");
  s.iptnuc = family_of(s.kpnuc);
  s.ltnnou = false;
  s.lsprsd = false;
  s.lprblm = best.lpropi;
  s.ekivmx = best.share;
  last = false;
  // The only live particle carries all the baryon number and charge. A nucleon is then left in
  // place, while any other particle is marked to be emitted with nothing remaining.
  if (s.ilive == 1 && PART.ibar[s.kpnuc] == r.ibres && PART.ich[s.kpnuc] == r.icres) {
    if (s.iptnuc == 1) {
      // The whole residual is this nucleon: it stays for the closure.
      last = true;
      return Step::ended;
    }
    s.lsprsd = true;
  }
  const double m = slot_mass(k);
  // The same energy as add_slot computed, so that subtracting it leaves the sums of the other
  // particles only.
  double al = p.ennuc[k] - m;
  if (p.ekfnuc[k] > -100.0) al -= p.ekfnuc[k] + p.bstnuc[k];
  if (s.iptnuc == 1) {
    --g.istncl;
    g.ekncln -= al;
  } else {
    --g.npothr;
    g.amothr -= m;
    g.icothr -= PART.ich[s.kpnuc];
    g.ibothr -= PART.ibar[s.kpnuc];
    g.ekothr -= al;
    s.ekinvm -= s.ekivmx;
  }
  return Step::collide;
}

// The recoil unit.
void recoil_unit(VirnakState& s) {
  const Resnuc& r = RESNUC;
  // erecld keeps the largest value seen, so repeated division does not shrink the unit: 0.006 over
  // 3 gives 0.002, and the next call still divides 0.006. A zero count leaves the unit unchanged.
  s.erecld = std::max(s.erecld, s.erecmn);
  const int n = s.icycl + r.igreyp + r.igreyn + r.iother;
  if (n != 0) s.erecmn = s.erecld / n;
}

// 16.-20. The energy inside the nucleus and the decisions that follow.
Step place_chosen(VirnakState& s) {
  Parnuc& p = PARNUC;
  Nucge2& g2 = NUCGE2;
  const Cmblnc& b = CMBLNC;
  const int k = s.ikpmx, kp = s.kpnuc, family = s.iptnuc;
  const double m = slot_mass(k);
  if (family != 0) {
    if (p.ekfnuc[k] > -100.0) {
      if (!hadron_inside(s, kp, family, m)) return Step::done;
    } else {
      hadron_outside(s, kp, m);
    }
    // The masses and reserve already use up the initial energy, so the particle cannot leave; this
    // also cancels an emission requested by lift.
    s.lnoinm = s.amemit + m + RESNUC.amnlft + NUCGE3.amothr + s.ekinvm >= b.umoini;
    if (s.lnoinm) s.ltnnou = false;
  } else {
    lepton(s, kp);
  }
  s.eknnuc = p.ennuc[k] - m;
  g2.ekecon = s.eknnuc - p.ekfnuc[k];
  if (s.lsprsd || s.ltnnou) return emit_now(s);
  s.ethres = 0.0;
  if (PART.ich[kp] > 0) {
    const int z = s.ichtot - b.icintr - b.icnucr;
    const double zc = NUCSFT.zvpcou[CURRPT.iptcur];
    // The barrier scales with the charge left: 18 of 20 with vcouse at 0.008 gives 0.0072.
    s.ethres = zc > 0.0 ? z * s.vcouse / zc : 0.0;
    if (kp == 15 && s.eknnuc > 0.0) s.ethres = std::min(s.ethres, 0.99 * s.eknnuc);
  }
  s.lassor = (s.eknnuc <= s.ethres && !s.lprblm) || s.lnoinm;
  if (s.lassor) return absorbed(s, family, m);
  s.ltrppd = false;
  return track(s, family, m);
}

}  // namespace

Step hold_back(VirnakState& s) {
  const Resnuc& r = RESNUC;
  PARNUC.kpnucl[s.ikpmx] = s.kpnuc;
  const int ich = PART.ich[s.kpnuc], ib = PART.ibar[s.kpnuc];
  const bool others = NUCGE3.npothr > 0 || (0 < r.icleft + ich && r.icleft + ich < r.ibleft + ib);
  // The penalty grows with the pass number: 1 on the first, 21 on the fifth, and 101 at most from
  // the eleventh. After 49 passes, or with nothing else to choose, the energy threshold is raised
  // instead.
  if (s.ilive >= 2 && s.ic2300 <= 49 && others) PARNUC.krfnuc[s.ikpmx] += std::min(100, s.ic2300 * (s.ic2300 - 1)) + 1;
  else s.ektrex += 0.01;
  return Step::search;
}

Step trapped_in_tracking(VirnakState& s) {
  return trapped_after(s, s.iptnuc, slot_mass(s.ikpmx), 0);
}

// Handles charges no nucleus can have: below zero it counts neutrons plus negative pions, above
// the nucleon number protons plus positive pions. No nucleons means zero mass.
void residual_masses(int a, int z, double& amn, double& amm) {
  if (a < 1) {
    amn = amm = 0.0;
  } else if (z < 0) {
    amn = amm = 0.93956563 * a - z * pim();
  } else if (z > a) {
    amn = 0.93827231 * a + (z - a) * pip();
    amm = amnama(amn, a, a);
  } else {
    amn = cascade_nuclear_mass(a, z);
    amm = amnama(amn, a, z);
  }
}

Step absorb_current(VirnakState& s) {
  const int family = family_of(s.kpnuc);
  return absorbed(s, family, slot_mass(s.ikpmx));
}

// Makes one search and carries the winner through to its outcome. Step::search asks the caller for
// another pass, and the caller limits how many are made without progress.
Step next_particle(VirnakState& s) {
  Best best;
  search_pass(s, best);
  if (s.ikpmx == 0 && NUCGE3.npothr > 0 && s.irfmn0 < s.irfmin) {
    // Every live slot lies above the bound, so the bound moves past the smallest penalty: 10050
    // gives 10160. The margin of 110 exceeds the 101 that hold_back can add at once.
    s.irfmn0 = std::max(s.irfmin + 110, s.irfmn0);
    return Step::search;
  }
  residual_core(s);
  // With no active nucleons left, two particles, or more than two when none is a nucleon, are
  // finished together instead of one by one.
  const bool l2part = s.ilive == 2 && s.nactot < 1;
  const bool lnpart = s.ilive == NUCGE3.npothr && s.ilive > 2 && s.nactot < 1;
  if (l2part) {
    st2par(s.wee);
    NUCGE3.npumfn += 2;
  } else if (lnpart) {
    stnpar(s.wee);
    NUCGE3.npumfn += s.ilive;
  }
  if (CMBLNC.lresmp) return Step::done;
  if (l2part || lnpart || s.ikpmx == 0) {
    if (l2part || lnpart) {
      Parnuc& p = PARNUC;
      // These particles have been dealt with as a group, so their slots are emptied before the
      // cascade ends; captured nucleons keep their negative codes.
      for (int k = 1; k <= p.npnuc; ++k)
        if (p.kpnucl[k] > 0) p.kpnucl[k] = 0;
    }
    return Step::end_cascade;
  }
  bool last = false;
  take_chosen(s, best, last);
  if (last) {
    PARNUC.kpnucl[s.ikpmx] = PARNUC.krsnce[s.ikpmx] = 0;
    s.ikpmx = 0;
    s.lsprsd = false;
    return Step::ended;
  }
  // The order matters: the copy must predate the energy changes in place_chosen, which also needs
  // the recoil unit and the residual masses set by the next two calls.
  backup(s, s.iptnuc);
  recoil_unit(s);
  residual_after(s, s.kpnuc);
  return place_chosen(s);
}

}  // namespace zqora
