// The exciton pre-equilibrium stage of a cascade event. The excited
// residual nucleus carries a particle-hole configuration; in each pass
// every excited nucleon kind gets an emission attempt (the nucleons the
// cascade captured first, one per pass); a pass without emission performs
// one internal transition, which adds a particle-hole pair. The chain stops
// on the exciton limit, on a stop probability from the ratio of the exciton
// number to its equilibrium value, or when the residual is too light or too
// cold, and leaves the residual in RESNUC for de-excitation.
#include <algorithm>
#include <cmath>

#include "cascade/preeq.h"
#include "cascade/prepre_state.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/cospre.h"
#include "records/currpt.h"
#include "records/evapix.h"
#include "records/genstk.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nuclev.h"
#include "records/parevt.h"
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

// The residual mass in prepre_residuals is this value times the mass number plus 0.001 times the
// result of exmsaz, so both parts must stay in GeV.
constexpr double kMassUnit = 0.9312389069362119;  // GeV per mass number in the residual masses
// Reaching this count is no error for the caller: prepre writes a message to unit 15 and returns
// with the configuration the last pass left.
constexpr int kPassLimit = 10000;

// The one working state, reused from event to event and not cleared between them. A new field
// therefore has to be set on the entry path before a pass reads it.
PrepreState g_state;

int ipt() { return CURRPT.iptcur; }

// Mean binding of the nucleons not yet struck.
void mean_binding() {
  // The index order is opposite to that of npart: in bnenrg 1 is the proton and 2 the neutron,
  // while in npart 1 is the neutron and 2 the proton. The neutron weight therefore multiplies
  // bnenrg(2, t).
  Nucgeo& g = NUCGEO;
  const int t = ipt();
  const double a = CURRPT.ibcur, z = CURRPT.ichcur, ac = g.acoll[t], zc = g.zcoll[t];
  // With no nucleon left to weight, the plain mean of the two bindings avoids a division by zero.
  if (a - ac <= 0.0) {
    g.avebin[t] = (g.bnenrg(1, t) + g.bnenrg(2, t)) / 2.0;
    return;
  }
  g.avebin[t] = ((a - z - ac + zc) * g.bnenrg(2, t) + (z - zc) * g.bnenrg(1, t)) / (a - ac);
}

// Nucleons of kind k (1 neutron, 2 proton) the event has emitted so far,
// clusters counted by their content.
int emitted(int k) {
  // One igreyn, one iprdeu and one ipr4he give 1 + 1 + 2 = 4 neutrons for k = 1 and 0 + 1 + 2 = 3
  // protons for k = 2. The callers take differences of this running total, so a new cluster type
  // has to be added to both sums.
  const Resnuc& r = RESNUC;
  if (k == 1) return r.igreyn + r.iprdeu + 2 * r.iprtri + r.ipr3he + 2 * r.ipr4he;
  return r.igreyp + r.iprdeu + r.iprtri + 2 * (r.ipr3he + r.ipr4he);
}

// Minimum emission energy of the cycle-dependent stop criteria.
double cutoff_energy(const PrepreState& s) {
  const double a = RESNUC.anow, ic = *s.icycl;
  // Options 2 to 5 alone have a cutoff, and it starts at cycle 4. Example: option 2, A = 60, cycle
  // 13 gives x = 10 / 10 = 1, f = 2 / 2 = 1 and a cutoff of 0.02 GeV.
  if (s.jexctf < 2 || s.jexctf > 5 || ic < 4) return 0.0;
  const double a13 = std::cbrt(a);
  const double x = s.jexctf <= 3 ? (ic - 3.0) / (a / 6.0) : (ic - 3.0) / (5.35 * a13);
  const double f = 2.0 * x * x / (x + 1.0);
  return s.jexctf <= 3 ? 0.02 * f : 0.0045 * a13 * f;
}

// Despite the name, the result is the chance to go on: callers continue while it exceeds rndpre.
// It is zero at the equilibrium exciton number. With nexctt 10, nexeq 20, sgmcur 0.5 and prbpin 1,
// d is -1 and the result 1 - exp(-0.5) = 0.39. Options above 7 divide further by the value an
// exciton number of zero would give. The result may exceed one.
double gaussian_stop(const PrepreState& s) {
  const double d = (static_cast<double>(s.nexctt) / s.nexeq - 1.0) / s.sgmcur;
  double p = (1.0 - std::exp(-0.5 * d * d)) / s.prbpin;
  if (s.jexctf > 7) p /= 1.0 - std::exp(-0.5 / (s.sgmcur * s.sgmcur));
  return p;
}

// Without a slope in dsgpre the width keeps the sgmpre that stop_criterion loaded. Otherwise it
// moves from sgmpre towards sgmpre + dsgpre * tsgpre as the excitation per exciton grows, so tvcms
// and nexctt must be current, and nexctt nonzero, before the call.
void width_of_stop(PrepreState& s) {
  const Nucflg& f = NUCFLG;
  if (std::fabs(f.dsgpre) > 1e-30)
    s.sgmcur = f.sgmpre + f.dsgpre * f.tsgpre * (1.0 - std::exp(-GENSTK.tvcms / (s.nexctt * f.tsgpre)));
}

// The barrier and hole options.
void decode_options(PrepreState& s) {
  // The options are packed as decimal digits: icnbpr = 2001 gives 1 for protons and 2 for
  // neutrons, icbflg = 201 gives jcbflg 1 and kcbflg 2. The remainder keeps the sign, so a
  // negative icbflg yields a negative jcbflg, for which evaluate applies no barrier factor.
  const Nucflg& f = NUCFLG;
  s.jcnbpr[1] = f.icnbpr % 1000;
  s.jcnbpr[2] = (f.icnbpr % 100000) / 1000;
  s.jcbflg = f.icbflg % 100;
  s.kcbflg = (f.icbflg % 10000) / 100;
  s.jhlfxf = f.ihlfxf % 100;
  s.khlfxf = (f.ihlfxf % 10000) / 100;
}

// Entry: the stage's copies of the configuration, the nucleus test and
// the nucleus of the current table set.
bool enter(PrepreState& s, int nneut, int nprot, int nneu0, int npro0) {
  NUCFLG.lcascd = false;
  NUCGII.inindx = 1;
  NUCGE2.ecmsbg = NUCGE2.pcmsbg = -1e30;
  s.npart[1] = nneut, s.npart[2] = nprot;
  s.npart0[1] = nneu0, s.npart0[2] = npro0;
  s.nptot0 = nneu0 + npro0;
  s.lnucnf = s.lisotr = false;
  const Resnuc& r = RESNUC;
  // At least two protons, two neutrons and mass four are required; ibres 4 with icres 2 is the
  // lightest residual that passes.
  s.lgoon = r.ibres > r.icres + 1 && r.icres > 1 && r.ibres > 3;
  s.icclcs = CLSCCM.icycls;
  s.npcscd = GENSTK.np;
  const int t = ipt();
  // True when the whole particle configuration consists of nucleons the cascade captured. Once
  // these have been tried, such a configuration has no ordinary excitons to fall back on.
  s.lanucs = nneut + nprot == PARNUC.nnucts[t];
  if (!s.lgoon) return false;
  const Nucgeo& g = NUCGEO;
  s.zztar = CURRPT.ichcur, s.bbtar = CURRPT.ibcur;
  // The densities are indexed 1 for protons and 2 for neutrons, like the bindings and unlike
  // npart.
  s.rhoavg[1] = g.rhoave[t] * s.zztar / s.bbtar;
  s.rhoavg[2] = g.rhoave[t] * (s.bbtar - s.zztar) / s.bbtar;
  s.rhocmp = g.rhocen[t];
  mean_binding();
  s.rdclor = 1.7 * EVAPIX.a21o3[std::max(r.ibtar, 1)];
  decode_options(s);
  return true;
}

// Holes held fixed and the medium at the hole positions.
void fixed_holes(PrepreState& s) {
  const int t = ipt();
  Nucgii& h = NUCGII;
  const Resnuc& r = RESNUC;
  s.holett = 0.0;
  for (int i = 1; i <= h.nhlexp[t]; ++i) {
    s.holett += h.holexp(i, t);
    s.ihlfix[i] = 1;
  }
  const Nuclev& l = NUCLEV;
  s.holave = (r.znow * l.hlanuc(1, t) + (r.anow - r.znow) * l.hlanuc(2, t)) / r.anow;
  // Random part of the excitation threshold, uniform up to the mean binding. The chain needs tvcms
  // to reach ebnrnd + holett, and internal_transition draws a new value after each added pair.
  s.ebnrnd = zqrndm() * NUCGEO.avebin[t];
  int& nhole = *s.nhole;
  // Held holes move from nhole to nhlfix, so the total hole number is the sum of both. Code that
  // counts excitons has to add nhlfix, as the nexctt sums do.
  if (PAREVT.lhlfix) {
    h.nhlfix[t] = h.nhlexp[t];
    nhole -= h.nhlexp[t];
    h.ehlfix[t] = s.holett;
    Nucgeo& g = NUCGEO;
    if (nhole < 1) {
      g.rhoncj(1, 1, t) = s.rhoavg[1];
      g.rhoncj(1, 2, t) = s.rhoavg[2];
      g.rhoimj(1, t) = s.rhoavg[1] + s.rhoavg[2];
      g.ekfimj(1, t) = g.ekfave[t];
    } else {
      // Takes the held holes out of averages made over the whole set. A mean of 0.08 over three
      // holes with one held at 0.06 becomes (3 * 0.08 - 0.06) / 2 = 0.09 for the two that remain.
      // The branch above covers the case with no free hole to divide by.
      const double all = h.nhlfix[t] + nhole;
      for (int k = 1; k <= 2; ++k) g.rhoncj(1, k, t) = (all * g.rhoncj(1, k, t) - h.rhoexp(k, t)) / nhole;
      g.rhoimj(1, t) = (all * g.rhoimj(1, t) - h.rhoexp(1, t) - h.rhoexp(2, t)) / nhole;
      g.ekfimj(1, t) = (all * g.ekfimj(1, t) - h.ekfexp[t]) / nhole;
    }
  } else {
    h.nhlfix[t] = 0;
    h.ehlfix[t] = 0.0;
  }
  // The free holes at entry carry the medium of the cascade's collisions; pass_medium weights that
  // medium by nhini over the current hole number.
  s.nhini = nhole;
}

// Excitation and exciton limits; false when the residual is too cold.
bool excitation_and_limits(PrepreState& s) {
  const int t = ipt();
  const double nt = s.bbtar - s.zztar;
  // Relative rise of a Fermi energy, which goes as N^(2/3), when one neutron is added: about 0.082
  // for N = 8. pass_medium turns it into the energy step detfmn.
  s.demnfc = nt > 0.0 ? std::pow((nt + 1.0) / nt, 2.0 / 3.0) - 1.0 : 0.0;
  Genstk& gs = GENSTK;
  Nucgii& h = NUCGII;
  gs.tvcms = s.umo - RESNUC.amnres;
  // The held energy is clipped to the excitation, so tveff, what remains for the free excitons,
  // cannot become negative.
  h.ehlfix[t] = std::min(h.ehlfix[t], gs.tvcms);
  s.tveff = gs.tvcms - h.ehlfix[t];
  if (s.tveff < kTiny || gs.tvcms < s.ebnrnd + s.holett) return false;
  const Nucflg& f = NUCFLG;
  double exctmx = f.aexcmx + f.bexcmx * std::cbrt(static_cast<double>(RESNUC.ibres));
  if (f.eexcmx > kTiny) exctmx += -f.eexcmx * std::log(1.0 - zqrndm());
  // The clip at 1e9 keeps the rounded limit within the range of int when the options give a very
  // large value.
  s.nexmxx = static_cast<int>(std::lround(std::min(exctmx, 1e9)));
  const double a = RESNUC.anow;
  // Temperature and equilibrium exciton number of a Fermi gas with level density parameter A /
  // 0.008 per GeV. For A = 100 and 0.05 GeV the temperature is 0.002 GeV, nexeq is 35 + 1 = 36,
  // and nexmx0 = min(50, 36) = 36.
  s.temnu = std::sqrt(0.008 * gs.tvcms / a);
  s.nexeq = static_cast<int>(std::sqrt(2.0 * a * gs.tvcms / 0.008)) + 1;
  s.nexmx0 = std::min(static_cast<int>(std::lround(a / 2.0)), s.nexeq);
  s.nexmx = std::min(s.nexmxx, s.nexmx0);
  s.nptot = s.npart[1] + s.npart[2];
  s.anneut = s.npart[1], s.anprot = s.npart[2], s.anptot = s.nptot;
  s.nexctt = s.nptot + *s.nhole + h.nhlfix[t];
  return true;
}

// The stop option decoded and checked.
void decode_stop_option(PrepreState& s) {
  // Example: 1102006 gives jexctf 6, nexctf 2, lexctf 1 and mexctf 1. kexctf keeps the last three
  // digits, so 206 gives jexctf 6 and kexctf 206, and the tests against 99, 199 and 200 read the
  // hundreds digit. A negative option keeps one random number for the whole chain instead of
  // drawing again.
  const int iex = NUCFLG.iexctf, a = std::abs(iex);
  s.jexctf = a % 100;
  s.kexctf = a % 1000;
  s.nexctf = (a % 100000) / 1000;
  s.lexctf = (a % 1000000) / 100000;
  s.mexctf = a / 1000000;
  const bool lm = s.lexctf > 0 || s.mexctf > 0;
  if (lm && iex < 0) zqabrt("PREPRE", "M/LEXCTF>0.NEQV.IEXCTF>0");
  if (lm && s.jexctf < 6) zqabrt("PREPRE", "M/LEXCTF>0.NEQV.JEXCTF>=6");
  if (s.mexctf > 0 && s.lexctf < 1) zqabrt("PREPRE", "MEXCTF>0&&LEXCTF=<0");
  // Odd options lift the limit to one above the present exciton number, since the chain starts
  // only with nexctt below nexmx. The lift stops at nexmx0.
  if (s.jexctf % 2 == 1) s.nexmx = std::min(s.nexmx0, std::max(s.nexmx, s.nexctt + 1));
}

// The stop criterion at entry.
void stop_criterion(PrepreState& s) {
  s.epsctf = 0.0;
  // Probabilities of one switch off the random tests, which act only below 1 - 1e-15; no random
  // number is drawn here.
  if (s.jexctf <= 5) {
    s.prbpre = s.prbcum = 1.0;
    s.rndpre = 0.0;
    s.epsctf = cutoff_energy(s);
    return;
  }
  const Cmblnc& b = CMBLNC;
  const Parnuc& p = PARNUC;
  const double tvcini = b.umoini - b.acmini;
  const double anexin = p.ibori < 0 ? 2.0 : p.ibori + 2.0;
  const double aneqin = std::sqrt(2.0 * (p.ibori + RESNUC.ibtar) * std::max(tvcini, 0.0) / 0.008);
  s.sgmcur = NUCFLG.sgmpre;
  width_of_stop(s);
  s.sgmini = s.sgmcur;
  const double d0 = aneqin > 0.0 ? (anexin / aneqin - 1.0) / s.sgmini : 1e30;
  // Normalises the later probabilities to the value at the initial exciton number. If that number
  // equals its equilibrium value the norm would be zero, and it is replaced by one because
  // gaussian_stop divides by it.
  s.prbpin = 1.0 - std::exp(-0.5 * d0 * d0);
  if (s.prbpin <= 0.0) s.prbpin = 1.0;
  s.prbcur = gaussian_stop(s);
  s.rndpre = zqrndm();
  // lexctf chooses where the probability acts: 0 tests it between passes through prbpre, 1 hands
  // it to the candidate test in evaluate through prbcum, and larger values decide at once, leaving
  // prbcum at one or zero.
  if (s.lexctf < 1) {
    s.prbcum = 1.0, s.prbpre = s.prbcur;
  } else if (s.lexctf == 1) {
    s.prbpre = 1.0, s.prbcum = s.prbcur;
  } else {
    s.prbpre = 1.0;
    s.prbcum = s.rndpre < s.prbcur ? 1.0 : 0.0;
  }
}

// The first continuation test.
bool first_continuation(PrepreState& s) {
  const int nn = PARNUC.nnucts[ipt()];
  s.lgoon = s.lgoon && (s.nexctt < s.nexmx || (s.kexctf >= 200 && nn >= 1));
  // The random stop waits until the cycle number exceeds nexctf. With captured nucleons present it
  // applies only if the hundreds digit of the option is zero.
  if (s.prbpre < 1.0 - 1e-15 && (nn < 1 || s.kexctf <= 99) && s.nexctf < *s.icycl)
    s.lgoon = s.lgoon && s.rndpre < s.prbpre;
  return s.lgoon;
}

// False when the chain does not run; the largest emission energies of a
// first emission.
bool chain_may_run(PrepreState& s) {
  const double sum = s.epsmx[1] + s.epsmx[2];
  // Needs the epsmx values of prepre_residuals. The chain is refused when the temperature exceeds
  // the sum of the largest emission energies, or when their mean lies below the cutoff.
  if (s.temnu > sum || sum < 2.0 * s.epsctf) return false;
  for (int k = 1; k <= 2; ++k) s.epsany[k] = s.epsmx[k], s.eexanw[k] = 0.0;
  if (GENSTK.np0 < GENSTK.np) return true;
  const int kp = PARNUC.kpori;
  // Particle code 8 is the neutron and 1 the proton, mapped to kinds 1 and 2. While nothing has
  // been emitted, a nucleon of the projectile's kind is limited to the energy that leaves the
  // residual at eexdlt.
  const int k = kp == 8 ? 1 : kp == 1 ? 2 : 0;
  if (k != 0) {
    s.eexanw[k] = s.eexdlt[k];
    s.epsany[k] = std::min(s.epsmx[k], s.epsdlt[k]);
  }
  return true;
}

// The candidates of the pass.
void choose_candidates(PrepreState& s) {
  const int t = ipt();
  Parnuc& p = PARNUC;
  const bool lemiss = COSPRE.lemiss;
  if (s.nptot < 1) {
    s.n0part[1] = s.n0part[2] = 0;
    s.lisotr = true;
    s.lnucts = false;
    s.jemis0 = 1, s.jemis1 = 2;
  } else if (s.mnucts < p.nnucts[t]) {
    ++s.mnucts;
    s.lnucnf = COSPRE.lnucsp;
    --s.nrptot;
    s.jnucts = p.inucts(s.mnucts, t);
    s.kpnuc = std::abs(p.kpnucl[s.jnucts]);
    // Code 1 gives kind 2 and code 8 gives kind 1. Equal start and end values make the loop in
    // pass run once, for this nucleon's kind.
    s.jemis0 = s.jemis1 = 2 - s.kpnuc / 8;
    Nucgeo& g = NUCGEO;
    // The hole medium is overwritten with the medium at the captured nucleon, and continuation
    // puts these copies back at the end of the pass.
    s.ekfsav = g.ekfimj(1, t), s.rhimsav = g.rhoimj(1, t);
    for (int k = 1; k <= 2; ++k) {
      s.rhosav[k] = g.rhoncj(1, k, t);
      g.rhoncj(1, k, t) = std::max(0.001 * s.rhonuc[k], p.rhnucl(s.jnucts, k));
    }
    g.rhoimj(1, t) = g.rhoncj(1, 1, t) + g.rhoncj(1, 2, t);
    g.ekfimj(1, t) = std::max(p.ekfnuc[s.jnucts], 0.001 * g.ekfave[t]);
    const bool fresh = s.mnucts < 2 || lemiss;
    s.lnucts = true;
    if (fresh) s.n0part = s.npart;
  } else {
    s.lnucts = s.lnucnf = false;
    s.n0part = s.npart;
    // The order matters because an emission of the first kind ends the pass. Three neutrons and
    // one proton put neutrons first with probability 0.75.
    const bool neutrons_first = s.anptot > 0.0 && zqrndm() < s.anneut / s.anptot;
    s.jemis0 = neutrons_first ? 1 : 2;
    s.jemis1 = neutrons_first ? 2 : 1;
  }
  s.nextot = s.nptot + *s.nhole;
}

// The medium of the pass.
void pass_medium(PrepreState& s) {
  const int t = ipt();
  const Nucgeo& g = NUCGEO;
  const Resnuc& r = RESNUC;
  s.rhordc[1] = s.zztar > 0.0 ? g.zcoll[t] / s.zztar : 0.0;
  s.rhordc[2] = s.bbtar > s.zztar ? (g.acoll[t] - g.zcoll[t]) / (s.bbtar - s.zztar) : 0.0;
  if (PAREVT.lgdhpr) {
    s.ekfcnn = (r.znow * g.ekfcen(1, t) + (r.anow - r.znow) * g.ekfcen(2, t)) / r.anow;
    s.clamdi = 1.0;
    if (s.lnucts) {
      s.aefref = s.aefrav = std::max(g.ekfimj(1, t), 0.01 * s.ekfcnn);
      for (int k = 1; k <= 2; ++k) s.rhonuc[k] = g.rhoncj(1, k, t);
    } else {
      // Holes made by transitions see the average medium, those from entry the collision medium.
      // With nhini 1 and three holes, one third of the weight goes to ekfimj and two thirds to
      // ekfave. The minimum of one avoids a division by zero.
      const double h = std::max(*s.nhole, 1), w1 = s.nhini / h, w2 = 1.0 - w1;
      s.aefref = w1 * g.ekfimj(1, t) + w2 * g.ekfave[t];
      // The weights 0.5 and h + 0.5 add up to the divisor h + 1, so this is a true mean before the
      // factor rhordc is applied.
      for (int k = 1; k <= 2; ++k)
        s.rhonuc[k] = (0.5 * s.rhoavg[k] + (h + 0.5) * (w1 * g.rhoncj(1, k, t) + w2 * s.rhoavg[k])) * s.rhordc[k] /
                      (h + 1.0);
      s.aefrav = (g.ekfave[t] + h * s.aefref) / (h + 1.0);
    }
  } else {
    s.ekfcnn = NUCDAT.aefrmx;
    s.aefref = s.aefrav = NUCDAT.aefrmx / 2.0;
    // The density of a Fermi gas goes as the 1.5 power of its Fermi energy, so halving aefrmx
    // above goes with the factor 0.5^1.5 = 0.354 here.
    const double f = std::pow(0.5, 1.5) * 0.16992501725201786;
    s.rhonuc[1] = f * s.zztar / s.bbtar;
    s.rhonuc[2] = f * (s.bbtar - s.zztar) / s.bbtar;
    s.clamdi = 0.5;
  }
  // kind_medium scales from these copies. Scaling aefrav and aefref in place would apply the first
  // kind's factor to the second kind too.
  s.aefras = s.aefrav, s.aefres = s.aefref;
  s.detfmn = s.ekfcnn * s.demnfc;
  s.tveff0 = s.tveff;
}

// The medium seen by one ejectile kind.
void kind_medium(PrepreState& s) {
  const int t = ipt();
  // Turns the kind number into the index of the medium, binding and mass tables: neutron 1 becomes
  // 2, proton 2 becomes 1.
  s.iemiss = 3 - s.jemiss;
  // Each kind starts from the counts of the pass, their sum with them.
  s.npart = s.n0part;
  s.nptot = s.npart[1] + s.npart[2];
  s.rhonow = s.rhonuc[1] + s.rhonuc[2];
  s.rhohrd = (s.rhonow + NUCGEO.rhoave[t]) / 2.0;
  if (s.lnucts) {
    s.aefref = s.aefres, s.aefrav = s.aefras;
  } else {
    const double h = NUCGEO.hhlp(s.iemiss, t);
    s.aefref = h * s.aefres, s.aefrav = h * s.aefras;
  }
  const double m = NUCDAT.amnucl[s.iemiss];
  // Fermi momentum from the kinetic energy, sqrt(T (T + 2m)). The floor of 0.03 GeV/c matters
  // because emission_probability divides by it.
  s.pefref = std::max(std::sqrt(std::max(s.aefref * (s.aefref + 2.0 * m), 0.0)), 0.03);
}

// The floating copies feed the blocking of occupied partners in medium_at and the choice of the
// first kind, so they have to follow npart after an emission.
void refresh_counts(PrepreState& s) {
  s.anneut = s.npart[1], s.anprot = s.npart[2];
  s.nptot = s.npart[1] + s.npart[2];
  s.anptot = s.nptot;
}

// Test goes straight to the continuation test, Transition first adds a particle-hole pair, and
// Return ends the stage without that test.
enum class Next { Test, Transition, Return };

// After an emission: what follows it.
Next after_emission(PrepreState& s) {
  const int t = ipt();
  --s.npart[s.jemiss];
  // The emitted nucleon came from the configuration with the first kind's tried excitons set
  // aside; those now rejoin it.
  if (s.jemfix > 0) {
    for (int k = 1; k <= 2; ++k) s.npart[k] += s.nprfix[k];
    s.jemfix = 0;
  }
  COSPRE.lemiss = true;
  const double a = RESNUC.anow, tv = GENSTK.tvcms;
  s.temnu = std::sqrt(0.008 * tv / a);
  const double sum = s.epsmx[1] + s.epsmx[2];
  if (s.temnu > sum) return Next::Return;
  s.epsctf = cutoff_energy(s);
  if (2.0 * s.epsctf > sum) return Next::Return;
  s.nexeq = static_cast<int>(std::sqrt(2.0 * a * tv / 0.008)) + 1;
  s.nexmx = std::min({s.nexmxx, static_cast<int>(std::lround(a / 2.0)), s.nexeq});
  // The last captured nucleon of a purely captured configuration has been handled and at least one
  // of them could not leave, so a new pair is made before the next pass.
  if (s.lnucts && s.lanucs && s.mnucts == PARNUC.nnucts[t] && s.knucts >= 1) return Next::Transition;
  refresh_counts(s);
  if (s.jexctf > 5) {
    s.nexctt = s.nptot + *s.nhole + NUCGII.nhlfix[t];
    width_of_stop(s);
    s.prbcur = gaussian_stop(s);
    if (NUCFLG.iexctf >= 0) s.rndpre = zqrndm();
    if (s.lexctf < 1) {
      s.prbpre = s.prbcur;
    } else if (s.lexctf == 1) {
      s.prbpre = 1.0, s.prbcum *= s.prbcur;
    } else {
      // prbcum is one or zero here, so once it has dropped to zero the product stays zero and the
      // chain cannot be revived.
      s.prbcur *= s.prbcum;
      s.prbcum = s.prbcur > s.rndpre ? 1.0 : 0.0;
      s.prbpre = 1.0;
    }
    s.epsctf = 0.0;
  }
  return Next::Test;
}

// One fixed hole released, the k-th still held (k drawn uniformly).
void release_fixed_hole(PrepreState& s) {
  const int t = ipt();
  Nucgii& h = NUCGII;
  const int nf = h.nhlfix[t];
  // With two holes still held and a random number of 0.7, k = int(1.4) + 1 = 2. If the first and
  // third entries of ihlfix are one, the third is released. The caller makes sure that at least
  // one hole is held.
  const int k = std::min(static_cast<int>(zqrndm() * nf) + 1, nf);
  int seen = 0;
  for (int j = 1; j <= h.nhlexp[t]; ++j) {
    if (s.ihlfix[j] != 1 || ++seen < k) continue;
    s.ihlfix[j] = 0;
    // The held energy may have been clipped at entry, so subtracting the full hole energy could go
    // below zero.
    h.ehlfix[t] = std::max(h.ehlfix[t] - h.holexp(j, t), 0.0);
    --h.nhlfix[t];
    ++*s.nhole;
    return;
  }
}

// An internal transition makes one more particle-hole pair.
void internal_transition(PrepreState& s) {
  const int t = ipt();
  COSPRE.lemiss = false;
  s.lnucnf = false;
  const double np = s.npart[2], nn = s.npart[1], a = RESNUC.anow, z = RESNUC.znow;
  double pnprot = z / a;
  if (s.nptot >= 1) {
    // Chance that the struck nucleon is a proton, with unlike pairs weighted three times like
    // pairs and excitons removed from the targets. One excited neutron in A = 40, Z = 20 gives 20
    // * 3 / (60 + 19) = 0.76. Without excitons the plain Z / A is used.
    const double den = np * (3.0 * (a - nn - z) + (z - np)) + nn * (a + 3.0 * (z - np) - nn - z);
    if (den > kTiny) pnprot = (z - np) * (np + 3.0 * nn) / den;
  }
  s.npart0[1] = s.npart[1], s.npart0[2] = s.npart[2];
  s.nptot0 = s.nptot;
  Nucgeo& g = NUCGEO;
  if (zqrndm() < pnprot) {
    ++s.npart[2];
    g.zcoll[t] -= 1.0;
  } else {
    ++s.npart[1];
  }
  ++*s.nhole;
  s.nptot = s.npart[1] + s.npart[2];
  s.anptot = s.nptot;
  if (s.khlfxf > 0) s.holett += s.holave;
  if (s.jhlfxf > 1 && NUCGII.nhlfix[t] > 0) release_fixed_hole(s);
  for (int k = 1; k <= 2; ++k) {
    // The totals become the new baseline, so jemssd counts emissions since the last transition.
    s.nemssd[k] = emitted(k);
    s.jemssd[k] = 0;
    // The special levels hold for a single-hole configuration, which the new pair ends. The gap
    // flag must be cleared before the level energies are rebuilt.
    if (!s.lsplvl[k]) continue;
    double e2 = 0, econ = 0;
    eexlvl(static_cast<int>(std::lround(s.aaftr)), static_cast<int>(std::lround(s.zaftr[k])), s.eexdlt[k], e2, econ);
    s.eexmnm[k] = e2;
    s.lsplvl[k] = false;
    s.ifrgap[k] = 0;
    prepre_level_energies(s, k);
  }
  g.acoll[t] -= 1.0;
  // The binding follows the changed acoll and zcoll, and the threshold drawn next uses the new
  // value.
  mean_binding();
  s.ebnrnd = zqrndm() * g.avebin[t];
}

// A pass without emission: the withdrawn excitons back, then the next captured nucleon or
// an internal transition.
void pass_without_emission(PrepreState& s) {
  const int t = ipt();
  for (int k = 1; k <= 2; ++k) s.npart[k] += s.nprfix[k];
  // kind_setup lowered these limits by the energy set aside for the first kind. Without the
  // restore, the next pass would start from the reduced values.
  if (s.jemfix > 0) {
    s.tveff = GENSTK.tvcms - NUCGII.ehlfix[t];
    s.epsmx[s.jemfix] = s.epsmx_saved;
    s.erncm[s.jemfix] = s.erncm_saved;
    s.jemfix = 0;
  }
  s.nptot = s.npart[1] + s.npart[2];
  // More captured nucleons are waiting. Setting lemiss keeps the next pass in the same cycle,
  // since pass advances icycl only when it is false.
  if (s.lnucts && s.nrptot >= 1 && (!s.lanucs || s.mnucts < PARNUC.nnucts[t])) {
    COSPRE.lemiss = true;
    return;
  }
  internal_transition(s);
}

// The continuation test at the end of every pass.
bool continuation(PrepreState& s) {
  const int t = ipt();
  if (s.lnucts) {
    Nucgeo& g = NUCGEO;
    g.ekfimj(1, t) = s.ekfsav, g.rhoimj(1, t) = s.rhimsav;
    for (int k = 1; k <= 2; ++k) g.rhoncj(1, k, t) = s.rhosav[k];
  }
  const Resnuc& r = RESNUC;
  const int nn = PARNUC.nnucts[t];
  s.nexctt = s.nptot + *s.nhole + NUCGII.nhlfix[t];
  s.lgoon = r.icres + 1 < r.ibres && r.icres > 1 && s.tveff > kTiny && GENSTK.tvcms > s.ebnrnd + s.holett &&
            r.ibres > 3 && (s.nexctt < s.nexmx || (s.kexctf > 199 && s.mnucts < nn));
  if (s.prbpre < 1.0 - 1e-15) {
    if ((s.mnucts >= nn || s.kexctf <= 99) && s.nexctf < *s.icycl) s.lgoon = s.lgoon && s.prbpre > s.rndpre;
  } else if (s.prbcum < 1.0 - 1e-15 && NUCFLG.iexctf >= 0) {
    // The candidate test compares prbcum with rndpre, so the next pass gets a fresh number unless
    // the option is negative.
    s.rndpre = zqrndm();
  }
  return s.lgoon;
}

// One pass; false when the stage returns.
bool pass(PrepreState& s) {
  for (int k = 1; k <= 2; ++k) s.jemssd[k] = emitted(k) - s.nemssd[k];
  s.ethres = 0.0;
  s.lnucpr = s.lnucts && COSPRE.lemiss;
  // With lnucnf set, the excitons and energy set aside for earlier captured nucleons carry over to
  // this pass.
  if (!s.lnucnf) {
    s.nprfix[1] = s.nprfix[2] = 0;
    s.jemfix = 0;
    s.eprfix = 0.0;
  }
  if (!COSPRE.lemiss) ++*s.icycl;
  choose_candidates(s);
  pass_medium(s);
  bool emitted_one = false;
  const int step = s.jemis1 >= s.jemis0 ? 1 : -1;
  // Runs 1 then 2, 2 then 1, or a single kind; the exit is the comparison with jemis1 at the
  // bottom.
  for (int j = s.jemis0;; j += step) {
    s.jemiss = j;
    kind_medium(s);
    if (prepre_attempt(s, j == s.jemis1)) {
      emitted_one = true;
      break;
    }
    if (j == s.jemis1) break;
  }
  if (emitted_one) {
    if (!prepre_emit(s)) return false;
    const Next n = after_emission(s);
    if (n == Next::Return) return false;
    if (n == Next::Transition) pass_without_emission(s);
  } else {
    pass_without_emission(s);
  }
  return continuation(s);
}

}  // namespace

// Returns a reference to the shared object, not a copy. Its nhole and icycl point at the arguments
// of the last prepre call and may be used only while that call runs.
PrepreState& prepre_state() { return g_state; }

void prepre_level_energies(PrepreState& s, int k) {
  const int t = ipt();
  const double b = NUCGEO.bnenrg(3 - k, t);
  const double top = s.umo - RESNUC.amnres - b;
  s.epsdlt[k] = top - s.eexdlt[k];
  s.epseex[k] = top - s.eexmnm[k];
  // The gap edges are converted in place from excitation to emission energy. A second call with
  // ifrgap still one would convert them again, so the flag and edges have to be set afresh before
  // each call.
  if (s.ifrgap[k] == 1) {
    s.efrgpa[k] = top - s.efrgpa[k];
    s.efrgpb[k] = top - s.efrgpb[k];
  }
}

// The levels of the residual after emitting kind k from a single-hole
// configuration.
void single_hole_levels(PrepreState& s, int k, int ia, int iz) {
  // The hole kind follows from charge: a neutron projectile with no excited proton left a neutron
  // hole (2), while an excited proton means a proton hole (1). The proton case mirrors this.
  const int iphol = k == 1 ? (s.npart[2] == 0 ? 2 : 1) : (s.npart[1] != 0 ? 2 : 1);
  double e1 = 0, e2 = 0, efor = 0, econ = 0, w1 = 0, w2 = 0, w = 0;
  eexlvh(ia, iz, e1, e2, efor, econ, w1, w2, w, 1, iphol);
  s.eexdlt[k] = e1;
  s.eexmnm[k] = std::min(e2, econ);
  s.lsplvl[k] = true;
  s.ifrgap[k] = 0;
  if (e1 >= efor) return;
  if (e2 > efor) {
    s.ifrgap[k] = 1;
    // The edges lie between e1 and efor and between efor and e2. With w = 0.5 and levels 1, 2 and
    // 4 the gap runs from 1.5 to 3.
    s.efrgpa[k] = w * e1 + (1.0 - w) * efor;
    s.efrgpb[k] = (1.0 - w) * efor + w * e2;
    return;
  }
  for (int u : {11, 15}) {
    write_free(u, {" *** Prepre:iaaft,izaft,enc1st,enc2nd,encfor,enccon,iphol"});
    write_free(u, {ia, iz, e1, e2, efor, econ, iphol});
  }
  zqabrt("PREPRE", "PREPRE-EEXLVH");
}

// Rebuilds masses, levels and energy limits for the two possible residuals, one nucleon lighter
// than the present one. With first set, the single-hole levels and the reaction energy qemiss can
// apply; without it, the first-emission limits are lifted.
void prepre_residuals(PrepreState& s, bool first) {
  const Resnuc& r = RESNUC;
  const int t = ipt();
  const int ia = r.ibres - 1;
  s.aaftr = ia;
  const bool single = first && *s.nhole + NUCGII.nhlfix[t] == 1 && GENSTK.np == GENSTK.np0;
  for (int k = 1; k <= 2; ++k) {
    const int iz = r.icres - (k - 1);
    s.zaftr[k] = iz;
    int izz = 0;
    s.amnaft[k] = 0.001 * exmsaz(ia, iz, true, izz) + kMassUnit * ia;
    s.ammaft[k] = amnama(s.amnaft[k], ia, iz);
    const double mk = NUCDAT.amnucl[3 - k];
    s.qemiss[k] = first && *s.nhole == 1 && GENSTK.np == GENSTK.np0
                      ? s.amnaft[k] - r.amntar + mk - PART.am[PARNUC.kpori]
                      : 0.0;
    if (single && PARNUC.kpori == (k == 1 ? 8 : 1)) {
      single_hole_levels(s, k, ia, iz);
    } else {
      double e2 = 0, econ = 0;
      eexlvl(ia, iz, s.eexdlt[k], e2, econ);
      s.eexmnm[k] = e2;
      s.lsplvl[k] = false;
      s.ifrgap[k] = 0;
    }
    const double b = NUCGEO.bnenrg(3 - k, t);
    PARNUC.bndgav = b;
    // Energy kept by the held holes is not available to the emitted nucleon, so it lowers the
    // limit.
    s.epsmx[k] = s.umo - r.amnres - b - NUCGII.ehlfix[t];
    prepre_level_energies(s, k);
    if (!first) s.eexanw[k] = 0.0, s.epsany[k] = s.epsmx[k];
  }
}

// Sets the invariant mass umo and the boost of the residual, and the projectile direction in its
// rest frame. It must run before the excitation is computed from umo.
void prepre_frame(PrepreState& s) {
  Resnuc& r = RESNUC;
  Parnuc& p = PARNUC;
  auto random_axis = [&s] {
    raco(s.cxaxcm, s.cyaxcm, s.czaxcm);
    s.pcmori = 0.0;
  };
  // A residual at rest has no boost. The projectile momentum in the shared record is cleared and a
  // random axis takes its place.
  if (r.ptres < kTiny) {
    s.umo = r.eres, s.gamcm = 1.0, s.etacm = 0.0;
    s.etax = s.etay = s.etaz = 0.0;
    r.ekres = 0.0;
    p.pxori = p.pyori = p.pzori = 0.0;
    random_axis();
    s.cxori = s.cxaxcm, s.cyori = s.cyaxcm, s.czori = s.czaxcm;
  } else {
    // The product form avoids the loss of digits that subtracting two nearly equal squares would
    // bring.
    s.umo = std::sqrt((r.eres - r.ptres) * (r.eres + r.ptres));
    s.gamcm = r.eres / s.umo;
    s.etacm = r.ptres / s.umo;
    s.etax = r.pxres / s.umo, s.etay = r.pyres / s.umo, s.etaz = r.pzres / s.umo;
    r.ekres = r.eres - s.umo;
    const double eori = PART.am[p.kpori] + p.ekori;
    const double ep = s.etax * p.pxori + s.etay * p.pyori + s.etaz * p.pzori;
    const double f = eori - ep / (s.gamcm + 1.0);
    // Lorentz boost of the projectile momentum into the rest frame of the residual. If nothing
    // remains, the direction is undefined and a random axis is used.
    const double x = p.pxori - s.etax * f, y = p.pyori - s.etay * f, z = p.pzori - s.etaz * f;
    const double q2 = x * x + y * y + z * z;
    if (q2 <= kTiny) {
      random_axis();
    } else {
      s.pcmori = std::sqrt(q2);
      s.cxaxcm = x / s.pcmori, s.cyaxcm = y / s.pcmori, s.czaxcm = z / s.pcmori;
    }
    if (NUCFLG.iadflg == 2) {
      s.ppori = std::sqrt(p.pxori * p.pxori + p.pyori * p.pyori + p.pzori * p.pzori);
      if (s.ppori > 0.0) s.cxori = p.pxori / s.ppori, s.cyori = p.pyori / s.ppori, s.czori = p.pzori / s.ppori;
      else s.cxori = s.cxaxcm, s.cyori = s.cyaxcm, s.czori = s.czaxcm;
    }
  }
  s.umo2 = s.umo * s.umo;
  if (NUCFLG.iadflg != 2) return;
  const double t2 = s.cxori * s.cxori + s.cyori * s.cyori;
  // For a direction along z the azimuth is undefined, and dividing by sintor would fail; users of
  // cospor and sinpor have to check this flag first.
  s.lsmpan = t2 < 2.5e-31;
  if (!s.lsmpan) {
    s.sintor = std::sqrt(t2);
    s.cospor = s.cxori / s.sintor, s.sinpor = s.cyori / s.sintor;
  }
}

// nhole and icycl are updated in the caller through the stored pointers, while nneut and nprot are
// copied and not written back here. The steps depend on one another: the frame gives umo, the
// limits need umo and the held holes, and the stop criterion needs the excitation and nexeq.
void prepre(double& wee, int& nneut, int& nprot, int& nhole, int& ncrhl, int& nneu0, int& npro0, int& icycl) {
  (void)ncrhl;
  PrepreState& s = g_state;
  s.wee = wee;
  s.nhole = &nhole;
  s.icycl = &icycl;
  if (!enter(s, nneut, nprot, nneu0, npro0)) return;
  fixed_holes(s);
  prepre_frame(s);
  if (!excitation_and_limits(s)) return;
  decode_stop_option(s);
  stop_criterion(s);
  if (!first_continuation(s)) return;
  prepre_residuals(s, true);
  if (!chain_may_run(s)) return;
  for (int k = 1; k <= 2; ++k) s.nemssd[k] = emitted(k);
  s.mnucts = s.knucts = 0;
  s.lnucts = false;
  // Counts the captured nucleons still untried; choose_candidates lowers it as it takes one.
  s.nrptot = s.nptot;
  s.lnwc2n = false;
  for (int n = 0; n < kPassLimit; ++n)
    if (!pass(s)) return;
  unit_write(15, " *** PREPRE: pass limit reached");
}

}  // namespace zqora
