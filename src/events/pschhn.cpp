// The probability of a single-chain event: a valence antiquark of a meson
// or antinucleon projectile annihilates with a valence quark of the target
// nucleon and the rest forms one chain. The probability is the number of
// annihilation diagrams times the cross section per diagram (from the
// difference of the inelastic cross sections of the conjugate reactions)
// over the inelastic cross section of the collision, evaluated between 3
// and 50 GeV/c; the flavours of the chain ends are kept for the event.
// Masses and charges are read from PART by generator code.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "events/chain_checks.h"
#include "events/hadnuc.h"
#include "records/difsct.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

// Rows (A, B, n, C, D) of sigma(p) = A + B p^n + C (ln p)^2 + D ln p (mb,
// p in GeV/c), by their numbers in the full parametrisation; only the rows
// the single-chain probability uses are kept.
struct CrossSectionRow {
  int row;
  double a, b, n, c, d;
};
constexpr CrossSectionRow sgtcoe[] = {
    {3, 16.4, 19.3, -0.42, 0.19, 0.0},     // pi+ p total
    {4, 33.0, 14.0, -1.36, 0.456, -4.03},  // pi- p total
    {6, 18.1, 0.0, 0.0, 0.26, -1.0},       // K+ p total
    {9, 32.1, 0.0, 0.0, 0.66, -5.6},       // K- p total
    {10, 25.2, 0.0, 0.0, 0.38, -2.9},      // K- n total
    {12, 48.0, 0.0, 0.0, 0.522, -4.51},    // p p total
    {15, 38.4, 77.6, -0.64, 0.26, -1.2},   // antiproton p total
    {16, 0.0, 133.6, -0.7, -1.22, 13.7},   // antiproton n total
    {19, 0.0, 11.4, -0.4, 0.079, 0.0},     // pi+ p elastic
    {20, 1.76, 11.2, -0.64, 0.043, 0.0},   // pi- p elastic
    {21, 5.0, 8.1, -1.8, 0.16, -1.3},      // K+ p elastic
    {22, 7.3, 0.0, 0.0, 0.29, -2.4},       // K- p elastic
    {23, 11.9, 26.9, -1.21, 0.169, -1.85}, // p p elastic
    {25, 10.2, 52.7, -1.16, 0.125, -1.28}, // antiproton p elastic, p >= 5 GeV/c
    {26, 10.6, 53.1, -1.19, 0.136, -1.41}, // antiproton p elastic, p < 5 GeV/c
};

// The kept state of the last call.
struct State {
  int iqfsc1 = 0, iqfsc2 = 0, iqbsc1 = 0, iqbsc2 = 0;
  int kkp = 0, kktarg = 0, kp = 0, ktarg = 0, ip = 0;
  bool lchcon = false, lmstrg = false, lumort = false;
  double pla = 0, algpla = 0, umorat = 1;
  int ndiagr = 0;
  double sigdia = 0, shncin = 1;
  int meson_end1 = 0, meson_end2 = 0;  // the chain of a meson target
};
State st;

constexpr int kPi0 = 23, kPi0d = 26, kProton = 1, kNeutron = 8;

double sigma(int row) {
  for (const CrossSectionRow& r : sgtcoe)
    if (r.row == row) {
      const double p = st.pla, l = st.algpla;
      return r.a + r.b * std::pow(p, r.n) + r.c * l * l + r.d * l;
    }
  zqabrt("PSCHHN", "CROSS SECTION ROW NOT KEPT");
}

double mass(int kp) { return PART.am[kp]; }
int charge(int kp) { return PART.ich[kp]; }

// The pseudo-particle 30 (a quark-antiquark system) replaced by the
// neutral meson of its flavour at equal invariant mass. False: probability 0.
bool pseudo_particle(int& kproj, int& ktarg, double& p) {
  if (ktarg != 30 && kproj != 30) return true;
  const int flavour = QQUARK.mquark(1, 30);
  if (ktarg == 30 && (flavour == 3 || kproj == 30)) return false;
  if (kproj == 30 && flavour == 3) return false;
  if (flavour != 1 && flavour != 2) zqstop_error("STOP:PSCHHN-30-MQUARK");
  const int meson = flavour == 1 ? kPi0 : kPi0d;
  const double m30 = mass(30);
  double mp, mt, s;
  if (ktarg == 30) {
    mp = mass(kproj), mt = mass(meson);
    s = m30 * m30 + mp * mp + 2.0 * m30 * std::sqrt(p * p + mp * mp);
    ktarg = meson;
  } else {
    mt = mass(ktarg), mp = mass(meson);
    s = m30 * m30 + mt * mt + 2.0 * mt * std::sqrt(p * p + m30 * m30);
    kproj = meson;
  }
  const double e = (s - mt * mt - mp * mp) / (2.0 * mt);
  if (e <= mp) return false;
  p = std::sqrt((e - mp) * (e + mp));
  return true;
}

// A meson target: the meson-meson pair replaced by a meson-nucleon pair
// of the same centre-of-mass momentum, and the ends of the meson chain.
bool meson_target(int kproj, int ktarg, double& p) {
  if (kproj != kPi0 && kproj != kPi0d) return false;
  st.lmstrg = true;
  const int c = charge(ktarg);
  if ((ktarg == 13 || ktarg == 14) && kproj == kPi0) {
    st.kp = kPi0, st.ktarg = kNeutron, st.meson_end1 = c, st.meson_end2 = -2 * c;
  } else if ((ktarg == 13 || ktarg == 14) && kproj == kPi0d) {
    st.kp = kPi0d, st.ktarg = kProton, st.meson_end1 = -2 * c, st.meson_end2 = c;
  } else if (ktarg == kproj) {
    st.kp = kproj, st.ktarg = kproj == kPi0 ? kProton : kNeutron;
  } else if ((ktarg == 15 || ktarg == 16) && kproj == kPi0) {
    st.kp = 16, st.ktarg = kNeutron, st.meson_end1 = c, st.meson_end2 = -3 * c;
  } else if ((ktarg == 24 || ktarg == 25) && kproj == kPi0d) {
    st.kp = 25, st.ktarg = kProton;
    st.meson_end1 = ktarg == 24 ? 2 : -2, st.meson_end2 = ktarg == 24 ? -3 : 3;
  } else {
    return false;
  }
  const double mk = mass(kproj), mt = mass(ktarg);
  const double e = std::sqrt(p * p + mk * mk);
  const double w = std::sqrt(mk * mk + mt * mt + 2.0 * mt * e);
  const double pst = p * mt / w;
  const double mkp = mass(st.kp), mkt = mass(st.ktarg);
  p = pst * (std::sqrt(pst * pst + mkp * mkp) + std::sqrt(pst * pst + mkt * mkt)) / mkt;
  return true;
}

// Generator code of the charge conjugate of generator code kp.
int conjugate(int kp) {
  const int ip = PART.kptoip[kp];
  if (ip < 1 || ip > 64) return 0;
  const int jp = DIFSCT.ijchco[ip];
  return jp >= 1 ? PART.iptokp[jp] : 0;
}

// The momentum limited to [3, 50] GeV/c, with the ratio of invariant masses.
void clamp_momentum(double p) {
  st.pla = std::clamp(p, 3.0, 50.0);
  st.lumort = st.pla != p;
  st.umorat = 1.0;
  if (st.lumort) {
    const double mi = mass(PART.iptokp[st.ip]), mt = mass(st.ktarg);
    const auto s = [&](double q) { return mi * mi + mt * mt + 2.0 * mt * std::sqrt(mi * mi + q * q); };
    st.umorat = std::sqrt(s(p) / s(st.pla));
  }
  st.algpla = std::log(st.pla);
}

void ends(int f1, int f2, int b1, int b2) { st.iqfsc1 = f1, st.iqfsc2 = f2, st.iqbsc1 = b1, st.iqbsc2 = b2; }

// Pions.
void pion_class(int khelp) {
  const double inel_m = sigma(4) - sigma(20), inel_p = sigma(3) - sigma(19);
  st.sigdia = inel_m - inel_p;
  const int ich = charge(PART.iptokp[st.ip]);
  if (ich == 0) {
    const int k2hlp = (st.kp - 23) / 3;
    st.ndiagr = (2 * k2hlp - 1) * khelp - k2hlp + 2;
    st.shncin = 0.5 * (inel_m + inel_p);
    ends(k2hlp + 1, 0, khelp + 1, 2 - k2hlp);
    return;
  }
  const int j = st.ip + ich * khelp - 10;
  st.shncin = sigma(j) - sigma(j + 16);
  st.ndiagr = st.ip + ich * khelp - 12;
  ends(st.ip - 12, 0, khelp + 1, st.ip - 12);
}

// Kaons (K- and the neutral ones; K+ and K0 never reach here).
void kaon_class(int khelp) {
  const double inel_km = sigma(9) - sigma(22);
  st.sigdia = 0.5 * (inel_km - (sigma(6) - sigma(21)));
  if (charge(PART.iptokp[st.ip]) == 0) {
    if (khelp == 0) st.ndiagr = 1, st.shncin = inel_km - st.sigdia;
    else st.ndiagr = 2, st.shncin = sigma(10) - sigma(22) + st.sigdia;
    ends(3, 0, 1, khelp + 1);
    return;
  }
  if (khelp == 0) st.ndiagr = 2, st.shncin = inel_km;
  else st.ndiagr = 1, st.shncin = sigma(10) - sigma(22);
  ends(3, 0, khelp + 1, 2);
}

// Antinucleons; false for any other antibaryon.
bool antinucleon_class(int khelp) {
  if (st.ip > 9) return false;
  const double el_pbarp = sigma(st.pla >= 5.0 ? 25 : 26);
  const double inel_pbarp = sigma(15) - el_pbarp;
  const double inel_pp = sigma(12) - sigma(23);
  st.sigdia = (inel_pbarp - inel_pp) / 5.0;
  double mixing;
  int first;
  if (charge(PART.iptokp[st.ip]) == 0) {
    st.ndiagr = khelp + 4;
    if (khelp == 0) st.shncin = inel_pbarp - st.sigdia, mixing = 0.5;
    else st.shncin = inel_pbarp, mixing = 0.8;
    first = -2;
    st.iqfsc2 = zqrndm() < mixing ? -1 : -2;
  } else {
    st.ndiagr = 5 - khelp;
    if (khelp == 0) st.shncin = inel_pbarp, mixing = 0.8;
    else st.shncin = sigma(16) - el_pbarp, mixing = 0.5;
    first = -1;
    st.iqfsc2 = zqrndm() < mixing ? -2 : -1;
  }
  ends(first, st.iqfsc2, khelp + 1, -st.iqfsc2);
  return true;
}

// The class of a transport index: 1 baryon, 2 pion-like, 3 kaon-like, 4 antibaryon.
int ihlp(int ip) {
  switch (ip) {
    case 13: case 14: case 23: case 26: return 2;
    case 12: case 15: case 16: case 19: case 24: case 25: return 3;
    case 2: case 9: case 18: case 31: case 32: case 33: case 35: case 37: case 39: return 4;
    case 1: case 8: case 17: case 20: case 21: case 22: case 34: case 36: case 38: return 1;
    default: return 0;
  }
}

// The probability of the class; false when the class has none.
bool class_probability(double& prob) {
  const int khelp = st.ktarg / 8;
  bool ok = true;
  switch (ihlp(st.ip)) {
    case 2: pion_class(khelp); break;
    case 3: kaon_class(khelp); break;
    case 4: ok = antinucleon_class(khelp); break;
    default: ok = false; break;
  }
  if (!ok) {
    st.sigdia = 0.0, st.shncin = 1.0, st.ndiagr = 0;
    return false;
  }
  prob = st.ndiagr * st.sigdia / st.shncin;
  return true;
}

// The chain ends against the projectile and target as given.
void check_ends() {
  const Qquark& q = QQUARK;
  const int f[4] = {st.iqfsc1, st.iqfsc2, st.iqbsc1, st.iqbsc2};
  int ich3 = 0, ibar3 = 0, iqschc = 0;
  for (int k : f) ich3 += q.iqechr[k], ibar3 += q.iqbchr[k], iqschc += q.iqschr[k];
  const int iqechc = ich3 / 3, iqbchc = ibar3 / 3;
  const int iqspro = valence_strangeness(PART.kptoip[st.kkp]);
  const int iqstar = st.lmstrg ? valence_strangeness(PART.kptoip[st.kktarg]) : 0;
  const Part& p = PART;
  const int ichrge = p.ich[st.kkp] + p.ich[st.kktarg], ibar = p.ibar[st.kkp] + p.ibar[st.kktarg];
  if (iqechc == ichrge && iqbchc == ibar && iqschc == iqspro + iqstar) return;
  write_main_and_log({" *** Pschhn,", "iqspro,iqstar,iqschc,ichrge,iqechc,ibar,iqbchc,kkp,kktarg", iqspro, iqstar, iqschc,
              ichrge, iqechc, ibar, iqbchc, st.kkp, st.kktarg});
}

// The end of the call after the class probability.
double finish(double prob) {
  if (st.lmstrg) {
    if (st.kkp == st.kktarg) {
      st.iqfsc1 = zqrndm() < 0.5 ? -st.iqfsc1 : st.iqfsc1;
      st.iqbsc1 = -st.iqfsc1;
    } else {
      st.iqfsc1 = st.meson_end1, st.iqbsc1 = st.meson_end2;
    }
    st.iqfsc2 = st.iqbsc2 = 0;
    prob = prob / (prob + (1.0 - prob) * 2.0 / 3.0);
  }
  if (st.lchcon) ends(-st.iqfsc1, -st.iqfsc2, -st.iqbsc1, -st.iqbsc2);
  if (prob <= 0.0 || prob > 1.0) {
    write_main_and_log({" *** Pschhn,kp,ktarg,pla ", prob, st.kp, st.ktarg, st.pla, " ****"});
    prob = std::clamp(prob, 0.0, 1.0);
  }
  check_ends();
  if (st.lumort && prob > 0.0) prob = 1.0 / ((1.0 / prob - 1.0) * st.umorat + 1.0);
  return prob;
}

}  // namespace

double pschhn(int kkkp, int kkktrg, double ppplab) {
  st = State{};
  int kproj = kkkp, ktarg = kkktrg;
  double p = ppplab;
  if (!pseudo_particle(kproj, ktarg, p)) return 0.0;
  st.kkp = kproj, st.kktarg = ktarg;
  const int ibt = PART.ibar[ktarg];
  if (ibt < 0) {
    st.lchcon = true;
    st.ktarg = conjugate(ktarg), st.kp = conjugate(kproj);
  } else if (ibt == 0) {
    if (!meson_target(kproj, ktarg, p)) return 0.0;
  } else {
    st.kp = kproj, st.ktarg = ktarg;
  }
  st.ip = st.kp == kPi0d ? 23 : PART.kptoip[st.kp];
  if (!PAREVT.lsngch || PART.ibar[st.kp] > 0 || st.ktarg > 9 || st.ktarg < 1) return 0.0;
  if (st.ip == 15 || st.ip == 24 || st.ip > 37 || st.ip < 1) return 0.0;
  clamp_momentum(p);
  double prob = 0.0;
  if (!class_probability(prob)) return 0.0;
  return finish(prob);
}

double schqua(int& jqfsc1, int& jqfsc2, int& jqbsc1, int& jqbsc2) {
  jqfsc1 = st.iqfsc1, jqfsc2 = st.iqfsc2, jqbsc1 = st.iqbsc1, jqbsc2 = st.iqbsc2;
  return 1.0;
}

}  // namespace zqora
