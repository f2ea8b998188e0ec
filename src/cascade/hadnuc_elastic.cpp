// Elastic scattering and charge exchange of an antinucleon, kaon, antikaon
// or resonance on one nucleon of the nucleus, and the strangeness exchange
// of an antikaon into a pion and a hyperon. One scheme serves the five
// kinds; a per-family policy supplies what differs (texts, charge test,
// outgoing codes, angular law and its switch point, densities, potential
// routine, switches of the medium options). The final state is made in
// the pair's centre of mass, boosted back, re-balanced against the
// potentials at the product positions, Pauli-tested and momentum-fixed;
// the struck nucleon is booked as a hole.
#include <algorithm>
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/collision.h"
#include "cascade/inmedium.h"
#include "cascade/intra_services.h"
#include "cascade/medium.h"
#include "cascade/nucnuc_pair.h"
#include "cascade/pair_steps.h"
#include "cascade/potentials.h"
#include "cascade/rhohar.h"
#include "cascade/setup.h"
#include "cascade/struck.h"
#include "cascade/vec3.h"
#include "events/hadnuc.h"
#include "nuclear/nuclear.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpot.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/cmkbsg.h"
#include "records/cmpisg.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "xsection/elastic.h"

namespace zqora {

namespace {

using incoll::V3;
using incoll::dot;
using incoll::norm;

constexpr double kHbarc = 0.197327053;

enum class Law { antinucleon, kaon, antikaon, strangeness };
enum class Potential { antinucleon, kaon, antikaon, resonance, pion };

// What one family does differently within the common scheme.
struct Family {
  const char* routine;
  const char* no_channel;
  const char* bad_charge;
  int charge_sum;           // required charge sum of a charge exchange
  bool exchange_allowed;    // false: a charge exchange is rejected
  int exch_in, exch_out1, exch_out2, other_out1, other_out2;  // outgoing codes
  bool clear_defnuc;        // a charge exchange clears the Pauli floors
  bool accounting;          // nucleon accounting and its energy floor
  bool blend;               // low-energy blend of the binding difference
  Law law;
  bool law_by_energy;       // switch on the equivalent kinetic energy, else momentum
  double law_centre, law_spread;
  bool projectile_density;  // densities seen by a projectile, else the target's
  bool Incpot::*edp;        // energy-sharing switch
  bool Incpot::*inv;        // momentum-scaling switch
  Potential potential;
  bool mass_ge;             // the mass test rejects at equality too
  bool snapshot;            // the last list slot is saved and restored
  int coulomb_sign = -1;    // sign of the products' Coulomb terms per unit charge
  bool nucleon_out = true;  // the second product is a nucleon (binding and Pauli test)
};

const Family kAntinucleon{"ANCNUC", "ANCNUC-NOT-LELSTC-LCHEXC", "ANCNUC-IREACT_CHX", 0, true, 2, 9, 8, 2, 1,
                          true, true, true, Law::antinucleon, true, 0.06, 0.08, false, &Incpot::lanedp,
                          &Incpot::linvan, Potential::antinucleon, false, true};
const Family kKaon{"KAONUC", "KAONUC-NOT-LELSTC-LCHEXC", "KAONUC-IREACT_CHX", 1, true, 15, 24, 1, 15, 8,
                   true, false, true, Law::kaon, false, 1.5, 0.3, true, &Incpot::lkaedp,
                   &Incpot::linvka, Potential::kaon, false, true};
const Family kAntikaon{"KBANUC", " STOP:KBANUC-NOT-LELSTC-LCHEXC", "STOP:KBANUC-IREACT_CHX", 0, true, 16, 25, 8,
                       16, 1, false, false, false, Law::antikaon, false, 1.8, 0.3, true, &Incpot::lkaedp,
                       &Incpot::linvka, Potential::antikaon, true, true};
const Family kResonance{"RSNNUC", "RSNNUC-NOT-LELSTC-LCHEXC", "RSNNUC-IREACT_CHX", 0, false, 16, 25, 8, 16, 1,
                        false, false, false, Law::antikaon, false, 1.8, 0.3, true, &Incpot::lrsedp,
                        &Incpot::linvrs, Potential::resonance, true, false};
// Antikaon strangeness exchange: a pion and a hyperon; the channel and its
// outgoing codes come from the channel map, the texts are the entry stop.
const Family kStrangeness{"KBSNUC", " STOP:KBSNUC-NOT-LSTEXC", "NO CHANNEL SELECTED", 0, true, 0, 0, 0, 0, 0,
                          false, false, false, Law::strangeness, false, 1.8, 0.3, true, &Incpot::lkaedp,
                          &Incpot::linvka, Potential::pion, false, false, +1, false};

// The partner: entry 1 of the current table set.
struct Partner {
  int code = 0, bin = 0, kind = 0;
  double ekfim = 0, ekfer = 0, ekfex = 0, rhoim = 0, rhop = 0, rhon = 0;
  V3 p, x;
  double r = 0;
};

// The working values of one call.
struct Work {
  CollisionFrame frame;
  Partner t;
  Array<double, 1, 5> taucms{};
  bool elastic = false;
  int kin = 0, kout = 0, knuc = 0, itfrmi = 0, iofrmi = 0;
  double m0 = 0, m1 = 0, m2 = 0, mt = 0;
  double umo2 = 0, umo = 0, emnabc = -1e30;
  double vcprji = 0, vctrgi = 0, vcprjo = 0, vctrgo = 0, vprncl = 0, vtrncl = 0, vtrwll = 0;
  double ekfout = 0, bnddec = 0, defrnu = 0;
  double gamcm = 1, etaeta = 0, ecmspr = 0, ecmsnu = 0, pcms = 0, costhe = 1, sinthe = 0;
  double qsqcur = 0, cosfac = 0, ekesam = 0, plasam = 0, ekefra = 0, ekabfe = 0, vprnew = 0, vtrnew = 0;
  double phelpp = 1, phelpt = 1;
  V3 eta, pstar, q, pproj;
  int n1 = 0, n2 = 0;
  int jrslct = 0;       // reaction index of the strangeness-exchange angular law
  bool lchxfl = false;  // the channel is the charge-exchanged member of its pair
};
Work w;

bool single() { return NUCFLG.lpnncl[CURRPT.iptcur]; }
// A bin's table value, 0 on a single nucleon (no tables) or outside the bins.
bool in_tables(int bin) { return !single() && bin >= 1 && bin <= NCSFTA.mvsfbn[CURRPT.iptcur]; }
double coulomb(int bin) { return in_tables(bin) ? vcoutb(bin) : 0.0; }
double ratio(int bin, int kind) { return in_tables(bin) ? rtmdtb(bin, kind) : 0.0; }
double rho_bin(int bin) { return bin >= 1 && bin <= 100 ? rhohar(bin, 0) : 0.0; }
int kind_of(int code) { return code / 8 + 1; }
double nucleon_well(int kind, double e, double ekf, int bin) {
  return in_tables(bin) ? vponuc(kind, e, ekf, coulomb(bin), ratio(bin, kind)) : 0.0;
}

void read_partner(Partner& t) {
  const Nucgeo& n = NUCGEO;
  const int v = CURRPT.iptcur;
  t.code = n.knucij(1, v), t.bin = n.isftaj(1, v), t.kind = kind_of(t.code);
  t.ekfim = n.ekfimj(1, v), t.ekfer = n.ekferj(1, v), t.ekfex = n.ekfexj(1, v);
  t.rhoim = n.rhoimj(1, v), t.rhop = n.rhoncj(1, 1, v), t.rhon = n.rhoncj(1, 2, v);
  t.p = {n.pxferj(1, v), n.pyferj(1, v), n.pzferj(1, v)};
  t.x = {n.ximpcj(1, v), n.yimpcj(1, v), n.zimpcj(1, v)};
  t.r = std::abs(n.rimpcj(1, v));
}

// Accounting and the channel; false on a rejection.
bool channel(const Family& f, Work& a) {
  if (f.accounting) {
    int np = 0, nn = 0;
    double efm = 0, efh = 0, efa = 0;
    a.emnabc = 0.005;
    nnucac(np, nn, &a.t.code, 1, a.emnabc, efm, efh, efa);
  }
  Nucflg& fl = NUCFLG;
  const Partner& t = a.t;
  const int v = CURRPT.iptcur;
  a.vcprji = -PART.ich[a.kin] * coulomb(NUCGE3.isfcol);
  a.vctrgi = t.code == 1 ? -coulomb(t.bin) : 0.0;
  a.vtrwll = t.ekfex - nucleon_well(t.kind, NUCPOT.efabun(1, v), t.ekfim, t.bin);
  a.itfrmi = t.kind;
  if (fl.lelstc) {
    fl.lelstc = false;
    a.elastic = true;
    a.kout = a.kin, a.knuc = t.code, a.iofrmi = t.kind;
    a.ekfout = t.ekfim, a.bnddec = 0;
    return true;
  }
  if (!fl.lchexc) zqabrt(f.routine, f.no_channel);
  fl.lchexc = false;
  if (f.clear_defnuc) NUCGEO.defnuc(1, v) = NUCGEO.defnuc(2, v) = 0;
  if (!f.exchange_allowed) return false;
  if (PART.ich[t.code] + PART.ich[a.kin] != f.charge_sum) zqabrt(f.routine, f.bad_charge);
  const bool first = a.kin == f.exch_in;
  a.kout = first ? f.exch_out1 : f.other_out1;
  a.knuc = first ? f.exch_out2 : f.other_out2;
  a.iofrmi = kind_of(a.knuc);
  a.ekfout = in_tables(t.bin) ? fekfnc(t.bin, a.iofrmi) : 0.0;
  const double m1 = PART.am[a.kout], m2 = PART.am[a.knuc];
  if (a.umo2 <= (m1 + m2) * (m1 + m2)) return false;
  a.bnddec = NUCGEO.bnenrg(a.iofrmi, v) - NUCGEO.bnenrg(a.itfrmi, v);
  return true;
}

// The floor of the Pauli test.
void pauli_floor(const Family& f, Work& a) {
  const int v = CURRPT.iptcur;
  const Nucgeo& n = NUCGEO;
  if (NUCGII.nuscin[v] > 0) {
    a.defrnu = n.defnuc(a.t.kind, v);
    return;
  }
  if (a.elastic) {
    a.defrnu = std::max(NUCGE3.eexany / 2 + NUCPOT.efabun(1, v), n.defnuc(a.t.kind, v));
    return;
  }
  const Resnuc& r = RESNUC;
  const double ekewll = NUCGE2.ekewll;
  if (f.blend && ekewll <= 0.03 && r.anow > 0) {
    const double zaft = r.znow + PART.ich[a.kin] - PART.ich[a.kout];
    int izz0 = 0;
    const double amm = 0.001 * exmsaz(r.anow, zaft, false, izz0) + 0.93149432 * r.anow;
    const double amn = amaamn(amm, static_cast<int>(std::lround(r.anow)), static_cast<int>(std::lround(zaft)));
    const double wt = std::min(1.0, (0.03 - ekewll) / 0.022);
    a.bnddec = std::max(0.0, std::min(a.bnddec, wt * (amn - r.amntar) + (1 - wt) * a.bnddec));
  }
  a.defrnu = std::max(0.0, -a.bnddec) + n.defnuc(a.iofrmi, v);
}

// The boost, the equivalent beam and the polar angle.
void angle(const Family& f, Work& a) {
  const Resnuc& r = RESNUC;
  const double elb = NUCGE2.ekewll + a.m0;
  a.gamcm = r.eres / a.umo;
  a.eta = (1.0 / a.umo) * V3{r.pxres, r.pyres, r.pzres};
  a.etaeta = std::sqrt(r.ptres2) / a.umo;
  const double ep = dot(a.eta, a.pproj);
  a.ecmspr = a.gamcm * elb - ep;
  a.pstar = a.pproj - (elb - ep / (a.gamcm + 1)) * a.eta;
  a.pcms = norm(a.pstar);
  a.ecmsnu = a.gamcm * (a.mt + a.t.ekfer) - dot(a.eta, a.t.p);
  if (a.umo2 < (a.m0 + a.mt) * (a.m0 + a.mt)) {
    a.ekesam = a.plasam = 0;
  } else {
    a.ekesam = (a.umo2 - a.m0 * a.m0 - a.mt * a.mt) / (2 * a.mt) - a.m0;
    a.plasam = std::sqrt(std::max(a.ekesam * (a.ekesam + 2 * a.m0), 0.0));
  }
  const double rn = zqrndm();
  const double x = f.law_by_energy ? a.ekesam : a.plasam;
  const double edge = f.law_centre + f.law_spread * (rn - 0.5);
  const bool low = f.law_by_energy ? x < edge : x <= edge;
  const int c = a.elastic ? a.t.code : -a.t.code;
  if (low) {
    double omc = 0;
    switch (f.law) {
      case Law::antinucleon: a.costhe = csannc(a.kin, c, a.plasam, a.ekesam); break;
      case Law::kaon: a.costhe = cskanc(a.kin, c, a.plasam, a.ekesam, omc); break;
      case Law::antikaon: a.costhe = cskbnc(a.kin, c, a.plasam, a.ekesam); break;
      case Law::strangeness: a.costhe = cskbnh(a.kin, a.t.code, a.plasam, a.ekesam, a.lchxfl, a.jrslct); break;
    }
    return;
  }
  double e1 = a.ecmspr, p1 = a.pcms;
  if (!a.elastic) {
    e1 = (a.m1 * a.m1 + a.umo2 - a.m2 * a.m2) / (2 * a.umo);
    p1 = std::sqrt(std::max((e1 - a.m1) * (e1 + a.m1), 0.0));
  }
  double t = 0;
  tsampl(t, a.costhe, a.pcms, p1, a.ecmspr, e1, a.kout, a.knuc, a.kin, a.t.code, a.m1, a.m2, false);
}

// The transfer bound and the formation factors; false when no
// transfer reaches the excitation.
bool formation(Work& a) {
  const double eex = NUCGE3.eexany;
  double cosfmx = 1e30;
  if (eex > 5e-16) {
    double costan = 1 - eex / (a.etaeta * a.pcms);
    if (costan <= -1) costan = 1 - eex / (2 * a.etaeta * a.pcms);
    if (costan <= -1) return false;
    cosfmx = kHbarc / (2 * a.pcms * a.pcms * (1 - costan));
  }
  a.qsqcur = 2 * a.pcms * a.pcms * (1 - a.costhe);
  a.cosfac = std::min(cosfmx, kHbarc / std::max(a.qsqcur, 1e-30));
  a.taucms[3] = a.cosfac, a.taucms[4] = 1e30, a.taucms[5] = 0.04933176325 / (a.pcms * a.pcms);
  return true;
}

// The scattered direction and the outgoing centre-of-mass state.
void direction(Work& a) {
  a.sinthe = std::sqrt(std::max((1 - a.costhe) * (1 + a.costhe), 0.0));
  double cf = 1, sf = 0;
  incoll::draw_azimuth(cf, sf);
  const V3 d = incoll::rotate_about(a.pstar, a.sinthe, a.costhe, cf, sf);
  if (!a.elastic) {
    a.ecmspr = (a.m1 * a.m1 + a.umo2 - a.m2 * a.m2) / (2 * a.umo);
    a.ecmsnu = a.umo - a.ecmspr;
    a.pcms = std::sqrt(std::max((a.ecmspr - a.m1) * (a.ecmspr + a.m1), 0.0));
  }
  a.q = a.pcms * d;
}

double family_potential(const Family& f, int code, double e, double rp, double rn, double vc, double rl,
                        double rs) {
  if (single()) return 0.0;
  switch (f.potential) {
    case Potential::antinucleon: return vpoanc(code, e, rp, rn, vc, rl, rs);
    case Potential::kaon: return vpokao(code, e, rp, rn, vc, rl, rs);
    case Potential::antikaon: return vpokba(code, e, rp, rn, vc, rl, rs);
    case Potential::pion: return vpopio(CMPISG.kptojs[code], e, rp, rn, vc, rl, rs);
    case Potential::resonance: break;
  }
  const int bin = NUCGE3.isfcol;
  const int kind = PART.ich[code] > 0 ? 1 : 2;
  const double ekf = in_tables(bin) ? fekfnc(bin, kind) : 0.0;
  return PART.ibar[code] != 0 ? vpobrs(code, e, ekf, vc, ratio(bin, kind))
                              : vpomrs(code, e, ekf, vc, ratio(bin, kind));
}

void set_momentum(int k, V3 v) {
  Parnuc& p = PARNUC;
  p.pxnucl[k] = v.x, p.pynucl[k] = v.y, p.pznucl[k] = v.z;
  p.pnucl[k] = norm(v);
}
V3 momentum_of(int k) { return {PARNUC.pxnucl[k], PARNUC.pynucl[k], PARNUC.pznucl[k]}; }

// The outgoing particle in its slot with its potential;
// false on a rejection.
bool outgoing_particle(const Family& f, Work& a, int krflin) {
  Parnuc& p = PARNUC;
  Nucge2& g = NUCGE2;
  const Nucge3& g3 = NUCGE3;
  const Incpot& ip = INCPOT;
  const int v = CURRPT.iptcur, isf = g3.isfcol;
  a.vcprjo = f.coulomb_sign * PART.ich[a.kout] * coulomb(isf);
  a.vctrgo = f.coulomb_sign * PART.ich[a.knuc] * coulomb(a.t.bin);
  a.n1 = parnuc_slot();
  a.n2 = a.n1 ? parnuc_slot() : 0;
  if (a.n2 == 0) return false;
  const int n1 = a.n1;
  p.kpnucl[n1] = a.kout, p.krsnce[n1] = 0, p.kionpr[n1] = 0, p.krfnuc[n1] = krflin + 1;
  const double eq = dot(a.eta, a.q);
  p.ennuc[n1] = a.gamcm * a.ecmspr + eq;
  set_momentum(n1, a.q + (a.ecmspr + eq / (a.gamcm + 1)) * a.eta);
  const bool tab = in_tables(isf);
  const double rp = tab ? (f.projectile_density ? rhoppr(isf) : rhotpr(isf)) : 0.0;
  const double rn = tab ? (f.projectile_density ? rhopne(isf) : rhotne(isf)) : 0.0;
  const double rl = tab ? rhlptb(isf) : 0.0, rs = tab ? rhsltb(isf) : 0.0;
  p.ennuc[a.n2] = a.gamcm * a.ecmsnu - eq;
  const double t1 = p.ennuc[n1] - a.m1, t2 = p.ennuc[a.n2] - a.m2;
  const double bn = f.nucleon_out ? NUCGEO.bnenrg(a.iofrmi, v) : 0.0;
  if (ip.*f.edp) {
    const double h = (a.bnddec + g.potinc) / (t1 + t2);
    a.ekefra = t1 * (1 - h) - (ip.lsacou ? a.vcprjo : 0.0);
    a.ekabfe = t2 * (1 - h) + bn - (ip.lsacou ? a.vctrgo : 0.0);
  } else if (ip.lsacou) {
    a.ekefra = t1 - a.vprncl - a.vcprjo;
    a.ekabfe = t2 - a.vtrncl - a.vctrgo + bn - a.bnddec;
  } else {
    a.ekefra = t1 - g.vprwll;
    a.ekabfe = t2 - a.vtrwll + bn - a.bnddec;
  }
  a.vprnew = -family_potential(f, a.kout, a.ekefra, rp, rn, coulomb(isf), rl, rs);
  p.ennuc[n1] = a.ekefra + a.vprnew + a.m1;
  const bool below = f.mass_ge ? a.m1 >= p.ennuc[n1] : a.m1 > p.ennuc[n1];
  if (below || (f.accounting && a.ekefra < a.emnabc)) return false;
  g.potout = a.vprnew - (ip.lsacou ? a.vcprjo : 0.0);
  const double t = p.ennuc[n1] - a.m1;
  a.phelpp = std::sqrt(t * (t + 2 * a.m1)) / std::max(p.pnucl[n1], 1e-30);
  p.bstnuc[n1] = NUCGEO.bnenrg(3, v);
  a.taucms[1] = a.m1 * a.cosfac;
  p.ekfnuc[n1] = a.vprnew - NUCGEO.bnenrg(3, v);
  p.xstnuc[n1] = g.ximptr, p.ystnuc[n1] = g.yimptr, p.zstnuc[n1] = g.zimptr;
  p.rstnuc[n1] = std::abs(g.rimptr);
  p.isfnuc[n1] = isf;
  p.rhnucl(n1, 1) = g3.rhonct[1], p.rhnucl(n1, 2) = g3.rhoint;
  return true;
}

// The common end of placing the second product: its momentum from the
// boost, its momentum factor, its start at the partner and its densities.
void place_second(Work& a) {
  Parnuc& p = PARNUC;
  const int n2 = a.n2;
  const double eq = dot(a.eta, a.q);
  set_momentum(n2, (a.ecmsnu - eq / (a.gamcm + 1)) * a.eta - a.q);
  const double e = p.ennuc[n2];
  a.phelpt = std::sqrt((e + a.m2) * (e - a.m2)) / std::max(p.pnucl[n2], 1e-30);
  p.xstnuc[n2] = a.t.x.x, p.ystnuc[n2] = a.t.x.y, p.zstnuc[n2] = a.t.x.z;
  p.rstnuc[n2] = a.t.r;
  p.isfnuc[n2] = a.t.bin;
  p.rhnucl(n2, 1) = a.t.rhop, p.rhnucl(n2, 2) = a.t.rhon;
}

// The nucleon in its slot; false on a rejection.
bool outgoing_nucleon(Work& a, int krflin) {
  Parnuc& p = PARNUC;
  Nucge2& g = NUCGE2;
  const int v = CURRPT.iptcur, n2 = a.n2;
  p.kpnucl[n2] = a.knuc, p.krsnce[n2] = 0, p.kionpr[n2] = 0, p.krfnuc[n2] = krflin + 1;
  g.potout -= a.bnddec;
  const double bn = NUCGEO.bnenrg(a.iofrmi, v);
  a.vtrnew = -(in_tables(a.t.bin)
                   ? vponuc(a.iofrmi, a.ekabfe, a.ekfout, coulomb(a.t.bin), ratio(a.t.bin, a.t.kind))
                   : 0.0);
  g.potout += a.vtrnew - (INCPOT.lsacou ? a.vctrgo : 0.0);
  p.ennuc[n2] = a.vtrnew + a.ekabfe - bn + a.m2;
  if (a.m2 >= p.ennuc[n2]) return false;
  p.bstnuc[n2] = bn;
  a.taucms[2] = a.m2 * a.cosfac;
  if (a.ekabfe <= a.defrnu) return false;
  p.ekfnuc[n2] = a.vtrnew - bn;
  place_second(a);
  return true;
}

void scale(int k, double s) {
  Parnuc& p = PARNUC;
  p.pxnucl[k] *= s, p.pynucl[k] *= s, p.pznucl[k] *= s, p.pnucl[k] *= s;
}

// The momenta fitted to the new energies; false on a rejection.
bool momentum_fit(const Family& f, Work& a) {
  if (INCPOT.*f.inv) {
    scale(a.n1, a.phelpp);
    scale(a.n2, a.phelpt);
    return true;
  }
  return incoll::refit_pair(a.n1, a.n2, a.m1, a.m2, a.eta, a.etaeta);
}

// The formation factors from the actual four-momentum transfers.
void refine_factors(Work& a) {
  if (INCPOT.jflgft(4, 1) == 0) return;
  incoll::reduce_by_transfer(a.n1, a.n2, a.pproj, a.m0 + NUCGE2.ekewll, a.t.p, a.mt + a.t.ekfer, a.qsqcur,
                             a.taucms);
}

// The hole and the collision record; false when a record is full.
bool book_hole(Work& a, bool lbimpc, int ikpmx, int& icycl, int& nhole) {
  return incoll::book_struck_hole(a.kin, a.t.code, a.t.bin, a.t.x, a.t.ekfim, a.m1 + a.m2 - a.mt - a.m0, lbimpc,
                                  ikpmx, icycl, nhole);
}

// The history fields and formation paths of the two products.
void new_slots(Work& a) {
  const int v = CURRPT.iptcur;
  Parnuc& p = PARNUC;
  const double rhonow = rho_bin(a.t.bin), rhocmp = rho_bin(1);
  const double age = NUCGII.agexin(NUCGII.nuscin[v], v);
  for (int jp = 1; jp <= 2; ++jp) {
    const int k = jp == 1 ? a.n1 : a.n2;
    const int code = p.kpnucl[k];
    const double freepa = single() ? 0.0 : rnccrr(code, rhonow, rhocmp, 0.0, false);
    collision_slot_history(k, a.t.code, age, freepa);
    const V3 pk = momentum_of(k);
    const V3 c{a.eta.y * pk.z - a.eta.z * pk.y, a.eta.z * pk.x - a.eta.x * pk.z, a.eta.x * pk.y - a.eta.y * pk.x};
    const double ptt = a.etaeta > 0 ? norm(c) / a.etaeta : 0.0;
    const double m = PART.am[code];
    const double tau = rtaufr(jp == 1 ? code : -code, m, rhonow, p.pnucl[k], p.taufor, a.taucms[jp], ptt,
                              p.amrsft, false);
    const double mm = m > 5e-16 ? m : p.pnucl[k];
    p.taufpa[k] = mm * tau / std::max(p.pnucl[k], 1e-30);
  }
}

// The wells and the lab energies; false on a rejection.
bool wells(const Family& f, Work& a, bool lbimpc) {
  Nucge2& g = NUCGE2;
  const int v = CURRPT.iptcur;
  a.vprncl = g.vprwll - a.vcprji;
  a.vtrncl = a.vtrwll - a.vctrgi;
  g.potinc = INCPOT.lsacou ? a.vprncl + a.vtrncl : g.vprwll + a.vtrwll;
  if (lbimpc) {
    g.rhomem = 0.5 * (g.rhoimt + a.t.rhoim);
    g.ekfmem = 0.5 * (std::max(NUCGEO.ekfpro[v], 0.0) + a.t.ekfim);
  }
  a.umo = std::sqrt(std::max(a.umo2, 0.0));
  if (a.umo <= a.m1 + a.m2) return false;
  return !(f.accounting && a.emnabc >= g.ekewll - g.vprwll);
}

// The entry of the collision skeleton (the channel flag checked
// when the family's flag is given), the pair's mass and the partner.
void begin(const Family& f, Work& a, bool& flag, bool& ltrnxt) {
  a = Work{};
  collision_entry(a.frame, flag, f.routine, f.no_channel, false, ltrnxt);
  if (!f.snapshot) a.frame.npncld = PARNUC.npnuc, a.frame.saved = SlotCopy{};
  Resnuc& r = RESNUC;
  r.ptres = std::sqrt(r.ptres2);
  a.umo2 = (r.eres - r.ptres) * (r.eres + r.ptres);
  read_partner(a.t);
  a.kin = NUCGE3.kprin;
  a.m0 = PART.am[a.kin], a.mt = PART.am[a.t.code];
  const Nucge2& g = NUCGE2;
  a.pproj = {g.pxproj, g.pyproj, g.pzproj};
}

// The list back as at entry (with the saved slot where the family
// keeps one), ltrnxt true.
void end_rejected(const Family& f, const Work& a, bool& ltrnxt) {
  if (f.snapshot) {
    collision_reject(a.frame, ltrnxt);
  } else {
    ltrnxt = true;
    PARNUC.npnuc = a.frame.npncld;
  }
}

// The whole collision of one family.
void collide(const Family& f, int& ikpmx, int& krflin, double& erecmn, bool& lbimpc, int& icycl, int& nhole,
             int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  Work& a = w;
  bool always = true;  // the channel flags are checked in channel()
  begin(f, a, always, ltrnxt);
  const Nucge2& g = NUCGE2;
  auto reject = [&] { end_rejected(f, a, ltrnxt); };
  if (!channel(f, a)) return reject();
  a.m1 = PART.am[a.kout], a.m2 = PART.am[a.knuc];
  if (!wells(f, a, lbimpc)) return reject();
  erecmn = 0;
  pauli_floor(f, a);
  angle(f, a);
  if (!formation(a)) return reject();
  direction(a);
  if (!outgoing_particle(f, a, krflin) || !outgoing_nucleon(a, krflin) || !momentum_fit(f, a)) return reject();
  NUCGE2.potout = (PARNUC.ennuc[a.n1] - a.m1) + (PARNUC.ennuc[a.n2] - a.m2) - g.ekecon;
  refine_factors(a);
  if (!book_hole(a, lbimpc, ikpmx, icycl, nhole)) return reject();
  new_slots(a);
  NUCGE2.wllred = 1;
  collision_accept(a.frame, icycl, nhole, nprot, nneut, npro0, nneu0, lbimpc, ltrnxt, DeferFactors{}, a.taucms);
}

// The channel of the strangeness exchange: drawn from the partner's
// four cross sections and its outgoing codes from the channel map.
void strangeness_channel(Work& a) {
  const bool proton = a.t.code == 1;
  const auto& sig = proton ? NUCGE3.sigsxp : NUCGE3.sigsxn;
  double sum = 0;
  for (int i = 1; i <= 4; ++i) sum += sig[i];
  double x = zqrndm() * sum;
  int ir = 1;
  for (; ir <= 4; ++ir) {
    x -= sig[ir];
    if (x < 0) break;
  }
  if (ir > 4) zqabrt("KBSNUC", "NO CHANNEL SELECTED");
  const int ch = ir + 2, kbar = a.kin == 16 ? 1 : 2, nk = a.t.kind;
  const Cmkbsg& m = CMKBSG;
  a.jrslct = m.ipkbar(ch, kbar, nk);
  a.lchxfl = m.lcxkbr(ch, kbar, nk);
  a.kout = m.kbnout(1, ch, kbar, nk);
  a.knuc = m.kbnout(2, ch, kbar, nk);
}

// The formation factors of the strangeness exchange from the
// transfer of the sampled angle, at 0 and at 180 degrees. A timelike
// transfer (an exothermic channel) is taken by its size, floored.
void strangeness_factors(Work& a, double pin, double ein) {
  const double k = ein + pin - a.pcms - a.ecmspr, b = a.ecmspr + pin - ein - a.pcms;
  const double q0 = k * b, q2 = q0 + 2 * pin * a.pcms * (1 - a.costhe);
  auto over = [](double x) { return kHbarc / std::max(std::abs(x), 1e-30); };
  a.cosfac = over(q2);
  a.taucms[3] = a.cosfac, a.taucms[4] = over(q0), a.taucms[5] = over(q0 + 4 * pin * a.pcms);
}

// The hyperon of the strangeness exchange in its slot with
// its potential; false on a rejection (too slow for the Coulomb barrier,
// or on a single nucleon at or below its mass).
bool outgoing_hyperon(Work& a, int krflin) {
  Parnuc& p = PARNUC;
  Nucge2& g = NUCGE2;
  const int v = CURRPT.iptcur, n2 = a.n2, bin = a.t.bin;
  p.kpnucl[n2] = a.knuc, p.krsnce[n2] = 0, p.kionpr[n2] = 0, p.krfnuc[n2] = krflin + 1;
  g.potout -= a.bnddec;
  const bool tab = in_tables(bin);
  const double vy = single() ? 0.0
                             : vpohyp(a.knuc, a.ekabfe, tab ? rhoppr(bin) : 0.0, tab ? rhopne(bin) : 0.0,
                                      coulomb(bin), tab ? rhlptb(bin) : 0.0, tab ? rhsltb(bin) : 0.0);
  g.potout -= vy + (INCPOT.lsacou ? a.vctrgo : 0.0);
  p.ennuc[n2] = a.ekabfe - vy + a.m2;
  p.bstnuc[n2] = NUCGEO.bnenrg(3, v);
  a.taucms[2] = a.m2 * a.cosfac;
  const double tkin = p.ennuc[n2] - a.m2;
  if (single() ? tkin <= 0 : tkin < std::max(a.vctrgo + 0.003, 0.01)) return false;
  p.ekfnuc[n2] = -vy - NUCGEO.bnenrg(3, v);
  place_second(a);
  return true;
}

// The whole antikaon strangeness exchange.
void exchange_strangeness(int& ikpmx, int& krflin, double& erecmn, bool& lbimpc, int& icycl, int& nhole,
                          int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  const Family& f = kStrangeness;
  Work& a = w;
  begin(f, a, NUCFLG.lstexc, ltrnxt);
  const Nucge2& g = NUCGE2;
  auto reject = [&] { end_rejected(f, a, ltrnxt); };
  const int v = CURRPT.iptcur;
  a.vcprji = -PART.ich[a.kin] * coulomb(NUCGE3.isfcol);
  a.itfrmi = a.iofrmi = a.t.kind;
  strangeness_channel(a);
  a.vctrgi = a.t.code == 1 ? -coulomb(a.t.bin) : 0.0;
  a.vtrwll = a.t.ekfex - nucleon_well(a.t.kind, NUCPOT.efabun(1, v), a.t.ekfim, a.t.bin);
  a.m1 = PART.am[a.kout], a.m2 = PART.am[a.knuc];
  if ((a.m1 + a.m2) * (a.m1 + a.m2) >= a.umo2) return reject();
  a.bnddec = NUCGEO.bnenrg(3, v) - NUCGEO.bnenrg(a.itfrmi, v);
  if (!wells(f, a, lbimpc)) return reject();
  erecmn = 0;
  angle(f, a);
  const double pin = a.pcms, ein = a.ecmspr;
  direction(a);
  strangeness_factors(a, pin, ein);
  if (!outgoing_particle(f, a, krflin) || !outgoing_hyperon(a, krflin) || !momentum_fit(f, a)) return reject();
  NUCGE2.potout = (PARNUC.ennuc[a.n1] - a.m1) + (PARNUC.ennuc[a.n2] - a.m2) - g.ekecon;
  if (!book_hole(a, lbimpc, ikpmx, icycl, nhole)) return reject();
  new_slots(a);
  NUCGE2.wllred = 1;
  collision_accept(a.frame, icycl, nhole, nprot, nneut, npro0, nneu0, lbimpc, ltrnxt, DeferFactors{}, a.taucms);
}

}  // namespace

void kbsnuc(int& ikpmx, int& krflin, double& /*wee*/, double& erecmn, bool& lbimpc, int& icycl, int& nhole,
            int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  exchange_strangeness(ikpmx, krflin, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
}

#define ZQORA_FAMILY_COLLISION(name, family)                                                                   \
  void name(int& ikpmx, int& krflin, double& /*wee*/, double& erecmn, bool& lbimpc, int& icycl, int& nhole,     \
            int& nprot, int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {                                    \
    collide(family, ikpmx, krflin, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);           \
  }
ZQORA_FAMILY_COLLISION(ancnuc, kAntinucleon)
ZQORA_FAMILY_COLLISION(kaonuc, kKaon)
ZQORA_FAMILY_COLLISION(kbanuc, kAntikaon)
ZQORA_FAMILY_COLLISION(rsnnuc, kResonance)
#undef ZQORA_FAMILY_COLLISION

namespace incoll {

void draw_azimuth(double& cosphi, double& sinphi) { sample_azimuth(cosphi, sinphi); }

bool refit_pair(int n1, int n2, double m1, double m2, V3& eta_out, double& etaeta_out) {
  const Parnuc& p = PARNUC;
  const Resnuc& r = RESNUC;
  const V3 pp{r.pxres, r.pyres, r.pzres};
  const double ers = p.ennuc[n1] + p.ennuc[n2], pl = std::sqrt(r.ptres2);
  const double s = (ers - pl) * (ers + pl);
  if (s <= 0) return false;
  const double umo = std::sqrt(s);
  if (umo <= m1 + m2) return false;
  const double gamcm = ers / umo, etaeta = pl / umo;
  const V3 eta = (1.0 / umo) * pp;
  const V3 axis = (1.0 / std::max(pl, 1e-30)) * pp;
  const V3 p1 = momentum_of(n1);
  V3 tr = p1 - dot(p1, axis) * axis;
  if (norm(tr) <= 5e-16) {
    double ux = 0, uy = 0, uz = 1;
    raco(ux, uy, uz);
    const V3 u{ux, uy, uz};
    tr = u - dot(u, axis) * axis;
  }
  tr = unit(tr);
  const double ecmspr = (s + m1 * m1 - m2 * m2) / (2 * umo), ecmsnu = umo - ecmspr;
  const double pcms = std::sqrt(std::max((ecmspr - m1) * (ecmspr + m1), 0.0));
  const double e1 = p.ennuc[n1];
  const double lo = gamcm * ecmspr - etaeta * pcms, hi = gamcm * ecmspr + etaeta * pcms;
  if (e1 < lo || e1 > hi) return false;
  const double ct = std::clamp((e1 - gamcm * ecmspr) / std::max(etaeta * pcms, 1e-300), -1.0, 1.0);
  const double st = std::sqrt((1 + ct) * (1 - ct));
  const V3 q = pcms * st * tr + (pcms * ct / std::max(etaeta, 1e-300)) * eta;
  const double eq = dot(eta, q);
  set_momentum(n1, q + (ecmspr + eq / (gamcm + 1)) * eta);
  set_momentum(n2, (ecmsnu - eq / (gamcm + 1)) * eta - q);
  eta_out = eta, etaeta_out = etaeta;
  return true;
}

void reduce_by_transfer(int n1, int n2, V3 p1, double e1, V3 p2, double e2, double qsqcur,
                        Array<double, 1, 5>& taucms) {
  const Parnuc& p = PARNUC;
  auto q2 = [&](int k, V3 in, double ein) {
    const V3 d = in - momentum_of(k);
    const double de = ein - p.ennuc[k];
    return std::abs(dot(d, d) - de * de);
  };
  const double q1 = q2(n1, p1, e1), qt = q2(n2, p2, e2);
  if (qsqcur < q1) taucms[1] *= qsqcur / q1;
  if (qsqcur < qt) taucms[2] *= qsqcur / qt;
}

bool book_struck_hole(int kin, int kpartner, int bin, V3 x, double ekfim, double dmass, bool lbimpc, int ikpmx,
                      int& icycl, int& nhole) {
  const int v = CURRPT.iptcur;
  Nucgii& h = NUCGII;
  if (!collision_record_room(v) || !hole_room(h.nhlexp[v] + 1)) return false;
  const int r = ++h.nuscin[v];
  h.nncexi(r, v) = 1;
  h.ncexpi(1, r, v) = kpartner;
  h.isexin(1, r, v) = bin;
  h.xexpin(1, r, v) = x.x, h.yexpin(1, r, v) = x.y, h.zexpin(1, r, v) = x.z;
  h.agexin(r, v) = lbimpc || ikpmx < 1 ? NUCGE3.agepri : PARNUC.agenuc[ikpmx];
  ++nhole, ++icycl;
  h.isctyp(r, v) = 1000 * kin + kpartner;
  if (r == 1) h.iprtyp = h.isctyp(r, v);
  const int nh = ++h.nhlexp[v];
  h.holexp(nh, v) = -NUCPOT.efabun(1, v);
  const int b1 = NUCGE3.isfcol;
  const bool t1 = in_tables(b1), t2 = in_tables(bin);
  h.rhoexp(1, v) += 0.5 * ((t1 ? rhotpr(b1) : 0.0) + (t2 ? rhotpr(bin) : 0.0));
  h.rhoexp(2, v) += 0.5 * ((t1 ? rhotne(b1) : 0.0) + (t2 ? rhotne(bin) : 0.0));
  h.ekfexp[v] += 0.5 * (std::max(NUCGEO.ekfpro[v], 0.0) + ekfim);
  NUCGEO.amcrea[v] += dmass;
  return true;
}

}  // namespace incoll

}  // namespace zqora
