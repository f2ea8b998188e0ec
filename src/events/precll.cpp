// The second interaction dispatcher: an ion heavier than its target
// nucleus, a neutrino, and every other case the main dispatcher's interface
// allows. When the projectile is the heavier, projectile and target change
// roles: the event runs in the rest frame of the incoming projectile, with
// the old target as the projectile, and the products are boosted back to the
// laboratory. Each event ends in the cascade, the ion-ion model, complete
// fusion or an outside ion generator; otherwise the projectile passes
// through unchanged.
#include <algorithm>
#include <cmath>

#include "cascade/encoded_entries.h"
#include "events/events.h"
#include "nuclear/nuclear.h"
#include "records/beamcm.h"
#include "records/blnkcm.h"
#include "records/cmblnc.h"
#include "records/corinc.h"
#include "records/depnuc.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/genthr.h"
#include "records/ioprcm.h"
#include "records/isotop.h"
#include "records/ncsfta.h"
#include "records/nucge.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/spcsmp.h"
#include "records/zqxmat.h"
#include "run/outside.h"
#include "run/setup_services.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "transport/interaction_services.h"
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_services.h"
#include "xsection/nucleus.h"

namespace zqora {

namespace {

constexpr int kPhoton = 7, kNegMuon = 11, kPi0 = 23, kReserved = 30;
constexpr int kDecayCodes = 312499999;   // encoded codes above: decay inside a nucleus
constexpr int kNeutrinoCodes = 49999;    // encoded codes from here: outside neutrino source
constexpr int kScratchMaterial = 710;
constexpr double kBelowOne = 0.999999999999999;

// The heavy-ion slot of the particle table as it was before an exchange.
struct IonSlot {
  double am = 0, ga = 0, tau = 0, amdisc = 0, zmnabs = 0, atnmna = 0;
  int ich = 0, ibar = 0, iptype = 0, isosym = 0, ichcon = 0, k1 = 0, k2 = 0;
};

struct PrecllCall {
  // Arguments.
  int ijij = 0;
  double pooo = 0, ekee = 0, txx = 0, tyy = 0, tzz = 0, we = 0;
  int imat = 0;
  // Working projectile.
  int ij = 0;
  double eke = 0, poo = 0, txi = 0, tyi = 0, tzi = 0;
  bool lptswp = false, liovik = false, lchtyp = false, lxx2vp = false, lhisav = false;
  bool decay_code = false;
  int ibtrsv = 0, ichtsv = 0, ibhelp = 0, ichelp = 0, idhion = 0;
  double amprct = 0, amnhlp = 0;
  IonSlot saved;
  // The boost between the laboratory and the projectile's rest frame.
  double gamprj = 1, eta[3] = {0, 0, 0};
  // The projectile handed to the generator.
  int kproj = 0;
  double ekin = 0, pproj = 0, txj = 0, tyj = 0, tzj = 0;
};

PrecllCall call;

double am(int kp) { return PART.am[kp]; }

void set_momentum_sums(const PrecllCall& c) {
  Cmblnc& b = CMBLNC;
  b.pttot = c.poo;
  b.pxttot = c.poo * c.txi, b.pyttot = c.poo * c.tyi, b.pzttot = c.poo * c.tzi;
}

// Entry.
void enter(PrecllCall& c) {
  c.eke = c.ekee, c.poo = c.pooo;
  c.txi = c.txx, c.tyi = c.tyy, c.tzi = c.tzz;
  set_momentum_sums(c);
  c.lchtyp = c.lptswp = c.lhisav = false;
  CMBLNC.lnupau = false;
  SPCSMP.lspcrs = false;
}

// One particle as the whole outcome of the interaction: nothing else
// produced, no residual and no energy left in the nucleus.
void only_secondary(int code, double t, double p, double cx, double cy, double cz, double we) {
  Genstk& g = GENSTK;
  if (g.np0 >= MXP) genstk_overflow();
  const int i = ++g.np0;
  g.np = g.np0;
  g.kpart[i] = code;
  g.tki[i] = t;
  g.plr[i] = p;
  g.cxr[i] = cx, g.cyr[i] = cy, g.czr[i] = cz;
  g.cxrpol[i] = -2.0, g.cyrpol[i] = g.czrpol[i] = 0.0;
  g.wei[i] = we;
  g.agesec[i] = 0.0;
  FHEAVY.npheav = 0;
  Resnuc& r = RESNUC;
  r.ibres = r.icres = r.ismres = r.ihyres = 0;
  r.lrnfss = r.lfragm = false;
  g.tv = g.tvheav = g.tvrecl = g.tvcms = g.tvbind = 0.0;
  r.ichbln = 0;
}

enum class Entry { target_step, event_start, done };

// Special entries: encoded codes, a stopped muon, preset targets and
// the photonuclear target choice.
Entry special_entry(PrecllCall& c) {
  c.decay_code = c.ijij > kDecayCodes;
  if (c.decay_code) {
    ncdcyi(c.ij, c.ijij, c.imat);
    return Entry::event_start;
  }
  if (c.ijij >= kNeutrinoCodes) {
    nuscti(c.ij, c.ijij, c.eke, c.imat, CMBLNC.lnupau);
    return Entry::event_start;
  }
  c.ij = PART.iptokp[c.ijij];
  if (c.ij == kNegMuon && c.eke < 2e-6 && c.imat < 0) {
    c.imat = -c.imat;
    return Entry::event_start;
  }
  const bool preset_kind = c.ij == kPhoton || c.ij == kReserved || c.ij == kPi0;
  if (preset_kind && c.imat < 0) return Entry::event_start;
  if (c.ij == kPhoton) {
    double pphnsg = 0.0;
    pphcho(c.eke, c.imat, pphnsg, true);
    if (pphnsg < 5e-16) {
      // No photonuclear interaction: the photon is the only secondary.
      only_secondary(kPhoton, c.eke, c.eke, c.txi, c.tyi, c.tzi, c.we);
      return Entry::done;
    }
    return Entry::event_start;
  }
  return Entry::target_step;
}

// Target isotope of the material.
void choose_target(const PrecllCall& c) {
  if (c.imat <= 0) return;
  const Zqxmat& m = ZQXMAT;
  Resnuc& r = RESNUC;
  r.ichtar = static_cast<int>(std::lround(m.ztar[c.imat]));
  if (m.mssnum[c.imat] > 0) {
    r.ibtar = m.mssnum[c.imat];
    NCSFTA.icriso[2] = m.msindx[c.imat];
  } else {
    sample_target_isotope(c.ijij, r.ichtar, c.eke, c.poo, c.imat);
  }
}

// Exchange decision: the heavier of the two becomes the target; equal
// mass numbers above 1 change roles half of the time.
void exchange_decision(PrecllCall& c) {
  Resnuc& r = RESNUC;
  c.ibhelp = std::abs(PART.ibar[c.ij]);
  c.ichelp = PART.ich[c.ij];
  c.liovik = std::min(c.ibhelp, r.ibtar) <= 1;
  r.ichbln = -r.ichtar;
  c.ibtrsv = r.ibtar, c.ichtsv = r.ichtar;
  c.lhisav = false;
  if (std::max(c.ibhelp, r.ibtar) <= 1) c.lptswp = false;
  else if (c.ibhelp == r.ibtar) c.lptswp = zqrndm() < 0.5;
  else c.lptswp = c.ibhelp > r.ibtar;
}

// The table slot of the nucleus (a, z), the last listed match winning; -1
// when it is not listed.
int listed_isotope(int a, int z) {
  const Isotop& t = ISOTOP;
  if (z < 1 || z > 100) return -1;
  int found = -1;
  for (int is = t.isondx(1, z); is >= 1 && is <= t.isondx(2, z); ++is)
    if (t.isomnm[is] == a) found = is;
  for (int is = t.isqndx(1, z); is >= 1 && is <= t.isqndx(2, z); ++is)
    if (t.isqmnm[is] == a) found = MXNATI + is;
  return found;
}

// A nucleus set up on demand beyond the listed ones; -1 when there is none.
int extra_isotope(int a, int z) {
  const Ncsfta& t = NCSFTA;
  for (int k = 351; k <= 350 + t.nextis; ++k) {
    const int k0 = t.kasftb[k];
    if (k0 >= 0 && BLNKCM.nstor(k0 + 1) == a && BLNKCM.nstor(k0 + 2) == z) return k;
  }
  return -1;
}

// The old projectile as the target nucleus: the slot of its tables,
// set up through the scratch material when it has none yet.
void target_tables(const PrecllCall& c) {
  Ncsfta& t = NCSFTA;
  if (!c.liovik) {
    t.icriso[2] = -1;
    return;
  }
  int is = listed_isotope(c.ibhelp, c.ichelp);
  if (is < 0) is = extra_isotope(c.ibhelp, c.ichelp);
  if (is < 0 || t.kasftb[is] < 0) {
    Zqxmat& m = ZQXMAT;
    if (m.nmat > kScratchMaterial - 1) zqabrt("PRECLL", " NMAT >= MXXMDF");
    m.ztar[kScratchMaterial] = c.ichelp;
    m.mssnum[kScratchMaterial] = c.ibhelp;
    Resnuc& r = RESNUC;
    const int ib = r.ibtar, ic = r.ichtar;
    setitb();
    r.ibtar = ib, r.ichtar = ic;
    if (is < 0) is = 350 + t.nextis;
  }
  t.icriso[2] = is;
}

void save_ion_slot(PrecllCall& c) {
  const Part& p = PART;
  const int k = c.idhion;
  c.saved = IonSlot{p.am[k],  p.ga[k],  p.tau[k], p.amdisc[k], p.zmnabs[k], p.atnmna[k], p.ich[k],
                    p.ibar[k], p.iptype[p.kptoip[k]], p.isosym[k], p.ichcon[k], p.k1[k], p.k2[k]};
  c.lhisav = true;
}

void restore_ion_slot(PrecllCall& c) {
  if (!c.lhisav) return;
  Part& p = PART;
  const int k = c.idhion;
  const IonSlot& s = c.saved;
  p.am[k] = s.am, p.ga[k] = s.ga, p.tau[k] = s.tau, p.amdisc[k] = s.amdisc;
  p.zmnabs[k] = s.zmnabs, p.atnmna[k] = s.atnmna;
  p.ich[k] = s.ich, p.ibar[k] = s.ibar, p.iptype[p.kptoip[k]] = s.iptype;
  p.isosym[k] = s.isosym, p.ichcon[k] = s.ichcon, p.k1[k] = s.k1, p.k2[k] = s.k2;
  prtopp(k);
  c.lhisav = false;
}

// The old target as the projectile: a light nucleus has its own code,
// any other one takes the heavy-ion slot.
int new_projectile(PrecllCall& c) {
  const Resnuc& r = RESNUC;
  const int a = r.ibtar, z = r.ichtar;
  const Array<int, IPLOW, IPHIGH>& code = PART.iptokp;
  if (a <= 4 && z <= 2 && a - z <= 2) {
    if (a == 1) return code[8 - 7 * z];
    if (a == 2) return code[-3];
    if (a == 3) return code[z == 1 ? -4 : -5];
    return code[-6];
  }
  c.idhion = code[-2];
  save_ion_slot(c);
  Part& p = PART;
  const int k = c.idhion;
  p.am[k] = p.amdisc[k] = c.amnhlp;
  p.ich[k] = z;
  p.ibar[k] = a;
  p.tau[k] = p.tau[1];
  p.ga[k] = 0.0;
  p.iptype[p.kptoip[k]] = 100000 * z + 100 * a + 29;
  prtopp(k);
  return k;
}

// Exchange set-up: the old target, at rest in the laboratory, moves
// on the old projectile at rest.
void exchange_setup(PrecllCall& c) {
  Ncsfta& t = NCSFTA;
  if (!c.lptswp) {
    t.icriso[1] = -1;
    return;
  }
  Resnuc& r = RESNUC;
  t.icriso[1] = t.icriso[2];
  c.amnhlp = nuclear_mass(r.ibtar, r.ichtar);
  c.amprct = am(c.ij);
  target_tables(c);
  const int kp = new_projectile(c);
  r.ibtar = c.ibhelp, r.ichtar = c.ichelp;
  Cmblnc& b = CMBLNC;
  c.gamprj = (c.eke + c.amprct) / c.amprct;
  c.eta[0] = b.pxttot / c.amprct, c.eta[1] = b.pyttot / c.amprct, c.eta[2] = b.pzttot / c.amprct;
  const double e = c.gamprj * c.amnhlp;
  const double px = -c.eta[0] * c.amnhlp, py = -c.eta[1] * c.amnhlp, pz = -c.eta[2] * c.amnhlp;
  c.poo = std::sqrt(px * px + py * py + pz * pz);
  if (c.poo > 0.0) c.txi = px / c.poo, c.tyi = py / c.poo, c.tzi = pz / c.poo;
  b.pttot = c.poo;
  b.pxttot = px, b.pyttot = py, b.pzttot = pz;
  c.eke = e - c.amnhlp;
  c.ij = kp;
}

// Event start: the per-event switches and the initial state.
void event_start(PrecllCall& c) {
  Parevt& pe = PAREVT;
  if (!pe.levfin) {
    pe.levfin = true;
    pe.lrvkin = c.lptswp;
    pe.lvp2xx = false;
    pe.lnwv2x = pe.lv2xnw || c.lptswp;
    pe.rnswtc = zqrndm();
  }
  Cmblnc& b = CMBLNC;
  Resnuc& r = RESNUC;
  b.ptprct = b.pttot;
  b.pxprct = b.pxttot, b.pyprct = b.pyttot, b.pzprct = b.pzttot;
  b.kpprct = c.ij;
  b.ekprct = c.eke;
  int ib = 0, ic = 0;
  spnprt(c.ij, b.jsprct, b.ipprct, ib, ic);
  b.ichtot = r.ichtar + PART.ich[c.ij];
  b.ibtot = r.ibtar + PART.ibar[c.ij];
  r.amntar = nuclear_mass(r.ibtar, r.ichtar);
  r.ammtar = r.ibtar == 1 ? r.amntar : amnama(r.amntar, r.ibtar, r.ichtar);
  b.ettot = c.eke + r.amntar + am(c.ij);
  c.lxx2vp = false;
  b.umoini = std::sqrt((b.ettot - b.pttot) * (b.ettot + b.pttot));
}

// Attempt start: the event fields cleared.
void reset_attempt(PrecllCall& c) {
  Genstk& g = GENSTK;
  Cmblnc& b = CMBLNC;
  Resnuc& r = RESNUC;
  Parevt& pe = PAREVT;
  if (b.lresmp && c.lxx2vp) sm12xx();
  g.np = g.np0;
  b.llprct = -1;
  r.ipdpm0 = g.np0 + 1, r.ipdpm1 = g.np0;
  FHEAVY.npheav = 0;
  CORINC.nsea = CORINC.nsebdf = 0;
  pe.lmlccr = pe.lhadri = pe.lvoske = false;
  pe.lviknu = true;
  r.lrnfss = r.lfragm = false;
  b.levdif = b.lprdif = false;
  b.ichtot = r.ichtar + PART.ich[c.ij];
  g.tv = g.tvrecl = g.tvheav = g.tvcms = 0.0;
  b.lresmp = b.lnupau = false;
  DEPNUC.llastn = DEPNUC.llast1 = false;
  b.euz = b.pux = b.puy = b.puz = 0.0;
  b.enucr = b.pxnucr = b.pynucr = b.pznucr = b.axnucr = b.aynucr = b.aznucr = 0.0;
  b.eintr = b.pxintr = b.pyintr = b.pzintr = b.axintr = b.ayintr = b.azintr = 0.0;
  b.efrm = b.pxfrm = b.pyfrm = b.pzfrm = b.psea = 0.0;
  b.tvgrey = b.tvgre0 = 0.0;
  b.icu = b.ibu = b.icnucr = b.ibnucr = b.icintr = b.ibintr = 0;
  r.igreyp = r.igreyn = r.ktarp = r.ktarn = r.iother = 0;
  r.ipreeh = r.iprdeu = r.iprtri = r.ipr3he = r.ipr4he = 0;
  r.ievapl = r.ievaph = r.ievpho = r.ievneu = r.ievpro = r.ievdeu = r.ievtri = r.ievhe3 = r.ievalp = 0;
  r.ideexg = 0;
  r.ibres = r.icres = r.ismres = r.ihyres = 0;
  r.anow = r.ibtar, r.znow = r.ichtar;
  pe.rn1gsc = pe.rn2gsc = -1.0;
}

// The photon replaced in the previous attempt restored.
void restore_photon(PrecllCall& c) {
  if (!c.lchtyp || c.ij == c.kproj) return;
  c.eke = c.ekee, c.poo = c.pooo;
  CMBLNC.ettot = c.eke + am(c.ij) + RESNUC.amntar;
  set_momentum_sums(c);
  c.lchtyp = false;
}

void hand_over(PrecllCall& c) {
  c.kproj = c.ij;
  c.ekin = c.eke;
  c.pproj = c.poo;
  c.lxx2vp = false;
}

// A per-nucleon threshold (GeV) of the ion models, smeared by (2r - 1)
// times its width when asked.
double smeared(double value, bool on, double width, double s) { return on ? value + s * width : value; }

enum class Road { generator, pass_through };

// Ion model choice, every comparison strict.
Road ion_model(PrecllCall& c) {
  hand_over(c);
  NUCGE2.opacty = 1.0;
  const Genthr& t = GENTHR;
  const double a = std::abs(PART.ibar[c.kproj]);
  const double s = (t.laasmr || t.lqqsmr || t.lqbsmr) ? 2.0 * zqrndm() - 1.0 : 0.0;
  const double pthnuc = a * smeared(t.vqjiot, t.laasmr, t.dpqmsm, s);
  double ethrqm = 0, ethqmm = 0, ethbme = 0;
  if (t.qmdiot * kBelowOne > t.qmmiot) {
    ethrqm = a * smeared(t.qmdiot, t.lqqsmr, t.rqmdmy, s);
    if (t.qmmiot * kBelowOne <= t.bmeiot) {
      ethqmm = a * t.qmmiot;
      ethbme = 1e30;
    } else {
      ethqmm = a * smeared(t.qmmiot, t.lqbsmr, t.qmybme, s);
      ethbme = a * t.bmeiot;
    }
  } else {
    ethqmm = 1e30;
    if (t.bmeiot < t.qmdiot * kBelowOne) {
      ethrqm = a * smeared(t.qmdiot, t.lqbsmr, t.rqmbme, s);
      ethbme = a * t.bmeiot;
    } else {
      ethrqm = a * t.qmdiot;
      ethbme = 1e30;
    }
  }
  const double e = c.ekin;
  const int ibtar = RESNUC.ibtar;
  if (e > pthnuc) eventd(c.kproj, c.pproj, e, c.txj, c.tyj, c.tzj, c.we, c.imat);
  else if (e > ethrqm) eveqmd(c.kproj, c.pproj, e, c.txj, c.tyj, c.tzj, c.we, c.imat);
  else if (e > ethqmm) zqabrt("PRECLL", "UNKNOWN PROD. MODEL");
  else if (e > ethbme && e < 0.15 * kBelowOne * a && a > 3 && a + ibtar > 9)
    evebme(c.kproj, c.pproj, e, c.txj, c.tyj, c.tzj, c.we, c.imat);
  else if (e < a * t.zqxiom && PART.ibar[c.kproj] <= 9)
    cmfusn(c.kproj, c.pproj, e, c.txj, c.tyj, c.tzj, c.we, c.imat);
  else return Road::pass_through;
  return Road::generator;
}

// Photon: absorbed as itself below the smeared pion threshold, above it
// replaced by a neutral pion of the same invariant mass.
void photon_projectile(PrecllCall& c) {
  Cmblnc& b = CMBLNC;
  const double mt = RESNUC.amntar, mpi = am(kPi0);
  if (b.umoini <= mt + mpi + 0.005 + 0.015 * PAREVT.rnswtc) {
    c.kproj = kPhoton;
    c.ekin = c.eke;
    c.pproj = c.poo;
    return;
  }
  c.lchtyp = true;
  c.kproj = kPi0;
  if (!PAREVT.lnwv2x) {
    c.lxx2vp = false;
    const double w = b.umoini;
    c.ekin = (w - mt - mpi) * (w + mt + mpi) / (2.0 * mt);
    c.pproj = std::sqrt(c.ekin * (c.ekin + 2.0 * mpi));
  } else {
    c.ekin = c.eke + am(kPhoton);
    c.lxx2vp = true;
    c.pproj = c.poo;
    vph2xx(c.ekin, c.pproj, mpi * mpi, c.txj, c.tyj, c.tzj);
    c.ekin -= am(c.kproj);
  }
  b.ettot = c.ekin + am(c.kproj) + mt;
  b.pttot = c.pproj;
  b.pxttot = c.pproj * c.txj, b.pyttot = c.pproj * c.tyj, b.pzttot = c.pproj * c.tzj;
}

enum class Attempt { next_step, restart, leave, pass_through };

// The cascade, and what it asks for afterwards.
Attempt cascade(PrecllCall& c) {
  if (std::abs(PART.ibar[c.kproj]) >= 2) {
    IOPRCM.ibion = PART.ibar[c.kproj];
    IOPRCM.ichion = PART.ich[c.kproj];
  }
  virnak(c.kproj, c.ekin, c.pproj, c.txj, c.tyj, c.tzj, c.we);
  if (c.decay_code) ncdcyr();
  if (SPCSMP.lspcrs) return Attempt::leave;
  if (CMBLNC.lnupau) return Attempt::restart;
  return Attempt::next_step;
}

// One attempt.
Attempt attempt(PrecllCall& c) {
  reset_attempt(c);
  restore_photon(c);
  c.txj = c.txi, c.tyj = c.tyi, c.tzj = c.tzi;
  if (c.ij <= -2) return ion_model(c) == Road::generator ? Attempt::next_step : Attempt::pass_through;
  if (c.ij == kPhoton) photon_projectile(c);
  else hand_over(c);
  return cascade(c);
}

// Kinetic energy of a particle of mass m and momentum p, exact where the
// plain form cancels.
double kinetic(double m, double p) {
  if (m <= 1e-30) return p;
  const double x = (p / m) * (p / m);
  if (x > 1e-4) return std::sqrt(p * p + m * m) - m;
  return m * (x / 2.0) * (1.0 - (x / 4.0) * (1.0 - x / 2.0));
}

// One product of mass m boosted from the projectile's frame to the
// laboratory.
void boost_back(const PrecllCall& c, double m, double& t, double& p, double& cx, double& cy, double& cz) {
  const double e = m + t;
  double q[3] = {p * cx, p * cy, p * cz};
  const double etapcm = c.eta[0] * q[0] + c.eta[1] * q[1] + c.eta[2] * q[2];
  const double phelp = etapcm / (c.gamprj + 1.0) + e;
  for (int i = 0; i < 3; ++i) q[i] += c.eta[i] * phelp;
  p = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  t = kinetic(m, p);
  if (p > 0.0) cx = q[0] / p, cy = q[1] / p, cz = q[2] / p;
}

// The residual, the old projectile's remnant, as a fragment of a new
// kind.
void residual_to_fragments(const PrecllCall& c) {
  Resnuc& r = RESNUC;
  if (r.ibres <= 0) return;
  Fheavy& f = FHEAVY;
  const int kind = residual_kind(r.ibres, r.icres, r.ismres, r.ihyres);
  if (f.npheav >= 100 || kind > MXHEAV) zqabrt("PRECLL", "FHEAVY FULL");
  const int i = ++f.npheav;
  f.kheavy[i] = kind;
  if (kind > 6) {
    f.amheav[kind] = r.ammres;
    f.amnhea[kind] = r.amnres;
    f.ibheav[kind] = r.ibres, f.icheav[kind] = r.icres, f.imheav[kind] = r.ismres, f.ihheav[kind] = r.ihyres;
    for (int h = 1; h <= std::min(r.ihyres, 4); ++h) f.khheav(kind, h) = r.khyres[h], f.bhheav(kind, h) = r.bhyres[h];
  }
  f.tkheav[i] = r.ekres;
  f.pheavy[i] = std::sqrt(r.ekres * (r.ekres + 2.0 * f.amnhea[kind]));
  if (r.ptres > 5e-16) {
    f.cxheav[i] = r.pxres / r.ptres, f.cyheav[i] = r.pyres / r.ptres, f.czheav[i] = r.pzres / r.ptres;
  } else {
    write_free(15, {" ***PRECLL:", " LPTSWP,PTRES,IBRES,ICRES,IBTAR,ICHTAR", c.lptswp, r.ptres, r.ibres, r.icres,
                    r.ibtar, r.ichtar, " KPROJ,EKIN,ICH(KPROJ),IBAR(KPROJ)", c.kproj, c.ekin, PART.ich[c.kproj],
                    PART.ibar[c.kproj]});
    raco(f.cxheav[i], f.cyheav[i], f.czheav[i]);
  }
  f.wheavy[i] = c.we;
  f.agheav[i] = 0.0;
  r.ibres = r.icres = 0;
  r.ekres = 0.0;
  Genstk& g = GENSTK;
  g.tvrecl = g.tvheav = g.tv = 0.0;
}

// Back-transformation to the laboratory after an exchange.
void transform_back(PrecllCall& c) {
  Genstk& g = GENSTK;
  for (int i = g.np0 + 1; i <= g.np; ++i)
    boost_back(c, am(PART.iptokp[g.kpart[i]]), g.tki[i], g.plr[i], g.cxr[i], g.cyr[i], g.czr[i]);
  residual_to_fragments(c);
  Fheavy& f = FHEAVY;
  for (int i = 1; i <= f.npheav; ++i)
    boost_back(c, f.amnhea[f.kheavy[i]], f.tkheav[i], f.pheavy[i], f.cxheav[i], f.cyheav[i], f.czheav[i]);
}

void restore_target(PrecllCall& c) {
  restore_ion_slot(c);
  RESNUC.ibtar = c.ibtrsv, RESNUC.ichtar = c.ichtsv;
}

// No model for the ion: the projectile leaves unchanged.
void pass_through(PrecllCall& c) {
  only_secondary(c.ijij, c.ekee, c.pooo, c.txx, c.tyy, c.tzz, c.we);
  if (c.lptswp) restore_target(c);
  PAREVT.lnoevt = true;
}

// The whole interaction after the entry; false when it starts again with a new
// outside event.
bool interaction(PrecllCall& c) {
  const Entry entry = special_entry(c);
  if (entry == Entry::done) return true;
  if (entry == Entry::target_step) {
    choose_target(c);
    exchange_decision(c);
    exchange_setup(c);
  }
  event_start(c);
  for (;;) {
    const Attempt a = attempt(c);
    if (a == Attempt::restart) return false;
    if (a == Attempt::pass_through) {
      pass_through(c);
      return true;
    }
    if (a == Attempt::leave) {
      if (c.lptswp) restore_target(c);
      return true;
    }
    if (CMBLNC.lresmp) continue;
    if (PAREVT.lvp2xx) xx2vph();
    SPCSMP.lspcsm = SPCSMP.lspcrs = false;
    break;
  }
  if (c.lptswp) {
    transform_back(c);
    restore_target(c);
  }
  return true;
}

}  // namespace

void precll(int ijij, double pooo, double ekee, double txx, double tyy, double tzz, double we, int imat) {
  PrecllCall& c = call;
  c = PrecllCall{};
  PAREVT.lnoevt = false;
  c.ijij = ijij, c.pooo = pooo, c.ekee = ekee, c.txx = txx, c.tyy = tyy, c.tzz = tzz, c.we = we, c.imat = imat;
  enter(c);
  while (!interaction(c)) {
  }
}

void nutrev(int kproj, double pneutr, double eneutr, double txi, double tyi, double tzi, double, double, double,
            double wee, int imat) {
  const bool neutrino = kproj == 5 || kproj == 6 || kproj == 27 || kproj == 28 || kproj == 43 || kproj == 44;
  if (!neutrino) zqabrt("NUTREV", "STOP:NUTREV-NOT-A-NEUTRINO");
  PAREVT.levfin = false;
  precll(kproj * 10000 + BEAMCM.nucdbm, pneutr, eneutr, txi, tyi, tzi, wee, std::abs(imat));
}

}  // namespace zqora
