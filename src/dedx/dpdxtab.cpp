// Stopping-power tables: at initialisation every material that fills a
// region gets, for every charged particle with a table slot, dp/dx on a
// logarithmic momentum grid in the blank work area (with the radiative
// losses below threshold and the nuclear stopping power), optional
// non-ionising side tables, and a range table; the set-up is printed.
// Also the loading of an ion into the generic heavy-ion code.
#include <algorithm>
#include <cmath>
#include <string>

#include "dedx/dedx.h"
#include "dedx/dedxtab.h"
#include "nuclear/nuclear.h"
#include "records/beamcm.h"
#include "records/blnkcm.h"
#include "records/brprhv.h"
#include "records/dpdxcm.h"
#include "records/enlssf.h"
#include "records/knwncm.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/thrscm.h"
#include "records/zqgsco.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"
#include "run/run.h"

namespace zqora {

namespace {

// The line that reports the top of the tables: F11.2 holds momenta below
// 1e8 GeV/c per nucleon; a higher beam momentum (a cosmic-ray primary up to
// the highest energy the models cover) keeps the eleven columns in exponent
// form instead of filling them with asterisks.
std::string table_top_format(double p) {
  if (format_fmt("(F11.2)", {p})[0].find('*') == std::string::npos)
    return "(2X,'*** dp/dx tab. generated up to',F11.2,' GeV/c/n ***')";
  return "(2X,'*** dp/dx tab. generated up to',1P,E11.4,' GeV/c/n ***')";
}

constexpr double kTiny = 5e-16;
constexpr double kAmu = 0.93149432;
// Offset stored for a side table that is not built, in place of a position in the work area.
constexpr int kNoSide = 1000000000;

// Slot to particle code, built at the first call.
Array<int, 1, MXPDPX> jpa{};
bool jpa_built = false;
// Light-ion slots at the top, untabulated top slots, start of the
// threshold search (code + 6).
int lpdpdh = 4, mpdpdh = 4, npdpdh = 7;
// Nucleon number of the beam particle, at least 1. dpdx() multiplies its per-nucleon momentum
// limits by it, and set_grids divides it out again for each slot.
double amupmx = 1.0;

// Saved entries of code -2 while an ion is loaded.
struct SavedIon {
  // Set while the original entries of code -2 are held here. It stops a second stiodp from saving
  // a loaded ion as if it were the original.
  bool pending = false;
  double amdisc, am, tmnlf;
  int ichrge, ibarch, jspinp, iparty, iparid, ijdisc;
  bool lhadro;
  double p_am, p_amdisc, p_tau;
  int p_ich, p_ibar, p_type;
} saved;

// The top mpdpdh slots get no tables, and slot 29 gets one only with an ion loaded. Allocation,
// filling and copying all ask this same test, so no loop touches an offset that was not assigned.
bool tabulated_slot(int s) { return s <= MXPDPX - mpdpdh && (s != 29 || DPDXCM.iazmdp > 0); }
bool light_ion_slot(int s) { return s > MXPDPX - lpdpdh; }

// Kinetic energy from momentum and mass, exact at low momenta.
double kinetic(double p, double m) {
  // Subtracting m from a nearly equal energy would lose digits. With p/m at most 0.001, psi is at
  // most 1e-6 and the first dropped term, psi^3/16, is about 1e-13 of the result.
  if (p <= 0.001 * m) {
    const double psi = (p / m) * (p / m);
    return m * (psi / 2.0 - psi * psi / 8.0);
  }
  return std::hypot(p, m) - m;
}

[[noreturn]] void storage_exhausted(int m, int r) {
  unit_write(11, "");
  write_fmt(11, "(1X,'***** Insufficient residual storage in blank',' common for dp/dx tabulations *****')");
  write_fmt(11, "(1X,'***** Zqora stopped in dpdx at material n. : ',I3,', region n. :',I5,' *****')", {m, r});
  zqstop_error();
}

// The material's share of the work area, cleared.
void allocate_medium(int m, int reg, double pthrmn) {
  Dpdxcm& d = DPDXCM;
  // A count of 1 cannot make a grid (the ratio is a root of order n - 1):
  // it is taken as the default like any count below 2.
  if (d.nbdpdx[m] < 2) d.nbdpdx[m] = 50;
  // Before allocation p1dpdx(1, m) holds the largest grid ratio asked for; set_grids later
  // overwrites it with the actual ratio of slot 1. It must therefore be read here first.
  const double r0 = d.p1dpdx(1, m) > 1.0 ? d.p1dpdx(1, m) : 1.15;
  const double span = d.pthrmx / pthrmn;
  // Points are added when the count asked for would make the steps too wide. A span of 1e6 in 50
  // points gives a ratio of 1.33, above 1.15, so n becomes 98 + 2 = 100 and the ratio about
  // 1.1497.
  if (std::pow(span, 1.0 / (d.nbdpdx[m] - 1)) > r0)
    d.nbdpdx[m] = static_cast<int>(std::log(span) / std::log(r0)) + 2;
  const int n = d.nbdpdx[m];
  // kblnkl counts four-byte words while gmstor is indexed in doubles, hence the halving. Offsets
  // point one before a table: its values lie at k0 + 1 to k0 + n.
  std::int64_t k0 = ADDRCM.kblnkl / 2;
  for (int s = 1; s <= MXPDPX; ++s) {
    if (!tabulated_slot(s)) continue;
    const std::int64_t first = k0;
    d.kdpdxt(s, m) = static_cast<int>(k0);
    k0 += n;
    if (ZQGSCO.lniels) {
      d.ndpdxt(1, s, m) = static_cast<int>(k0);
      k0 += n;
      // The order of these switches fixes the meaning of side tables 2, 3 and 4, and point_value
      // has to fill them in the same order.
      const bool sw[3] = {ZQGSCO.luniel, ZQGSCO.lrniel, ZQGSCO.lredpa};
      for (int k = 2; k <= 4; ++k) {
        if (sw[k - 2]) {
          d.ndpdxt(k, s, m) = static_cast<int>(k0);
          k0 += n;
        } else {
          d.ndpdxt(k, s, m) = kNoSide;
        }
      }
    } else if (d.lncddx) {
      d.ndpdxt(1, s, m) = static_cast<int>(k0);
      k0 += n;
      for (int k = 2; k <= 4; ++k) d.ndpdxt(k, s, m) = kNoSide;
    }
    // The limit is tested before the clearing loop, so a slot that does not fit stops the run
    // before anything is written for it.
    if (2 * k0 >= ADDRCM.mblnmx) storage_exhausted(m, reg);
    ADDRCM.kblnkl = static_cast<std::int32_t>(2 * k0);
    // The zeros matter: the radiative passes skip low-momentum points and some slots, and
    // point_value later reads those cells as a radiative loss of zero.
    for (std::int64_t j = first + 1; j <= k0; ++j) BLNKCM.gmstor(j) = 0.0;
  }
  // Zero marks the medium as allocated but not computed; the last pass of dpdx() looks at this
  // value.
  d.d0dpdx[m] = 0.0;
  // 1e30 stands for no explicit production. A pair threshold of zero is a valid request, whereas a
  // bremsstrahlung threshold has to be positive.
  if (!BRPRHV.lhpair[m] || BRPRHV.t0pair[m] < -kTiny) BRPRHV.t0pair[m] = 1e30;
  if (!BRPRHV.lhbrem[m] || BRPRHV.t0brem[m] <= kTiny) BRPRHV.t0brem[m] = 1e30;
}

// Grid of every tabulated slot.
void set_grids(int m) {
  Dpdxcm& d = DPDXCM;
  const Paprop& pp = PAPROP;
  const Thrscm& th = THRSCM;
  const int n = d.nbdpdx[m];
  const bool he4_light = light_ion_slot(d.ijdpdx[-6]);
  for (int s = 1; s <= MXPDPX; ++s) {
    if (!tabulated_slot(s)) continue;
    const int c = jpa[s];
    double pthr = 1e30;
    // Several particle codes can share a slot, so its grid starts from the lowest threshold among
    // them.
    for (int cp = -6; cp <= 64; ++cp) {
      if (d.ijdpdx[cp] != s) continue;
      double v;
      if (cp == -2) {
        // The generic ion has no threshold of its own here. Scaling another particle's momentum
        // threshold by the mass ratio keeps the same velocity. Code -6 serves if it has a
        // threshold and a slot outside the light ions, otherwise code 1.
        v = (!he4_light && th.ethrij[-6] > kTiny) ? pp.am[-2] * th.pthrij[-6] / pp.am[-6]
                                                   : pp.am[-2] * th.pthrij[1] / pp.am[1];
      } else if (light_ion_slot(s)) {
        v = pp.am[cp] * th.pthrij[1] / pp.am[1];
      } else {
        v = th.pthrij[cp];
      }
      // A threshold never set (0) cannot start a logarithmic grid.
      if (v > 0.0) pthr = std::min(pthr, v);
    }
    if (pthr >= 1e30) pthr = d.pthrmx * 1e-6;
    // The grid starts somewhat below the threshold, so that the threshold lies inside the table.
    // dpdx() applies the same two factors to pthrmn, which sets the point count.
    d.p0dpdx(s, m) = pthr * (ZQGSCO.lniels ? 0.4 : 0.7);
    // pthrmx is the total momentum of the beam particle, so u rescales it to the nucleons of this
    // slot. For a 12-nucleon beam at 10 GeV/c per nucleon, pthrmx = 120, and a 4-nucleon slot ends
    // at 40 GeV/c.
    const double u = std::max(std::abs(pp.ibarch[c]), 1) / amupmx;
    // n points span n - 1 steps, so point n falls on the upper limit.
    d.p1dpdx(s, m) = std::pow(u * d.pthrmx / d.p0dpdx(s, m), 1.0 / (n - 1));
  }
}

// Negative codes are moved above 1000 for heabre: -3 becomes 1003. Zero and positive codes pass
// unchanged.
int code_for_radiative(int c) { return c < 0 ? std::abs(c) + 1000 : c; }

// Radiative losses of an element.
void element_radiative(int m) {
  Dpdxcm& d = DPDXCM;
  const Paprop& pp = PAPROP;
  const int n = d.nbdpdx[m];
  for (int s = 1; s <= MXPDPX; ++s) {
    if (!tabulated_slot(s)) continue;
    const int c = jpa[s];
    if (light_ion_slot(s) || c == -2) continue;
    for (int i = 1; i <= n; ++i) {
      const double p = d.p0dpdx(s, m) * std::pow(d.p1dpdx(s, m), i - 1);
      const double eta = p / pp.am[c];
      // Radiative losses are left at zero for slow particles. With Z = 82 the limit on eta squared
      // is 24.4, so points below eta of about 4.9 are skipped.
      if (eta * eta < 2000.0 / ZQXMAT.ztar[m]) continue;
      const double t = kinetic(p, pp.am[c]);
      double loss = 0.0, h = 0.0;
      if (BRPRHV.lhpair[m]) loss += heapai(c, m, t, h, BRPRHV.t0pair[m], ZQXMAT.rho[m], 1);
      if (BRPRHV.lhbrem[m]) loss += heabre(code_for_radiative(c), m, t, h, BRPRHV.t0brem[m]);
      // The main table serves as temporary storage: it holds the radiative loss, as a positive
      // number, until compute_medium replaces it with the total dp/dx.
      BLNKCM.gmstor(d.kdpdxt(s, m) + i) = loss;
    }
  }
}

// The plasma energy of a compound over the electron mass, from the
// electron densities of its components, when no other step has set it.
void compound_plasma_energy(int m) {
  // A value already present is kept.
  if (BRPRHV.vcr0br[m] > kTiny) return;
  const int i0 = ZQXMAT.icomp[m];
  double sum = 0.0;
  for (int j = i0; j < i0 + ZQXCMP.icompl[m]; ++j) {
    sum += ZQXMAT.ztar[ZQXCMP.matnum[j]] * 1.2566370614359171e25 * ZQXCMP.aocmbc[j] * 2.2376679937847588e-38 /
           5.325136196211361e-05;
  }
  BRPRHV.vcr0br[m] = std::sqrt(DPDXCM.rhorfl[m] * sum);
}

// The dielectric suppression of element e's bremsstrahlung loss
// replaced by that of the compound: h of the compound against the element's
// own, at the threshold fraction vt, for slot s of code c at kinetic energy t.
struct Suppression {
  double h = 0.0, vt = 1.0;
  double correction(int s, int c, int e, double t) const {
    // The plasma energy is stored over the mass of code 3; the mass ratio refers it to the
    // projectile. A zero value gives no suppression term and avoids a division by zero in the
    // caller's terms.
    const double ve = BRPRHV.lhbrem[e] ? BRPRHV.vcr0br[e] * PAPROP.am[3] / PAPROP.am[c] : 0.0;
    const double he = ve > 0.0 ? (1.5707963267948966 - std::atan(ve / vt)) * ve : 0.0;
    // With v the scaled plasma energy, (pi/2 - atan(v/vt)) * v equals v * atan(vt/v). The result
    // is the compound's term less the element's, so it is positive when the compound's is larger.
    return -(he - h) * t * BRPRHV.pcbrem(s, e);
  }
};

Suppression compound_suppression(int m, int c, double t) {
  Suppression sp;
  if (!BRPRHV.lhbrem[m]) return sp;
  const double vm = BRPRHV.vcr0br[m] * PAPROP.am[3] / PAPROP.am[c];
  // The threshold as a fraction of the kinetic energy, capped at 1 below threshold. At t = 10 GeV
  // a threshold of 0.001 GeV gives vt = 0.0001.
  sp.vt = t > BRPRHV.t0brem[m] ? BRPRHV.t0brem[m] / t : 1.0;
  sp.h = vm > 0.0 ? (1.5707963267948966 - std::atan(vm / sp.vt)) * vm : 0.0;
  return sp;
}

// Radiative losses of a compound from its elements.
void compound_radiative(int m) {
  Dpdxcm& d = DPDXCM;
  const Paprop& pp = PAPROP;
  const Brprhv& b = BRPRHV;
  if (!b.lhpair[m] && !b.lhbrem[m]) return;
  // Has to come before the loops, since compound_suppression reads vcr0br[m] at every point.
  if (b.lhbrem[m]) compound_plasma_energy(m);
  const int n = d.nbdpdx[m];
  const int i0 = ZQXMAT.icomp[m];
  for (int s = 1; s <= MXPDPX; ++s) {
    if (!tabulated_slot(s)) continue;
    const int c = jpa[s];
    if (light_ion_slot(s) || c == -2) continue;
    for (int i = 1; i <= n; ++i) {
      const double p = d.p0dpdx(s, m) * std::pow(d.p1dpdx(s, m), i - 1);
      const double eta2 = (p / pp.am[c]) * (p / pp.am[c]);
      const double t = kinetic(p, pp.am[c]);
      const Suppression sp = compound_suppression(m, c, t);
      double sum = 0.0, h = 0.0;
      for (int j = i0; j < i0 + ZQXCMP.icompl[m]; ++j) {
        const int e = ZQXCMP.matnum[j];
        if (eta2 < 2000.0 / ZQXMAT.ztar[e]) continue;
        // Element losses refer to the element's own density. A partial density of 0.27 in the
        // compound against 2.7 for the element gives a weight of 0.1.
        const double w = ZQXCMP.contnt[j] / ZQXMAT.rho[e];
        // An element that fills a region has its table from the first pass. Point i can be reused
        // directly because unify_compounds gave both media the same thresholds, point count and
        // largest ratio, and hence the same grid.
        if (d.kdpdxt(1, e) > 0) {
          const double stored = BLNKCM.gmstor(d.kdpdxt(s, e) + i);
          const bool corr = b.lhbrem[m] && stored > kTiny && t > b.t0brem[e];
          sum += (stored + (corr ? sp.correction(s, c, e, t) : 0.0)) * w;
          continue;
        }
        // The pair loss is computed at the component's partial density, so it takes no weight w;
        // the bremsstrahlung loss below does.
        if (b.lhpair[m]) sum += heapai(c, e, t, h, b.t0pair[m], ZQXCMP.contnt[j], 1);
        if (b.lhbrem[m]) {
          const double br = heabre(code_for_radiative(c), e, t, h, b.t0brem[m]);
          sum += (br + (br > kTiny ? sp.correction(s, c, e, t) : 0.0)) * w;
        }
      }
      BLNKCM.gmstor(d.kdpdxt(s, m) + i) = sum;
    }
  }
}

// A compound with radiative losses and its elements share one
// threshold, one point count and one largest ratio.
void unify_compounds() {
  Dpdxcm& d = DPDXCM;
  Brprhv& b = BRPRHV;
  auto ratio_of = [&](int k) { return d.p1dpdx(1, k) > 1.0 ? d.p1dpdx(1, k) : 1.15; };
  // An element may belong to several compounds, so a lower threshold found for one must reach the
  // others. Sweeps repeat until no element changes, with 100 as the limit.
  for (int sweep = 0; sweep < 100; ++sweep) {
    bool changed = false;
    for (int m = 1; m <= ZQXMAT.nmat; ++m) {
      if (ZQXMAT.icomp[m] < 1 || (!b.lhpair[m] && !b.lhbrem[m])) continue;
      const int i0 = ZQXMAT.icomp[m], i1 = i0 + ZQXCMP.icompl[m];
      bool fpair = b.lhpair[m], fbrem = b.lhbrem[m];
      double tpair = b.t0pair[m] >= -kTiny ? b.t0pair[m] : 1e30, tbrem = b.t0brem[m];
      int nb = d.nbdpdx[m];
      double ratio = ratio_of(m);
      for (int j = i0; j < i1; ++j) {
        const int e = ZQXCMP.matnum[j];
        fpair = fpair || b.lhpair[e];
        fbrem = fbrem || b.lhbrem[e];
        if (b.t0pair[e] >= -kTiny) tpair = std::min(tpair, b.t0pair[e]);
        tbrem = std::min(tbrem, b.t0brem[e]);
        nb = std::max(nb, d.nbdpdx[e]);
        // An element's ratio counts here only if one was given, so the default 1.15 of an unset
        // element cannot tighten the compound's grid.
        if (d.p1dpdx(1, e) > 1.0) ratio = std::min(ratio, d.p1dpdx(1, e));
      }
      auto share = [&](bool flag, Array<bool, 1, 710>& lh, Array<double, 1, 710>& t0, double tc) {
        // The compound takes the flag even when it is false. Its elements are changed only when
        // the process is on, and then the process is switched on for them too.
        lh[m] = flag;
        if (!flag) return;
        t0[m] = tc;
        for (int j = i0; j < i1; ++j) {
          const int e = ZQXCMP.matnum[j];
          lh[e] = true;
          const bool same = std::fabs(t0[e] - tc) <= kTiny * std::fabs(tc) && d.nbdpdx[e] == nb &&
                            std::fabs(ratio_of(e) - ratio) <= kTiny * ratio;
          if (same) continue;
          t0[e] = tc;
          d.nbdpdx[e] = nb;
          d.p1dpdx(1, e) = ratio;
          changed = true;
        }
      };
      share(fpair, b.lhpair, b.t0pair, tpair);
      share(fbrem, b.lhbrem, b.t0brem, tbrem);
      d.nbdpdx[m] = nb;
      d.p1dpdx(1, m) = ratio;
    }
    if (!changed) break;
  }
}

// Mean excitation energy of an element from the density table.
void element_excitation(int m) {
  Dpdxcm& d = DPDXCM;
  const int mp = d.maltmt[m] >= 1 ? d.maltmt[m] : m;
  if (ZQXMAT.icomp[mp] >= 1) return;
  const int z = static_cast<int>(std::lround(ZQXMAT.ztar[mp]));
  // A mean excitation energy already given is kept.
  if (z <= 0 || z > 100 || d.avionp[mp] > kTiny) return;
  const double rho_act = d.gaspfl[mp] >= kTiny ? ZQXMAT.rho[mp] / d.gaspfl[mp] : ZQXMAT.rho[mp] * d.rhorfl[mp];
  int best = 0;
  double dist = 1e300;
  // Takes the entry nearest in density, however far off, whereas element_entry accepts one only
  // within five per cent. If Z has no entry, best stays 0 and avionp is left unset.
  for (int e = STNHCM.indste[z - 1] + 1; e <= STNHCM.indste[z]; ++e) {
    const double dd = std::fabs(STNHCM.sterho[e] - rho_act);
    if (dd < dist) dist = dd, best = e;
  }
  if (best > 0) d.avionp[mp] = STNHCM.stionp[best];
}

struct PointLoss {
  double eta, restricted, unrestricted, nuclear, damage, shell;
};

// At one grid point: electronic loss by the formula (material a's
// constants), radiative part, nuclear part and side tables.
double point_value(int s, int m, int a, int i, PointLoss& pl) {
  Dpdxcm& d = DPDXCM;
  const Paprop& pp = PAPROP;
  const int c = jpa[s];
  const double mass = pp.am[c];
  const double p = d.p0dpdx(s, m) * std::pow(d.p1dpdx(s, m), i - 1);
  const double e = std::sqrt(mass * mass + p * p);
  const double eta = p / mass;
  const double t = kinetic(p, mass);
  const double rho = ZQXMAT.rho[a];
  // The formula's own low-energy nuclear term stays out: the nuclear part
  // is added below from its own tables.
  const bool lnc = d.lncddx;
  d.lncddx = false;
  double unrestricted = 0.0;
  const double el = rho * dpdxre_and_io(c, t, d.t0dpdx[a], a, true, unrestricted, &pl.shell);
  // The formula gives losses as negative numbers; the signs are turned here for the printout,
  // while the stored table keeps them negative.
  pl.unrestricted = -rho * unrestricted;
  // Restored before the nuclear part below, which tests this switch.
  d.lncddx = lnc;
  pl.restricted = -el;
  pl.eta = eta;
  pl.nuclear = pl.damage = 0.0;
  const double f = d.letfun ? dpdx_low_velocity_factor(eta, a) : 1.0;
  // Reads the radiative loss from the very cell that compute_medium then overwrites with the
  // returned value. A point must therefore be evaluated once, and after the radiative passes.
  const double rad = (BRPRHV.lhpair[m] || BRPRHV.lhbrem[m]) ? BLNKCM.gmstor(d.kdpdxt(s, m) + i) : 0.0;
  // From E dE = p dp, dp/dx is dE/dx times E/p; this factor turns energy losses into momentum
  // losses.
  const double eop = e / p;
  double nuclear = 0.0;
  const double aamu = mass / kAmu;
  const int z = pp.ichrge[c];
  if (ZQGSCO.lniels) {
    double niel = 0, rniel = 0, dam = 0;
    const double sn = dedxnu(aamu, z, a, t, true, niel, rniel, dam);
    // dedxnu gives a positive loss and is negated here. denudx, in the other branch, already has
    // the sign of the table.
    nuclear = -sn * eop * f;
    BLNKCM.gmstor(d.ndpdxt(1, s, m) + i) = nuclear;
    if (ZQGSCO.luniel) BLNKCM.gmstor(d.ndpdxt(2, s, m) + i) = -niel * eop * f;
    if (ZQGSCO.lrniel) BLNKCM.gmstor(d.ndpdxt(3, s, m) + i) = -rniel * eop * f;
    if (ZQGSCO.lredpa) BLNKCM.gmstor(d.ndpdxt(4, s, m) + i) = -dam * eop * f;
    pl.nuclear = sn;
    pl.damage = dam;
  } else if (d.lncddx) {
    const double sn = denudx(aamu, z, a, t, 2);
    nuclear = sn * eop * f;
    BLNKCM.gmstor(d.ndpdxt(1, s, m) + i) = nuclear;
    pl.nuclear = -sn;
  }
  // The nuclear part already contains eop and f, so it is added outside the product.
  return (-rad + el) * eop * f + nuclear;
}

void print_table_header(int a) {
  unit_write(11, "1");
  write_fmt(11, "('    dE/dx tabulation printout for material # ',I4,'(\"',A8,'\")')",
            {a, CHZQXM.matnam[a].view()});
  unit_write(11, "");
}

void print_slot_header(int c) {
  unit_write(11, "");
  unit_write(11, "");
  write_fmt(11, "('   Particle : ',A8)", {CHPPRP.prname[c].view()});
  write_fmt(11, "('   E_kin      dE/dx   ','    eta   shell corr. restr.dE/dx',' nuc.dE/dx res.nuc.dE/dx')");
  write_fmt(11, "('   (GeV)    (GeV/cm)                        ',' (GeV/cm)   (GeV/cm)   (GeV/cm)  ')");
  unit_write(11, "");
}

void print_summary(int m, bool pair_input, bool brem_input) {
  const Dpdxcm& d = DPDXCM;
  // d0dpdx is K2DPDX times Z/A, so the division recovers the Z/A that was used.
  const double zoa = d.d0dpdx[m] / K2DPDX;
  unit_write(11, "");
  unit_write(11, "");
  write_fmt(11, "(1X,'*****   dp/dx : material number ',I3,' \"',A8,'\"    *****')", {m, CHZQXM.matnam[m].view()});
  if (d.gaspfl[m] > kTiny) {
    unit_write(11, "");
    write_fmt(11, "(3X,'***** Gas: actual (Zqora) pressure :',1PE11.4,' atm.',37X,' *****')", {d.gaspfl[m]});
  }
  if (std::fabs(1.0 - d.rhorfl[m]) > kTiny) {
    unit_write(11, "");
    write_fmt(11, "(3X,'***** Zqora_to_true density multiplier :',1PE11.4,38X,' *****')", {d.rhorfl[m]});
  }
  unit_write(11, "");
  write_fmt(11, "(3X,'***** Average excitation energy :',1PE11.4,' eV, weighted Z/A :',1PE11.4,15X,' *****')",
            {d.avionp[m], zoa});
  write_fmt(11, "(3X,'***** Sternheimer density effect parameters:        ',37X,' *****')");
  write_fmt(11,
            "(3X,'***** X0 = ',F8.4,', X1 = ',F8.4,', C = ',F8.4,', A = ',F8.4,' m = ',F8.4,' D0 = ',F8.4,' *****')",
            {d.xoster[m], d.xester[m], d.ccster[m], d.aaster[m], d.amster[m], d.d0ster[m]});
  if (d.ldelta[m]) {
    unit_write(11, "");
    write_fmt(11, "(3X,'***** Restricted energy loss tabulated in ',I6,' intervals *****')", {d.nbdpdx[m]});
    write_fmt(11, "(3X,'***** Delta ray production',' activated above ',1PE11.4,' GeV *****')", {d.t0dpdx[m]});
  } else {
    unit_write(11, "");
    write_fmt(11, "(3X,'***** Average energy loss tabulated in ',I6,' intervals *****')", {d.nbdpdx[m]});
  }
  if (ENLSSF.landfl[m]) {
    unit_write(11, "");
    write_fmt(11, "(3X,'***** dE/dx fluctuations activated for this medium',', level',I3,' *****')",
              {ENLSSF.ilvlfl});
    write_fmt(11, "(3X,'*****     (up to ',I2,'I discrete levels, up to ',I3,' K-edges)     *****')",
              {ENLSSF.nerzqx, ENLSSF.nkdgfl});
  } else {
    unit_write(11, "");
    write_fmt(11, "(3X,'***** dE/dx fluctuations below delta threshold ','not activated *****')");
  }
  unit_write(11, "");
  if (BRPRHV.lhpair[m]) {
    write_fmt(11, "(3X,'***** Restricted pair production energy loss',' added         *****')");
    write_fmt(11, "(3X,'***** Exp. pair production',' activated above ',1PE11.4,' GeV *****')", {BRPRHV.t0pair[m]});
  } else if (pair_input) {
    write_fmt(11, "(3X,'***** Average pair production energy loss',' added         *****')");
  } else {
    write_fmt(11, "(3X,'***** Pair production energy loss not computed',' for this medium *****')");
  }
  unit_write(11, "");
  if (BRPRHV.lhbrem[m]) {
    write_fmt(11, "(3X,'***** Restricted bremsstrahlung energy loss',' added          *****')");
    write_fmt(11, "(3X,'***** Exp. bremsstrahlung',' activated above  ',1PE11.4,' GeV *****')", {BRPRHV.t0brem[m]});
  } else if (brem_input) {
    write_fmt(11, "(3X,'***** Average bremsstrahlung energy loss',' added          *****')");
  } else {
    write_fmt(11, "(3X,'***** Bremsstrahlung  energy loss not computed',' for this medium *****')");
  }
}

// Electronic stopping power of medium m (constants of its
// alternate material when it has one), then the close of the medium.
void compute_medium(int m) {
  Dpdxcm& d = DPDXCM;
  Brprhv& b = BRPRHV;
  const int alt = d.maltmt[m];
  // The tables belong to m, but the formula uses the constants of the alternate material a when
  // there is one.
  const int a = alt >= 1 && alt != m ? alt : m;
  if (a != m) {
    d.d0dpdx[a] = d.d0dpdx[m];
    d.nbdpdx[a] = d.nbdpdx[m];
    d.ldelta[a] = d.ldelta[m];
    b.lhpair[a] = b.lhpair[m];
    b.lhbrem[a] = b.lhbrem[m];
    d.t0dpdx[a] = d.t0dpdx[m];
    d.tedpdx[a] = d.tedpdx[m];
    b.t0pair[a] = b.t0pair[m];
    b.t0brem[a] = b.t0brem[m];
    for (int s = 1; s <= MXPDPX; ++s) {
      if (!tabulated_slot(s)) continue;
      // The offsets are copied, not the values: m and its alternate share the same storage.
      d.kdpdxt(s, a) = d.kdpdxt(s, m);
      for (int k = 1; k <= 4; ++k) d.ndpdxt(k, s, a) = d.ndpdxt(k, s, m);
      d.p0dpdx(s, a) = d.p0dpdx(s, m);
      d.p1dpdx(s, a) = d.p1dpdx(s, m);
    }
  }
  // Has to follow the copy above, because it reads ldelta and the thresholds of a.
  dpdx_material_constants(a);
  const bool print = d.lpdetb[a];
  if (print) print_table_header(a);
  const int n = d.nbdpdx[m];
  for (int s = 1; s <= MXPDPX; ++s) {
    if (!tabulated_slot(s)) continue;
    if (print) print_slot_header(jpa[s]);
    for (int i = 1; i <= n; ++i) {
      PointLoss pl{};
      BLNKCM.gmstor(d.kdpdxt(s, m) + i) = point_value(s, m, a, i, pl);
      if (print) {
        const double p = d.p0dpdx(s, m) * std::pow(d.p1dpdx(s, m), i - 1);
        const double t = kinetic(p, PAPROP.am[jpa[s]]);
        const double shell = pl.shell;
        if (ZQGSCO.lniels)
          write_fmt(11, "(7(1X,1PE10.3))", {t, pl.unrestricted, pl.eta, shell, pl.restricted, pl.nuclear, pl.damage});
        else if (d.ldelta[a])
          write_fmt(11, "(5(1X,1PE10.3))", {t, pl.unrestricted, pl.eta, shell, pl.restricted});
        else
          write_fmt(11, "(4(1X,1PE10.3))", {t, pl.unrestricted, pl.eta, shell});
      }
    }
    // From here p0dpdx and p1dpdx hold logarithms, so that point i lies at ln p = p0 + (i - 1) *
    // p1. The conversion has to wait until all points of the slot are computed with the linear
    // values.
    d.p0dpdx(s, m) = std::log(d.p0dpdx(s, m));
    d.p1dpdx(s, m) = std::log(d.p1dpdx(s, m));
    if (a != m) {
      d.p0dpdx(s, a) = d.p0dpdx(s, m);
      d.p1dpdx(s, a) = d.p1dpdx(s, m);
    }
  }
  if (a != m) {
    // Gives m the constants computed for its alternate. The positive d0dpdx also keeps m from
    // being computed again when another region contains it.
    d.d0dpdx[m] = d.d0dpdx[a];
    d.t0dpdx[m] = d.t0dpdx[a];
    d.etdpdx[m] = d.etdpdx[a];
    d.avionp[m] = d.avionp[a];
    d.aviont[m] = d.aviont[a];
    d.ccster[m] = d.ccster[a];
    d.xoster[m] = d.xoster[a];
    d.xester[m] = d.xester[a];
    d.amster[m] = d.amster[a];
    d.aaster[m] = d.aaster[a];
    d.d0ster[m] = d.d0ster[a];
    d.rhorfl[m] = d.rhorfl[a];
    d.gaspfl[m] = d.gaspfl[a];
    ZQXCMP.plizqo[m] = ZQXCMP.plizqo[a];
  }
  // The flags as requested are noted before the lines below clear them; print_summary needs both
  // to tell an average loss from a process that is off.
  const bool pair_input = b.lhpair[m], brem_input = b.lhbrem[m];
  if (b.lhpair[m]) {
    // Explicit production needs a finite threshold; the 1e30 placed for an unset one fails the
    // test against 5e29.
    b.lhpair[m] = b.t0pair[m] >= -kTiny && b.t0pair[m] < 5e29;
    if (b.lhpair[m]) b.t0pair[m] = std::max(b.t0pair[m], 0.0);
  }
  if (b.lhbrem[m]) b.lhbrem[m] = b.t0brem[m] > kTiny && b.t0brem[m] < 5e29;
  print_summary(m, pair_input, brem_input);
  psioin(m);
}

void area_line(const char* what, int bgn, int lst) {
  unit_write(11, "");
  write_fmt(11, std::string("(1X,'") + what + "',' location ',I9,' *****')", {bgn});
  write_fmt(11, "(1X,'***** end at location ',I9,' (I*4 addresses) *****')", {lst});
}

}  // namespace

// Loads ion (ia, iz, im) into code -2, keeping PAPROP and PART in step. The original entries are
// saved on the first call until rsiodp() puts them back.
void stiodp(int ia, int iz, int im, int ih) {
  Paprop& pp = PAPROP;
  const int kp = PART.iptokp[-2];
  if (!saved.pending) {
    saved = SavedIon{true,
                     pp.amdisc[-2], pp.am[-2], pp.tmnlf[-2], pp.ichrge[-2], pp.ibarch[-2], pp.jspinp[-2],
                     pp.iparty[-2], pp.iparid[-2], pp.ijdisc[-2], pp.lhadro[-2],
                     PART.am[kp], PART.amdisc[kp], PART.tau[kp], PART.ich[kp], PART.ibar[kp], PART.iptype[-2]};
  }
  pp.ichrge[-2] = iz;
  pp.ibarch[-2] = ia;
  PART.ich[kp] = iz;
  PART.ibar[kp] = ia;
  pp.amdisc[-2] = 0.0;
  PART.amdisc[kp] = 0.0;
  int kindx = 0, jspin = 0, jpar = 0, ja = ia, jz = iz, is = im;
  double t12 = 0.0, excess = 0.0;
  ismrch(ja, jz, is, kindx, t12, excess, jspin, jpar);
  // excess is scaled by 0.001, from MeV to the GeV of kAmu.
  const double mass = amaamn(ia * kAmu + excess * 0.001, ia, iz);
  pp.am[-2] = mass;
  PART.am[kp] = mass;
  // A negative spin from ismrch means none is known; odd ia then gives 1 and even ia gives 0.
  pp.jspinp[-2] = jspin < 0 ? ia % 2 : jspin;
  // With no parity known, nuclei with even ia and even iz get 1 and the rest get 0.
  if (jpar != 0) pp.iparty[-2] = jpar;
  else pp.iparty[-2] = ia % 2 != 0 ? 0 : (iz % 2 == 0 ? 1 : 0);
  pp.tmnlf[-2] = pp.tmnlf[1];
  PART.tau[kp] = PART.tau[PART.iptokp[1]];
  pp.lhadro[-2] = true;
  pp.ijdisc[-2] = pp.ijdisc[1];
  // Packs the ion in decimal fields: iz = 6 and ia = 12 with im = ih = 0 give 601200. The fields
  // stay apart only while ia is below 1000 and iz and im are below 100; dpdx() unpacks the same
  // layout.
  const int word = ih * 1000000000 + im * 10000000 + iz * 100000 + ia * 100;
  pp.iparid[-2] = word;
  PART.iptype[-2] = word;
}

void rsiodp() {
  // Without a loaded ion there is nothing to put back, so the call may be made unconditionally.
  if (!saved.pending) return;
  Paprop& pp = PAPROP;
  const int kp = PART.iptokp[-2];
  pp.amdisc[-2] = saved.amdisc;
  pp.am[-2] = saved.am;
  pp.tmnlf[-2] = saved.tmnlf;
  pp.ichrge[-2] = saved.ichrge;
  pp.ibarch[-2] = saved.ibarch;
  pp.jspinp[-2] = saved.jspinp;
  pp.iparty[-2] = saved.iparty;
  pp.iparid[-2] = saved.iparid;
  pp.ijdisc[-2] = saved.ijdisc;
  pp.lhadro[-2] = saved.lhadro;
  PART.am[kp] = saved.p_am;
  PART.amdisc[kp] = saved.p_amdisc;
  PART.tau[kp] = saved.p_tau;
  PART.ich[kp] = saved.p_ich;
  PART.ibar[kp] = saved.p_ibar;
  PART.iptype[-2] = saved.p_type;
  saved.pending = false;
}

void dpdx() {
  const BarkasBuildMemo same_build;  // the reference particle's Barkas term recurs at every point
  Dpdxcm& d = DPDXCM;
  const Paprop& pp = PAPROP;
  const Thrscm& th = THRSCM;
  // Slot to particle code.
  if (!jpa_built) {
    // The lowest code mapped to a slot represents it. The map is kept between calls, so clearing
    // ijdpdx[-2] at the end of a run does not remove that code from it.
    for (int s = 1; s <= MXPDPX; ++s) {
      bool found = false;
      for (int c = -6; c <= 64 && !found; ++c)
        if (d.ijdpdx[c] == s) {
          jpa[s] = c;
          found = true;
        }
      if (!found) zqabrt("DPDX", "JPA WITH NO CORRESPONDENCE");
    }
    jpa_built = true;
  }
  // Switches.
  d.letfun = true;
  double pthrmn = 1e30;
  // Ion slots.
  if (th.lhvtrn) {
    mpdpdh = 0;
    lpdpdh = npdpdh = 6 - th.khvtrn;
    const Ioiocm& io = IOIOCM;
    // A beam ion is loaded only if no ion was chosen already. iproz < iproa leaves out a bare
    // proton, where both are 1.
    if (io.iproz > 0 && io.iproz < io.iproa && d.iazmdp == 0) {
      d.iazmdp = io.iproz * 100000 + io.iproa * 100 + io.iprom * 10000000;
      stiodp(io.iproa, io.iproz, io.iprom, 0);
    } else if (d.iazmdp > 0) {
      const int ia = (d.iazmdp % 100000) / 100;
      const int iz = (d.iazmdp % 10000000) / 100000;
      const int im = (d.iazmdp % 1000000000) / 10000000;
      stiodp(ia, iz, im, 0);
    }
  } else {
    lpdpdh = 4;
    npdpdh = 7;
    d.iazmdp = 0;
    mpdpdh = PAREVT.lheavy ? 0 : 4;
  }
  // Momentum range.
  for (int c = npdpdh - 6; c <= 64; ++c) {
    if (d.ijdpdx[c] == 0 || c == -2) continue;
    // Thresholds are compared per nucleon, as pbmmax is, so both ends of the range can be scaled
    // by amupmx together.
    const double v = th.pthrij[c] / std::max(pp.ibarch[c], 1);
    if (v > 0.0) pthrmn = std::min(pthrmn, v);
  }
  pthrmn *= ZQGSCO.lniels ? 0.4 : 0.7;
  // The top momentum is worked out only if it has not been set.
  if (BEAMCM.pbmmax <= kTiny) cmpmax();
  d.pthrmx = BEAMCM.pbmmax;
  unit_write(11, "");
  write_fmt(11, table_top_format(d.pthrmx), {d.pthrmx});
  amupmx = std::max(std::abs(pp.ibarch[BEAMCM.ijbeam]), 1);
  // Scaled after the report above, which quotes momentum per nucleon. The span between the limits
  // is unchanged.
  pthrmn *= amupmx;
  d.pthrmx *= amupmx;
  auto sw = [](bool on, const char* what) {
    unit_write(11, "");
    write_fmt(11, std::string("(3X,'*** ") + what + (on ? " accounted for ***')" : " disregarded ***')"));
  };
  sw(d.lzl1bk, "Barkas Z^3 corrections");
  sw(d.lz2l2b, "Bloch  Z^4 corrections");
  sw(d.lhmott, "Mott Z - e corrections");
  sw(d.lncddx, "Nuclear stopping power");
  // Start of the area: odd first word, kblnkl even.
  const std::int32_t w = ADDRCM.kblnkl;
  // Both branches leave kblnkl even, so halving it in allocate_medium is exact: 10 gives 12 with
  // the area starting at 13, and 11 gives 14 with the start at 15.
  if (w % 2 == 0) {
    ADDRCM.kblnkl = w + 2;
    ADDRCM.kdpbgn = w + 3;
  } else {
    ADDRCM.kblnkl = w + 3;
    ADDRCM.kdpbgn = w + 4;
  }
  // Per-material preparation.
  for (int m = 1; m <= ZQXMAT.nmat; ++m) {
    // A negative pair threshold means unset and becomes 1e30; tiny negative rounding is raised to
    // zero, a valid threshold.
    if (BRPRHV.t0pair[m] <= -kTiny) BRPRHV.t0pair[m] = 1e30;
    BRPRHV.t0pair[m] = std::max(BRPRHV.t0pair[m], 0.0);
    if (BRPRHV.t0brem[m] < kTiny) BRPRHV.t0brem[m] = 1e30;
    element_excitation(m);
  }
  // Compounds and their elements share grids and thresholds.
  unify_compounds();
  // Passes over the regions.
  for (int pass = 1; pass <= 3; ++pass) {
    // Elements come first, then compounds, which read the elements' radiative tables. The total
    // losses wait for the third pass, since compute_medium overwrites those tables and turns the
    // grid into logarithms.
    for (int r = 1; r <= ZQXMAT.nregs; ++r) {
      for (int k = 1; k <= 2; ++k) {
        const int m = ZQXMAT.medzqx(r, k);
        // A region whose two media are the same is handled once.
        if (k == 2 && m == ZQXMAT.medzqx(r, 1)) continue;
        if (m <= 2) continue;
        if (pass < 3) {
          const bool element = ZQXMAT.icomp[m] < 1;
          // A positive offset shows that the medium already has its tables from an earlier region.
          if ((pass == 1) != element || d.kdpdxt(1, m) >= 1) continue;
          allocate_medium(m, r, pthrmn);
          set_grids(m);
          if (pass == 1) element_radiative(m);
          else compound_radiative(m);
        } else {
          // Zero from allocate_medium, or the negative mark of an element met inside a compound,
          // still lets the medium be computed.
          if (d.d0dpdx[m] > kTiny) continue;
          compute_medium(m);
        }
      }
    }
  }
  // End.
  ADDRCM.kdplst = ADDRCM.kblnkl;
  area_line("***** dp/dx tabulations in blank common start at", ADDRCM.kdpbgn, ADDRCM.kdplst);
  if (ENLSSF.nkdgfl > 0) hosufl();
  for (int m = 1; m <= MXXMDF; ++m) {
    // Removes the minus sign left on elements that occurred only as components, so that their
    // constants can be used as they stand.
    d.d0dpdx[m] = std::fabs(d.d0dpdx[m]);
    if (d.kdpdxt(1, m) > 0) rangin(m);
  }
  // The ion's mass and charge stay loaded until the range tables are built as well.
  rsiodp();
  // Without an ion, code -2 no longer points to a slot, as slot 29 was left out of the tables.
  if (d.iazmdp == 0) d.ijdpdx[-2] = 0;
  area_line("***** Range tabulations in blank common start at", ADDRCM.krgbgn, ADDRCM.krglst);
}

}  // namespace zqora
