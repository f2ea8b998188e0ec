// The two nucleon potential slots of the isotope in hand: for each kind
// the well depth, the Fermi energy and momentum at the centre and the
// level spacing by the remainder of the slot's option word, then the shape
// and outer radius by its family. Slot 2 repeats the steps of slot 1 on
// its own members.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cascade/density.h"
#include "cascade/medium.h"
#include "cascade/wstoap_steps.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/ncdnvp.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kHbarc = 0.197327053;
constexpr double kLn81 = 4.394449154672439;
// Above this vpsqmx the closed forms treat the terms divided by it as zero and take their shorter
// branches.
constexpr double kHuge = 2e15;

// Only the abscissa is returned and the second output of the search is dropped, so a caller has to
// judge the result by its value, as depth_31 does.
double root(NumFunc f, double lo, double hi, double eps) {
  double x = 0.0, change = 0.0;
  dzerof_repeatable(lo, hi, x, change, eps, 10000, f);
  return x;
}

// The members of one potential slot for kind k of table set t.
struct Slot {
  int number;
  // The reference members point into the shared records, so an assignment through a Slot changes
  // INCPOT, NUCPOT or NUCSFT at once.
  int& option;
  bool below;            // lexpif (slot 1) or lexpkf (slot 2) of the kind
  double& vpemax;
  double& vpsqmx;
  double& spauni;
  // This is a copy taken when slot_of runs. It holds the starting value only in a Slot built
  // before well() writes spauni, so the Slots rebuilt for the later phases must not rely on it.
  double spauni_saved;   // the value every isotope starts from
  double spa2nd, spapwr;
  double& evsfmx;
  double& pvsfmx;
  double& aparvp;
  double& cparvp;
  double& vparvp;
  double& ravpsf;
  double (*depth_residual)(double);
  double (*slope_residual)(double);
  double (*shape_residual)(double);
  const char* shape_abort;
};

// The initialisers follow the member order of Slot, so a new member needs its place in both lists.
// The strength vparvp has no table-set index in either slot, so the isotope handled last
// overwrites it.
Slot slot_of(int number, int k, int t) {
  Nucpot& p = NUCPOT;
  Nucsft& f = NUCSFT;
  Incpot& o = INCPOT;
  if (number == 1)
    return {1,           o.iflgnp[k],    o.lexpif(k, t), p.vpemax(k, t), p.vpsqmx(k, t), p.spauni(k, t),
            p.spauni(k, t), p.spa2nd[k], p.spapwr[k],   f.evsfmx(k, t), f.pvsfmx(k, t), f.aparvp(k, t),
            f.cparvp(k, t), f.vparvp[k], f.ravpsf(k, t), finvpo,         finspa,         fincpv,
            "CPARVP"};
  return {2,           o.kflgnp[k],    o.lexpkf(k, t), p.vpmxrd(k, t), p.vqmxrd(k, t), p.spunrd(k, t),
          p.spunrd(k, t), p.spu2nd[k], p.spupwr[k],   p.evrdmx(k, t), p.pvrdmx(k, t), p.eaprad(k, t),
          p.ecprad(k, t), p.veprad[k], p.ravprd[k],   finvpe,         finspe,         fincrd,
          "ECPRAD"};
}

// Oscillator level energy of the n-th nucleon of kind k; the last entry
// for nucleon numbers beyond the table.
double level_energy(int k, int n) {
  // The clamp also holds n to at least 1, so a kind without nucleons reads E(1) and gets a spread
  // of 0 in kind_of.
  const Nuclev& l = NUCLEV;
  if (k == 1) return l.enplvl[std::clamp(n, 1, MXPRLV)];
  return l.ennlvl[std::clamp(n, 1, MXNELV)];
}

struct Kind {
  int k;
  double m;      // nucleon mass
  double n;      // nucleons of the kind
  double c;      // central Coulomb potential (protons)
  double b;      // binding energy
  double p0;     // central Fermi momentum
  double spread; // E(n) - E(1)
  double e1;     // E(1)
  double isospin;  // the listrm term
};

Kind kind_of(const WstIsotope& w, int k) {
  const int t = w.ipt;
  Kind q;
  q.k = k;
  q.m = NUCDAT.amnucl[k];
  q.n = k == 1 ? w.iz : w.in;
  q.c = k == 1 ? NUCGEO.vcoucn[t] : 0.0;
  q.b = NUCSFT.bnvpsf(k, t);
  // Fermi momentum for a density split equally between the kinds, in GeV/c for a density in fm^-3:
  // 0.17 gives cbrt(2.517) = 1.360, times kHbarc = 0.268. The factor frac then corrects for the
  // kind's own share; a kind with 60 % of the density gets cbrt(1.2) = 1.063.
  const double pf = std::cbrt(1.5 * kPi * kPi * NUCGEO.rhocen[t]) * kHbarc;
  const double frac = NUCFLG.lpnrho[t] ? std::cbrt(2.0 * NCDNVP.rhcesf(k, 1) / NUCGEO.rhocen[t]) : NUCGEO.hhlp(k, t);
  q.p0 = pf * frac;
  const int nn = static_cast<int>(q.n);
  q.e1 = level_energy(k, 1);
  q.spread = level_energy(k, nn) - q.e1;
  // The leading double keeps this out of integer division. For Z = 82 and N = 126 the term is
  // 0.024 * 44 / 208 = 0.0051, raising the proton Fermi energy and lowering the neutron one.
  q.isospin = INCPOT.listrm[k] ? (k == 1 ? 0.024 : -0.024) * (w.in - w.iz) / w.ia : 0.0;
  return q;
}

double kinetic(double p, double m) { return std::sqrt(p * p + m * m) - m; }
// The floor at 0 keeps a slightly negative kinetic energy, which the isospin term can produce,
// from giving the root of a negative number.
double momentum(double e, double m) { return std::sqrt(std::fmax(e * (2.0 * m + e), 0.0)); }

// Fermi energy and momentum at the centre from p0, with the isospin term.
void central_fermi(Slot& s, const Kind& q) {
  s.pvsfmx = q.p0;
  s.evsfmx = kinetic(q.p0, q.m);
  // The momentum is recomputed after the shift so that evsfmx and pvsfmx stay one consistent pair;
  // without a term it remains exactly p0.
  if (q.isospin != 0.0) {
    s.evsfmx += q.isospin;
    s.pvsfmx = momentum(s.evsfmx, q.m);
  }
}

// Chooses between a numerical root search and the closed forms, for both depth_31 and slope_32.
bool searched(const Slot& s, int t, bool marked, int k) {
  return NUCPOT.frmano(1, t) > 0.0 || NUCPOT.frmano(2, t) > 0.0 || marked || s.below || INCPOT.lexpln(k, t);
}

// Finds the depth for a known level spacing. The closed form solves sp*(a+b) - ef = a*sp*(c+ef+bb)
// / (v+c+bb) for v, here without the vpsqmx terms; slope_32 solves the same relation for sp. With
// a = 2, b = 1, sp = 0.02, ef = 0.04, bb = 0.008 and c = 0 it gives v = 0.00192 / 0.02 - 0.008 =
// 0.088, and slope_32 turns that depth back into 0.02.
void depth_31(Slot& s, const Kind& q, int t, bool marked) {
  const double sp = s.spauni, a = q.spread, b = q.e1, ef = s.evsfmx, bb = q.b, c = q.c;
  if (searched(s, t, marked, q.k)) {
    CVPSF.ekrat0 = a * sp;
    CVPSF.ekrat1 = b * sp;
    CVPSF.lvphlp = marked;
    double v = root(s.depth_residual, 0.01, 10.0, 1e-8);
    // A root of practically zero counts as no solution: the search is repeated once with lvphlp
    // set and vpsqmx tied to the depth held so far.
    if (v < 5e-16) {
      CVPSF.lvphlp = true;
      s.vpsqmx = 2.0 * s.vpemax * s.vpemax;
      v = root(s.depth_residual, 0.01, 10.0, 1e-8);
    }
    // The flag is shared state, so it is cleared before anything else evaluates these functions.
    CVPSF.lvphlp = false;
    s.vpemax = v;
    return;
  }
  const double sq = s.vpsqmx;
  if (sq > kHuge) {
    s.vpemax = a * sp * (c + ef + bb) / (sp * (a + b) - ef) - bb - c;
    return;
  }
  const double u = a * sp, wv = c + bb, g = c + ef + bb, h = ef - sp * (a + b);
  const double pp = u * g + wv * h, qq = -h * (wv * wv / sq + 1.0) - (u * g / sq) * (u + 2.0 * wv);
  s.vpemax = pp / qq;
}

// Takes the depth from fixed coefficients and derives the Fermi energy from it. For Z = 82 and N =
// 126, f is about 0.063 for protons and 0.047 for neutrons.
void depth_21(Slot& s, const Kind& q, const WstIsotope& w) {
  const int t = w.ipt;
  const double tt = 0.024 * (w.in - w.iz) / w.ia, bb = q.b;
  double b, f, l;
  if (q.k == 1) {
    b = NUCGEO.vcoucn[t];
    f = tt + 0.0524 + 0.0004 * w.iz / w.a13;
    l = 0.37;
  } else {
    b = 0.0;
    f = 0.0524 - tt;
    // The neutron slope reads the proton depth, so kind 1 must be done first. With b = 0 both
    // branches below then give the neutrons that same depth f / l.
    l = f / (s.number == 1 ? NUCPOT.vpemax(1, t) : NUCPOT.vpmxrd(1, t));
  }
  double qd;
  // A vpsqmx outside 0.0025 to kHuge is replaced by one that fits the coefficient 0.7. Both
  // branches keep vpsqmx = (l / qd - 2b) * vpemax.
  if (s.vpsqmx > kHuge || s.vpsqmx < 0.0025) {
    qd = 0.7;
    s.vpemax = (f - 0.7 * b * b) / (l - 1.4 * b) - b;
    s.vpsqmx = (l / 0.7 - 2.0 * b) * s.vpemax;
  } else {
    const double sq = s.vpsqmx;
    const double d = (b / sq) * (b - 2.0 * f / l) + 1.0;
    s.vpemax = (f / l - b) / d;
    qd = (l / sq) / (1.0 / s.vpemax + 2.0 * b / sq);
  }
  s.evsfmx = f - b - bb + l * bb + qd * bb * bb;
  s.pvsfmx = momentum(s.evsfmx, q.m);
}

void slope_32(Slot& s, const Kind& q, const WstIsotope& w, bool marked) {
  const int t = w.ipt;
  const double a = q.spread, b = q.e1, c = q.c, ef = s.evsfmx, bb = q.b, v = s.vpemax, sq = s.vpsqmx;
  if (searched(s, t, marked, q.k)) {
    CVPSF.ekrat0 = a;
    CVPSF.ekrat1 = b;
    // The bracket shrinks with A^(1/3): for A = 8 it runs from 0.001025 to 0.205.
    s.spauni = root(s.slope_residual, 0.00205 / w.a13, 0.41 / w.a13, 1e-8);
    return;
  }
  if (sq > kHuge) {
    s.spauni = ef * (c + v + bb) / ((v - ef) * a + (bb + c + v) * b);
    return;
  }
  const double h = (c + bb + ef) / (v * (c + bb) * (c + bb) / sq + c + bb + v);
  // With the vpsqmx terms the relation is quadratic in the spacing: alpha*sp^2 + beta*sp + ef = 0.
  const double alpha = v * a * a * h / sq;
  const double beta = -a - b + h * a * (2.0 * v * (c + bb) / sq + 1.0);
  const double disc = beta * beta - 4.0 * alpha * ef;
  if (disc < 0.0) {
    write_free(std::abs(w.lout), {" *** No valid solution for Spauni ***", alpha, beta, ef});
    zqabrt("WSTOAP", "DELTSQ");
  }
  const double r1 = (-beta - std::sqrt(disc)) / (2.0 * alpha), r2 = (-beta + std::sqrt(disc)) / (2.0 * alpha);
  const double lo = std::fmin(r1, r2), hi = std::fmax(r1, r2);
  const double natural = s.spauni_saved / w.a13 + s.spa2nd / std::pow(w.ia, s.spapwr / 3.0);
  // Of two positive roots the larger is taken, unless it exceeds three times the natural spacing
  // while the smaller is above half of it. With natural = 0.01, roots 0.008 and 0.05 give 0.008,
  // but 0.004 and 0.05 give 0.05.
  if (lo > 0.0) s.spauni = hi > 3.0 * natural && lo > 0.5 * natural ? lo : hi;
  else if (hi > 0.0) s.spauni = hi;
  else zqabrt("WSTOAP", "SPAONE-SPATWO");
}

// Phase 6 for one kind and slot.
void well(Slot& s, const Kind& q, const WstIsotope& w) {
  const int t = w.ipt;
  bool marked = false;
  // The sign flip is written through to INCPOT. A negative word that is not flipped here fails the
  // test against 300 below and stops the run.
  if (!s.below && !INCPOT.lexpln(q.k, t) && s.option < 0) {
    s.option = -s.option;
    marked = true;
    s.vpsqmx = 2.0 * s.vpemax * s.vpemax;
  }
  // The functions given to root take a single double, so the kind has to be put in shared state
  // before any search.
  NUCGE3.ipwell = q.k;
  if (s.option <= 300) wst_not_implemented(w.lout);
  // The word splits into family and remainder: 431 means remainder 31 here and family 4 in slot().
  // Remainder 32 is left out of the next step because slope_32 solves for the spacing itself.
  const int r = s.option % 100;
  if (r == 21 || r == 31 || r == 33)
    s.spauni = s.spauni_saved / w.a13 + s.spa2nd / std::pow(w.ia, s.spapwr / 3.0);
  if (r == 31) {
    central_fermi(s, q);
    depth_31(s, q, t, marked);
  } else if (r == 33) {
    s.evsfmx = level_energy(q.k, static_cast<int>(q.n)) * s.spauni;
    s.pvsfmx = momentum(s.evsfmx, q.m);
  } else if (r == 21) {
    depth_21(s, q, w);
  } else if (r == 32) {
    central_fermi(s, q);
    slope_32(s, q, w, marked);
  } else {
    wst_not_implemented(w.lout);
  }
}

double central_value(const Slot& s, const Kind& q) { return -(s.evsfmx + q.b + q.c); }

// Phase 7, families 400 to 599.
void tapered_shape(Slot& s, const Kind& q, WstIsotope& w) {
  const int t = w.ipt, k = q.k;
  const Ncdnvp& n = NCDNVP;
  double lo, hi;
  if (n.lshmdu) {
    // Dividing by ln 81 turns a 90 to 10 % skin thickness into a Fermi diffuseness: 2.4 gives
    // 0.546, widened to 0.592.
    s.aparvp = NUCGEO.skindp[t] / kLn81 * 1.0833333;
    lo = 0.1 * n.rreqsf(k, 1), hi = 5.0 * n.rreqsf(k, 1);
  } else {
    s.aparvp = n.rhapsf(k, 1) + 0.2;
    lo = 0.2 * n.rhcpsf(k, 1), hi = 6.0 * n.rhcpsf(k, 1);
  }
  double& rd = NUCGEO.rdttnc(k, t);
  const double keep = rd;
  // The radius record is lent to the search: it holds the radius of the fraction vpsfv2 while
  // cparvp is fitted, and must be restored before ravpsf is built from it.
  rd = w.rv[k];
  CVPSF.ekrat1 = w.vpsfv2;
  s.cparvp = root(s.shape_residual, lo, hi, 1e-8);
  rd = keep;
  const double e = std::exp(-s.cparvp / s.aparvp);
  if (s.number == 1) NUCSFT.expvca[k] = e;
  // The shape's strength so that it holds minus the central Fermi energy
  // at the centre.
  s.vparvp = -s.evsfmx * (1.0 + e) / (1.0 - e);
  if (s.number == 1) NUCSFT.v0cesf(k, t) = central_value(s, q);
  s.ravpsf = rd + NUCPOT.bnddst * w.abnd;
}

// Phase 7 below 400: the plain symmetrised Fermi shape.
void plain_shape(Slot& s, const Kind& q, WstIsotope& w) {
  const int t = w.ipt, k = q.k;
  const double a = s.aparvp;
  if (NUCSFT.bparvp[k] > 0.0) {
    const double c0 = s.cparvp * w.a13;
    double c = c0;
    bool done = false;
    for (int it = 1; it <= 100 && !done; ++it) {
      // Solves c^3 * (1 + (pi*a/c)^2) = c0^3 by iteration, which keeps the volume of a sharp
      // sphere of radius c0. With c0 = 6 and a = 0.54 the steps run 6, 5.848, 5.841. At least five
      // passes are made.
      const double x = kPi * a / c;
      const double cn = c0 / std::cbrt(1.0 + x * x);
      done = it > 4 && std::fabs(cn - c) < 1e-4 * std::fabs(cn);
      c = cn;
    }
    if (!done) zqabrt("WSTOAP", s.shape_abort);
    s.cparvp = c;
  } else {
    s.cparvp *= w.a13;
  }
  const double v0 = central_value(s, q);
  if (s.number == 1) NUCSFT.v0cesf(k, t) = v0;
  const double e = std::exp(-s.cparvp / a);
  if (s.number == 1) NUCSFT.expvca[k] = e;
  // The symmetrised shape reaches only (1-e)/(1+e) of its strength at r = 0, so the strength is
  // raised by the inverse to give v0 there.
  s.vparvp = v0 * (1.0 + e) / (1.0 - e);
  const double ch = std::cosh(s.cparvp / a);
  // The radius where the shape (plus the Coulomb potential for protons)
  // equals minus the binding energy.
  const auto at_ratio = [&](double ratio) { return a * acosh(std::fmax((1.0 + ch) / ratio - ch, 1.0)); };
  double r = NUCGEO.radtot[t];
  if (k == 2) {
    r = at_ratio(q.b / -v0);
  } else {
    // The Coulomb potential depends on the radius sought, so protons iterate from the total
    // radius.
    for (int it = 0; it < 20; ++it) r = at_ratio((q.b + fvcoul(r)) / -v0);
  }
  NUCGEO.rdttnc(k, t) = r;
  // The outer radius lies where the well has dropped to the fraction alpha. With b = 0.008 and v0
  // = -0.054 that is 0.037 for protons and 0.0074 for neutrons, below the caps.
  const double alpha = k == 1 ? std::fmin(-0.25 * q.b / v0, 0.05) : std::fmin(-0.05 * q.b / v0, 0.02);
  s.ravpsf = at_ratio(alpha);
}

// Phases 6 and 7 of one slot for both kinds.
void slot(WstIsotope& w, int number) {
  const int t = w.ipt;
  Kind q[3] = {{}, kind_of(w, 1), kind_of(w, 2)};
  // Both wells are finished before any shape is made, with protons first because depth_21 needs
  // their depth for the neutrons.
  for (int k = 1; k <= 2; ++k) {
    Slot s = slot_of(number, k, t);
    well(s, q[k], w);
  }
  int family[3] = {0, 0, 0};
  for (int k = 1; k <= 2; ++k) {
    Slot s = slot_of(number, k, t);
    family[k] = std::abs(s.option) / 100;
    NUCGE3.ipwell = k;
    if (family[k] == 4 || family[k] == 5) tapered_shape(s, q[k], w);
    else if (family[k] < 4) plain_shape(s, q[k], w);
  }
  Nucsft& f = NUCSFT;
  // Families from 600 up pass through neither shape routine, so they get their central values
  // here.
  if (number == 1) {
    f.v0cesf(1, t) = -(f.evsfmx(1, t) + f.bnvpsf(1, t) + NUCGEO.vcoucn[t]);
    f.v0cesf(2, t) = -(f.evsfmx(2, t) + f.bnvpsf(2, t));
  }
  const int consistency = std::abs(number == 1 ? INCPOT.iflgnp[1] : INCPOT.kflgnp[1]) / 100;
  if (consistency < 6) return;
  Ncdnvp& n = NCDNVP;
  n.jbouvp = number;
  const Slot s1 = slot_of(number, 1, t), s2 = slot_of(number, 2, t);
  const double dp = s1.evsfmx + q[1].b + q[1].c, dn = s2.evsfmx + q[2].b;
  double rnn = std::sqrt((s1.aparvp * s1.aparvp + s2.aparvp * s2.aparvp) / 2.0);
  if (consistency == 6) {
    const double r0 = NUCPOT.runrnf;
    double rp = NUCGEO.rdttnc(1, t), rn = NUCGEO.rdttnc(2, t);
    if (INCPOT.lunrnf && r0 > 0.0) {
      // Adds r0*rp / (r0+rp), which stays below r0: with r0 = 1, a radius of 6 becomes 6.857. Only
      // the local copies grow.
      rp += r0 / (r0 / rp + 1.0);
      rn += r0 / (r0 / rn + 1.0);
    }
    sscncp(dp, dn, q[1].b + fvcoul(NUCGEO.rdttnc(1, t)), q[2].b, rp, rn, rnn, INCPOT.ivpsws[1], w.lout);
  } else {
    const int jnz[2] = {w.iz, w.in};
    setflv(jnz, dp, dn, rnn, 0, w.lout);
  }
  for (int k = 1; k <= 2; ++k) {
    Slot s = slot_of(number, k, t);
    s.ravpsf = NUCGEO.rdttnc(k, t) + 4.0 * n.vpapsf(k, number);
  }
}

}  // namespace

void wst_wells(WstIsotope& w) {
  const int t = w.ipt;
  slot(w, 1);
  // The second slot's options must agree between the kinds as the first
  // slot's binding options do.
  const int o1 = std::abs(INCPOT.kflgnp[1]), o2 = std::abs(INCPOT.kflgnp[2]);
  const auto shape_consistent_family = [](int o) { return o >= 600 && o <= 699; };
  // This must come before slot(w, 2), which picks the joint treatment from the proton word alone.
  // Words 431 and 631 stop, as do 631 and 431.
  if ((o2 >= 600 && o1 < 600) || (shape_consistent_family(o1) && !shape_consistent_family(o2))) {
    write_free(std::abs(w.lout), {" *** Inconsistent p/n pot. option ***"});
    zqabrt("WSTOAP", "KFLGNP");
  }
  slot(w, 2);
  Nucgeo& g = NUCGEO;
  if (NUCFLG.lpnrho[t]) {
    for (int k = 1; k <= 2; ++k) g.rdttnc(k, t) = std::fmin(g.rdttnc(k, t), NUCSFT.ravpsf(k, t));
    g.radtot[t] = std::fmax(g.rdttnc(1, t), g.rdttnc(2, t));
  }
  // Comes last because plain_shape rewrites rdttnc in either slot and the cap above may lower it
  // again.
  for (int k = 1; k <= 2; ++k) NUCPOT.tmedge(k, t) = ftmrad(g.rdttnc(k, t), k);
}

}  // namespace zqora
