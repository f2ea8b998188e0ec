// The interaction dispatcher: every inelastic interaction of a hadron,
// photon, lepton at rest or ion with a nucleus of the current material. It
// normalises the projectile, samples the target isotope, exchanges
// projectile and target when the projectile is the heavier, chooses the
// event model from the particle, the target mass and the thresholds of
// GENTHR, runs it, and generates the interaction again until an event is
// accepted; after an exchange the products are brought back to the
// laboratory, and a pending virtual-photon conversion is undone.
#include <algorithm>
#include <cmath>

#include "events/events.h"
#include "events/eventv_state.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/corinc.h"
#include "records/depnuc.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/genthr.h"
#include "records/isotop.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "run/outside.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "transport/interaction_services.h"
#include "xsection/nucleus.h"

namespace zqora {

namespace {

constexpr double kAmu = 0.9312389069362119;
constexpr int kMaxResamplings = 100000;  // consecutive rejected attempts before the run stops
constexpr int kPi0 = 23;

EventvCall call;

double am(int kp) { return PART.am[kp]; }

// The initial momentum of the projectile along its current direction.
void set_momentum_sums(const EventvCall& c) {
  Cmblnc& b = CMBLNC;
  b.pttot = c.poo;
  b.pxttot = c.poo * c.txi, b.pyttot = c.poo * c.tyi, b.pzttot = c.poo * c.tzi;
}

// Projectile normalisation.
void normalise_projectile(EventvCall& c) {
  c.ij = PART.iptokp[c.ijij];
  const double m = am(c.ij);
  c.dmass0 = 0.0;
  c.poo = c.pooo;
  if (c.ij == 30) {
    c.dmass0 = c.pooo - c.ekee - am(30) + am(kPi0);
  } else if (!(c.ij == 7 && PAREVT.levfin && PAREVT.lnwv2x)) {
    if (c.ekee <= 0.0) {
      c.poo = c.pooo = 0.0;
    } else if (std::abs((c.pooo * c.pooo - c.ekee * c.ekee) / (2.0 * c.ekee) - m) > 5e-16 * m) {
      c.poo = c.pooo = std::sqrt(c.ekee * (c.ekee + 2.0 * m));
    }
  }
  c.eke = c.ekee;
  c.txi = c.txx, c.tyi = c.tyy, c.tzi = c.tzz;
  set_momentum_sums(c);
  c.lmumcp = c.ij == 11 && c.eke < 2e-6 && c.imat < 0;
}

void choose_target(EventvCall& c) {
  Resnuc& r = RESNUC;
  if (c.imat < 0) {
    const bool allowed = c.ij == 7 || c.ij == kPi0 || c.ij == 30 || c.lmumcp;
    if (!allowed) zqabrt("EVENTV", "NEGATIVE MATERIAL INDEX");
    c.imat = -c.imat;
    c.lphotn = c.ij == 7 || c.ij == kPi0;
  } else {
    const Zqxmat& m = ZQXMAT;
    r.ichtar = static_cast<int>(std::lround(m.ztar[c.imat]));
    if (m.mssnum[c.imat] > 0) {
      r.ibtar = m.mssnum[c.imat];
      NCSFTA.icriso[2] = m.msindx[c.imat];
    } else {
      sample_target_isotope(c.ijij, r.ichtar, c.eke, c.poo, c.imat);
    }
  }
  r.ichbln = -r.ichtar;
  c.bbtar = r.ibtar;
  c.zztar = r.ichtar;
}

// Projectile heavier than the target: true when precll did the whole
// interaction; otherwise, after an exchange, the nucleon moves on the ion.
bool exchange_roles(EventvCall& c) {
  Resnuc& r = RESNUC;
  c.lptswp = false;
  c.ijji = c.ijij;
  if (std::abs(PART.ibar[c.ij]) <= r.ibtar) return false;
  c.lptswp = true;
  const double m = am(c.ij);
  const double big_m = nuclear_mass(r.ibtar, r.ichtar);
  const double ettot = big_m + m + c.eke;
  const double umo = std::sqrt((ettot - c.poo) * (ettot + c.poo));
  const double tprime = (umo - m - big_m) * (umo + m + big_m) / (2.0 * m);
  const double limit = NUCFLG.lpreeq ? GENTHR.viknct : GENTHR.pldnct;
  if (r.ibtar > 1 || tprime < limit) {
    if (r.ibtar == 1) PAREVT.lviknu = true;
    precll(c.ijij, c.poo, c.eke, c.txi, c.tyi, c.tzi, c.we, 0);
    return true;
  }
  NCSFTA.icriso[1] = NCSFTA.icriso[2];
  NCSFTA.icriso[2] = -1;
  const int ion = c.ij;
  c.ijji = 8 - 7 * r.ichtar;
  c.ij = PART.iptokp[c.ijji];
  r.ibtar = PART.ibar[ion];
  r.ichtar = PART.ich[ion];
  c.bbtar = r.ibtar, c.zztar = r.ichtar;
  c.gswap = (m + c.eke) / m;
  c.eswap[0] = c.poo * c.txi / m, c.eswap[1] = c.poo * c.tyi / m, c.eswap[2] = c.poo * c.tzi / m;
  const double eta = c.poo / m;
  c.poo = eta * big_m;
  c.eke = big_m * c.gswap - big_m;
  c.txi = -c.txi, c.tyi = -c.tyi, c.tzi = -c.tzi;
  set_momentum_sums(c);
  return false;
}

// First interaction of the run.
void first_interaction(const EventvCall& c) {
  Parevt& pe = PAREVT;
  if (pe.levfin) return;
  pe.levfin = true;
  pe.lvp2xx = false;
  pe.lrvkin = c.lptswp;
  pe.lnwv2x = pe.lv2xnw || c.lptswp;
  pe.rnswtc = zqrndm();
}

// Initial state.
void initial_state(EventvCall& c) {
  Cmblnc& b = CMBLNC;
  Resnuc& r = RESNUC;
  b.ptprct = b.pttot;
  b.pxprct = b.pxttot, b.pyprct = b.pyttot, b.pzprct = b.pzttot;
  b.kpprct = c.ij;
  int ib = 0, ic = 0;
  spnprt(c.ij, b.jsprct, b.ipprct, ib, ic);
  b.ekprct = c.eke;
  b.ichtot = r.ichtar + PART.ich[c.ij];
  b.ibtot = r.ibtar + PART.ibar[c.ij];
  r.amntar = nuclear_mass(r.ibtar, r.ichtar);
  r.ammtar = amnama(r.amntar, r.ibtar, r.ichtar);
  b.ettot = c.eke + r.amntar + am(c.ij);
  b.umoini = std::sqrt((b.ettot - b.pttot) * (b.ettot + b.pttot));
}

// K-long and K-short as K0 or anti-K0, the two neutral-pion codes.
void substitute_projectile(EventvCall& c) {
  if (c.ij == 12 || c.ij == 19) c.ij = zqrndm() >= 0.5 ? 25 : 24;
  else if (c.ij == kPi0 || c.ij == 26) c.ij = zqrndm() < 0.5 ? kPi0 : 26;
  CMBLNC.eteps = std::max(c.eke * 1e-10, 1e-10);
  c.kproj = c.ij;
  c.tx0 = c.txi, c.ty0 = c.tyi, c.tz0 = c.tzi;
  c.eke0 = c.eke, c.poo0 = c.poo;
}

// Reset of the event fields at the start of an attempt.
void reset_attempt(const EventvCall& c) {
  Genstk& g = GENSTK;
  Cmblnc& b = CMBLNC;
  Resnuc& r = RESNUC;
  Parevt& pe = PAREVT;
  g.np = g.np0;
  FHEAVY.npheav = 0;
  b.lresmp = b.levdif = b.lprdif = b.lschai = false;
  pe.lhadri = pe.lvoske = pe.lviknu = pe.lmlccr = false;
  r.lrnfss = r.lfragm = false;
  b.llprct = -1;
  r.ipdpm0 = g.np0 + 1, r.ipdpm1 = g.np0;
  CORINC.nsea = CORINC.nsebdf = 0;
  DEPNUC.llastn = DEPNUC.llast1 = false;
  g.tv = g.tvcms = g.tvrecl = g.tvheav = 0.0;
  b.euz = b.pux = b.puy = b.puz = 0.0;
  b.enucr = b.pxnucr = b.pynucr = b.pznucr = b.axnucr = b.aynucr = b.aznucr = 0.0;
  b.eintr = b.pxintr = b.pyintr = b.pzintr = b.axintr = b.ayintr = b.azintr = 0.0;
  b.efrm = b.pxfrm = b.pyfrm = b.pzfrm = b.psea = 0.0;
  b.tveuz = b.tvgrey = b.tvgre0 = 0.0;
  b.axprct = b.ayprct = b.azprct = 0.0;
  b.icu = b.ibu = b.icnucr = b.ibnucr = b.icintr = b.ibintr = 0;
  r.igreyp = r.igreyn = r.ktarp = r.ktarn = r.iother = 0;
  r.ipreeh = r.iprdeu = r.iprtri = r.ipr3he = r.ipr4he = 0;
  r.ievapl = r.ievaph = r.ievpho = r.ievneu = r.ievpro = r.ievdeu = r.ievtri = r.ievhe3 = r.ievalp = 0;
  r.ideexg = 0;
  r.icres = r.ibres = r.ismres = r.ihyres = 0;
  r.ekres = r.ptres = 0.0;
  r.angres = r.anxres = r.anyres = r.anzres = 0.0;
  r.anow = r.ibtar, r.znow = r.ichtar;
  pe.rn1gsc = pe.rn2gsc = -1.0;
  b.eotest = b.ettot;
  b.ichtot = r.ichtar + PART.ich[c.ij];
}

// The projectile of the previous attempt's substitution restored.
void restore_projectile(EventvCall& c) {
  if (!c.lchtyp || c.ij == c.kproj) return;
  c.kproj = c.ij;
  c.txi = c.tx0, c.tyi = c.ty0, c.tzi = c.tz0;
  c.eke = c.eke0, c.poo = c.poo0;
  CMBLNC.ettot = c.eke + am(c.ij) + RESNUC.amntar;
  set_momentum_sums(c);
}

// The projectile replaced by kp with the total energy elab kept.
void replace_keeping_energy(EventvCall& c, int kp) {
  const double m = am(kp);
  c.kproj = kp;
  c.eke = c.elab - m;
  c.poo = std::sqrt(std::max((c.elab + m) * c.eke, 0.0));
  set_momentum_sums(c);
  c.lchtyp = true;
}

// A photon replaced by a neutral pion through the virtual-photon conversion.
void photon_conversion(EventvCall& c, double etot) {
  c.lxx2vp = true;
  double e = etot, p = c.poo;
  vph2xx(e, p, am(kPi0) * am(kPi0), c.txi, c.tyi, c.tzi);
  c.eke = e - am(c.kproj);
  c.poo = p;
}

// The external high-energy generator; true when it ran.
bool external_generator(EventvCall& c) {
  const Genthr& t = GENTHR;
  double p = t.vqjhdt;
  if (t.lfdsmr) p += (2.0 * zqrndm() - 1.0) * t.zqdpsm;
  if (c.ij >= 30) p = 1e30;
  if (c.ij < -1 || c.eke <= p || (t.lvqjhp && TRACKR.ltrack != 1)) return false;
  eventd(c.ijij, c.pooo, c.ekee, c.txi, c.tyi, c.tzi, c.we, c.imat);
  return true;
}

// The photon's road to the cascade; false when it does not take it.
bool photon_to_cascade(EventvCall& c) {
  const Cmblnc& b = CMBLNC;
  const double mt = RESNUC.amntar, mpi = am(kPi0);
  if (b.umoini <= mt + mpi + 0.005 + 0.015 * PAREVT.rnswtc) return true;
  const double t = (b.umoini - mt - mpi) * (b.umoini + mt + mpi) / (2.0 * mt);
  if (t >= GENTHR.vikpit) return false;
  c.lchtyp = true;
  c.kproj = kPi0;
  if (PAREVT.lnwv2x) {
    photon_conversion(c, c.eke);
  } else {
    c.eke = t;
    c.poo = std::sqrt(t * (t + 2.0 * mpi));
  }
  CMBLNC.ettot = c.eke + am(c.kproj) + mt;
  set_momentum_sums(c);
  return true;
}

bool cascade_chosen(EventvCall& c) {
  const Genthr& t = GENTHR;
  const int k = c.ij;
  const double e = c.eke;
  if (!NUCFLG.lpreeq) return ((k == 1 || k == 8) && e < t.pldnct) || (k == 14 && e < 2e-6);
  const int kk = k == 26 ? kPi0 : k;
  if (kk == 26 || kk == kPi0) c.kproj = kPi0;
  if ((kk == 1 || kk == 8) && e < t.viknct) return true;
  if ((kk == 13 || kk == 14 || kk == kPi0) && e < t.vikpit) return true;
  if ((kk == 15 || kk == 24) && e < t.vikkat) return true;
  if ((kk == 16 || kk == 25) && e < t.vikkbt) return true;
  if ((kk == 2 || kk == 9) && e < t.vikant) return true;
  if (c.lmumcp) return true;
  return kk == 7 && photon_to_cascade(c);
}

void run_cascade(EventvCall& c) {
  PAREVT.lviknu = true;
  Nucflg& f = NUCFLG;
  const bool saved = f.lqecmp;
  const double q = (10.0 - c.eke) / 5.0;
  if (q < 1e-30) f.lqecmp = false;
  else if (q < 0.999999999999999) f.lqecmp = zqrndm() < q;
  virnak(c.kproj, c.eke, c.poo, c.txi, c.tyi, c.tzi, c.we);
  f.lqecmp = saved;
}

// The chain threshold on the momentum.
double chain_threshold(const EventvCall& c) {
  const Genthr& t = GENTHR;
  const int k = std::clamp(c.ijji, 1, 64);
  const bool nuclear = t.ijnucr[k] > 0;
  if (nuclear && RESNUC.ibtar > 1) return t.phaswt + (t.lhasmr ? (2.0 * zqrndm() - 1.0) * t.phasmr : 0.0);
  double p = t.pthrsh[k];
  if (nuclear && RESNUC.ibtar == 1 && t.lhnsmr) p += (2.0 * zqrndm() - 1.0) * t.phnsmr;
  return p;
}

// A photon, or the vector meson a photon became, replaced by a neutral
// pion of the same invariant mass on the target through the virtual-photon
// conversion (etot the projectile's total energy): the event is made in the
// pion's frame, with the pion's energy there and that frame's total energy
// to be found, and its products go back with the photon's, so that energy
// and momentum hold.
// Keeping the meson's energy with the pion's mass instead would give the
// event m^2/2E more momentum than the photon brought.
void pion_in_place_of(EventvCall& c, double etot) {
  Cmblnc& b = CMBLNC;
  c.lchtyp = true;
  c.kproj = kPi0;
  photon_conversion(c, etot);
  set_momentum_sums(c);
  c.elab = c.eke + am(c.kproj);
  b.ettot = c.elab + RESNUC.amntar;
  b.eotest = b.ettot;
}

// The substitutions below the chain threshold.
void substitute_below_threshold(EventvCall& c) {
  Cmblnc& b = CMBLNC;
  const int k = c.ij;
  const int code = k > 30 ? c.ijji : 0;
  if (k == 17 || k == 22 || code == 34) replace_keeping_energy(c, 8);
  else if (k == 18 || code == 32 || code == 35) replace_keeping_energy(c, 9);
  else if (k == 20) replace_keeping_energy(c, 8), b.ichtot += 1;
  else if (k == 21) replace_keeping_energy(c, 1);
  else if (code == 31) replace_keeping_energy(c, 2);
  else if (code == 33) replace_keeping_energy(c, 9), b.ichtot -= 1;
  else if (code == 36 || code == 38) replace_keeping_energy(c, 1), b.ichtot += 2;
  else if (code == 37 || code == 39) replace_keeping_energy(c, 2), b.ichtot -= 2;
  else if (k == 26) c.kproj = kPi0;
  else if (k == 30 && PAREVT.lnwv2x) pion_in_place_of(c, c.elab);
  else if (k == 30) replace_keeping_energy(c, kPi0);
  else if (k == 7 && PAREVT.lnwv2x) pion_in_place_of(c, c.eke);
  else if (k == 7) replace_keeping_energy(c, kPi0), b.ettot = c.eke + am(c.kproj) + RESNUC.amntar;
}

enum class Outcome { accepted, resample, done };

Outcome to_outcome(Closing k) { return k == Closing::accepted ? Outcome::accepted : Outcome::resample; }

Outcome below_threshold(EventvCall& c) {
  Resnuc& r = RESNUC;
  c.kproj = c.ij;
  r.ancoll = 1.0;
  if (r.ibtar > 1) corrin(c.zztar, c.bbtar, c.ij, c.poo, c.eke);
  GENSTK.np = GENSTK.np0;
  PAREVT.lvoske = true;
  c.elab = c.eke + am(c.ij);
  substitute_below_threshold(c);
  if (r.ibtar == 1) {
    c.itta = 8 - 7 * r.ichtar;
    if (c.kproj == 14 && c.eke < 2e-6) {
      pmprab(c.kproj, c.eke, c.poo, c.txi, c.tyi, c.tzi, c.we);
      return Outcome::accepted;
    }
    if (c.lmumcp) {
      muprab(c.kproj, c.eke, c.poo, c.txi, c.tyi, c.tzi, c.we);
      return Outcome::accepted;
    }
    return to_outcome(close_hydrogen_resonance(c));
  }
  voskev(c.kproj, c.elab, c.txi, c.tyi, c.tzi, c.bbtar, c.zztar, ZQXMAT.rho[c.imat]);
  if (CMBLNC.lresmp) return Outcome::resample;
  return to_outcome(close_voskev(c));
}

Outcome above_threshold(EventvCall& c) {
  GENSTK.np = GENSTK.np0;
  PAREVT.lvoske = false;
  if (RESNUC.ibtar == 1) return to_outcome(close_hydrogen_chain(c));
  corevt(c.zztar, c.bbtar, c.ij, c.poo, c.eke);
  int n = 0;
  switch (nucevt_assembly(c, n)) {
    case AssemblyEnd::resample: return Outcome::resample;
    case AssemblyEnd::fallback: return below_threshold(c);
    case AssemblyEnd::last_nucleon: return Outcome::accepted;
    case AssemblyEnd::chains: break;
  }
  return to_outcome(close_nucevv(c, n));
}

// No interaction: the projectile leaves unchanged.
Outcome no_interaction(const EventvCall& c) {
  Genstk& g = GENSTK;
  if (g.np >= MXP) genstk_overflow();
  const int i = ++g.np;
  g.kpart[i] = c.ijij;
  g.tki[i] = c.ekee;
  g.plr[i] = c.pooo;
  g.cxr[i] = c.txx, g.cyr[i] = c.tyy, g.czr[i] = c.tzz;
  g.cxrpol[i] = -2.0, g.cyrpol[i] = g.czrpol[i] = 0.0;
  g.wei[i] = c.we;
  g.agesec[i] = 0.0;
  RESNUC.ichbln = 0;
  PAREVT.lnoevt = true;
  return Outcome::done;
}

// Ion projectiles.
Outcome ion_projectile(EventvCall& c) {
  const Genthr& t = GENTHR;
  const double ap = std::abs(PART.ibar[c.ij]);
  const double s = (t.laasmr || t.lqqsmr || t.lqbsmr) ? 2.0 * zqrndm() - 1.0 : 0.0;
  const double cc = 0.999999999999999;
  const double eext = ap * (t.vqjiot + (t.laasmr ? s * t.dpqmsm : 0.0));
  double erqmd, emyqmd, ebme;
  if (t.qmdiot * cc > t.qmmiot) {
    erqmd = ap * (t.qmdiot + (t.lqqsmr ? s * t.rqmdmy : 0.0));
    if (t.bmeiot < t.qmmiot * cc) {
      emyqmd = ap * (t.qmmiot + (t.lqbsmr ? s * t.qmybme : 0.0));
      ebme = ap * t.bmeiot;
    } else {
      emyqmd = ap * t.qmmiot;
      ebme = 1e30;
    }
  } else if (t.qmdiot * cc > t.bmeiot) {
    emyqmd = 1e30;
    erqmd = ap * (t.qmdiot + (t.lqbsmr ? s * t.rqmbme : 0.0));
    ebme = ap * t.bmeiot;
  } else {
    emyqmd = ebme = 1e30;
    erqmd = ap * t.qmdiot;
  }
  const double e = c.eke;
  if (e > eext) eventd(c.ij, c.poo, e, c.txi, c.tyi, c.tzi, c.we, c.imat);
  else if (e > erqmd) eveqmd(c.ij, c.poo, e, c.txi, c.tyi, c.tzi, c.we, c.imat);
  else if (e > emyqmd) zqabrt("EVENTV", "UNKNOWN PROD. MODEL");
  else if (e > ebme && e < ap * 0.14999999999999986 && ap > 3 && ap + RESNUC.ibtar > 9)
    evebme(c.ij, c.poo, e, c.txi, c.tyi, c.tzi, c.we, c.imat);
  else if (e >= ap * t.zqxiom || ap > 9) return no_interaction(c);
  else cmfusn(c.ij, c.poo, e, c.txi, c.tyi, c.tzi, c.we, c.imat);
  return CMBLNC.lresmp ? Outcome::resample : Outcome::accepted;
}

// One attempt: the outside generator, an ion, the cascade or the chain models.
Outcome attempt(EventvCall& c) {
  if (c.lxx2vp && CMBLNC.lresmp) {
    sm12xx();
    c.lxx2vp = false;
  }
  reset_attempt(c);
  restore_projectile(c);
  if (external_generator(c)) return CMBLNC.lresmp ? Outcome::resample : Outcome::accepted;
  if (c.ij <= -2) return ion_projectile(c);
  if (RESNUC.ibtar == 1) {
    c.kproj = c.ij;
    c.lchtyp = false;
    PAREVT.lviknu = false;
  } else if (cascade_chosen(c)) {
    run_cascade(c);
    return CMBLNC.lresmp ? Outcome::resample : Outcome::accepted;
  }
  return c.poo >= chain_threshold(c) ? above_threshold(c) : below_threshold(c);
}

// A residual left after an exchange joins the fragments as a kind of
// its own; it then moves with them.
void residual_to_fragments(const EventvCall& c) {
  Resnuc& r = RESNUC;
  Fheavy& f = FHEAVY;
  if (r.ibres <= 0) return;
  int kmax = 6;
  for (int i = 1; i <= f.npheav; ++i) kmax = std::max(kmax, f.kheavy[i]);
  const int kind = kmax + 1;
  if (f.npheav >= 100 || kind > MXHEAV) zqabrt("EVENTV", "FHEAVY FULL");
  const int i = ++f.npheav;
  f.kheavy[i] = kind;
  f.amheav[kind] = r.ammres;
  f.amnhea[kind] = r.amnres;
  f.ibheav[kind] = r.ibres, f.icheav[kind] = r.icres, f.imheav[kind] = r.ismres, f.ihheav[kind] = r.ihyres;
  for (int h = 1; h <= 4; ++h) f.khheav(kind, h) = r.khyres[h], f.bhheav(kind, h) = r.bhyres[h];
  f.tkheav[i] = r.ekres;
  f.pheavy[i] = std::sqrt(r.ekres * (r.ekres + 2.0 * r.amnres));
  if (r.ptres > 0.0) f.cxheav[i] = r.pxres / r.ptres, f.cyheav[i] = r.pyres / r.ptres, f.czheav[i] = r.pzres / r.ptres;
  else f.cxheav[i] = c.txx, f.cyheav[i] = c.tyy, f.czheav[i] = c.tzz;
  f.wheavy[i] = c.we;
  f.agheav[i] = 0.0;
  // The fragment carries the residual now; its recoil is no longer
  // deposited at the interaction.
  r.ibres = r.icres = 0;
  r.ekres = 0.0;
  GENSTK.tvrecl = 0.0;
}

// A particle of mass m with kinetic energy t, momentum p and direction,
// boosted out of the ion's frame.
void boost_back(const EventvCall& c, double m, double& t, double& p, double& cx, double& cy, double& cz) {
  const double* e = c.eswap;
  const double x = p * cx, y = p * cy, z = p * cz, en = t + m;
  const double ep = e[0] * x + e[1] * y + e[2] * z;
  const double f = en + ep / (c.gswap + 1.0);
  const double x2 = x + e[0] * f, y2 = y + e[1] * f, z2 = z + e[2] * f;
  t = std::max(c.gswap * en + ep - m, 0.0);
  p = std::sqrt(t * (t + 2.0 * m));
  const double q = std::sqrt(x2 * x2 + y2 * y2 + z2 * z2);
  if (q > 0.0) cx = x2 / q, cy = y2 / q, cz = z2 / q;
}

void transform_back(const EventvCall& c) {
  residual_to_fragments(c);
  Genstk& g = GENSTK;
  for (int i = g.np0 + 1; i <= g.np; ++i)
    boost_back(c, secondary_mass(g.kpart[i]), g.tki[i], g.plr[i], g.cxr[i], g.cyr[i], g.czr[i]);
  Fheavy& f = FHEAVY;
  for (int i = 1; i <= f.npheav; ++i)
    boost_back(c, f.amnhea[f.kheavy[i]], f.tkheav[i], f.pheavy[i], f.cxheav[i], f.cyheav[i], f.czheav[i]);
}

[[noreturn]] void too_many_resamplings(const EventvCall& c) {
  for (int unit : {11, 15})
    write_free(unit, {" *** EVENTV: no acceptable event: projectile", c.ijij, "kinetic energy", c.ekee, "target A, Z",
                      RESNUC.ibtar, RESNUC.ichtar});
  zqabrt("EVENTV", "TOO MANY RESAMPLINGS");
}

}  // namespace

void eventv(int ijij, double pooo, double ekee, double txx, double tyy, double tzz, double we, int imat) {
  EventvCall& c = call;
  c = EventvCall{};
  PAREVT.lnoevt = false;
  c.ijij = ijij, c.pooo = pooo, c.ekee = ekee, c.txx = txx, c.tyy = tyy, c.tzz = tzz, c.we = we, c.imat = imat;
  normalise_projectile(c);
  choose_target(c);
  if (exchange_roles(c)) return;
  first_interaction(c);
  initial_state(c);
  substitute_projectile(c);
  Outcome o = Outcome::resample;
  for (int n = 0; o == Outcome::resample; ++n) {
    if (n >= kMaxResamplings) too_many_resamplings(c);
    o = attempt(c);
  }
  if (o == Outcome::done) return;
  if (c.lptswp) transform_back(c);
  if (PAREVT.lvp2xx) xx2vph();
}

}  // namespace zqora
