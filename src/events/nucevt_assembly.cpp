// The high-energy hadron-nucleus event after corevt: the nucleus emits its
// grey nucleons one by one, which take energy and momentum from the
// projectile; what is left of the projectile then drives the chains of
// nucevv, or, when the nucleus is down to one nucleon, collides with that
// last nucleon; with too little momentum left the interaction goes back to
// the intermediate-energy path.
#include <algorithm>
#include <cmath>

#include "events/events.h"
#include "events/eventv_state.h"
#include "events/hadnuc.h"
#include "events/hadron_nucleus.h"
#include "events/voskel.h"
#include "records/casfer.h"
#include "records/cmblnc.h"
#include "records/corinc.h"
#include "records/depnuc.h"
#include "records/genstk.h"
#include "records/genthr.h"
#include "records/hadpar.h"
#include "records/nucdat.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

// Subtracted 1.5 times for each emitted grey nucleon when leftover_momentum works out how much
// spent energy can be handed back to the projectile.
constexpr double kBind = 0.007680063063788101;
constexpr int kMaxRejections = 10;  // budget rejections of one assembly; the next one ends the grey stage

// The working quantities of one assembly.
struct Assembly {
  double ekin = 0;
  // Energy budgets still open for grey nucleons, indexed by kind: 1 proton, 2 neutron, slot 0
  // unused. They start as copies of eincp and eincn, and what is left over is taken off those two
  // again in after_grey_stage.
  double soppp[3] = {0, 0, 0};
  Exsop exsop{};
  // Nucleons left to take the recoil; never below 1, so it can be used as a mass number even for
  // the last nucleon.
  double arecl = 1;
  int kreje = 0, ngreyt = 0;
  double eextra = 0;
  // Set by emit_grey and cleared before each new draw, so nucleons beyond the planned number can
  // only follow an emitted one.
  bool laccep = false;
  double pxcasc = 0, pycasc = 0, pzcasc = 0;
  // Extra protons or neutrons, 0 or 1, allowed beyond the planned numbers; another_nucleon sets
  // them and proton_probability counts them as still to be emitted.
  int iextrp = 0, iextrn = 0;
  double tin_last = 0;  // T_in of the last grey draw
};

// With last_nucleon the loop stops before drawing, so that the final nucleon is left for the
// special two-nucleon treatment.
enum class GreyEnd { done, last_nucleon };

// A nucleon of generator code kt (total energy e, momentum p) into the sums
// of the grey particles.
void add_to_intr(int kt, double e, double px, double py, double pz) {
  Cmblnc& b = CMBLNC;
  b.eintr += e;
  b.pxintr += px, b.pyintr += py, b.pzintr += pz;
  b.icintr += PART.ich[kt];
  b.ibintr += PART.ibar[kt];
}

// A nucleon of generator code kt, kinetic energy t and momentum p stacked
// and added to the grey sums.
void emit_nucleon(const EventvCall& c, int kt, double t, double px, double py, double pz) {
  const double p = std::sqrt(px * px + py * py + pz * pz);
  double cx = c.txi, cy = c.tyi, cz = c.tzi;
  // A nucleon with zero momentum keeps the projectile direction, which avoids a division by zero.
  if (p > 0.0) cx = px / p, cy = py / p, cz = pz / p;
  stack_secondary(PART.kptoip[kt], t, p, cx, cy, cz, c.we);
  add_to_intr(kt, t + PART.am[kt], px, py, pz);
}

// Start of the assembly.
void start(const EventvCall& c, Assembly& s) {
  const Cmblnc& b = CMBLNC;
  const Nucdat& n = NUCDAT;
  const Resnuc& r = RESNUC;
  s.ekin = c.eke;
  s.soppp[1] = b.eincp, s.soppp[2] = b.eincn;
  s.arecl = std::max(r.anow - 1.0, 1.0);
  s.ngreyt = b.ngreyp + b.ngreyn;
  const double tau = b.tvgre0 + (n.av0wel - n.aefrma) * r.ancoll;
  const double einc = b.eincp + b.eincn;
  const double inner = std::min({einc, 0.15 * (s.ekin - einc - tau), 2.0 * (n.ekupnu[1] + n.ekupnu[2])});
  // The allowed overdraft of the budgets. A negative inner, which comes from a low projectile
  // energy, has no effect because the ekupnu values then win the maximum.
  s.eextra = std::max({n.ekupnu[1], n.ekupnu[2], 2.0 * inner});
}

// Whether another grey nucleon is to be drawn.
bool another_nucleon(Assembly& s) {
  const Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  const Nucdat& n = NUCDAT;
  const int g = r.igreyp + r.igreyn;
  // While the planned number is not reached, the summed budget may go negative, but only down to
  // -eextra.
  if (g < s.ngreyt) return s.soppp[1] + s.soppp[2] > -s.eextra;
  // Past the plan the chance of one more nucleon scales with the budget left and falls with each
  // extra: the divisor is 1 for the first, 2 for the second. An exhausted budget makes it zero or
  // negative, which ends the stage.
  const double a = 2.0 * (s.soppp[1] + s.soppp[2]) / (n.ekinav[1] + n.ekinav[2] + n.eswell[1] + n.eswell[2]) /
                   (g - s.ngreyt + 1.0);
  if (!s.laccep || zqrndm() >= a) return false;
  if (std::lround(r.anow) < 1) return false;
  if (zqrndm() < r.znow / r.anow) {
    // The halving is an integer division, so a plan of one proton allows no extra one. With ngreyp
    // = 3 and three emitted, iextrp = 1 and 3 + 1 - 3 = 1 lets another draw go ahead; after four
    // it gives 0 and stops.
    s.iextrp = std::min({static_cast<int>(std::lround(r.znow)), b.ngreyp / 2, 1});
    return b.ngreyp + s.iextrp - r.igreyp > 0;
  }
  s.iextrn = std::min({static_cast<int>(std::lround(r.anow - r.znow)), b.ngreyn / 2, 1});
  return b.ngreyn + s.iextrn - r.igreyn >= 1;
}

// The proton probability of the next draw.
double proton_probability(const Assembly& s) {
  const Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  // Without neutrons left the draw must be a proton; grey_loop then checks that a proton really
  // remains.
  if (std::lround(r.anow - r.znow) < 1) return 1.0;
  // Each kind is weighted by its nucleons in the nucleus times its emissions still planned. With
  // 10 protons, 15 neutrons, 2 protons and 1 neutron to go, the result is 20 / (20 + 15) = 0.57.
  const double ep = std::max(0.0, r.znow * (s.iextrp + b.ngreyp - r.igreyp));
  const double h = ep + (r.anow - r.znow) * (s.iextrn + b.ngreyn - r.igreyn);
  if (h > 0.0) return ep / h;
  write_free(15, {" EVENTV: HELP=0, ANOW,ZNOW", r.anow, r.znow, " NGREYN,IGREYN,IEXTRN", b.ngreyn, r.igreyn, s.iextrn,
                  " NGREYP,IGREYP,IEXTRP", b.ngreyp, r.igreyp, s.iextrp});
  return 1.0;
}

enum class Budget { taken, rejected, stop };

// The budget of kind ilo charged with tin.
Budget charge_budget(Assembly& s, int ilo, double tin) {
  // Maps 1 to 2 and 2 to 1.
  const int other = 3 - ilo;
  double* so = s.soppp;
  if (tin <= so[ilo]) {
    so[ilo] -= tin + s.exsop[ilo];
    return Budget::taken;
  }
  // The kind's own budget is too small, so the other one must cover the shortfall, with 1.5 eextra
  // of tolerance. For budgets 0.02 and 0.05 and eextra 0.04 the limit is 0.11: tin = 0.06 falls
  // short by 0.04 and is taken, tin = 0.14 falls short by 0.12 and is rejected.
  if (tin - so[ilo] >= 1.5 * s.eextra + so[other]) {
    if (++s.kreje > kMaxRejections) return Budget::stop;
    // A rejection keeps the sum of the budgets and only moves it to the other kind, so a later
    // draw of that kind has more to spend.
    so[other] += so[ilo];
    so[ilo] = 0.0;
    return Budget::rejected;
  }
  // The other budget pays the rest and may turn negative; another_nucleon tests the sum against
  // -eextra.
  so[other] = so[ilo] + so[other] - tin - s.exsop[ilo];
  so[ilo] = 0.0;
  return Budget::taken;
}

// One grey nucleon as rakekv gives it.
struct Grey {
  int ilo;
  double tin, tout, p, trec, ef, cde, sde;
};

// The grey nucleon emitted: stacked, its cascade momentum and its
// balance booked.
void emit_grey(const EventvCall& c, Assembly& s, Grey& q) {
  Cmblnc& b = CMBLNC;
  const Nucdat& n = NUCDAT;
  // ekin and, below, tvgre0 must be updated before pzcasc, whose lower bound is the energy spent
  // so far.
  s.ekin -= q.tin;
  const double f = s.arecl / c.bbtar;
  // In a nucleus mostly used up, forward emission is flattened: with arecl = 10 and bbtar = 50, f
  // = 0.2 and a cosine of 0.9 becomes 0.545. The sine is recomputed so that the direction stays a
  // unit vector.
  if (s.arecl < 30.0 && f <= 0.33 && q.cde > 0.0) {
    q.cde = f * q.cde / 0.33;
    q.sde = std::sqrt(1.0 - q.cde * q.cde);
  }
  double sfe, cfe, cx, cy, cz;
  sfecfe(sfe, cfe);
  ttrans(c.txi, c.tyi, c.tzi, q.cde, q.sde, sfe, cfe, cx, cy, cz);
  const int kt = q.ilo == 1 ? 1 : 8;
  stack_secondary(kt, q.tout, q.p, cx, cy, cz, c.we);
  s.laccep = true;
  b.tvgre0 += s.exsop[q.ilo];
  b.tvgrey += q.tin + q.trec - q.tout - n.ebndng[q.ilo];
  s.arecl = std::max(s.arecl - 1.0, 1.0);
  const Casfer& cf = CASFER;
  // Here tin + ef acts as the total energy of the struck nucleon, so pin is its momentum before it
  // leaves the nucleus.
  const double pin = std::sqrt((q.tin + q.ef) * (q.tin + q.ef) - n.amnucl[q.ilo] * n.amnucl[q.ilo]);
  // The cascade momentum is kept in the projectile's frame, z along its direction, with the Fermi
  // momentum taken out; cascade_momentum rotates it to the laboratory later.
  s.pzcasc = std::max(c.eke - s.ekin + b.tvgre0, s.pzcasc + pin * q.cde - cf.costh * cf.pkfrmi);
  const double pt = pin * q.sde - std::sqrt(1.0 - cf.costh * cf.costh) * cf.pkfrmi;
  s.pxcasc += pt * cfe;
  s.pycasc += pt * sfe;
  add_to_intr(kt, q.tout + PART.am[kt], q.p * cx, q.p * cy, q.p * cz);
}

// The grey-nucleon loop.
GreyEnd grey_loop(const EventvCall& c, Assembly& s) {
  Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  for (;;) {
    // The projectile must keep at least half its energy, and the cascade must hold less than half
    // its momentum, for another draw.
    if (s.ekin - b.tvgre0 < 0.5 * c.eke || s.pzcasc >= 0.5 * c.poo) return GreyEnd::done;
    if (!another_nucleon(s)) return GreyEnd::done;
    s.laccep = false;
    if (r.anow < 1.5 && r.ancoll <= 1.5) return GreyEnd::last_nucleon;
    Grey q{};
    q.ilo = zqrndm() < proton_probability(s) ? 1 : 2;
    rakekv(q.ilo, s.exsop, c.bbtar, q.tin, q.tout, q.p, s.arecl, q.trec, q.ef, q.cde, q.sde);
    s.tin_last = q.tin;
    // Tested before anything is charged, so a nucleon that would take the projectile below half
    // its energy is dropped without a trace in the budgets or the nucleus.
    if (0.5 * c.eke > s.ekin - q.tin - b.tvgre0) return GreyEnd::done;
    const Budget k = charge_budget(s, q.ilo, q.tin);
    if (k == Budget::stop) return GreyEnd::done;
    // laccep is still false here, so a rejection past the planned number ends the stage at the
    // next another_nucleon call.
    if (k == Budget::rejected) continue;
    if (std::lround(r.anow) <= 0 || (q.ilo == 1 && std::lround(r.znow) < 1)) return GreyEnd::done;
    // These counts must advance together with the charge and baryon sums of emit_grey;
    // after_grey_stage compares the two.
    if (q.ilo == 1) ++r.igreyp, r.znow -= 1.0;
    else ++r.igreyn;
    r.anow -= 1.0;
    emit_grey(c, s, q);
  }
}

void say_both(std::initializer_list<FItem> items) {
  for (int unit : {11, 15}) write_free(unit, items);
}

// A four-vector (e, px, py, pz).
struct V4 {
  double e, x, y, z;
};

// The last two nucleons share what is left besides the projectile;
// false to resample.
bool last_two_nucleons(const EventvCall& c, Assembly& s, V4& proj, V4& last) {
  Depnuc& d = DEPNUC;
  Resnuc& r = RESNUC;
  Cmblnc& b = CMBLNC;
  const Nucdat& n = NUCDAT;
  const double m = PART.am[c.ij];
  d.ktlast = CORINC.ijtarg[1];
  d.amlast = PART.am[d.ktlast];
  d.llastn = true;
  // The partner is a proton if the nucleus still holds one, otherwise a neutron.
  d.ktinc = std::lround(r.znow) < 1 ? 8 : 1;
  d.aminc = PART.am[d.ktinc];
  ++(d.ktinc == 1 ? r.igreyp : r.igreyn);
  // The squared sum of both masses: the pair's invariant mass squared must exceed it for both
  // nucleons to be on shell.
  const double umin = (d.aminc + d.amlast) * (d.aminc + d.amlast);
  const double delta = std::max(n.av0wel - n.aefrma, s.soppp[1] + s.soppp[2]);
  double e = s.ekin - delta, q, pe, px, py, pz, u2;
  for (;;) {
    if (e <= 0.2 * c.eke) {
      say_both({" *** Eventv: impossible to get enough invariant", " mass for the last two nucleons! ****"});
      return false;
    }
    // Momentum from kinetic energy e and mass m. The pair receives everything not held by the
    // projectile or the grey particles, so the balance closes by construction.
    q = std::sqrt(e * (e + 2.0 * m));
    pe = b.ettot - b.eintr - e - m;
    px = b.pxttot - b.pxintr - q * c.txi, py = b.pyttot - b.pyintr - q * c.tyi, pz = b.pzttot - b.pzintr - q * c.tzi;
    u2 = pe * pe - px * px - py * py - pz * pz;
    if (u2 > umin) break;
    (d.ktinc == 1 ? b.eincp : b.eincn) += delta;
    // Each failed pass moves delta from the projectile to the pair, until the pair is heavy enough
    // or the projectile reaches a fifth of its starting energy.
    e -= delta;
  }
  s.ekin = e;
  const double u = std::sqrt(u2);
  const double ex = px / u, ey = py / u, ez = pz / u, gam = pe / u;
  // Two-body energies in the pair's rest frame; for equal masses each nucleon gets u / 2.
  const double el = (u2 + d.amlast * d.amlast - d.aminc * d.aminc) / (2.0 * u), ei = u - el;
  const double ps = std::sqrt(el * el - d.amlast * d.amlast);
  double nx, ny, nz;
  raco(nx, ny, nz);
  const double sx = ps * nx, sy = ps * ny, sz = ps * nz;
  const double ep = ex * sx + ey * sy + ez * sz;
  // Boost to the laboratory. The nucleons have opposite momenta in the rest frame, hence the
  // opposite signs of ep and of sx, sy, sz.
  const double fi = ei + ep / (gam + 1.0), fl = el - ep / (gam + 1.0);
  emit_nucleon(c, d.ktinc, gam * ei + ep - d.aminc, ex * fi + sx, ey * fi + sy, ez * fi + sz);
  d.eklast = gam * el - ep - d.amlast;
  d.pxlast = fl * ex - sx, d.pylast = fl * ey - sy, d.pzlast = fl * ez - sz;
  proj = V4{m + s.ekin, q * c.txi, q * c.tyi, q * c.tzi};
  last = V4{d.eklast + d.amlast, d.pxlast, d.pylast, d.pzlast};
  return true;
}

// The closing test of the last-nucleon event: no residual is left.
bool last_nucleon_balance(double eproj) {
  Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  r.icres = b.ichtot - b.icu - b.icnucr - b.icintr;
  r.ibres = b.ibtot - b.ibu - b.ibnucr - b.ibintr;
  r.eres = b.ettot - b.euz - b.enucr - b.eintr;
  r.pxres = b.pxttot - b.pux - b.pxnucr - b.pxintr;
  r.pyres = b.pyttot - b.puy - b.pynucr - b.pyintr;
  r.pzres = b.pzttot - b.puz - b.pznucr - b.pzintr;
  r.ptres = std::max({std::abs(r.pxres), std::abs(r.pyres), std::abs(r.pzres)});
  r.ismres = r.ihyres = 0;
  // Charge and baryon number must vanish exactly, energy and momentum to a relative 1e-10; for
  // eproj = 100 that is 1e-8. ptres is the largest component, not the length.
  if (r.ibres == 0 && r.icres == 0 && std::abs(r.eres) <= 1e-10 * eproj && r.ptres <= 1e-10 * b.pttot) {
    r.ekres = GENSTK.tvrecl = r.ptres = 0.0;
    return true;
  }
  write_free(15, {" Eventv: last nucleon failure!!", r.icres, r.ibres, static_cast<float>(r.eres),
                  static_cast<float>(r.pxres), static_cast<float>(r.pyres), static_cast<float>(r.pzres)});
  return false;
}

// The projectile's collision with the last nucleon, in that
// nucleon's rest frame, and its products in the laboratory; false to
// resample.
bool last_collision(const EventvCall& c, const V4& proj, const V4& last) {
  Cmblnc& b = CMBLNC;
  const Depnuc& d = DEPNUC;
  const Part& pt = PART;
  const double m = pt.am[c.ij];
  const double se = proj.e + last.e, sx = proj.x + last.x, sy = proj.y + last.y, sz = proj.z + last.z;
  // The maximum keeps rounding from giving the root a negative argument.
  const double w = std::sqrt(std::max(se * se - sx * sx - sy * sy - sz * sz, 0.0));
  if (w < m + d.amlast + pt.am[23] + 0.02) {
    say_both({" *** Eventv: impossible to get enough invariant", " mass for last nucleon interaction ****"});
    return false;
  }
  CORINC.nsea = 0;
  const double gt = last.e / d.amlast;
  const double etx = last.x / d.amlast, ety = last.y / d.amlast, etz = last.z / d.amlast;
  const double ep = etx * proj.x + ety * proj.y + etz * proj.z;
  // Energy and momentum of the projectile seen from the last nucleon, whose own mass is added to
  // give the total energy of the collision.
  const double es = gt * proj.e - ep + d.amlast;
  const double h = proj.e - ep / (gt + 1.0);
  const double px = proj.x - etx * h, py = proj.y - ety * h, pz = proj.z - etz * h;
  PAREVT.lmlccr = false;
  const double p4t[4] = {0.0, 0.0, 0.0, d.amlast};
  int nhad = 0;
  hhflev(nhad, c.ij, d.ktlast, std::sqrt(px * px + py * py + pz * pz), es, px, py, pz, w, 0.0, true, p4t);
  if (b.lresmp) {
    say_both({" *** Eventv: something went wrong into ...evv: resample ", c.ij, d.ktlast, w, b.levdif, b.lschai,
              " ***"});
    return false;
  }
  const Hadpar& hp = HADPAR;
  for (int i = 1; i <= nhad; ++i) {
    double po, lx, ly, lz, le;
    // The same boost parameters bring each product back to the laboratory.
    lorntz(gt, etx, ety, etz, hp.pxh[i], hp.pyh[i], hp.pzh[i], hp.heph[i], po, lx, ly, lz, le, true);
    // A product below its mass would be stacked with a negative kinetic
    // energy: the interaction is generated again instead.
    if (stack_product(hp.nreh[i], hp.amh[i], le, lx, ly, lz, c.we, " **** Charmed particle produced in Hdhdev") == 0)
      return false;
    // last_nucleon_balance needs these sums, so every stacked product must be added here.
    b.euz += le;
    b.pux += lx, b.puy += ly, b.puz += lz;
    b.icu += pt.ich[hp.nreh[i]];
    b.ibu += pt.ibar[hp.nreh[i]];
  }
  return last_nucleon_balance(proj.e);
}

// The cascade momentum in the laboratory.
void cascade_momentum(const EventvCall& c, const Assembly& s, double& x, double& y, double& z) {
  x = y = z = 0.0;
  const Resnuc& r = RESNUC;
  if (r.igreyp + r.igreyn < 1) return;
  const double pz = std::max(s.pzcasc, 0.0);
  const double pt = std::sqrt(s.pxcasc * s.pxcasc + s.pycasc * s.pycasc);
  const double p = std::sqrt(pt * pt + pz * pz);
  if (p <= 0.0) return;
  const double cde = pz / p, sde = pt / p;
  double cfe = 1.0, sfe = 0.0;
  // Along the axis the azimuth has no meaning, and pt may be zero, so the default angle stays.
  if (sde >= 5e-16) cfe = s.pxcasc / pt, sfe = s.pycasc / pt;
  double cx, cy, cz;
  ttrans(c.txi, c.tyi, c.tzi, cde, sde, sfe, cfe, cx, cy, cz);
  x = p * cx, y = p * cy, z = p * cz;
}

double norm(const double (&v)[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The leftover projectile momentum, brought within what its energy
// allows; q its magnitude.
void leftover_momentum(const EventvCall& c, Assembly& s, double (&pl)[3], double& q) {
  Cmblnc& b = CMBLNC;
  const Resnuc& r = RESNUC;
  const double m = PART.am[c.ij];
  double cx, cy, cz;
  cascade_momentum(c, s, cx, cy, cz);
  const double dir[3] = {c.txi, c.tyi, c.tzi};
  const double base[3] = {b.pxttot - cx, b.pyttot - cy, b.pzttot - cz};
  // tvgre0 was already taken from ekin, so the same amount is removed from the momentum along the
  // incident direction.
  for (int k = 0; k < 3; ++k) pl[k] = base[k] - b.tvgre0 * dir[k];
  q = norm(pl);
  // The momentum must stay below the total energy plus dmass0. If it does not, three remedies
  // follow in turn: return tvgre0, return part of the spent energy, and finally shrink the
  // momentum.
  if (q - s.ekin - m - c.dmass0 < 0.0) return;
  bool fine = false;
  if (b.tvgre0 > 0.0) {
    s.ekin += b.tvgre0;
    b.tvgre0 = 0.0;
    for (int k = 0; k < 3; ++k) pl[k] = base[k];
    q = norm(pl);
    fine = s.ekin + m + c.dmass0 > q;
  }
  if (!fine) {
    // The energy the projectile lost beyond what the emitted nucleons carry as kinetic energy and
    // binding; half of it goes back to the projectile, if positive.
    const double d = r.igreyp * PART.am[1] + (c.eke - s.ekin - b.eintr) + r.igreyn * PART.am[8] -
                     1.5 * (r.igreyp + r.igreyn) * kBind;
    if (d > 0.0) {
      s.ekin += d / 2.0;
      b.eincp -= d / 2.0, b.eincn -= d / 2.0;
      for (int k = 0; k < 3; ++k) pl[k] += d / 2.0 * dir[k];
      q = norm(pl);
      fine = q < m + s.ekin + c.dmass0;
    }
  }
  const double x = q - s.ekin - m - c.dmass0;
  // An excess of up to 1e-4 of q is tolerated. For q = 10 and a target of 9.99 the momentum is
  // rescaled, but no message appears, since 0.01 is below 0.02.
  if (fine || x <= 1e-4 * q) return;
  const double target = s.ekin + m + c.dmass0;
  if (x > 0.002 * q) write_free(15, {" Eventv: ekin+am < pla,ij,igreyt", target, q, c.ij, r.igreyp + r.igreyn});
  for (int k = 0; k < 3; ++k) pl[k] *= target / q;
  q = target;
}

// The grey stage discarded for the intermediate-energy path.
void discard_grey_stage(const EventvCall& c) {
  Resnuc& r = RESNUC;
  Cmblnc& b = CMBLNC;
  // Moving the stack counter back drops the grey nucleons already stacked; the sums and the
  // nucleus below must be reset with it.
  GENSTK.np = GENSTK.np0;
  r.igreyp = r.igreyn = 0;
  b.tvgrey = b.tvgre0 = 0.0;
  b.eintr = b.pxintr = b.pyintr = b.pzintr = 0.0;
  r.anow = c.bbtar, r.znow = c.zztar;
  r.ktarp = r.ktarn = 0;
  b.icintr = b.ibintr = 0;
}

// The nucleon that the chains left in DEPNUC beside the last one.
void depleted_nucleon(const EventvCall& c) {
  const Depnuc& d = DEPNUC;
  Resnuc& r = RESNUC;
  Cmblnc& b = CMBLNC;
  // Acts only when nucevv has shared the remains between two last nucleons and one is still
  // counted in the nucleus.
  if (!d.llastn || std::lround(r.anow) != 1) return;
  if (d.ktinc == 1) ++r.igreyp, b.eincp += d.ekinc, r.znow -= 1.0;
  else ++r.igreyn, b.eincn += d.ekinc;
  r.anow -= 1.0;
  emit_nucleon(c, d.ktinc, d.ekinc, d.pxxinc, d.pyyinc, d.pzzinc);
}

// After the grey stage: the leftover projectile to the chains or back to
// the intermediate-energy path.
AssemblyEnd after_grey_stage(const EventvCall& c, Assembly& s, int& n) {
  Cmblnc& b = CMBLNC;
  Resnuc& r = RESNUC;
  // Each grey proton adds one unit of charge and each grey nucleon one of baryon number, so the
  // counts and the sums must agree.
  if (r.igreyp != b.icintr || r.igreyp + r.igreyn != b.ibintr) {
    write_free(15, {" Eventv: charge or baryon number", " conservation failure in the Inc", " section!!", r.igreyp,
                    b.icintr, r.igreyp + r.igreyn, b.ibintr});
    return AssemblyEnd::resample;
  }
  // Removes the unspent budgets, leaving in eincp and eincn what the grey stage used.
  b.eincp -= s.soppp[1], b.eincn -= s.soppp[2];
  s.ekin -= b.tvgre0;
  if (s.ekin < 0.5 * c.eke) {
    write_free(15, {" Eventv: Ekin after inc too low!! ", s.ekin, c.eke, c.ijji, b.tvgre0});
    return AssemblyEnd::resample;
  }
  double pl[3], q;
  leftover_momentum(c, s, pl, q);
  switch (leftover_road(q, c.poo, c.ijji)) {
    case LeftoverRoad::resample:
      write_free(15, {" Eventv: Pla < 0.4 Poo", q, c.poo, c.ijji, s.tin_last, c.imat});
      return AssemblyEnd::resample;
    case LeftoverRoad::intermediate: discard_grey_stage(c); return AssemblyEnd::fallback;
    case LeftoverRoad::chains: break;
  }
  nucevv(n, c.ij, q, s.ekin, pl[0] / q, pl[1] / q, pl[2] / q);
  // nucevv reduces nsea to the sea chains really made, so the collision count is known only after
  // it returns; the one added is the valence collision.
  r.ancoll = CORINC.nsea + 1;
  if (b.lresmp) return AssemblyEnd::resample;
  depleted_nucleon(c);
  return AssemblyEnd::chains;
}

}  // namespace

// Sorts the leftover momentum q against the incident poo. Below the tabulated threshold, poo = 8
// gives a resample up to q = 3.2, the intermediate path below 3.6, and above that the chains only
// if ijnucr is at least 1. Above poo = 10 the 0.4 cut exceeds the cap of 4, so the intermediate
// path cannot be reached.
LeftoverRoad leftover_road(double q, double poo, int ijji) {
  const int k = std::clamp(ijji, 1, 64);
  if (q >= GENTHR.pthrsh[k]) return LeftoverRoad::chains;
  if (q <= 0.4 * poo) return LeftoverRoad::resample;
  const double qref = std::min(std::max(0.45 * poo, 2.0), 4.0);
  if ((poo <= 9.75 && GENTHR.ijnucr[k] < 1) || q < qref) return LeftoverRoad::intermediate;
  return LeftoverRoad::chains;
}

AssemblyEnd nucevt_assembly(const EventvCall& c, int& n) {
  // n stays zero unless the chains run; the products of a last-nucleon collision go straight to
  // the stack.
  n = 0;
  Assembly s;
  start(c, s);
  if (s.ngreyt > 0 && grey_loop(c, s) == GreyEnd::last_nucleon) {
    V4 proj{}, last{};
    // The order matters: last_two_nucleons fills proj, last and the DEPNUC entries that
    // last_collision reads.
    if (!last_two_nucleons(c, s, proj, last) || !last_collision(c, proj, last)) return AssemblyEnd::resample;
    return AssemblyEnd::last_nucleon;
  }
  return after_grey_stage(c, s, n);
}

}  // namespace zqora
