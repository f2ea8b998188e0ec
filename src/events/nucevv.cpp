// The chains of the high-energy hadron-nucleus event: each sea collision
// turns a sea quark-antiquark pair of the projectile into chains on its
// struck nucleon, the valence collision the rest of the projectile; the
// nucleus may run out of nucleons on the way, and the whole event is
// checked for conservation at the end.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "events/hadron_nucleus.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/corinc.h"
#include "records/depnuc.h"
#include "records/hadpar.h"
#include "records/nucdat.h"
#include "records/nucpar.h"
#include "records/inpdat.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr int kMaxHadrons = 800;     // hadrons of NUCPAR
constexpr double kSeaStop = 3.465;   // kinetic energy (GeV) below which no sea chain is made
constexpr int kMaxLowering = 100;    // passes of the used-up nucleus's energy lowering
constexpr int kCharmPair = 122, kCharmSlot = 30;

// The smallest projectile momentum (GeV/c) of a sea chain, by transport code.
double sea_momentum_threshold(int ip) {
  switch (ip) {
    case 17: case 18: case 20: case 21: case 22:
    case 31: case 32: case 33: case 34: case 35: case 36: case 37: case 38: case 39: return 2.5;
    default: return 5.0;
  }
}

// The particle-table change a c cbar pair needs while its chain is made:
// generator code 122 carried as transport code 30 with the valence content
// (4, -4, 0). Undone by restore() and on every way out.
class CharmLend {
 public:
  void lend() {
    if (lent_) return;
    Qquark& q = QQUARK;
    kptoip_ = PART.kptoip[kCharmPair];
    for (int k = 1; k <= 3; ++k) quarks_[k - 1] = q.mquark(k, kCharmSlot);
    PART.kptoip[kCharmPair] = kCharmSlot;
    q.mquark(1, kCharmSlot) = 4, q.mquark(2, kCharmSlot) = -4, q.mquark(3, kCharmSlot) = 0;
    lent_ = true;
  }
  void restore() {
    if (!lent_) return;
    PART.kptoip[kCharmPair] = kptoip_;
    for (int k = 1; k <= 3; ++k) QQUARK.mquark(k, kCharmSlot) = quarks_[k - 1];
    lent_ = false;
  }
  ~CharmLend() { restore(); }
  CharmLend() = default;
  CharmLend(const CharmLend&) = delete;
  CharmLend& operator=(const CharmLend&) = delete;

 private:
  bool lent_ = false;
  int kptoip_ = 0, quarks_[3] = {0, 0, 0};
};

// The running state of one event.
struct Event {
  int kproj = 0, valence = 1;
  double m = 0, ppproj = 0, ekproj0 = 0, t0[3] = {0, 0, 1};
  double t[3] = {0, 0, 1}, p = 0, ep = 0;
  double arest = 0, zrest = 0;
  int nch = 0;
  Array<int, 1, MXSEA> made{};  // the pairs whose chains were made
  CharmLend charm;
};

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double on_shell(double t, double m) { return std::sqrt(t * (t + 2.0 * m)); }

// The nucleon of collision k given back to the nucleus.
void give_back(int k) {
  Resnuc& r = RESNUC;
  if (CORINC.ijtarg[k] == 1) r.ktarp -= 1, r.znow += 1.0;
  else r.ktarn -= 1;
  r.anow += 1.0;
}

void give_back_from(int k) {
  for (int j = k; j <= CORINC.nsea; ++j) give_back(j);
}

// The hadrons of HADPAR appended to NUCPAR with their sums; the run stops
// when NUCPAR would overflow.
void collect(int nhad, int& nnhad) {
  if (nnhad + nhad > kMaxHadrons) {
    write_fmt(11, "(A,/,A,I10)", {"  NHAD IN NUCEVT TOO BIG CHANGE DIMENSION", "  NNHAD=", nnhad});
    zqabrt("NUCEVV", "NHAD TOO BIG");
  }
  const Hadpar& h = HADPAR;
  Nucpar& u = NUCPAR;
  Cmblnc& b = CMBLNC;
  for (int i = 1; i <= nhad; ++i) {
    const int j = ++nnhad;
    u.pxnu[j] = h.pxh[i], u.pynu[j] = h.pyh[i], u.pznu[j] = h.pzh[i];
    u.hepnu[j] = h.heph[i];
    u.amnu[j] = h.amh[i];
    u.ichnu[j] = h.ichh[i];
    u.ibarnu[j] = h.ibarh[i];
    u.nrenu[j] = h.nreh[i];
    u.infonu[j] = h.infoh[i];
    for (int k = 1; k <= 3; ++k) u.ichnnu(k, j) = h.ichnh(k, i);
    CHNCPR.annu[j] = CHHDPR.anh[i];
    b.euz += u.hepnu[j];
    b.pux += u.pxnu[j], b.puy += u.pynu[j], b.puz += u.pznu[j];
    b.icu += u.ichnu[j];
    b.ibu += u.ibarnu[j];
  }
}

// The flavour of a sea pair of energy e; its pair code.
int sea_flavour(Event& s, int k, double e) {
  const Inpdat& d = INPDAT;
  const Part& p = PART;
  constexpr double two_over_pi = 2.0 / std::numbers::pi;
  const double x = (e - p.am[96]) / d.dsssrl;
  const double ps = x > 5e-16 ? two_over_pi * (d.psssrl / 3.0) * std::atan(x * x) : 0.0;
  double pc;
  if (d.pccsrl <= -5e-16 || d.dccsrl <= -5e-16) {
    pc = gccbar(e, e);
  } else {
    const double ec = std::max(p.am[130], p.am[142] + p.am[118] - 0.93956563 + 0.5 + p.am[122] - 2.03);
    const double y = (e - ec) / d.dccsrl;
    pc = y > 5e-16 ? two_over_pi * d.pccsrl / (d.psssrl + 2.0) * std::atan(y * y) : 0.0;
  }
  const double pu = 0.5 * (1.0 - ps - pc);
  const double u = zqrndm();
  Corinc& c = CORINC;
  if (u < pc) {
    c.iqsea[k] = 4;
    s.charm.lend();
    return kCharmPair;
  }
  if (u < ps + pc) return c.iqsea[k] = 3, 29;
  if (u < ps + pc + pu) return c.iqsea[k] = 1, 23;
  return c.iqsea[k] = 2, 26;
}

// The two last nucleons: the one just struck (ktlast) and the other
// (ktinc) sharing what is left of the nucleus.
void share_last_two(double eleft, const double* pleft, double m2) {
  Depnuc& d = DEPNUC;
  const double u = std::sqrt(m2), gam = eleft / u;
  const double eta[3] = {pleft[0] / u, pleft[1] / u, pleft[2] / u};
  const double elast = (d.amlast * d.amlast + m2 - d.aminc * d.aminc) / (2.0 * u), einc = u - elast;
  const double ps = std::sqrt(std::max(elast * elast - d.amlast * d.amlast, 0.0));
  double nx, ny, nz;
  raco(nx, ny, nz);
  const double pst[3] = {ps * nx, ps * ny, ps * nz};
  const double ep = dot(eta, pst), h = ep / (gam + 1.0);
  d.ekinc = gam * einc + ep - d.aminc;
  d.pxxinc = eta[0] * (einc + h) + pst[0], d.pyyinc = eta[1] * (einc + h) + pst[1];
  d.pzzinc = eta[2] * (einc + h) + pst[2];
  d.eklast = gam * elast - ep - d.amlast;
  d.pxlast = eta[0] * (elast - h) - pst[0], d.pylast = eta[1] * (elast - h) - pst[1];
  d.pzlast = eta[2] * (elast - h) - pst[2];
  Cmblnc& b = CMBLNC;
  b.tvgre0 = b.tveuz = 0.0;
  const double einc_sum = b.eincp + b.eincn;
  if (einc_sum > 0.0) {
    const double share = b.tvgrey / einc_sum;
    b.eincp -= share * b.eincp, b.eincn -= share * b.eincn;
  }
  b.tvgrey = 0.0;
}

enum class UsedUp { made, abandoned, impossible };

// The used-up nucleus: the projectile of kinetic energy t (lowered in
// place) and, in a sea collision, the pair of energy e and momentum ppair.
UsedUp used_up(Event& s, double& t, double e, double ppair, int klast, int kinc, bool sea) {
  Depnuc& d = DEPNUC;
  Cmblnc& b = CMBLNC;
  const Nucdat& n = NUCDAT;
  d.llastn = true;
  d.ktlast = klast, d.ktinc = kinc;
  d.amlast = PART.am[klast], d.aminc = PART.am[kinc];
  const double mmin2 = (d.aminc + d.amlast) * (d.aminc + d.amlast);
  if (sea) {
    const int i = kinc == 1 ? 1 : 2;
    const double de = n.v0well[i] - n.efrmav[i];
    t -= de, b.efrm -= de;
  }
  for (int pass = 0;; ++pass) {
    const double p = on_shell(t, s.m);
    const double eleft = b.ettot - b.eintr - b.euz - t - s.m - e;
    const double pleft[3] = {b.pxttot - b.pxintr - b.pux - (p + ppair) * s.t[0],
                             b.pyttot - b.pyintr - b.puy - (p + ppair) * s.t[1],
                             b.pzttot - b.pzintr - b.puz - (p + ppair) * s.t[2]};
    const double m2 = eleft * eleft - dot(pleft, pleft);
    if (m2 > mmin2) {
      share_last_two(eleft, pleft, m2);
      return UsedUp::made;
    }
    double de = 0.51 * (mmin2 - m2) / (eleft - (s.m + t) * dot(s.t, pleft) / p);
    if (sea && de < 0.0) return UsedUp::abandoned;
    if (de >= t || de < 0.0 || pass >= kMaxLowering) {
      write_free(15, {sea ? " Nucevv: sea call impossible " : " Nucevv: valence call impossible ",
                      " to get Umin2, go to resampling"});
      b.lresmp = true;
      return UsedUp::impossible;
    }
    if (!sea) de = std::max(de, 1.5e-15 * t);
    t -= de, b.efrm -= de;
    if (sea) continue;
    const double dp = on_shell(t, s.m) - p;
    b.pxfrm += dp * s.t[0], b.pyfrm += dp * s.t[1], b.pzfrm += dp * s.t[2];
  }
}

// The current projectile with kinetic energy t.
void set_projectile(Event& s, double& ekproj, double t) {
  ekproj = t;
  s.ep = s.m + t;
  s.p = on_shell(t, s.m);
}

void use_nucleon(Event& s, int code, double sign) {
  s.arest -= sign;
  if (code == 1) s.zrest -= sign;
}

// The sea chain of pair k of energies eq, ea and code kpair; false
// when the sea chains end here (the rest of the pairs given back); lresmp
// set when the event is to be generated again.
bool sea_chain(Event& s, int k, int kpair, double eq, double ea, double& ekproj, int& nhad) {
  const Corinc& c = CORINC;
  const double e = eq + ea, ebefore = s.ep, pbefore = s.p, tp = ekproj - e;
  if (tp < kSeaStop) {
    give_back_from(k);
    return false;
  }
  const int kt = c.ijtarg[k];
  use_nucleon(s, kt, 1.0);
  if (std::lround(s.arest) != 1) {
    ekproj = tp;
    s.ep = s.m + tp;
    s.p = on_shell(tp, s.m);
    if (s.p > pbefore) s.p = pbefore * s.ep / ebefore;
    fersea(nhad, kpair, kt, eq, ea, eq, ea, s.t[0], s.t[1], s.t[2], s.arest, s.zrest, s.kproj, s.ep, s.p, ebefore,
           pbefore);
    return true;
  }
  const double mpair = PART.am[kpair], ppair = std::sqrt(std::max(e * e - mpair * mpair, 0.0));
  double t = tp;
  switch (used_up(s, t, e, ppair, kt, s.valence, true)) {
    case UsedUp::impossible: return false;
    case UsedUp::abandoned:
      use_nucleon(s, kt, -1.0);
      give_back_from(k);
      set_projectile(s, ekproj, t + e);
      return false;
    case UsedUp::made: break;
  }
  set_projectile(s, ekproj, t);
  CMBLNC.psea = s.p + ppair - pbefore;
  int kp = kpair;
  double pp = ppair;
  ferevv(nhad, kp, kt, pp, e - mpair, s.t[0], s.t[1], s.t[2], s.arest, s.zrest, -k);
  return true;
}

// The sea chains; false when the event is to be generated again.
bool sea_chains(Event& s, double& ekproj, int& nnhad) {
  Corinc& c = CORINC;
  if (c.nsea <= 0) return true;
  const double mt = PART.am[s.valence];
  const double u = std::sqrt((s.ep + mt) * (s.ep + mt) - s.p * s.p);
  const double gam = (s.ep + mt) / u, eta = s.p / u;
  const double x = (gam + eta) * (gam * s.ep - eta * s.p - s.m);
  const int ip = PART.kptoip[s.kproj];
  const double pmin = sea_momentum_threshold(ip);
  for (int k = 1; k <= c.nsea; ++k) {
    const double eq = c.xsea[k] * x, ea = c.xasea[k] * x, e = eq + ea;
    c.xesea(1, k) = c.xpsea(1, k) = eq;
    c.xesea(2, k) = c.xpsea(2, k) = ea;
    const int kpair = sea_flavour(s, k, e);
    if (e < 1.0 + PART.am[23] || s.p < pmin) {
      s.charm.restore();
      if (k < c.nsea) c.xsea[k + 1] += c.xsea[k], c.xasea[k + 1] += c.xasea[k];
      give_back(k);
      continue;
    }
    int nhad = 0;
    const bool go_on = sea_chain(s, k, kpair, eq, ea, ekproj, nhad);
    s.charm.restore();
    if (CMBLNC.lresmp) return false;
    if (!go_on) return true;
    s.made[++s.nch] = k;
    collect(nhad, nnhad);
  }
  return true;
}

// The collisions made moved to slots 1..nch of CORINC, the valence nucleon
// to slot nch + 1.
void compact_collisions(const Event& s) {
  Corinc& c = CORINC;
  for (int j = 1; j <= s.nch; ++j) {
    const int k = s.made[j];
    if (k == j) continue;
    c.ijtarg[j] = c.ijtarg[k], c.iqsea[j] = c.iqsea[k];
    for (int i = 1; i <= 2; ++i) c.xesea(i, j) = c.xesea(i, k), c.xpsea(i, j) = c.xpsea(i, k);
    c.xsea[j] = c.xsea[k], c.xasea[j] = c.xasea[k];
  }
  c.ijtarg[s.nch + 1] = s.valence;
  c.nsea = s.nch;
}

// The valence chains; false when the event is to be generated again.
bool valence_chains(Event& s, double& ekproj, int& nnhad) {
  if (s.p < 2.1) write_free(15, {" Nucevt: Pproj < 4 GeV/c!!!", s.p, s.kproj});
  use_nucleon(s, s.valence, 1.0);
  compact_collisions(s);
  if (std::lround(s.arest) == 1) {
    const int kinc = RESNUC.znow > 0.0 ? 1 : 8;
    double t = ekproj;
    if (used_up(s, t, 0.0, 0.0, s.valence, kinc, false) != UsedUp::made) return false;
    set_projectile(s, ekproj, t);
  }
  int nhad = 0, kp = s.kproj;
  double p = s.p;
  ferevv(nhad, kp, s.valence, p, ekproj, s.t[0], s.t[1], s.t[2], s.arest, s.zrest, 1);
  if (CMBLNC.lresmp) return false;
  collect(nhad, nnhad);
  return true;
}

// Charge, baryon number, momentum and energy of the whole event.
void conservation(const Event& s) {
  Cmblnc& b = CMBLNC;
  const Resnuc& r = RESNUC;
  const Nucdat& n = NUCDAT;
  const double etot = r.ktarp * (n.amnucl[1] - n.ebndng[1]) + r.ktarn * (n.amnucl[2] - n.ebndng[2]) + s.m +
                      s.ekproj0 + b.efrm;
  const int q = PART.ich[s.kproj] + r.ktarp, bar = PART.ibar[s.kproj] + r.ktarp + r.ktarn;
  if (b.icu != q || b.ibu != bar) {
    write_free(15, {" NUCEVV-FEREVV CHARGE CONSERVATION FAILURE:", " ICU,ICTOT,IBU,IBTOT", b.icu, q, b.ibu, bar});
    b.lresmp = true;
  }
  const double tol = 1e-10 * s.ppproj;
  const double pxc = s.ppproj * s.t0[0] + b.psea * s.t[0], pyc = s.ppproj * s.t0[1] + b.psea * s.t[1];
  const double pzc = s.ppproj * s.t0[2] + b.psea * s.t[2];
  if (std::abs(b.pux - b.pxfrm - pxc) > tol) {
    write_free(15, {" NUCEVV-FEREVV PX CONSERVATION FAILURE:", " PUX,PXFRM+PXCHCK", b.pux, b.pxfrm + pxc});
    b.lresmp = true;
  }
  if (std::abs(b.puy - b.pyfrm - pyc) > tol) {
    write_free(15, {" NUCEVV-FEREVV PY CONSERVATION FAILURE:", " PUY,PYFRM+PYCHCK*TYY", b.puy, b.pyfrm + pyc});
    b.lresmp = true;
  }
  if (std::abs(b.puz - b.pzfrm - pzc) > tol) {
    write_free(15, {" NUCEVV-FEREVV PZ CONSERVATION FAILURE:", " PUZ,PZFRM+PZCHCK", b.puz, b.pzfrm + pzc});
    b.lresmp = true;
  }
  if (std::abs(etot - b.euz) > 1e-10 * etot) {
    write_free(15, {" NUCEVV-FEREVV E CONSERVATION FAILURE:", " EUZ,ETOT", b.euz, etot});
    b.lresmp = true;
  }
}

}  // namespace

void nucevv(int& nnhad, int kproj, double ppproj, double& ekproj, double txi, double tyi, double tzi) {
  nnhad = 0;
  CMSRES.nres = CMSRES.nres0 = 0;
  Event s;
  const Resnuc& r = RESNUC;
  s.kproj = kproj, s.m = PART.am[kproj], s.ppproj = ppproj, s.ekproj0 = ekproj;
  s.t0[0] = s.t[0] = txi, s.t0[1] = s.t[1] = tyi, s.t0[2] = s.t[2] = tzi;
  s.p = ppproj, s.ep = s.m + ekproj;
  s.arest = r.ibtar - r.igreyp - r.igreyn;
  s.zrest = r.ichtar - r.igreyp;
  s.valence = CORINC.ijtarg[CORINC.nsea + 1];
  if (!sea_chains(s, ekproj, nnhad)) return;
  if (!valence_chains(s, ekproj, nnhad)) return;
  conservation(s);
}

}  // namespace zqora
