// One photonuclear interaction of a real photon, or of the virtual photon
// of a muon, a charged hadron or an electromagnetic dissociation. Below the
// vector-meson range the photon goes to the dispatcher as itself (giant
// resonance, quasi-deuteron and Delta channels, absorbed by the cascade) or
// as a neutral pion; above it, it behaves as a rho0, omega or phi of sampled
// mass, carried by the reserved generator code 30, which scatters
// coherently off the whole target or interacts inelastically through the
// dispatcher. Code 30 is borrowed for the call and restored before every
// return.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "events/events.h"
#include "events/hnmodels.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/cmphnu.h"
#include "records/corinc.h"
#include "records/difsct.h"
#include "records/fheavy.h"
#include "records/genflg.h"
#include "records/genstk.h"
#include "records/genthr.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/phnccm.h"
#include "records/resnuc.h"
#include "run/outside.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "transport/interaction_services.h"
#include "transport/kaskad_event_services.h"
#include "transport/kaskad_services.h"
#include "xsection/nucleus.h"
#include "xsection/photonuclear.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

constexpr int kProton = 1, kPhoton = 7, kNeutron = 8, kKplus = 15, kKminus = 16, kPi0 = 23, kReserved = 30;
constexpr int kRho0 = 33, kOmega = 35, kPhi = 96;
constexpr int kPresetTarget = 1000000000;  // material indices above: the caller chose the target
constexpr double kAmu = 0.9312389069362119;
constexpr double kBelowOne = 0.999999999999999;
constexpr double kTiny = 5e-16;
// Relative weights of the three vector mesons, their sum and the rho0 plus
// omega part.
constexpr double kAllMesons = 0.55124309208403, kRhoOmega = 0.49695427558022975;
constexpr double kRhoWeight = 0.45454545454545453, kOmegaWeight = 0.04240882103477524;
constexpr double kPhiWeight = 0.054288816503800214;
constexpr int kDiffractiveState = 210;
constexpr double kPthdffRho = 3.5, kPthdffPhi = 5.0;
constexpr double kHbarc2 = 0.03893796584566481;  // (hbar c)^2 / 10 in GeV^2 mb
constexpr int kMassTries = 5;
// A random number within rounding of the selection map's fixed point just
// below 1 would propose the phi forever; after this many proposals the
// rho0 is taken.
constexpr int kMaxProposals = 100;

double am(int kp) { return PART.am[kp]; }

// Total, elastic and inelastic cross sections (mb) of one vector-meson kind
// on the target, a free proton and a free neutron.
struct MesonXsec {
  double sgt = 0, sge = 0, sgi = 0;
  double stp = 0, sep = 0, sip = 0;
  double stn = 0, sen = 0, sin = 0;
};

// The entries of generator code 30 that the meson overwrites.
struct Slot30 {
  FString<8> ansave;
  int k1save = 0, k2save = 0, ipsave = 0;
};

struct PhncevCall {
  // The photon.
  double pnphnc = 0, enphnc = 0, txi = 0, tyi = 0, tzi = 0, txipol = 0, tyipol = 0, tzipol = 0, wee = 0;
  int imat = 0;
  // Target and invariant mass.
  int iz = 0, in = 0, ia = 0;
  double amntar = 0, umo = 0, ephrea = 0;
  // Nucleon kinematics of the vector-meson channel.
  double umopsq = 0, umonsq = 0, pppi0 = 0, pnpi0 = 0, eppi0 = 0;
  MesonXsec rho, phi, pho;  // rho-like, phi-like and the selected set
  bool lstcmp = false;
  // The choice made.
  int ij = kPhoton, kpsel = 0, iquark = 0, iumorj = 0;
  double rndpph = 0, prchel = 0;
  Slot30 saved;
  bool borrowed = false;
  // The projectile handed to the dispatcher.
  double eke = 0, poo = 0;
};

PhncevCall call;

// The per-event fields of the records cleared.
void reset_event() {
  Genstk& g = GENSTK;
  Resnuc& r = RESNUC;
  g.np = g.np0;
  FHEAVY.npheav = 0;
  r.igreyp = r.igreyn = 0;
  r.ipreeh = r.iprdeu = r.iprtri = r.ipr3he = r.ipr4he = 0;
  r.npreqd = r.npreqt = r.npreq3 = r.npreqa = 0;
  r.ievapl = r.ievaph = r.ievpho = r.ievneu = r.ievpro = r.ievdeu = r.ievtri = r.ievhe3 = r.ievalp = 0;
  r.ibres = r.icres = r.ismres = r.ihyres = 0;
  r.lrnfss = r.lfragm = false;
  CMBLNC.levdif = CMBLNC.lschai = false;
  Parevt& pe = PAREVT;
  pe.lhadri = pe.lvoske = pe.lviknu = false;
  g.tv = g.tvrecl = g.tvheav = g.tvbind = g.tvcms = 0.0;
  r.ekres = r.ptres = r.pxres = r.pyres = r.pzres = 0.0;
}

// The target and the photonuclear cross section. The component
// switches of the material select the photonuclear components of real
// photons; a virtual photon of a muon or a charged hadron sees them all, as
// its own cross section did: the energy it carries has already left the
// projectile and must go into an event on some nucleus.
double target_cross_section(PhncevCall& c) {
  c.imat = std::abs(c.imat);
  if (c.imat > kPresetTarget) {
    c.imat %= kPresetTarget;
    return PHNCCM.sgamtt;
  }
  // Switches below 1 mean every component; restored on every way out.
  struct AllComponents {
    int& switches;
    int saved;
    ~AllComponents() { switches = saved; }
  } guard{PHNCCM.ifphnc[c.imat], PHNCCM.ifphnc[c.imat]};
  if (c.enphnc < kBelowOne * c.pnphnc) guard.switches = 0;
  double pphnsg = 0.0;
  pphcho(c.enphnc, c.imat, pphnsg, true);
  return pphnsg;
}

// No interaction: the photon is the only secondary, as it came; a
// virtual photon cannot leave, so on a nucleus the run stops.
void photon_unchanged(const PhncevCall& c) {
  const bool is_virtual = c.enphnc < kBelowOne * c.pnphnc;
  if (is_virtual && RESNUC.ibtar != 1) {
    write_free(15, {" ^^^ENPHNC,PNPHNC,IMAT", c.enphnc, c.pnphnc, c.imat});
    zqabrt("PHNCEV", "STOP:PHNCEV-VIRTUAL-PHOT-REJEC-INT");
  }
  Genstk& g = GENSTK;
  if (g.np0 >= MXP) genstk_overflow();
  const int i = ++g.np0;
  g.np = g.np0;
  g.kpart[i] = kPhoton;
  g.cxr[i] = c.txi, g.cyr[i] = c.tyi, g.czr[i] = c.tzi;
  g.cxrpol[i] = c.txipol, g.cyrpol[i] = c.tyipol, g.czrpol[i] = c.tzipol;
  g.agesec[i] = 0.0;
  g.plr[i] = g.tki[i] = c.enphnc;
  g.wei[i] = c.wee;
  // Nothing happened to the target: no charge is left unaccounted for.
  RESNUC.ichbln = 0;
}

// Target masses and the invariant mass of the photon on the target.
void target_mass(PhncevCall& c) {
  Resnuc& r = RESNUC;
  c.iz = r.ichtar, c.ia = r.ibtar, c.in = r.ibtar - r.ichtar;
  if (c.ia < 2) {
    if (c.in == 0) {
      r.amntar = am(kProton), r.ammtar = FHEAVY.amheav[2];
    } else if (c.iz == 0) {
      r.amntar = am(kNeutron), r.ammtar = FHEAVY.amheav[1];
    } else {
      zqabrt("PHNCEV", "STOP:PHNCEV-NN-NZ-??");
    }
  } else {
    int izz0 = 0;
    r.amntar = c.ia * kAmu + 0.001 * exmsaz(c.ia, c.iz, true, izz0);
    r.ammtar = amnama(r.amntar, c.ia, c.iz);
  }
  c.amntar = r.amntar;
  const double et = c.amntar + c.enphnc;
  c.umo = std::sqrt((et - c.pnphnc) * (et + c.pnphnc));
}

// The event's switches, set at the first interaction of the event.
void first_call_flags() {
  Parevt& pe = PAREVT;
  if (pe.levfin) return;
  pe.levfin = true;
  pe.lrvkin = false;
  pe.lvp2xx = false;
  pe.lnwv2x = pe.lv2xnw;
  pe.rnswtc = zqrndm();
}

// The high-energy channel (true) or the low-energy ones.
bool high_energy_channel(PhncevCall& c) {
  const Phnccm& x = PHNCCM;
  const double sum = x.sgdrtt + x.squade + x.sgdelt + x.sgamhg;
  const double ratio = sum > 0.0 ? x.sgamhg / sum : 0.0;
  const double r = zqrndm();
  if (!(r < ratio)) return false;
  c.rndpph = r / ratio;
  c.iumorj = 0;
  return true;
}

// Energy and momentum of a particle of mass m on a nucleon of mass mn at
// rest with the squared invariant mass s, the energy at least emin.
void on_nucleon(double s, double m, double mn, double emin, double& e, double& p) {
  e = std::max((s - m * m - mn * mn) / (2.0 * mn), emin);
  p = std::sqrt(std::max((e - m) * (e + m), 0.0));
}

// The photon on a free proton and a free neutron, and the neutral
// pion of the same invariant masses.
void nucleon_kinematics(PhncevCall& c) {
  const double e = c.enphnc, p = c.pnphnc, mp = am(kProton), mn = am(kNeutron), mpi = am(kPi0);
  c.umopsq = mp * mp + (e - p) * (e + p) + 2.0 * mp * e;
  c.umonsq = mn * mn + (e - p) * (e + p) + 2.0 * mn * e;
  double enpi0 = 0.0;
  on_nucleon(c.umopsq, mpi, mp, mpi + 0.025, c.eppi0, c.pppi0);
  on_nucleon(c.umonsq, mpi, mn, mpi + 0.025, enpi0, c.pnpi0);
}

// The target value of a nucleon target: the proton's, or the neutron's
// when it has no charge.
void nucleon_target(const PhncevCall& c, MesonXsec& s) {
  const bool proton = c.iz >= 1;
  s.sgt = proton ? s.stp : s.stn;
  s.sge = proton ? s.sep : s.sen;
  s.sgi = proton ? s.sip : s.sin;
}

// Elastic plus inelastic cross section of transport code ip on the target.
double on_target(const PhncevCall& c, int ip, double ekin, double p, double& sel) {
  double zl = 0.0, sin = 0.0;
  sigel(ip, c.iz, c.ia, ekin, p, sel, zl);
  nizlnw(ip, c.iz, c.ia, ekin, p, sin, zl);
  return sel + sin;
}

// Rho-like cross sections from the neutral pion's.
void rho_cross_sections(PhncevCall& c) {
  MesonXsec& s = c.rho;
  if (c.iz >= 1) s.stp = shptot(kPi0, c.pppi0), s.sep = shpela(kPi0, c.pppi0);
  if (c.in >= 1) s.stn = shntot(kPi0, c.pnpi0), s.sen = shnela(kPi0, c.pnpi0);
  s.sip = s.stp - s.sep, s.sin = s.stn - s.sen;
  if (c.ia < 2) {
    nucleon_target(c, s);
    return;
  }
  s.sgt = on_target(c, kPi0, c.eppi0 - am(kPi0), c.pppi0, s.sge);
  s.sgi = s.sgt - s.sge;
}

// Phi-like cross sections as K+ plus K- less pi0 on the nucleons and
// the target, at the kaon energies of the same invariant masses; false
// below the two-kaon threshold.
bool phi_cross_sections(PhncevCall& c) {
  const double mk = am(kKplus), mp = am(kProton), mn = am(kNeutron);
  const double thr = 2.0 * mk + mp + mn + 0.1;
  if (c.umopsq + c.umonsq < thr * thr) return false;
  double epkao = 0, ppkao = 0, enkao = 0, pnkao = 0;
  on_nucleon(c.umopsq, mk, mp, 0.0, epkao, ppkao);
  on_nucleon(c.umonsq, mk, mn, 0.0, enkao, pnkao);
  const MesonXsec& r = c.rho;
  MesonXsec& s = c.phi;
  if (c.iz >= 1) {
    s.stp = shptot(kKplus, ppkao) + shptot(kKminus, ppkao) - r.stp;
    s.sep = shpela(kKplus, ppkao) + shpela(kKminus, ppkao) - r.sep;
    s.sip = s.stp - s.sep;
  }
  if (c.in >= 1) {
    s.stn = shntot(kKplus, pnkao) + shntot(kKminus, pnkao) - r.stn;
    s.sen = shnela(kKplus, pnkao) + shnela(kKminus, pnkao) - r.sen;
    s.sin = s.stn - s.sen;
  }
  if (c.ia < 2) {
    nucleon_target(c, s);
  } else {
    double sel = 0.0;
    const double tk = epkao - mk;
    s.sgt = std::max(on_target(c, kKplus, tk, ppkao, sel) + on_target(c, kKminus, tk, ppkao, sel) - r.sgt, 0.0);
    const double den = c.in * s.stn + c.iz * s.stp;
    s.sge = den > 0.0 ? s.sgt * (c.in * s.sen + c.iz * s.sep) / den : 0.0;
    s.sgi = s.sgt - s.sge;
  }
  c.lstcmp = true;
  return true;
}

void borrow_code30(PhncevCall& c) {
  if (c.borrowed) return;
  const Part& p = PART;
  c.saved = Slot30{CHPART.aname[kReserved], p.k1[kReserved], p.k2[kReserved], p.iptype[kReserved]};
  c.borrowed = true;
}

// Generator code 30 as it was before the call.
void restore_code30(PhncevCall& c) {
  if (!c.borrowed) return;
  Part& p = PART;
  p.am[kReserved] = p.ga[kReserved] = 0.0;
  p.ich[kReserved] = p.ibar[kReserved] = 0;
  CHPART.aname[kReserved] = c.saved.ansave;
  p.k1[kReserved] = c.saved.k1save, p.k2[kReserved] = c.saved.k2save;
  p.iptype[kReserved] = c.saved.ipsave;
  for (int j = 1; j <= 3; ++j) QQUARK.mquark(j, kReserved) = 0;
  GENTHR.pthdff[kReserved] = kPthdffPhi;
  DIFSCT.ijlwmd(1, kReserved) = DIFSCT.ijlwmd(2, kReserved) = 0;
  c.borrowed = false;
}

// The meson drawn with x by the weights of the three, the phi
// taken by its cross section relative to the rho's.
void select_meson(PhncevCall& c, double x) {
  for (int n = 0; n < kMaxProposals; ++n) {
    x *= kAllMesons;
    if (x < kRhoOmega) {
      const bool rho = x < kRhoWeight;
      c.kpsel = rho ? kRho0 : kOmega;
      x = rho ? x / kRhoWeight : (x - kRhoWeight) / kOmegaWeight;
      c.iquark = x < 0.5 ? 1 : 2;
      break;
    }
    x = (x - kRhoOmega) / kPhiWeight;
    if (c.ephrea < 4.0) continue;
    if (!c.lstcmp && !phi_cross_sections(c)) continue;
    const double f = c.rho.sgt > 0.0 ? std::min(1.0, c.phi.sgt / c.rho.sgt) : 1.0;
    if (x < f) {
      c.kpsel = kPhi;
      c.iquark = 3;
      GENTHR.pthdff[kReserved] = kPthdffPhi;
      c.pho = c.phi;
      c.ij = kReserved;
      return;
    }
    x = (x - f) / (1.0 - f);
  }
  if (c.kpsel == 0) c.kpsel = kRho0, c.iquark = 1;
  GENTHR.pthdff[kReserved] = kPthdffRho;
  c.pho = c.rho;
  c.ij = kReserved;
}

// A meson mass that fits into the invariant mass; false after the
// fifth that does not.
bool meson_mass(PhncevCall& c) {
  Part& p = PART;
  for (;;) {
    c.kpsel = 0;
    select_meson(c, c.rndpph);
    borrow_code30(c);
    p.am[kReserved] = ampart(c.kpsel, 2);
    if (p.am[kReserved] + c.amntar + 0.01 <= c.umo) break;
    if (++c.iumorj >= kMassTries) return false;
    c.rndpph = zqrndm();
  }
  const int k = c.kpsel;
  p.ga[kReserved] = p.ga[k];
  p.ich[kReserved] = p.ich[k], p.ibar[kReserved] = p.ibar[k];
  p.k1[kReserved] = p.k1[k], p.k2[kReserved] = p.k2[k];
  CHPART.aname[kReserved] = CHPART.aname[k];
  p.iptype[kReserved] = 25;
  return true;
}

// Probability of coherent production on the whole target.
double coherent_probability(const PhncevCall& c) {
  const MesonXsec& s = c.pho;
  if (c.ia < 2) return s.sgt > 0.0 ? s.sge / s.sgt : 0.0;
  if (s.sge <= kTiny) return 0.0;
  const Cmphnu& m = CMPHNU;
  const double sh = shadow(c.ia, 1000.0 * c.enphnc);
  const double f = std::min(sh, (sh - m.fr2phn) / m.fr1phn);
  // The vector-meson part shadowed to nothing: the black-disc limit.
  if (f <= 0.0) return 0.5;
  double y = 0.0;
  if (f > 0.8333333333333334) {
    y = 1.0 - (f / 2.0) * (3.0 - std::sqrt(24.0 * f - 15.0));
  } else if (1.0 / f < 700.0) {
    const double u = 1.0 - f * std::exp(1.0 / f);
    y = -f * (u + std::sqrt(u * u - 2.0));
  }
  for (int i = 0; i < 10; ++i) y = std::exp(-(1.0 - y) / f);
  return (1.0 - y) / 2.0;
}

// Coherent production: the meson and the recoiling target.
void coherent_event(PhncevCall& c) {
  c.rndpph /= c.prchel;
  const MesonXsec& s = c.pho;
  const double b = s.sgt * s.sgt / (160.0 * std::numbers::pi * s.sge * kHbarc2);
  Cmblnc& t = CMBLNC;
  t.pttot = c.pnphnc;
  t.pxttot = c.pnphnc * c.txi, t.pyttot = c.pnphnc * c.tyi, t.pzttot = c.pnphnc * c.tzi;
  t.ettot = c.enphnc + c.amntar;
  bselsc(c.ij, b, c.wee);
  restore_code30(c);
}

// The projectile of mass m handed to the dispatcher: through the
// virtual-photon conversion when that scheme is on, otherwise with the
// photon's energy as its total energy.
void projectile(PhncevCall& c, double m) {
  if (PAREVT.lnwv2x) {
    c.eke = c.enphnc, c.poo = c.pnphnc;
    vph2xx(c.eke, c.poo, m * m, c.txi, c.tyi, c.tzi);
    c.eke -= m;
  } else {
    c.poo = c.enphnc;
    c.eke = c.enphnc - m;
  }
}

// The inelastic vector-meson event: its diffractive state, valence
// quarks and cross sections.
void inelastic_meson(PhncevCall& c) {
  DIFSCT.ijlwmd(1, kReserved) = kDiffractiveState;
  DIFSCT.ijlwmd(2, kReserved) = 0;
  QQUARK.mquark(1, kReserved) = c.iquark;
  QQUARK.mquark(2, kReserved) = -c.iquark;
  QQUARK.mquark(3, kReserved) = 0;
  projectile(c, am(kReserved));
  Corinc& k = CORINC;
  const MesonXsec& s = c.pho;
  k.sgivmd = s.sgi, k.sivmdp = s.sip, k.sivmdn = s.sin;
  k.sgtvmd = s.sgt, k.stvmdp = s.stp, k.stvmdn = s.stn;
}

// A neutral pion in place of the hadronic photon (or the photon itself
// where the pion does not fit).
void pion_substitute(PhncevCall& c) {
  const double mpi = am(kPi0);
  if (!PAREVT.lnwv2x) {
    c.ij = kPi0;
    c.eke = c.enphnc - mpi;
    c.poo = std::sqrt(c.eke * (c.eke + 2.0 * mpi));
    return;
  }
  const bool fits = c.enphnc >= mpi + 0.01 && c.umo > mpi + c.amntar;
  c.ij = fits ? kPi0 : kPhoton;
  projectile(c, am(c.ij));
}

// The high-energy channel; true for coherent production.
bool high_energy(PhncevCall& c) {
  if (c.ephrea <= 3.5) {
    pion_substitute(c);
    return false;
  }
  nucleon_kinematics(c);
  rho_cross_sections(c);
  if (!meson_mass(c)) {
    pion_substitute(c);
    return false;
  }
  // Direct (point-like) or hadronic.
  const Cmphnu& m = CMPHNU;
  const double r = zqrndm();
  PAREVT.lphdrc = r < m.fr2phn;
  if (PAREVT.lphdrc) {
    c.prchel = 0.0;
  } else {
    c.rndpph = (r - m.fr2phn) / m.fr1phn;
    c.prchel = coherent_probability(c);
  }
  if (c.rndpph < c.prchel) return true;
  inelastic_meson(c);
  return false;
}

// The event through the user's or the built-in generator.
void event(PhncevCall& c) {
  c.imat = -std::abs(c.imat);
  if (GENFLG.laltgn) eventu(c.ij, c.poo, c.eke, c.txi, c.tyi, c.tzi, c.wee, c.imat);
  else if (GENFLG.levpgn) eventv(c.ij, c.poo, c.eke, c.txi, c.tyi, c.tzi, c.wee, c.imat);
  else zqabrt("PHNCEV", "UNKNOWN GENERATOR");
  if (PAREVT.lvp2xx) xx2vph();
  Genstk& g = GENSTK;
  for (int i = g.np0 + 1; i <= g.np; ++i) g.cxrpol[i] = -2.0, g.cyrpol[i] = g.czrpol[i] = 0.0;
  restore_code30(c);
  Corinc& k = CORINC;
  k.sgivmd = k.sivmdp = k.sivmdn = k.sgtvmd = k.stvmdp = k.stvmdn = -1e30;
}

void interaction(PhncevCall& c) {
  reset_event();
  if (target_cross_section(c) < kTiny) {
    photon_unchanged(c);
    return;
  }
  target_mass(c);
  // Below single-pion production on hydrogen the photon passes.
  if (RESNUC.ibtar == 1 && c.umo <= c.amntar + am(kPi0)) {
    photon_unchanged(c);
    return;
  }
  first_call_flags();
  c.ephrea = (c.umo - c.amntar) * (c.umo + c.amntar) / (2.0 * c.amntar);
  if (high_energy_channel(c)) {
    if (high_energy(c)) {
      coherent_event(c);
      return;
    }
  } else {
    // The low-energy channels: the photon itself.
    c.ij = kPhoton;
    projectile(c, am(kPhoton));
  }
  event(c);
}

}  // namespace

void phncev(int kproj, double pnphnc, double enphnc, double txi, double tyi, double tzi, double txipol,
            double tyipol, double tzipol, double wee, int imat) {
  if (kproj != kPhoton) zqabrt("PHNCEV", "STOP:PHNCEV-NOT-A-PHOTON");
  PhncevCall& c = call;
  c = PhncevCall{};
  c.pnphnc = pnphnc, c.enphnc = enphnc, c.txi = txi, c.tyi = tyi, c.tzi = tzi;
  c.txipol = txipol, c.tyipol = tyipol, c.tzipol = tzipol, c.wee = wee, c.imat = imat;
  try {
    interaction(c);
  } catch (...) {
    restore_code30(c);
    throw;
  }
}

}  // namespace zqora
