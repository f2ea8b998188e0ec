// The intermediate-energy hadron-nucleus event below the chain threshold on
// a nucleus (A > 1), from its entry to the placement of the leading
// collision's products: the projectile is absorbed (slow pions,
// antinucleons, any very slow hadron) or makes one leading collision on a
// Fermi-moving bound nucleon after the nucleus has taken its share of grey
// energy and excitation (nothing for a peripheral collision); slow products
// are reabsorbed. The grey nucleons and the closure of the residual follow
// in voskev_grey.cpp. An event that cannot be built asks the dispatcher to
// generate the interaction again (CMBLNC.lresmp).
#include <algorithm>
#include <cmath>

#include "events/events.h"
#include "events/partbl.h"
#include "events/voskel.h"
#include "events/voskev_state.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/finlsp.h"
#include "records/genstk.h"
#include "records/hadflg.h"
#include "records/nucdat.h"
#include "records/nucfrh.h"
#include "records/parevt.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "xsection/xsection.h"

namespace zqora {

namespace voskel {

namespace {
constexpr double kAmu = 0.9312389069362119;
}

void residual_masses() {
  Resnuc& r = RESNUC;
  const int a = static_cast<int>(std::lround(r.anow)), z = static_cast<int>(std::lround(r.znow));
  if (a < 1) {
    r.amnres = r.ammres = NUCFRH.amtres = 0.0;
    return;
  }
  int izz = 0;
  r.amnres = kAmu * a + 0.001 * exmsaz(a, z, true, izz);
  r.ammres = amnama(r.amnres, a, z);
  NUCFRH.amtres = PAREVT.latmss ? r.ammres : r.amnres;
}

double product_mass(int k) { return k <= 94 ? ABLTIS.am[k] : rgpart(k, 1, false); }
int product_charge(int k) { return k <= 94 ? ABLTIS.ich[k] : igpart(k, 1, false); }
int product_baryon(int k) { return k <= 94 ? ABLTIS.ibar[k] : igpart(k, 2, false); }

void merge(int k) {
  Resnuc& r = RESNUC;
  const int ch = product_charge(k), ba = product_baryon(k);
  r.ktarp -= ch;
  r.ktarn += ch - ba;
  r.anow += ba;
  r.znow += ch;
}

}  // namespace voskel

namespace {

using voskel::Event;
using voskel::merge;
using voskel::residual_masses;

constexpr double kEthr = 0.001;           // a particle below this kinetic energy is not emitted
constexpr int kMaxCentralAttempts = 200;  // central attempts of one event before it is resampled
constexpr int kPeripheralPasses = 4, kLeadingPasses = 5, kPeripheralCalls = 16, kRepeatedCalls = 15;

// Absorption class by projectile index 1..30: 1 nucleons and kaons, -1
// antinucleons, 0 pions and the negative kaon, 4 hyperons, 2 the rest.
constexpr int kIxpi[31] = {0, 1, -1, 2, 2, 2, 2, 2, 1, -1, 2, 2, 2, 0, 0, 1, 0,
                           4, 4, 2, 4, 4, 4, 0, 1, 1, 2, 2, 2, 2, 2};
// 1 where a product's energy is recomputed from its true mass after a
// pseudo-mass collision.
constexpr int kJamc[31] = {0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0,
                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// The particles whose masses are lowered during a pseudo-mass collision.
constexpr int kIamc[15] = {1, 2, 8, 9, 12, 15, 16, 17, 18, 19, 20, 21, 22, 24, 25};

Event ev;
double amhh[15];          // the true masses of kIamc while pseudo-masses are installed
bool masses_lowered = false;
double saved_v0well = 0;  // v0well of the struck kind at entry

double am(int k) { return ABLTIS.am[k]; }
int ich(int k) { return ABLTIS.ich[k]; }
int ibar(int k) { return ABLTIS.ibar[k]; }
int nint(double x) { return static_cast<int>(std::lround(x)); }
double& tv() { return GENSTK.tv; }
bool is_pion(int k) { return k == 13 || k == 14 || k == 23; }

// The Delta-resonance factor of a pion of total energy elab and
// momentum plab.
double delta_factor(double elab, double plab) {
  const double mp = am(1);
  const double umo = std::sqrt((elab + mp) * (elab + mp) - plab * plab);
  const double ppicms = mp * plab / umo, ppires = 0.22692611095;
  const double x = ppicms / 0.197327053, r = ppicms / ppires;
  const double g = 0.112 * 2.169509290161 * r * r * r / (1.0 + std::pow(0.83 * x, 2) + std::pow(0.62 * x, 4));
  double v = (ppires / ppicms) * (g * g / 4.0) / ((umo - 1.232) * (umo - 1.232) + g * g / 4.0);
  if (umo > 1.5) v *= std::exp(-std::pow((1.5 - umo) / 0.12, 2));
  return v;
}

void remove_pseudo_masses() {
  if (!masses_lowered) return;
  for (int k = 0; k < 15; ++k) ABLTIS.am[kIamc[k]] = amhh[k];
  masses_lowered = false;
}

void install_pseudo_masses(double t3) {
  Nucfrh& h = NUCFRH;
  if (!h.lvmass) {
    h.lvmass = true;
    for (int k = 0; k < 15; ++k) amhh[k] = ABLTIS.am[kIamc[k]];
  }
  masses_lowered = true;
  for (int k = 0; k < 15; ++k)
    if (ABLTIS.ibar[kIamc[k]] != 0) ABLTIS.am[kIamc[k]] = std::min(amhh[k], t3);
}

// Every way out of voskev gives the particle table its true masses and the
// struck kind its well depth back.
struct Restore {
  ~Restore() {
    remove_pseudo_masses();
    if (NUCFRH.itj >= 1) NUCDAT.v0well[NUCFRH.itj] = saved_v0well;
  }
};


// The struck nucleon by the hadron-proton and hadron-neutron cross
// sections (both 1 for projectiles other than pions and nucleons).
void choose_struck_nucleon(const Event& e) {
  const double a = e.bbtar, z = e.zztar;
  double sp = 1.0, sn = 1.0;
  if (is_pion(e.it) || e.it == 1 || e.it == 8) sp = shptot(e.it, e.plab), sn = shntot(e.it, e.plab);
  sp *= z / a, sn *= (a - z) / a;
  const double share = sp + sn < 5e-16 ? 0.5 : sp / (sp + sn);
  Nucfrh& h = NUCFRH;
  if (zqrndm() < share) h.itta = 1, h.itj = 1;
  else h.itta = 8, h.itj = 2;
  saved_v0well = NUCDAT.v0well[h.itj];
}

// The momentum window of the model.
bool momentum_allowed(const Event& e) {
  if (std::abs(e.plab - 5.0) < 4.99999) return true;
  for (int unit : {11, 15}) {
    for (int k = 0; k < 3; ++k) write_fmt(unit, "(A)", {" ****"});
    write_fmt(unit, "(A,A,1P,E15.5,3X,I3)",
              {" Voskel: projectile momentum", " outside of the allowed region, plab, kproj:", e.plab, e.it});
    for (int k = 0; k < 3; ++k) write_fmt(unit, "(A)", {" ****"});
  }
  GENSTK.np = GENSTK.np0;
  return false;
}

// Whether a projectile of class <= 0 is absorbed.
int absorbed(const Event& e) { return zqrndm() <= voskev_absorption(e.it, e.tlab, e.elab, e.plab, e.bbtar) ? 1 : 0; }

// The nucleon pair a pion absorption emits first.
void pion_pair(Event& e) {
  const double a = RESNUC.anow, z = RESNUC.znow;
  e.lnnabs = true;
  if (e.it == 13) {
    const double p = 4.0 * (z - 1.0) / (a - 1.0), n = (a - z) / (a - 1.0);
    e.innab1 = 1;
    e.innab2 = zqrndm() < p / (p + n) ? 1 : 8;
  } else if (e.it == 14) {
    const double p = z / (a - 1.0), n = 4.0 * (a - z - 1.0) / (a - 1.0);
    e.innab1 = 8;
    e.innab2 = zqrndm() < p / (p + n) ? 1 : 8;
  } else {
    double r = zqrndm();
    const double pz = z / a;
    if (r < pz) e.innab1 = 1, r /= pz;
    else e.innab1 = 8, r = (r - pz) / (1.0 - pz);
    e.innab2 = r < 0.5 ? 1 : 8;
  }
}

// The grey thresholds, drawn after every budget request.
void draw_thresholds(Event& e) {
  const Nucdat& n = NUCDAT;
  double g1, g2;
  zqnrrn(g1);
  zqnrrn(g2);
  e.tnkte = std::max((0.5 - 0.25 * g1) * n.ekmnnu[2], 0.003);
  e.tpkte = std::max((0.5 - 0.25 * g2) * n.ekmnnu[1], 0.003);
}

// The merge ending: the whole energy left to the nucleus as grey budgets
// and excitation.
void merge_ending(Event& e) {
  Cmblnc& b = CMBLNC;
  if (NUCFRH.itj >= 1) NUCDAT.v0well[NUCFRH.itj] = saved_v0well;
  GENSTK.np = GENSTK.np0;
  residual_masses();
  e.tpnvk = e.tpk + e.tnk + tv();
  const double eavail = b.ettot - RESNUC.amnres - e.tpnvk;
  if (e.tpnvk > 0.0) {
    const double f = eavail / e.tpnvk + 1.0;
    e.tpk *= f, e.tnk *= f, tv() *= f;
    b.tvgre0 = tv();
  } else {
    e.tpk = 0.4 * eavail, e.tnk = 0.5 * eavail;
    tv() = b.tvgre0 = 0.1 * eavail;
  }
  b.tveuz = 0.0;
  e.elpp = 0.0;
}

// The absorption ending: mean budgets for the energy ecor, then the merge
// ending.
void absorption_ending(Event& e, double ecor) {
  tv() = e.tpk = e.tnk = 0.0;
  corstp(ecor);
  draw_thresholds(e);
  merge_ending(e);
}

// The struck nucleon in the Fermi sea and the pair's invariant mass;
// false when the pair cannot collide.
bool place_struck_nucleon(Event& e) {
  Cmblnc& b = CMBLNC;
  Nucfrh& h = NUCFRH;
  const Nucdat& n = NUCDAT;
  ferset();
  e.ammit = am(e.it), e.ammta = am(h.itta);
  e.ekrec0 = h.ekrecl;
  e.tveuz0 = b.tveuz;
  e.pf2 = b.pxfrm * b.pxfrm + b.pyfrm * b.pyfrm + b.pzfrm * b.pzfrm;
  const double ekres = std::sqrt((h.amtres + 2e-8) * (h.amtres + 2e-8) + e.pf2) - h.amtres - 2e-8;
  RESNUC.ekres = ekres;
  const int j = h.itj;
  const double ezero = b.efrm - n.v0well[j] - (ekres - b.tveuz + 2e-8) - n.ebndng[j];
  e.pfrsca = b.pxfrm * e.cx + b.pyfrm * e.cy + b.pzfrm * e.cz;
  e.ecmo = (e.elab + ezero) * (e.elab + ezero) - e.plab * e.plab - e.pf2 - 2.0 * e.plab * e.pfrsca;
  e.umin2 = (e.ammit + e.ammta) * (e.ammit + e.ammta);
  if (e.ecmo >= e.umin2 || e.nxpi == 1) return true;
  h.ekrecl = ekres - b.tveuz + 2e-8;
  NUCDAT.v0well[j] -= h.v0extr;
  return false;
}

double struck_energy(double ekrecl) {
  const Nucdat& n = NUCDAT;
  const int j = NUCFRH.itj;
  return CMBLNC.efrm - n.v0well[j] - ekrecl - n.ebndng[j];
}

// The leading collision's call of ferhav with its diagnostic for a
// projectile (almost) at rest: the peripheral one writes the momentum
// first, the central one the energy.
void call_ferhav(Event& e, bool peripheral) {
  if (e.plpp < 0.0001) {
    if (peripheral) write_free(15, {" Voskev: iperco=1,plpp,elpp,it", e.plpp, e.elpp, e.it});
    else write_free(15, {" Voskev: iperco=0,eelab,pplab,it", e.elpp, e.plpp, e.it});
    write_free(15, {"      IHACA,LVMASS,ELAB,PLAB", e.ihaca, NUCFRH.lvmass, e.elab, e.plab});
  }
  ++e.ihaca;
  ferhav(e.it, e.elpp, e.plpp, e.cx, e.cy, e.cz);
}

enum class Next { collided, merged, resample, attempt, retry };

// Peripheral collision: the excitation shift that lets the pair
// collide, then up to 16 calls of the collision.
Next peripheral(Event& e) {
  Cmblnc& b = CMBLNC;
  Nucfrh& h = NUCFRH;
  corstp(e.elab - e.ammit);
  draw_thresholds(e);
  e.elpp = e.elab, e.plpp = e.plab;
  const double pair2 = e.plab * e.plab + e.pf2 + 2.0 * e.plab * e.pfrsca;
  double s = 0.0, eex = 0.0;
  for (int pass = 1;; ++pass) {
    eex = b.tveuz + s;
    const double amstar = h.amtres + eex;
    h.ekrecl = s + std::sqrt(amstar * amstar + e.pf2) - amstar;
    const double espent = e.elpp + struck_energy(h.ekrecl);
    const double umo2 = espent * espent - pair2;
    const double eleft = b.ettot - espent + h.deleft;
    const double deltu2 = e.umin2 - umo2;
    if (deltu2 <= 0.0) break;
    if (pass == kPeripheralPasses) {
      NUCDAT.v0well[h.itj] -= h.v0extr;
      merge(e.it);
      return Next::merged;
    }
    s -= std::min(0.5 * eleft * deltu2 / (espent * amstar), eex);
  }
  b.tveuz = eex;
  const Finlsp& f = FINLSP;
  for (int call = 1;; ++call) {
    call_ferhav(e, true);
    if (b.lresmp) return Next::resample;
    if (call >= kPeripheralCalls || !(f.ir == 0 || (f.ir == 1 && e.inxpi == -1))) break;
    NUCDAT.v0well[h.itj] += h.v0extr;
  }
  tv() = b.tveuz = h.ekrecl + b.tveuz;
  e.tpk = e.tnk = 0.0;
  return Next::collided;
}

void scale_share(Event& e, double f) {
  e.tpk *= f, e.tnk *= f, tv() *= f;
  CMBLNC.tvgre0 *= f;
}

// The energy the leading particle keeps: an excitation shift searched
// in at most 5 passes; false to start a new attempt.
bool leading_energy(Event& e) {
  Cmblnc& b = CMBLNC;
  Nucfrh& h = NUCFRH;
  double s = 0.0;
  for (int pass = 1;; ++pass) {
    e.plpp = std::sqrt(e.elpp * e.elpp - e.ammit * e.ammit);
    const double pplus = e.plab - e.plpp, eplus = e.elab - e.elpp;
    const double eex = b.tveuz + s, amstar = h.amtres + eex;
    const double r =
        std::sqrt(pplus * pplus + amstar * amstar + e.pf2 - 2.0 * e.pfrsca * pplus) - amstar;
    const bool ldeltx = r - eplus + s >= 0.0 || pass >= 3;
    h.ekrecl = ldeltx ? r - eplus + s : e.ekrec0;
    const double ezero = struck_energy(h.ekrecl);
    const double espent = e.elpp + ezero, eleft = b.ettot - espent;
    const double umo2 =
        2.0 * (e.elpp * ezero - e.plpp * e.pfrsca) + ezero * ezero + e.ammit * e.ammit - e.pf2;
    const double deltu2 = e.umin2 - umo2;
    if (deltu2 <= 0.0) {
      b.tveuz = eex;
      return true;
    }
    if (pass == kLeadingPasses) return false;
    double deltae = 0.0, deltex = 0.0;
    if (e.tpnvk > 0.0) {
      if (ldeltx) {
        const double ahelp = espent / eleft, ffrac = (eex - 1e-8) / e.tpnvk;
        const double bhelp = -e.elpp - ((e.pfrsca - pplus) * ahelp + e.pfrsca) * e.elpp / e.plpp;
        deltae = std::min(1.01 * 0.5 * deltu2 / (bhelp + ahelp * amstar * ffrac), e.tpnvk);
        deltex = ffrac * deltae;
      } else {
        deltae = std::min(1.01 * 0.5 * deltu2 / (ezero - e.pfrsca * e.elpp / e.plpp), e.tpnvk);
      }
      scale_share(e, 1.0 - deltae / e.tpnvk);
      e.tpnvk -= deltae;
    } else if (ldeltx) {
      deltex = std::min(1.01 * 0.5 * deltu2 * eleft / (espent * amstar), eex - 1e-8);
    }
    e.elpp = std::max(e.elpp + deltae, e.ammit + 0.01);
    s -= deltex;
  }
}

// The pair's squared invariant mass and the recoil for the leading
// particle (elpp, plpp) of mass squared m2 (the antibaryon cases).
double antibaryon_pair(Event& e, double m2, double& ezero) {
  Cmblnc& b = CMBLNC;
  Nucfrh& h = NUCFRH;
  const double pplus = e.plab - e.plpp, eplus = e.elab - e.elpp;
  const double amstar = RESNUC.amnres + b.tveuz;
  const double r = std::sqrt(pplus * pplus + amstar * amstar + e.pf2 - 2.0 * e.pfrsca * pplus) - amstar;
  h.ekrecl = std::max(r - eplus, e.ekrec0);
  ezero = struck_energy(h.ekrecl);
  return 2.0 * (e.elpp * ezero - e.plpp * e.pfrsca) + ezero * ezero + m2 - e.pf2;
}

// The pseudo-mass search; false when it fails.
bool pseudo_mass(Event& e, double ezero) {
  e.plpp = 0.0;
  e.t3 = 0.5 * std::sqrt(std::max((e.elpp + ezero) * (e.elpp + ezero) - e.pf2, 0.0));
  int ineg = 0, iumo = 0;
  double deltu2 = 0.0;
  for (;; e.t3 *= 0.9) {
    if (e.elpp * e.elpp <= e.t3 * e.t3) {
      if (++ineg < 101) continue;
      for (int unit : {11, 15}) {
        write_free(unit, {" Voskev: impossible to get the pseudo-mass!!"});
        write_free(unit, {" Plpp always negative, Plpp,Elpp", e.plpp, e.elpp});
      }
      return false;
    }
    if (++iumo >= 11) {
      write_free(15, {" Voskev: impossible to get the pseudo-mass!!", iumo, deltu2});
      return false;
    }
    e.plpp = std::sqrt(e.elpp * e.elpp - e.t3 * e.t3);
    double ez;
    const double umo2 = antibaryon_pair(e, e.t3 * e.t3, ez);
    // The pair must be able to carry the pseudo-mass: umo2 >= (t3 + ammta)^2
    // (the squared invariant mass against the squared threshold).
    deltu2 = (e.t3 + e.ammta) * (e.t3 + e.ammta) - umo2;
    if (deltu2 <= 0.0) return true;
  }
}

// Antibaryons: a leading collision as they are, at rest, or with a
// pseudo-mass. Next::retry caps the leading energy again at a new elim.
Next antibaryon(Event& e) {
  e.plpp = std::sqrt(std::max(e.elpp * e.elpp - e.ammit * e.ammit, 0.0));
  double ezero;
  const double umo2 = antibaryon_pair(e, e.ammit * e.ammit, ezero);
  if (e.umin2 - umo2 < 0.0) return Next::collided;
  if (e.emd == 0.0) {
    e.elpp = e.t3, e.plpp = 0.0;
    return Next::collided;
  }
  if (!pseudo_mass(e, ezero)) {
    NUCDAT.v0well[NUCFRH.itj] -= NUCFRH.v0extr;
    merge(e.it);
    return Next::merged;
  }
  const double mp = am(1);
  if (e.t3 < 0.3 * mp && e.i653 <= 9) {
    e.i653 = std::max(e.i653 + 1, 4);
    e.elim = 0.33 * mp * e.elpp / e.t3;
    e.t3 = e.ammit;
    return Next::retry;
  }
  if (e.t3 < 0.14 && e.nxpi == 1) {
    NUCDAT.v0well[NUCFRH.itj] -= NUCFRH.v0extr;
    merge(e.it);
    return Next::merged;
  }
  const double etrest = (e.elab + e.ammta) - (e.tpnvk + e.ammit);
  const double tkor = e.tpnvk > 0.0 ? 1.0 + std::min(etrest, 0.0) / e.tpnvk : 1.0;
  if (tkor < 1e-6) return Next::attempt;
  scale_share(e, tkor);
  e.tpnvk *= tkor;
  e.elpp = e.elab - e.tpnvk;
  e.plpp = std::sqrt(std::max(e.elpp * e.elpp - e.t3 * e.t3, 0.0));
  install_pseudo_masses(e.t3);
  return Next::collided;
}

// The cap of the leading energy at elim, then the leading energy or the
// antibaryon cases, of one central attempt.
Next attempt_body(Event& e) {
  Cmblnc& b = CMBLNC;
  for (;;) {
    if (e.i653 >= 4 && e.elim > e.elpp && e.tpnvk > 0.0) {
      const double f = (e.elpp - e.elim) / e.tpnvk + 1.0;
      e.tpk *= f, e.tnk *= f, tv() *= f;
      b.tvgre0 *= f;
      e.tpnvk *= f;
      e.elpp = e.elim;
    }
    if (e.elpp < 0.0) return Next::attempt;
    if (e.nxpi == 0 && e.t3 < e.elpp) return leading_energy(e) ? Next::collided : Next::attempt;
    if (ibar(e.it) >= 0) return Next::attempt;
    const Next n = antibaryon(e);
    if (n != Next::retry) return n;
  }
}

// Whether the leading collision is to be made again.
bool repeat_collision(const Event& e) {
  const Finlsp& f = FINLSP;
  if (f.ir == 0) return true;
  if (e.nxpi == 1 && ibar(e.it) != 0)
    for (int i = 1; i <= f.ir; ++i)
      if (voskel::product_baryon(f.itr[i]) != 0) return true;
  return e.inxpi == -1 && f.ir < 2;
}

// The leading collision of a central attempt; false when ferhav asks
// for a new event.
bool central_collision(Event& e) {
  for (;;) {
    call_ferhav(e, false);
    if (CMBLNC.lresmp) return false;
    if (e.ihaca > kRepeatedCalls || !repeat_collision(e)) break;
    NUCDAT.v0well[NUCFRH.itj] += NUCFRH.v0extr;
  }
  remove_pseudo_masses();
  return true;
}

// A series of central attempts until a leading collision is made.
Next central_series(Event& e) {
  Cmblnc& b = CMBLNC;
  e.i653 = 0;
  for (;;) {
    ++e.i653;
    if (++e.central_attempts > kMaxCentralAttempts) {
      b.lresmp = true;
      return Next::resample;
    }
    b.tveuz = e.tveuz0;
    GENSTK.np = GENSTK.np0;
    e.toeff = e.tlab;
    e.emd = 0.0;
    if (e.inxpi <= 0) {
      e.emd = e.nxpi == 1 ? 2.0 * e.ammit : 0.0;
      const double w = e.emd + std::sqrt(std::max(e.ecmo, 0.0));
      const double eci = (w * w - e.ammit * e.ammit - e.ammta * e.ammta) / (2.0 * e.ammta);
      e.toeff = std::max(e.tlab, eci - e.ammit);
    }
    corrnc(e.toeff);
    draw_thresholds(e);
    e.tpk = b.eincp, e.tnk = b.eincn, tv() = b.tvgre0;
    e.tpnvk = e.tpk + e.tnk + tv();
    e.elpp = e.elab - e.tpnvk;
    e.t3 = e.ammit;
    e.elim = (ibar(e.it) < 0 || e.nxpi == 1) ? am(13) : e.ammit + 1e-8;
    const Next n = attempt_body(e);
    if (n == Next::attempt) continue;
    if (n != Next::collided) return n;
    return central_collision(e) ? Next::collided : Next::resample;
  }
}

enum class Balance { ok, again, resample };

// The energy and momentum left to the nucleus after the leading
// collision, and the nucleus' energies fitted to it.
Balance balance(Event& e) {
  Cmblnc& b = CMBLNC;
  Resnuc& r = RESNUC;
  Nucfrh& h = NUCFRH;
  Finlsp& f = FINLSP;
  double es = 0.0, px = 0.0, py = 0.0, pz = 0.0;
  for (int i = 1; i <= f.ir; ++i) {
    es += f.elr[i];
    px += f.plr[i] * f.cxr[i], py += f.plr[i] * f.cyr[i], pz += f.plr[i] * f.czr[i];
  }
  e.echck = b.ettot - es;
  px = b.pxttot - px, py = b.pyttot - py, pz = b.pzttot - pz;
  const double umo2 = (h.deleft + e.echck) * (h.deleft + e.echck) - (px * px + py * py + pz * pz);
  if (f.ir < 2) {
    r.amnres = r.amntar, r.ammres = r.ammtar;
    h.amtres = PAREVT.latmss ? r.ammtar : r.amntar;
  }
  if (umo2 < h.amtres * h.amtres) {
    if (++e.i1651 >= 5 || e.ihaca >= 11) {
      b.lresmp = true;
      return Balance::resample;
    }
    return Balance::again;
  }
  const double elres = e.echck - r.amnres;
  if (e.iperco == -1) {
    if (e.tpnvk > 0.0) {
      const double s = elres / (b.tveuz + e.tpnvk);
      b.tveuz *= s, e.tpk *= s, e.tnk *= s, b.tvgre0 *= s;
      tv() = b.tvgre0 + b.tveuz;
    } else {
      e.tpk = 0.4 * elres, e.tnk = 0.5 * elres, tv() = 0.1 * elres;
      b.tvgre0 = b.tveuz = 0.05 * elres;
    }
  } else {
    e.tpk = e.tnk = b.tvgre0 = 0.0;
    tv() = b.tveuz = elres;
  }
  if (!h.lvmass) return Balance::ok;
  for (int i = 1; i <= f.ir; ++i) {
    if (f.itr[i] < 1 || !kJamc[std::min(f.itr[i], 30)]) continue;
    const double m = am(f.itr[i]);
    const double enew = std::sqrt(m * m + f.plr[i] * f.plr[i]);
    e.echck -= enew - f.elr[i];
    f.elr[i] = enew;
  }
  return Balance::ok;
}

// A single product redrawn as a quasi-elastic scattering.
void quasi_elastic_direction(const Event& e, int i) {
  Finlsp& f = FINLSP;
  const double t = f.elr[i] - voskel::product_mass(f.itr[i]);
  if (t <= 1e-20) return;
  const double ade = 0.12 * (1.0 + 0.003 * e.bbtar) / t;
  const double dex = std::exp(-2.4649 / ade);
  const double an2 = 1.57 * dex, w = 0.5 * (1.0 - dex) * ade;
  const double an1 = w / (w + an2);
  double th;
  if (zqrndm() > an1) {
    th = std::acos(-zqrndm());
  } else {
    do th = std::sqrt(-ade * std::log(1.0 - (1.0 - dex) * zqrndm()));
    while (th > 1.57);
  }
  double sf, cf, x, y, z;
  sfecfe(sf, cf);
  ttrans(f.cxr[i], f.cyr[i], f.czr[i], std::cos(th), std::sin(th), sf, cf, x, y, z);
  f.cxr[i] = x, f.cyr[i] = y, f.czr[i] = z;
}

// Whether product k can be reabsorbed: not when the residual is light and
// absorbing it would give an impossible nucleus.
bool reabsorbable(int k) {
  const Resnuc& r = RESNUC;
  const int a = nint(r.anow), z = nint(r.znow);
  if (a >= 4 && z >= 3) return true;
  const int z1 = z + voskel::product_charge(k), a1 = a + voskel::product_baryon(k);
  return !(z1 < 0 || z1 > a1 || a1 <= 0);
}

void keep_product(int i) {
  const Finlsp& f = FINLSP;
  Genstk& g = GENSTK;
  Cmblnc& b = CMBLNC;
  if (g.np >= MXP) genstk_overflow();
  const int j = ++g.np;
  const int k = f.itr[i];
  g.kpart[j] = k;
  g.cxr[j] = f.cxr[i], g.cyr[j] = f.cyr[i], g.czr[j] = f.czr[i];
  g.elr()[j] = f.elr[i];
  g.plr[j] = f.plr[i];
  b.enucr += f.elr[i];
  b.pxnucr += f.plr[i] * f.cxr[i], b.pynucr += f.plr[i] * f.cyr[i], b.pznucr += f.plr[i] * f.czr[i];
  b.icnucr += voskel::product_charge(k);
  b.ibnucr += voskel::product_baryon(k);
}

// A slow product merged back, the nucleus' budgets refitted.
void reabsorb_product(Event& e, int i) {
  const Finlsp& f = FINLSP;
  Cmblnc& b = CMBLNC;
  merge(f.itr[i]);
  residual_masses();
  e.echck += f.elr[i];
  const double eavail = e.echck - RESNUC.amnres;
  e.tpnvk = e.tpk + e.tnk + tv();
  if (e.tpnvk > 0.0) {
    const double s = eavail / e.tpnvk;
    e.tpk *= s, e.tnk *= s, tv() *= s;
    b.tveuz *= s, b.tvgre0 *= s;
  } else {
    e.tpk = 0.4444444444444444 * eavail;
    e.tnk = 0.5555555555555556 * eavail;
  }
}

// The products kept on GENSTK or reabsorbed; false when there is none
// (the projectile has been merged).
bool place_products(Event& e) {
  const Finlsp& f = FINLSP;
  Resnuc& r = RESNUC;
  if (f.ir == 0) {
    merge(e.it);
    return false;
  }
  if (f.ir == 1) {
    r.amnres = r.amntar, r.ammres = r.ammtar;
    quasi_elastic_direction(e, 1);
  } else {
    const int i = NUCFRH.itj - 1;
    r.anow -= 1.0;
    r.ktarp += 1 - i, r.ktarn += i;
    r.znow -= 1 - i;
  }
  GENSTK.np = GENSTK.np0;
  for (int i = 1; i <= f.ir; ++i) {
    const int k = f.itr[i];
    if (f.elr[i] - voskel::product_mass(k) > kEthr || !reabsorbable(k)) keep_product(i);
    else reabsorb_product(e, i);
  }
  return true;
}

// The residual made to agree with charge and baryon-number conservation
// when a single product differing from the projectile was kept.
void repair_quantum_numbers(const Event& e) {
  const Genstk& g = GENSTK;
  if (g.np - g.np0 != 1) return;
  const int k = g.kpart[g.np];
  const bool nucleon_k = k == 1 || k == 8, nucleon_it = e.it == 1 || e.it == 8;
  if (k == e.it || (nucleon_k && nucleon_it)) return;
  Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  const int iccc = ich(e.it) + r.ichtar - b.icnucr - b.icintr;
  const int ibbb = r.ibtar + ibar(e.it) - b.ibnucr - b.ibintr;
  const int a = nint(r.anow), z = nint(r.znow);
  if (ibbb != a) {
    if (iccc > z) r.ktarp -= 1, r.ktarn += 2, r.anow -= 1, r.znow += 1;
    else if (iccc == z) r.ktarn += 1, r.anow -= 1;
    else r.ktarp += 1, r.anow -= 1, r.znow -= 1;
  } else if (iccc > z) {
    r.ktarp -= 1, r.ktarn += 1, r.znow += 1;
  } else if (iccc < z) {
    r.ktarp += 1, r.ktarn -= 1, r.znow -= 1;
  }
}

// Set-up; false when the event ends here.
bool set_up(Event& e, int itttt, double elab, double cx, double cy, double cz, double bbtar, double zztar) {
  NUCFRH.itj = 0;
  e = Event{};
  e.it = itttt;
  e.inxpi = itttt >= 1 && itttt <= 30 ? kIxpi[itttt] : 2;
  if (e.inxpi == 4) zqabrt("VOSKEV", "HYPERON PROJECTILE");
  // The model reads the resonance model's table, which ends at index 120
  // (charmed hadrons lie beyond it).
  if (itttt < 1 || itttt > IAHIGH) zqabrt("VOSKEV", "PROJECTILE WITHOUT RESONANCE-MODEL INDEX");
  NUCFRH.lvmass = false;
  e.elab = elab, e.cx = cx, e.cy = cy, e.cz = cz, e.bbtar = bbtar, e.zztar = zztar;
  const double m = am(e.it);
  e.tlab = elab - m;
  e.plab = std::sqrt(std::max((elab + m) * (elab - m), 0.0));
  CMBLNC.tveuz = 0.0;
  choose_struck_nucleon(e);
  return momentum_allowed(e);
}

// The leading collision and its balance, repeated as central attempts
// while the residual cannot be put on its mass shell.
Next leading_collision(Event& e) {
  Next n = e.iperco == 1 ? peripheral(e) : central_series(e);
  for (;;) {
    if (n != Next::collided) return n;
    const Balance r = balance(e);
    if (r == Balance::ok) return Next::collided;
    if (r == Balance::resample) return Next::resample;
    NUCDAT.v0well[NUCFRH.itj] += NUCFRH.v0extr;
    n = central_series(e);
  }
}

// The event from the absorption test to the products kept; false when it
// ends before the grey stage.
bool run_event(Event& e) {
  Resnuc& r = RESNUC;
  if (e.inxpi <= 0) {
    e.nxpi = absorbed(e);
  } else if (e.tlab <= 10.0 * kEthr) {
    merge(e.it);
    residual_masses();
    tv() = CMBLNC.ettot - r.amnres;
    GENSTK.np = GENSTK.np0;
    return false;
  }
  if (e.nxpi == 1 && ibar(e.it) == 0) {
    merge(e.it);
    if (is_pion(e.it)) pion_pair(e);
    absorption_ending(e, e.elab);
    return true;
  }
  if (!place_struck_nucleon(e)) {
    merge(e.it);
    absorption_ending(e, e.elab - ibar(e.it) * e.ammit);
    return true;
  }
  const bool central = zqrndm() < 1.0 - std::pow(e.bbtar, -2.0 / 3.0) || e.nxpi == 1;
  e.iperco = central ? -1 : 1;
  const Next n = leading_collision(e);
  if (n == Next::resample) return false;
  if (n == Next::merged || !place_products(e)) {
    merge_ending(e);
    return true;
  }
  repair_quantum_numbers(e);
  return true;
}

}  // namespace

double voskev_absorption(int it, double tlab, double elab, double plab, double a) {
  const double thr = it >= 1 && it <= 30 && kIxpi[it] == -1 ? 0.08 : kEthr;
  const double x = 1.0 - 10.0 * (tlab - thr);
  if (!is_pion(it)) return x;
  if (tlab < 0.05) return 1.0;
  return (0.3 + std::cbrt(a) * (0.02 - 0.007 * ich(it))) * delta_factor(elab, plab) + std::max(x, 0.0);
}

void voskev(int itttt, double elab, double cx, double cy, double cz, double bbtar, double zztar, double) {
  Restore restore;
  Event& e = ev;
  if (!set_up(e, itttt, elab, cx, cy, cz, bbtar, zztar)) return;
  if (!run_event(e)) return;
  if (NUCFRH.itj >= 1) NUCDAT.v0well[NUCFRH.itj] = saved_v0well;
  voskel::grey_stage_and_closure(e);
}

}  // namespace zqora
