// Emission attempt of one nucleon kind in a pass of the exciton stage: a
// thinning scheme. An upper bound flammx of the probability that one
// exciton of the kind leaves the nucleus is computed first; prusmp turns it
// and the particle count into a number of trials and samples, per trial,
// the energy left to the other excitons; each trial is then evaluated
// exactly (detailed-balance emission rate against the internal-transition
// rate from the in-medium cross sections with Pauli blocking, free-path,
// Pauli-path and formation-time corrections) and accepted with the ratio of
// the two. A nucleon captured by the cascade gets one evaluation with its
// own energy and direction instead.
#include <algorithm>
#include <cmath>
#include <string>

#include "cascade/cascade.h"
#include "cascade/inmedium.h"
#include "cascade/intra_services.h"
#include "cascade/preeq.h"
#include "cascade/prepre_state.h"
#include "nuclear/structure.h"
#include "records/clsccm.h"
#include "records/cmcycl.h"
#include "records/currpt.h"
#include "records/evapix.h"
#include "records/genstk.h"
#include "records/incpot.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpot.h"
#include "records/nucsfx.h"
#include "records/parevt.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kHbarc3 = 0.007683514050139689;  // (hbar c)^3, GeV^3 fm^3
constexpr double kPi2 = 9.869604401089358;
constexpr double kFloorEnergy = 0.026692534892503568;  // GeV
// Momentum of a nucleon at kFloorEnergy: sqrt(0.0267 * (0.0267 + 2 * 0.939)) is about 0.2255.
// medium_at uses the two as a pair, so they have to change together.
constexpr double kFloorMomentum = 0.225516632;         // GeV/c
// Large but finite, so that exponentials and quotients of lengths stay defined. candidate_times
// also uses it as an energy without limit.
constexpr double kNoLength = 1e30;                     // fm: no transition

// What one attempt keeps from its bound to its trials.
struct Attempt {
  // A new Attempt is made for each kind, so nothing here reaches the next kind; what must last
  // goes into PrepreState. uumin and uumax bound the energy left to the other excitons.
  double m = 0, ratec0 = 0, uumin = 0, uumax = 0;
  double flammx = 1, sftymx = 1, beta = 0;  // beta: Dostrovsky term of the neutron cross section
  // alamdc is the mean path to emission, betwll / ratec. harcor and tautau are the hard-core and
  // formation lengths, of which the longer delays interactions. ratei and ratpi are the internal
  // rates on the ordinary and the Pauli part of the path.
  double alamdc = 0, harcor = 0, tautau = 0, ratec = 0, ratei = 0, ratpi = 0;
  double taucms = 0, hrdcor = 0, cenbar = 0, epstmx = 0, deltae = 0;
  double prncid = 0.4, dettau = 0, taupmx = 0, tauprj = 0, tautrg = 0;
  // A nonzero isampl means the trial energy is sampled; zero places the trial at the largest
  // emission energy.
  int ntent = 0, isampl = 0;
  bool lsprej = false, captured = false;
};

// Cross sections and Pauli factors of the medium for one energy in the well.
struct Medium {
  // pp and pn are the blocking factors for a proton and a neutron partner; one means no blocking.
  double rhop = 0, rhon = 0, pp = 1, pn = 1;
  // The first two are cross sections reduced to partners that are not excitons, sgnrho is the
  // inverse mean free path built from them, and harcsg is the density-weighted mean handed to the
  // hard-core correction.
  double sgnunu1 = 0, sgnunu2 = 0, sgnrho = 0, harcsg = 0;
};

double inv_or_none(double x) { return x > 0.0 ? 1.0 / x : kNoLength; }

double mass_of(const PrepreState& s) { return NUCDAT.amnucl[s.iemiss]; }
int ipt() { return CURRPT.iptcur; }

// In-medium cross sections (fm^2, densities as given to the service) and
// the Pauli factors with the softening at temperature from excitation eext.
Medium medium_at(const PrepreState& s, double ekewll, double betwll, double m, double eext, bool free) {
  Medium r;
  r.rhop = s.rhonuc[1], r.rhon = s.rhonuc[2];
  // Below the floor the cross sections are taken at the fixed energy and momentum pair, while the
  // blocking further down still uses the true well energy.
  double ekexse = kFloorEnergy, plaxse = kFloorMomentum;
  if (ekewll > kFloorEnergy) ekexse = ekewll, plaxse = (ekewll + m) * betwll;
  // For the bound the service gets zero densities, which gives free cross sections; the local
  // densities still enter sgnrho.
  const double dp = free ? 0.0 : r.rhop, dn = free ? 0.0 : r.rhon;
  const double sigp = 0.1 * sgnnim(s.kpnuc, 1, ekexse, plaxse, dp, dn, true);
  const double sign = 0.1 * sgnnim(s.kpnuc, 8, ekexse, plaxse, dp, dn, true);
  NUCGE2.sigmap = sigp, NUCGE2.sigman = sign;
  const double a = RESNUC.anow, z = RESNUC.znow;
  // Excited protons are no partners: Z = 20 with two excited leaves 18 / 20 = 0.9 of the cross
  // section.
  r.sgnunu1 = sigp * (z - s.anprot) / std::max(z, 1.0);
  r.sgnunu2 = sign * (a - z - s.anneut) / std::max(a - z, 1.0);
  const double zeta = ekewll > 0.0 ? s.aefrav / ekewll : 0.0;
  // Pauli blocking of a nucleon above a Fermi sea, with zeta the ratio of Fermi to nucleon energy.
  // It falls to 0.3 at zeta = 0.5, and the added term brings it to exactly zero at zeta = 1.
  double p = 1.0 - 1.4 * zeta;
  if (zeta > 0.5) p += 0.4 * zeta * std::pow(2.0 - 1.0 / zeta, 2.5);
  double pzitnn = p, pzitnp = 1.0 - paufnp(ekewll, -p, p);
  if (NUCPOT.tmppau > 1e-30 && eext > 1e-30) {
    const double t = std::sqrt(0.008 * eext / (a - PART.ibar[s.kpnuc]));
    // Temperature moves both factors towards one. With f = 0.5 a factor of 0.3 becomes 1 - 0.5 *
    // 0.7 = 0.65; at zero temperature f is one and nothing changes.
    const double f = std::exp(-t / NUCPOT.tmppau);
    pzitnn = 1.0 - f * (1.0 - pzitnn);
    pzitnp = 1.0 - f * (1.0 - pzitnp);
  }
  // pzitnn belongs to like pairs, so an emitted proton takes it for proton partners and an emitted
  // neutron for neutron partners.
  if (s.jemiss == 2) r.pp = pzitnn, r.pn = pzitnp;
  else r.pp = pzitnp, r.pn = pzitnn;
  r.sgnrho = r.rhop * r.sgnunu1 * r.pp + r.rhon * r.sgnunu2 * r.pn;
  const double rs = r.rhop + r.rhon;
  r.harcsg = rs > 0.0 ? (r.rhop * sigp * r.pp + r.rhon * sign * r.pn) / rs : 0.0;
  return r;
}

// Coulomb barrier of a proton on the residual after its emission.
double coulomb_barrier(const PrepreState& s) {
  const double zp = s.zaftr[2];
  const double zqxcou = bpdost(1, zp);
  cedost(1, zp);
  const double a13 = EVAPIX.a21o3[static_cast<int>(std::lround(s.aaftr))];
  const double z = RESNUC.znow;
  const double e1 = zqxcou * 0.00088235 * (z - 1.0) / a13;
  // Point-charge barrier e^2 (Z - 1) / R with e^2 = 0.00144 GeV fm; Z = 51 and R = 7.2 fm give
  // 0.010 GeV.
  const double e2 = 0.0014399651731164017 * (z - 1.0) / NUCGEO.radtot[ipt()];
  // Option 0 keeps the factor zqxcou, 1 divides it out, 2 averages that result with the radius
  // formula, and other values switch the barrier off.
  switch (s.kcbflg) {
    case 0: return e1;
    case 1: return e1 / zqxcou;
    case 2: return (e2 + e1 / zqxcou) / 2.0;
    default: return 0.0;
  }
}

// Single-particle level density at the energy in the well (icall 1 at the bound).
double level_density(const PrepreState& s, double epsinv, double ekewll, int icall) {
  const Nucgeo& g = NUCGEO;
  const int t = ipt();
  double eg = epsinv, ekf = g.ekfcen(s.iemiss, t), bnd = s.bnduse;
  const bool averaged = icall == 1 ? (NUCFLG.igsflg % 100) / 10 != 0 : NUCFLG.igsflg > 9;
  // The averaged variant uses the mean binding and Fermi energy of the two kinds. The energy is
  // then recomputed from ekewll so that the three parts still refer to the same energy in the
  // well.
  if (averaged) {
    bnd = (g.bnenrg(1, t) + g.bnenrg(2, t)) / 2.0;
    ekf = (g.ekfcen(1, t) + g.ekfcen(2, t)) / 2.0;
    eg = ekewll - s.aefras - bnd;
  }
  const Resnuc& r = RESNUC;
  return fgsnlv(s.jemiss, r.icres, r.ibres - r.icres, eg, ekf, bnd, g.ekfcen(1, t), g.ekfcen(2, t), NUCFLG.igsflg,
                NUCFLG.ialflg, icall);
}

// Inverse cross section (fm^2) at energy e on the residual after emission.
double inverse_xs(const PrepreState& s, const Attempt& at, double e) {
  // A proton needs ethres, so coulomb_barrier has to run before this call, as bound and
  // captured_setup see to.
  if (s.jemiss == 1) return 0.1 * xinneu(e, s.zaftr[1], s.aaftr, s.eexinv, at.beta);
  return 0.1 * xinpro(e, s.zaftr[2], s.aaftr, s.eexinv, s.ethres);
}

// Energy of the well at e: ekewll, epswll, betwll (NUCGE2 ekewll too).
void well_energy(PrepreState& s, double m, double epsinv) {
  // Kinetic energy inside the well: emission energy plus binding plus Fermi energy. Level density,
  // cross sections and path lengths read these values, so this comes first for each new energy.
  s.ekewll = s.bnduse + epsinv + s.aefrav;
  NUCGE2.ekewll = s.ekewll;
  s.epswll = s.ekewll + m;
  s.betwll = std::sqrt(1.0 - m * m / (s.epswll * s.epswll));
}

// The energy-transfer window of the cosine term of time options 1 and 2.
double cosine_term(double aefrav, double ekewll, double dekmax, double detfmn) {
  // Mean depth of the sea nucleons below the Fermi surface, 0.4 of the Fermi energy for the full
  // sea. If detfmn is smaller, the mean covers just the layer of that thickness, with levels
  // weighted by the square root of energy.
  double dekmin = 0.4 * aefrav;
  if (aefrav > detfmn) {
    const double z = (aefrav - detfmn) / aefrav, z15 = std::pow(z, 1.5);
    dekmin = 0.4 * aefrav * (1.0 - 2.5 * z15 * (1.0 - 0.6 * z)) / (1.0 - z15);
  }
  const double csmxmn = 2.0 * ekewll * (dekmax - dekmin) / ((ekewll + dekmax) * (dekmin + ekewll));
  const double onecmn = 2.0 * dekmax / (ekewll + dekmax);
  const double onecmx = 2.0 * dekmin / (dekmin + ekewll);
  // An empty window would give a logarithm or quotient without a value, so the term is set to one.
  if (csmxmn == 0.0 || onecmx <= 0.0 || onecmn <= 0.0) return 1.0;
  return std::log(onecmn / onecmx) * 2.0 / csmxmn - 1.0;
}

// The two time-scale routines call this first, because their last branches accept whatever value
// is above 2 without a test of their own.
void check_time_option() {
  if (NUCFLG.itaucm < 1 || NUCFLG.itaucm > 5) zqabrt(" PREPRE", "PREPRE-ITAUCM");
}

// Time scales of the bound.
void bound_time_scales(const PrepreState& s, Attempt& at) {
  check_time_option();
  const int it = NUCFLG.itaucm;
  if (it <= 2) {
    const double dekmax = std::min(s.detfmn, s.ekewll);
    const double costrm = cosine_term(s.aefrav, s.ekewll, dekmax, s.detfmn);
    if (it == 1) {
      at.tautrg = kHalfHbarc / (s.aefrav + s.bnduse);
      at.tauprj = std::max(at.tautrg, costrm * kHbarc / s.ekewll);
    } else {
      at.tautrg = at.tauprj = kHbarc / s.ekewll;
      // Half the well energy becomes the least energy scale that target_delta may return for the
      // candidates under option 2.
      at.dettau = s.ekewll / 2.0;
    }
    return;
  }
  // The floor of 0.0005 GeV limits the time scale to about 0.0987 / 0.0005 = 197 fm. The same
  // value is kept in taupmx as the cap for the candidates.
  at.dettau = std::max(s.eexanw[s.jemiss], 0.0005);
  at.tautrg = at.tauprj = at.taupmx = kHalfHbarc / at.dettau;
}

// Projectile-like or target-like character and the identity of the partner.
void identity(PrepreState& s, Attempt& at) {
  const int h = *s.nhole + NUCGII.nhlfix[ipt()];
  const int kpori = PARNUC.kpori, je = s.jemiss, io = 3 - je;  // io: the other kind (1 neutron, 2 proton)
  // Full count of the other kind: present, set aside, emitted before the last transition and
  // emitted since. The next line does the same for the candidate's kind.
  const int co = s.npart[io] + s.nprfix[io] + s.nemssd[io] + s.jemssd[io];
  const int c = s.npart[je] + s.nprfix[je] + s.nemssd[je] + s.jemssd[je];
  const int nown = s.nemssd[je], noth = s.nemssd[io];
  double pridnc = 0.4, mp = 0.625;
  // With one hole there was a single collision. A candidate unlike the projectile cannot be the
  // projectile; a like one is, and the partners are identical when no nucleon of the other kind
  // took part.
  if (h == 1) {
    if (kpori != s.kpnuc) pridnc = 0, mp = 0;
    else pridnc = co < 1 ? 1 : 0, mp = 1;
  } else if (h == 2 && s.nemssd[1] + s.nemssd[2] > 1) {
    pridnc = 0, mp = 0;
  } else if (h == 2 && kpori == s.kpnuc) {
    if (c == 1) pridnc = 0, mp = 1 - nown;
    else if (c == 2 && noth != 0) pridnc = 1, mp = 1;
    else if (c == 2) {
      const int k = std::min(nown, 1);
      pridnc = 0.714286 * (1 - k), mp = 0.875 - 0.2083333 * k;
    } else if (c == 3) pridnc = 1, mp = 1;
    else pridnc = 0.5, mp = 0.5;
  } else if (h == 2 && kpori == 7 * je - 6) {
    if (c == 1) pridnc = 0, mp = 0.25 + 0.083333 * std::min(noth, 1);
    else if (c == 2 && noth > 0) pridnc = 1, mp = 1;
    else if (c == 2) {
      const int k = 1 - std::min(nown, 1);
      pridnc = k, mp = 0.5 * k;
    } else pridnc = 0.5, mp = 0.5;
  }
  at.prncid = pridnc;
  double alpprj = mp;
  if (INCPOT.lfpshf && (INCPOT.ifpshf % 10000) / 100 == 0)
    alpprj = (h == 1 && s.kpnuc == kpori) ? 1.0 : pridnc + (1.0 - pridnc) / 2.0;
  // One random number serves two choices, as xi / alpprj is again uniform once xi is below alpprj.
  // With 0.625 and 0.4, xi = 0.2 gives 0.32 and identical partners, while xi = 0.3 gives 0.48 and
  // distinct ones. A zero alpprj fails the first test, so it is not divided by.
  const double xi = zqrndm();
  if (xi < alpprj) {
    s.ltaprj = true;
    s.lidnuc = xi / alpprj < pridnc;
    // The time scales must already be set; identity picks one of the pair that bound_time_scales
    // left.
    at.taucms = at.tauprj;
    NUCGE3.akprin = at.m;
  } else {
    s.ltaprj = s.lidnuc = false;
    at.taucms = at.tautrg;
    NUCGE3.akprin = NUCDAT.amnucl[s.jemiss];
  }
}

// The effective-mass factor of the rates.
double effective_mass(const PrepreState& s, double epsinv) {
  const double b = s.bnduse;
  return 1.0 - std::exp(-(b + epsinv) / 160.0) * (b + NUCGEO.ekfcen(s.iemiss, ipt()) + 0.01) / 0.16;
}

// Path probabilities, internal-transition rates and the
// probability bracket; emass the energy above the binding in the
// effective-mass factor.
double emission_probability(const PrepreState& s, Attempt& at, const Medium& md, double emass) {
  double profre = 0, propau = 0, propro = 1, alampi = kNoLength, alamdi = 0;
  at.ratpi = 0;
  // No interaction is counted over the longer of the formation and hard-core lengths.
  const double f = std::max(at.tautau, at.harcor);
  if (NUCFLG.lnphtc) {
    // The path is split into three shares that add up to one: emission within the free length,
    // survival into the Pauli length, and the rest. Each share has its own competing internal
    // rate.
    profre = 1.0 - std::exp(-f / at.alamdc);
    // This length shrinks as the Fermi momentum grows; the floor on pefref keeps it below about
    // 12.4 fm. It matters only where it exceeds the free length.
    const double paupth = 0.3719524321503005 / s.pefref;
    if (paupth > f) {
      // For prncid = 0.4 the unlike partner gets 0.5 + 0.2 = 0.7 and the like one 1 - 0.2 = 0.8.
      // The values are set up for a neutron and swapped for a proton.
      double paupro = 0.5 + at.prncid / 2.0, pauneu = 1.0 - at.prncid / 2.0;
      if (s.jemiss == 2) std::swap(paupro, pauneu);
      const double sgnrhp = md.rhop * paupro * md.pp * md.sgnunu1 + md.rhon * pauneu * md.pn * md.sgnunu2;
      alampi = inv_or_none(sgnrhp);
      at.ratpi = s.betwll / alampi;
      propau = (1.0 - std::exp(-(paupth - f) / at.alamdc)) * std::exp(-f / at.alamdc);
    }
    propro = 1.0 - profre - propau;
    alamdi = inv_or_none(md.sgnrho);
  } else {
    // Without the path option the free length is simply added to the mean free path, which lowers
    // the internal rate.
    alamdi = inv_or_none(md.sgnrho) + f;
  }
  at.ratei = s.betwll / alamdi;
  if (INCPOT.lrmpre) {
    const double amstam = effective_mass(s, emass);
    at.ratpi *= amstam;
    at.ratei *= amstam;
  }
  const double ratec = at.ratec, cl = s.clamdi;
  const double w1 = ratec + at.ratpi * cl, w2 = ratec + at.ratei * cl;
  // Shares of 0.2 free, 0.1 Pauli and 0.7 ordinary, with ratec 1 and competing rates 1 and 3, give
  // 0.2 + 0.05 + 0.175 = 0.425. The tests on w1 and w2 avoid a division by zero.
  return (w1 > 0 ? propau * ratec / w1 : 0.0) + profre + (w2 > 0 ? propro * ratec / w2 : 0.0);
}

// Centrifugal barrier of an ordinary candidate.
double centrifugal_barrier(const PrepreState& s, double m, double epsinv) {
  if (s.jcnbpr[s.iemiss] < 1) return 0.0;
  const Nucgeo& g = NUCGEO;
  const int t = ipt();
  double r = g.radtot[t];
  // Radii are redrawn until one lies inside radtot; after 1000 misses radtot itself is used, so
  // the loop ends.
  for (int i = 0; i < 1000; ++i) {
    double gs = 0;
    zqnrrn(gs);
    const double x = std::fabs(gs * 4.394449154672439 * NUCSFX.aparsf[t] + NUCSFX.cparsf[t]);
    if (x <= g.radtot[t]) {
      r = x;
      break;
    }
  }
  const double p2 = epsinv * (epsinv + 2.0 * m);
  const double c = zqrndm();
  // Square of the angular momentum p r sin(theta) for a uniform cosine c; c = 0.6 gives 1.6 * 0.4
  // = 0.64, a sine of 0.8.
  double l2 = (1.0 + c) * (1.0 - c) * p2 * r * r;
  const double rr = CLSCCM.lclscn ? kHbarc / std::sqrt(p2) + s.rdclor : g.radtot[t] + 1.0;
  l2 /= rr * rr;
  // The barrier is the kinetic energy of a nucleon whose momentum is the angular momentum divided
  // by rr.
  return std::sqrt(l2 + m * m) - m;
}

// Mean Fermi energy above an energy floor g.
double fermi_mean_above(double aefref, double g) {
  // At or next to the surface the formula below would be 0 / 0, so the limit is returned directly.
  if (g >= (1.0 - 1e-15) * aefref) return aefref;
  if (g > 0.0) {
    // Mean over levels weighted by the square root of energy. For g at a quarter of the Fermi
    // energy, z = 0.125 and the mean is 0.6 * 0.96875 / 0.875 = 0.664 of it, against 0.6 for the
    // full sea.
    const double z = std::pow(g / aefref, 1.5);
    return 0.6 * aefref * (1.0 - (g / aefref) * z) / (1.0 - z);
  }
  return 0.6 * aefref;
}

// The target-like energy scale of time options 2 to 5.
double target_delta(double aefref, double ekwell, double g, double dettau) {
  // The result is a harmonic mean: c is the average of 1 / (ekwell - E) over sea energies E from
  // g, or from zero, up to aefref. This needs ekwell above aefref, or the logarithm has no value.
  // The result is not allowed below dettau.
  double d = dettau;
  if (g < (1.0 - 1e-15) * aefref) {
    double c = 0;
    if (g > 0.0) {
      const double a = std::sqrt(ekwell) / std::sqrt(aefref), b = std::sqrt(ekwell) / std::sqrt(g);
      const double r = std::sqrt(g) / std::sqrt(aefref);
      c = -3.0 * (0.5 * a * std::log(((a - 1.0) / (a + 1.0)) * ((b + 1.0) / (b - 1.0))) + 1.0 - r) / (aefref - r * g);
    } else {
      const double a = std::sqrt(ekwell / aefref);
      c = -3.0 * (0.5 * a * std::log((a - 1.0) / (a + 1.0)) + 1.0) / aefref;
    }
    d = c > 0.0 ? 1.0 / c : dettau;
  }
  return std::max(d, dettau);
}

// Time options 3 to 5 of a candidate.
void candidate_times_3to5(const PrepreState& s, Attempt& at, double ekwell) {
  const int it = NUCFLG.itaucm;
  const double aef = s.aefref, avebin = NUCGEO.avebin[ipt()];
  double ekprmx = s.ekprmx, e = 0, ekprav = -1.0, ekfrav = 0.6 * aef;
  bool skip = false;
  at.tautrg = 0.0;
  if (*s.nhole + NUCGII.nhlfix[ipt()] == 1 && s.kpnuc == PARNUC.kpori) {
    // After an earlier emission the upper energy comes from the projectile, but not below the
    // candidate's own well energy, which keeps d from going negative.
    if (GENSTK.np != GENSTK.np0) ekprmx = std::max(s.bnduse + aef + PARNUC.ekori, ekwell);
    ekfrav = fermi_mean_above(aef, aef + ekwell - ekprmx);
    double d = ekprmx - ekwell;
    const double span = ekprmx - ekfrav;
    // Identical partners cannot be told apart, so the smaller of the two energy transfers counts:
    // d = 0.08 in a span of 0.10 becomes 0.02.
    if (s.lidnuc && d > span / 2.0) d = span - d;
    d = std::max(d, at.dettau);
    e = std::min(kHalfHbarc / d, at.taupmx);
  } else if (s.ltaprj && it == 3) {
    const double g = aef + ekwell - ekprmx;
    ekfrav = fermi_mean_above(aef, g);
    // No sea level can supply the energy, so the longest time is taken and the velocity scaling at
    // the end is skipped.
    if (g >= (1.0 - 1e-15) * aef) {
      at.tauprj = at.taupmx;
      skip = true;
    } else {
      const double r1 = std::log((ekprmx - ekwell) / (aef - ekfrav));
      const double r2 = std::log(ekprmx / (aef + ekwell - ekfrav));
      const double den = ekfrav + ekprmx - ekwell - aef - r2 * (2.0 * aef - ekfrav);
      const double num = kHalfHbarc * (r1 - (r2 - r1) * (2.0 * aef - ekfrav) / ekwell);
      e = den != 0.0 ? std::min(num / den, at.taupmx) : at.taupmx;
    }
  } else if (s.ltaprj) {
    const int k = std::max(s.nextot - 4, 0);
    // Assumed energy loss before this candidate, growing with the exciton number. With nextot = 6,
    // k is 2 and three quarters of the difference are lost, leaving one quarter in d.
    const double u = (k + 1.0) / (k + 2.0) * (ekprmx - ekwell);
    ekprav = ekprmx - u;
    ekfrav = fermi_mean_above(aef, aef + ekwell - ekprmx);
    double d = ekprmx - u - ekwell;
    const double span = ekprav - ekfrav;
    if (s.lidnuc && d > span / 2.0) d = span - d;
    d = std::max(d, at.dettau);
    e = kHalfHbarc / d;
  } else {
    const double g = aef + ekwell - ekprmx;
    ekfrav = fermi_mean_above(aef, g);
    at.tautrg = kHalfHbarc / target_delta(aef, ekwell, g, at.dettau);
  }
  if (skip) return;
  if (e > kTiny) {
    const double f = std::max(aef + s.ekewll - ekfrav, ekprav >= 0.0 ? ekprav : s.ekewll + kHalfHbarc / e);
    const double h = ekfrav / std::max(ekfrav + avebin, f);
    // The factor is below one and shortens the time more as the struck nucleon's share h of the
    // energy grows. Option 5 leaves the target time unscaled.
    e *= (1.0 - h) / std::sqrt(h * h + 1.0);
  }
  at.tauprj = e;
  if (at.tautrg > kTiny && it != 5) {
    const double pav = std::max(aef + s.ekewll - ekfrav,
                                ekprav >= 0.0 ? ekprav : (aef + s.ekewll + ekprmx - ekfrav) / 2.0);
    const double h = ekfrav / std::max(ekfrav + avebin, pav);
    at.tautrg *= (1.0 - h) / std::sqrt(h * h + 1.0);
  }
}

// Time scale of an ordinary candidate and the two-body frame handed
// to the formation-length service.
void candidate_times(PrepreState& s, Attempt& at, double epsinv) {
  check_time_option();
  const int it = NUCFLG.itaucm;
  // A negative binding counts as zero here, so ekwell stays above the Fermi energy for a positive
  // emission energy, as target_delta needs.
  const double ekwell = s.aefref + epsinv + std::max(s.bnduse, 0.0);
  if (it <= 2) {
    double dekmax = std::max(at.epstmx - epsinv, s.detfmn);
    const double dekmax0 = dekmax;
    if (s.lidnuc) dekmax = std::min(dekmax, s.ekewll);
    const double e = kHbarc * cosine_term(s.aefrav, s.ekewll, dekmax, dekmax0) / s.ekewll;
    if (it == 1) {
      at.tautrg = kHalfHbarc / (s.lidnuc ? dekmax : s.ekewll);
      at.tauprj = std::max(e, at.tautrg);
    } else if (s.ltaprj) {
      // Under option 2 just the time matching the role drawn by identity is filled; the other is
      // zero and is not read below.
      at.tauprj = e, at.tautrg = 0;
    } else {
      const double g = s.aefref + ekwell - s.ekprmx;
      at.tautrg = kHalfHbarc / target_delta(s.aefref, ekwell, g, at.dettau);
      at.tauprj = 0;
    }
  } else {
    candidate_times_3to5(s, at, ekwell);
  }
  const double m = at.m, mo = NUCDAT.amnucl[s.jemiss];
  double eb = 0;
  if (s.ltaprj) {
    at.taucms = at.tauprj;
    NUCGE3.akprin = m;
    // A zero time stands for an unlimited energy, and the minimum below then picks the limit set
    // by the largest emission energy.
    eb = at.tauprj > 0.0 ? kHalfHbarc / at.tauprj * (s.lidnuc ? 1.0 : m / mo) : kNoLength;
  } else {
    at.taucms = at.tautrg;
    NUCGE3.akprin = mo;
    eb = at.tautrg > 0.0 ? kHalfHbarc / at.tautrg * mo / m : kNoLength;
  }
  const double ekewmx = std::min(eb + s.ekewll, s.aefrav + s.epsmx[s.jemiss] + s.bnduse);
  const double ak = NUCGE3.akprin;
  // Momentum of either nucleon in the centre of mass of two equal masses, with the target at rest:
  // sqrt(T m / 2). For T = 0.04 and m = 0.94 GeV it is 0.137 GeV/c, and the laboratory momentum is
  // twice that.
  const double q = std::sqrt(ekewmx * ak / 2.0);
  Nucge2& g2 = NUCGE2;
  g2.pcmsbg = q;
  g2.pprwll = 2.0 * q;
  g2.ecmsbg = std::sqrt(ak * ak + q * q);
}

// The formation length of an ordinary candidate, with the well energy of
// its two-body frame in NUCGE2 for the service's call.
double formation_length(const PrepreState& s, const Attempt& at, double plawll) {
  const double ak = NUCGE3.akprin;
  // The service reads ekewll from the shared record, so the well energy of the two-body frame is
  // put there for the call and the candidate's own value is restored after it.
  NUCGE2.ekewll = NUCGE2.pprwll * NUCGE2.pprwll / (2.0 * ak);
  const double t = rtaufr(-s.kpnuc, PART.am[s.kpnuc], s.rhonow, plawll, PARNUC.taufor, at.taucms);
  NUCGE2.ekewll = s.ekewll;
  return t;
}

// A trial energy near the top of the spectrum moved onto the first or
// second level of the residual or onto the largest allowed energy.
void snap_to_levels(PrepreState& s) {
  const int j = s.jemiss;
  // With epseex 0.010 and epsdlt 0.012 GeV a trial at 0.0104 is 0.0004 above the second level,
  // less than half the spacing, and is set to 0.010. Trials at or below epseex stay as sampled.
  const double d = s.eps - s.epseex[j];
  if (d <= 0.0) return;
  if (s.eexmnm[j] > s.eexdlt[j] && d > (s.epsdlt[j] - s.epseex[j]) / 2.0)
    s.eps = s.eps - s.epsdlt[j] > (s.epsdlt[j] - s.epsany[j]) / 2.0 ? s.epsany[j] : s.epsdlt[j];
  else
    s.eps = s.epseex[j];
}

// Kinematics of the candidate in the emitting system.
void candidate_kinematics(PrepreState& s, double m) {
  const int j = s.jemiss;
  // The residual mass follows from the trial energy first; the two-body decay of umo then gives
  // its total energy, and eps is replaced by the exact kinetic energy. Changing the order would
  // mix the old and new eps.
  s.amnhlp = s.epsmin + s.umo - s.eps - m;
  s.erncm[j] = (s.umo2 + s.amnhlp * s.amnhlp - m * m) / (2.0 * s.umo);
  s.eexinv = s.amnhlp - s.amnaft[j];
  s.eps = s.umo - s.erncm[j] - m;
  // Energy of the nucleon relative to a residual at rest, which is what the inverse cross section
  // and the level density expect.
  s.epsinv = (s.umo2 - (m + s.amnhlp) * (m + s.amnhlp)) / (2.0 * s.amnhlp);
}

// The trial energy remembered for a later withdrawal.
void remember_energy(PrepreState& s, const Attempt& at) {
  if (!(PAREVT.lprfix || (at.captured && s.lnucnf))) return;
  // Counting goes on beyond the array size, though storing does not; withdraw applies the same
  // limit before it reads the energies.
  ++s.itacc;
  if (s.itacc <= kMaxFixEnergies) s.epsfix[s.itacc] = s.eps - s.epsmin + s.bndgen;
}

// One candidate, from its sampled or fixed energy on. True when the candidate is emitted.
bool evaluate(PrepreState& s, Attempt& at) {
  const double m = at.m;
  // The energy is recorded before it is moved to a level, and also for trials rejected below,
  // because withdraw sets aside what was tried, not what was accepted.
  remember_energy(s, at);
  s.eps0 = s.eps;
  snap_to_levels(s);
  if (s.eps <= s.epsmin) return false;
  candidate_kinematics(s, m);
  if (s.prbcum < 1.0 - 1e-15 && (!at.captured || s.kexctf <= 99)) {
    s.prbcur = prbctf(s.epsinv, s.prbcum);
    if (!(s.prbcur > s.rndpre)) return false;
  }
  well_energy(s, m, s.epsinv);
  const double gsnglv = level_density(s, s.epsinv, s.ekewll, 0);
  const double siginv = inverse_xs(s, at, s.epsinv);
  const Medium md = medium_at(s, s.ekewll, s.betwll, m, s.eexinv, false);
  // Detailed balance: the emission rate grows with the inverse cross section and the energy and
  // falls with the level density in the well.
  at.ratec = gsnglv > 0.0 ? at.ratec0 * siginv * s.epsinv / gsnglv : 0.0;
  double cenbar = at.cenbar;
  if (!at.captured) {
    cenbar = centrifugal_barrier(s, m, s.epsinv);
    if (s.jemiss == 1) s.ethres = 0.0;
  }
  cenbar = std::max(cenbar, s.epsctf);
  // With cenbar 0.002, epsinv 0.010 and ethres 0.005 GeV the factor is 0.8 for option 0 and 1 -
  // 0.2 * 1.5 = 0.7 for a positive option. A barrier above epsinv turns the rate negative, and the
  // next test rejects the candidate.
  if (s.jcbflg == 0) at.ratec *= 1.0 - cenbar / s.epsinv;
  else if (s.jcbflg > 0) at.ratec *= 1.0 - (cenbar / s.epsinv) * (1.0 + s.ethres / s.epsinv);
  if (at.ratec <= 0.0) return false;
  at.alamdc = s.betwll / at.ratec;
  const double plawll = s.betwll * s.epswll;
  if (at.captured) {
    at.harcor = at.hrdcor;
    const double pn = PARNUC.pnucl[s.jnucts];
    // The time carried over from the cascade is scaled with the momentum in the well relative to
    // the captured nucleon's momentum.
    at.tautau = pn > 0.0 ? plawll * at.taucms / pn : 0.0;
  } else {
    at.harcor = rnccrr(s.kpnuc, s.rhohrd, s.rhocmp, md.harcsg, true);
    candidate_times(s, at, s.epsinv);
    at.tautau = formation_length(s, at, plawll);
  }
  const double phi = emission_probability(s, at, md, s.epsinv);
  // Thinning: the trials were generated with probability flammx, so accepting with phi / flammx
  // leaves phi, provided that phi does not exceed the bound. A captured nucleon has flammx = 1 and
  // is tested against phi itself.
  return zqrndm() < phi / at.flammx;
}

// Kind set-up; false when the kind is skipped.
bool kind_setup(PrepreState& s, Attempt& at) {
  const int j = s.jemiss, t = ipt();
  if (s.npart[j] < 1) {
    // kind_medium has just reset the counts to those of the pass, so the excitons set aside by the
    // other kind are taken out again here.
    for (int k = 1; k <= 2; ++k) s.npart[k] -= s.nprfix[k];
    s.nptot -= s.nprfix[1] + s.nprfix[2];
    prepre_isotropy_switch(s);
    return false;
  }
  at.m = mass_of(s);
  at.ratec0 = 2.0 * at.m / (kPi2 * kHbarc3);
  s.bnduse = NUCGEO.bnenrg(s.iemiss, t);
  // Separation energy from the nuclear masses; bnduse is the tabulated binding. Their difference
  // becomes epsmin, the lowest allowed trial energy.
  s.bndgen = at.m + s.amnaft[j] - RESNUC.amnres;
  const double ehl = NUCGII.ehlfix[t];
  if (s.eprfix > kTiny) {
    s.jemfix = j;
    for (int k = 1; k <= 2; ++k) s.npart[k] -= s.nprfix[k];
    s.nptot -= s.nprfix[1] + s.nprfix[2];
    s.tveff = s.tveff0 - s.eprfix;
    // The old limits are saved before epsmx is lowered, and before the early exit, so that
    // pass_without_emission can restore them whenever jemfix is set.
    s.erncm_saved = s.erncm[j];
    s.epsmx_saved = s.epsmx[j];
    if (s.npart[j] < 1) return false;
    s.epsmx[j] = s.umo - RESNUC.amnres - s.bnduse - ehl - s.eprfix;
  } else {
    s.jemfix = 0;
  }
  s.epsmin = s.bndgen - s.bnduse;
  if (s.temnu > s.epsmx[j] - s.epsmin) return false;
  if (s.eexanw[j] / 2.0 >= s.eprfix + ehl) {
    at.uumin = s.tveff - (s.epsmx[j] + s.epsany[j]) / 2.0 - s.bnduse;
    if (*s.nhole == 0) zqabrt("PREPRE", "NHOLE==0");
  } else {
    at.uumin = s.tveff - s.epsmx[j] - s.bnduse;
  }
  at.uumax = s.tveff - s.bndgen;
  at.uumin = std::max(at.uumin, 0.0);
  if (at.captured) return true;
  return at.uumax > at.uumin;
}

// The captured nucleon's single candidate; false when it cannot leave.
bool captured_setup(PrepreState& s, Attempt& at) {
  Parnuc& p = PARNUC;
  const int jn = s.jnucts, t = ipt();
  const double m = at.m;
  double ek = s.bndgen + (p.ennuc[jn] - m) - p.rstnuc[jn];
  if (ek <= s.epsmin) {
    // Records that a captured nucleon could not leave; after_emission uses the count to force an
    // internal transition.
    ++s.knucts;
    return false;
  }
  // An energy between epsmin and zero has no real momentum, so it is lifted for the kinematics.
  // With epsmin -0.004 and ek -0.002, deltae is 0.003 and ek becomes 0.001. The shift is taken off
  // eps again after the boost.
  at.deltae = ek <= 0.0 ? -(s.epsmin + ek) / 2.0 : 0.0;
  ek += at.deltae;
  p.ennuc[jn] = ek + m;
  const double pp = std::sqrt(ek * (ek + 2.0 * m));
  NUCGE2.pnucco = pp;
  const double x = p.xstnuc[jn], y = p.ystnuc[jn], z = p.zstnuc[jn];
  const double px = p.pxnucl[jn], py = p.pynucl[jn], pz = p.pznucl[jn];
  // Angular momentum from the position and momentum of the nucleon; the captured case uses it for
  // the barrier instead of a sampled radius.
  const double lx = y * pz - z * py, ly = z * px - x * pz, lz = x * py - y * px;
  at.cenbar = 0.0;
  if (s.jcnbpr[s.iemiss] >= 1 && pp > 0.0) {
    const double rr = CLSCCM.lclscn ? kHbarc / pp + s.rdclor : NUCGEO.radtot[t] + 1.0;
    at.cenbar = std::sqrt((lx * lx + ly * ly + lz * lz) / (rr * rr) + m * m) - m;
  }
  const double pn = p.pnucl[jn] > 0.0 ? p.pnucl[jn] : 1.0;
  const double qx = pp * px / pn, qy = pp * py / pn, qz = pp * pz / pn, e = ek + m;
  const double ep = s.etax * qx + s.etay * qy + s.etaz * qz;
  // Boost into the rest frame of the residual. eps becomes the kinetic energy there, and the
  // direction is kept for the emission.
  const double f = e - ep / (s.gamcm + 1.0);
  const double sx = qx - s.etax * f, sy = qy - s.etay * f, sz = qz - s.etaz * f;
  const double ps = std::sqrt(sx * sx + sy * sy + sz * sz);
  s.eps = s.gamcm * e - ep - m;
  if (s.eps <= s.epsmin || s.eps < kTiny * e || ps <= 0.0) {
    ++s.knucts;
    return false;
  }
  s.cxnuc = sx / ps, s.cynuc = sy / ps, s.cznuc = sz / ps;
  const int j = s.jemiss;
  s.eps -= at.deltae;
  s.eps = std::min(s.eps, (s.epsmx[j] + s.epsany[j]) / 2.0);
  if (j == 2) s.ethres = coulomb_barrier(s);
  at.flammx = 1.0, at.ntent = 1, at.isampl = 0, at.lsprej = false;
  at.epstmx = (s.umo2 - (s.amnaft[j] + m) * (s.amnaft[j] + m)) / (2.0 * s.amnaft[j]);
  at.prncid = 0.4;
  at.taucms = p.taufpa[jn];
  at.hrdcor = p.freepa[jn];
  if (INCPOT.nflgnc >= 1) {
    const int n = std::max(NUCGII.nncexi(p.ilinuc(jn, t), t), 1);
    const double sa = s.rhoavg[1] + s.rhoavg[2], sn = s.rhonuc[1] + s.rhonuc[2];
    const double rhoexi = std::max(0.005 * sa * s.rhocmp / NUCGEO.rhoave[t], n * sn);
    s.rhonow = (n * sa + rhoexi) / 2.0;
    // The free path scales with the cube root of the density ratio; rhonow is the mean that the
    // nucleon's own density enters through rhoexi.
    at.hrdcor = p.freepa[jn] * std::cbrt(rhoexi / s.rhonow);
  }
  return true;
}

// The diagnostic block of the attempt.
void diagnostic_block(const PrepreState& s, const Attempt& at) {
  const int u = CMCYCL.lout;
  const Resnuc& r = RESNUC;
  write_free(u, {});
  write_free(u, {"   **** Jemiss:", s.jemiss, " ****"});
  write_free(u, {});
  write_free(u, {"   **** Icycl, Nneut, Nprot, Nhole:", *s.icycl, s.npart[1], s.npart[2], *s.nhole, "   ****"});
  write_free(u, {});
  write_free(u, {"   **** A, Z, Eex:", static_cast<float>(r.anow), static_cast<float>(r.znow),
                 static_cast<float>(GENSTK.tvcms)});
  write_free(u, {});
  write_free(u, {"   **** Flammx, Ratec, Ratei:", static_cast<float>(at.flammx), static_cast<float>(at.ratec),
                 static_cast<float>(at.ratei)});
}

// The bound of an ordinary kind and the trial number; false when the kind ends.
bool bound(PrepreState& s, Attempt& at) {
  const int j = s.jemiss;
  const double m = at.m;
  s.eexinv = at.uumax;
  // Largest possible energy, with the residual left in its ground state. The bound is evaluated
  // here and must cover the candidates at lower energies.
  s.epsinv = (s.umo2 - (s.amnaft[j] + m) * (s.amnaft[j] + m)) / (2.0 * s.amnaft[j]);
  well_energy(s, m, s.epsinv);
  s.ekprmx = s.bnduse + s.epsinv + s.aefref;
  const double gsnglv = level_density(s, s.epsinv, s.ekewll, 1);
  const double a13 = EVAPIX.a21o3[static_cast<int>(std::lround(s.aaftr))];
  // Just the inverse cross section is taken at the capped energy; the rate itself keeps the full
  // epsinv.
  const double epseff = std::min(s.epsinv, 0.07);
  if (j == 1) {
    const double alpha = 0.76 + 2.2 / a13;
    at.beta = 0.001 * (2.22 / (a13 * a13) - 0.05) / alpha;
    // Safety margin on the bound, larger for protons. A candidate whose phi exceeded flammx would
    // be accepted for certain and its excess lost.
    at.sftymx = 1.1;
  } else {
    s.ethres = coulomb_barrier(s);
    at.sftymx = 1.2;
  }
  const double siginv = inverse_xs(s, at, epseff);
  const Medium md = medium_at(s, s.ekewll, s.betwll, m, at.uumin, true);
  at.ratec = gsnglv > 0.0 ? at.ratec0 * siginv * s.epsinv / gsnglv : 0.0;
  if (at.ratec <= 0.0) {
    prepre_isotropy_switch(s);
    return false;
  }
  at.alamdc = s.betwll / at.ratec;
  // The larger cross section goes into the hard-core length of the bound alone; md stays unchanged
  // for the probability.
  Medium mb = md;
  mb.harcsg *= 1.5;
  at.harcor = rnccrr(s.kpnuc, s.rhohrd, s.rhocmp, mb.harcsg, true);
  at.epstmx = s.epsinv;
  bound_time_scales(s, at);
  identity(s, at);
  // Trials leave the two-body frame of the last candidate in the shared record; the bound's
  // formation length is computed without it.
  NUCGE2.ecmsbg = NUCGE2.pcmsbg = -1e30;
  const double plawll = s.epswll * s.betwll;
  at.tautau = rtaufr(s.kpnuc, PART.am[s.kpnuc], s.rhonow, plawll, PARNUC.taufor, at.taucms);
  // At the bound the effective-mass factor takes the binding alone.
  const double phi = emission_probability(s, at, md, 0.0);
  at.flammx = std::min(1.0, at.sftymx * phi);
  if (at.flammx < 0.0) return false;
  if (s.npart[1] + s.npart[2] != s.nptot) zqabrt("PREPRE", "NPTOT!=NPART(1)+NPART(2)");
  int iflag = 0;
  double uurnd = 0;
  // A zero flag makes this the set-up call, which fixes the trial number and the sampling mode.
  // The trial calls pass their own number instead.
  prusmp(iflag, at.ntent, at.isampl, uurnd, *s.nhole, s.npart, s.nptot + *s.nhole, j, at.lsprej, s.erncm, s.amnaft,
         at.flammx, s.aefref, s.tveff, s.ekfcnn, at.uumax, at.uumin);
  if (CMCYCL.ievt == -100000) diagnostic_block(s, at);
  if (at.ntent < 1 && zqrndm() < at.flammx) prepre_isotropy_switch(s);
  return true;
}

// The sampled energy of an ordinary trial; false when the trial is rejected.
bool sample_trial(PrepreState& s, Attempt& at, int it) {
  int iflag = it;
  double uurnd = 0;
  prusmp(iflag, at.ntent, at.isampl, uurnd, *s.nhole, s.npart, s.nptot + *s.nhole, s.jemiss, at.lsprej, s.erncm,
         s.amnaft, at.flammx, s.aefref, s.tveff, s.ekfcnn, at.uumax, at.uumin);
  if (iflag < 0) {
    // If the last trial is rejected no later one can make this call, so it is made here.
    if (it == at.ntent) prepre_isotropy_switch(s);
    return false;
  }
  const int j = s.jemiss;
  if (at.isampl != 0) {
    // uurnd is the energy left to the other excitons; the remainder less the binding goes to the
    // candidate.
    s.eps = s.tveff - uurnd - s.bnduse;
    const double m = at.m;
    s.rattcm = (s.aefref + s.bndgen + s.eps - s.epsmin + m) / (m + s.aefref + s.bndgen + s.epsmx[j] - s.epsmin);
  } else {
    s.eps = s.epsmx[j];
  }
  return true;
}

// Trials used up: the tried excitons withdrawn for the rest of the pass.
void withdraw(PrepreState& s) {
  const int j = s.jemiss;
  const int t = std::min(s.itacc, kMaxFixEnergies), n = s.npart[j];
  if (n < t) {
    s.nprfix[j] += n;
    int taken = 0;
    for (int i = 1; i <= t && taken < n; ++i) {
      // Selects exactly n of the t energies with equal chances. For n = 1 and t = 3 the first is
      // taken with probability 1/3, the second, if reached, with 1/2, and the third for certain.
      if (zqrndm() * (t - i + 1) < n - taken) {
        s.eprfix += s.epsfix[i];
        ++taken;
      }
    }
    s.npart[j] = 0;
    s.nptot -= n;
  } else {
    s.nprfix[j] += t;
    s.npart[j] -= t;
    s.nptot -= t;
    // eprfix is energy the next kind may not use: kind_setup takes it off tveff and the largest
    // emission energy.
    for (int i = 1; i <= t; ++i) s.eprfix += s.epsfix[i];
  }
}

}  // namespace

bool prepre_attempt(PrepreState& s, bool last) {
  s.lispnd = s.lisotr;
  s.itacc = 0;
  Attempt at;
  at.captured = s.lnucts;
  // Gives code 1 for a proton and 8 for a neutron. A captured nucleon keeps the code that
  // choose_candidates read from its record.
  if (!at.captured) s.kpnuc = 7 * s.iemiss - 6;
  if (!kind_setup(s, at)) return false;
  if (at.captured) {
    if (!captured_setup(s, at)) return false;
    if (evaluate(s, at)) return true;
  } else {
    if (!bound(s, at)) return false;
    for (int it = 1; it <= at.ntent; ++it) {
      if (!sample_trial(s, at, it)) continue;
      if (evaluate(s, at)) return true;
    }
  }
  // Setting excitons aside serves a kind still to come, so the last kind skips it, unless captured
  // nucleons carry the reserve over to the next pass.
  if (!last || (at.captured && s.lnucnf)) withdraw(s);
  return false;
}

}  // namespace zqora
