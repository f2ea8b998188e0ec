// Shell corrections and pairing energies (MeV) of the parameter sets of the
// mass formulae, and the pairing shift at the fission saddle.
#include <cmath>
#include <string>

#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "records/cmshpr.h"
#include "records/evaflg.h"
#include "records/evapix.h"
#include "records/isotop.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

// Shell terms of the light nuclei by Z or N = 1..29.
constexpr double kLight[30] = {0,      -1.779, -1.506, 0.238,  0.709,  2.364, -0.693, -1.329, -0.449, 2.714,
                               2.807,  2.835,  1.64,   1.895,  -0.261, -0.231, 0.656, 1.053,  1.568,  1.872,
                               1.707,  3.24,   3.23,   2.583,  1.698,  0.77,  -0.16,  -1.305, -2.846, -2.214};

constexpr double kNone = 1e-30;  // a table entry below this holds no value

// The absolute value lets negative corrections count as values. An entry that is truly zero looks
// empty, so carbon-12 needs its own exception where its mass excess is tested.
bool holds(double v) { return std::fabs(v) >= kNone; }

// The Cameron and Thomas-Fermi tables run to Z = 130 and N = 200.
void check_range(const char* routine, int jz, int jn) {
  if (jz >= 1 && jn >= 1 && jz <= 130 && jn <= 200) return;
  zqabrt(routine, "Z=" + std::to_string(jz) + " N=" + std::to_string(jn) + " OUTSIDE THE SHELL TABLES");
}

// These limits are the upper bounds of the arrays in DropletSet, so this test must pass before a
// droplet table is indexed.
bool small_sets(int jz, int jn) { return jz <= 98 && jn <= 150; }

// Gives 2 for even-even, 1 for odd A and 0 for odd-odd nuclei.
int even_kinds(int jz, int jn) { return (jz % 2 == 0) + (jn % 2 == 0); }

double two_thirds(int k) {
  const double r = EVAPIX.a21o3[k];
  return r * r;
}

// Thomas-Fermi shell energy.
double shell_tf(int jz, int jn) {
  const Cmshpr& c = CMSHPR;
  // The divisor is 2^(2/3), which makes h the two-thirds power of A/2; with Z = N both weights are
  // then 1.
  const double h = two_thirds(jz + jn) / 1.5874010519681996;
  return c.szmysw[jz] * two_thirds(jz) / h + c.snmysw[jn] * two_thirds(jn) / h;
}

// Thomas-Fermi pairing energy.
double pairing_tf(int jz, int jn) {
  const Evapix& e = EVAPIX;
  const bool zodd = jz % 2 != 0, nodd = jn % 2 != 0;
  if (!zodd && !nodd) return 4.8 / e.a21o3[jz] + 4.8 / e.a21o3[jn];
  if (zodd && !nodd) return 4.8 / e.a21o3[jz];
  if (!zodd) return 4.8 / e.a21o3[jn];
  const int a = jz + jn;
  double p = 6.6 / two_thirds(a);
  if (jz == jn) p -= 30.0 / a;
  // The Z = N term can exceed the first one: for Z = N = 7, 6.6/5.81 - 30/14 = 1.14 - 2.14 is
  // negative, and the pairing energy becomes 0.
  return std::max(p, 0.0);
}

// The sum includes the pairing terms cmppae and cmnpae, the same two that cameron_mass hands to
// from_mass as the pairing part.
double cameron_table(int jz, int jn) {
  const Cmshpr& c = CMSHPR;
  return c.cmpspp[jz] + c.cmppae[jz] + c.cmnspp[jn] + c.cmnpae[jn];
}

double atomic_excess(int a, int jz) {
  int izz0 = 0;
  return exmsaz(a, jz, false, izz0);
}

// A mass mode: v from the excess, the formula and the tables; pairus as
// the caller asked.
double from_mass(double v, double p, double& pairus, bool& lmssdr) {
  lmssdr = true;
  // The set's pairing p is swapped for the caller's: v = 5, p = 2 and pairus = 1 give 4. At -100
  // or below, v stays whole and pairus is overwritten with p, so a caller that wants p again must
  // reset pairus before the next call.
  if (pairus > -100.0) return v - p + pairus;
  pairus = p;
  return v;
}

// The nuclide's place in the mass tables, or false.
bool nuclide_slot(int a, int jz, int& s) {
  if (a < 1 || a > MXNUCA) return false;
  // Slots count from the lowest charge stored for this mass number: if inwaps[a] is 20, Z = 22 has
  // slot 3. s is left untouched when a is out of range.
  s = jz - ISOTOP.inwaps[a] + 1;
  return s >= 1 && s <= MXNUCZ;
}

// Either alternative keeps both numbers below 30, the size of kLight.
bool light_nucleus(int jz, int jn) { return (jn < 8 && jz < 30) || (jz < 8 && jn < 30); }

double light_shell(int jz, int jn) {
  const double h = two_thirds(jz + jn);
  return kLight[jz] * two_thirds(jz) / h + kLight[jn] * two_thirds(jn) / h;
}

double table_with_masses(int jz, int jn) {
  const Isotop& t = ISOTOP;
  const int a = jz + jn;
  int s = 0;
  const bool slot = nuclide_slot(a, jz, s);
  // The mass excess of carbon-12 is zero by definition, so holds() would take it for a missing
  // entry.
  const bool c12 = a == 12 && jz == 6;
  if (light_nucleus(jz, jn)) {
    const double sh = light_shell(jz, jn);
    if (slot && (holds(t.waps(a, s)) || c12) && holds(t.tfexms(a, s))) return sh + t.waps(a, s) - t.tfexms(a, s);
    return sh;
  }
  if (!slot || !holds(t.shllmn(a, s))) {
    // Mode 13 skips the range check in shlltr, so it is made here before shell_tf indexes its
    // tables.
    check_range("SHLLTR", jz, jn);
    return shell_tf(jz, jn);
  }
  double sh = t.shllmn(a, s);
  // No carbon-12 exception is needed, since Z = N = 6 has already returned through the light
  // branch.
  if (holds(t.waps(a, s)) && holds(t.tfexms(a, s))) sh += t.waps(a, s) - t.tfexms(a, s);
  return sh;
}

double thomas_fermi_mass(int jz, int jn, double& pairus, bool& lmssdr) {
  check_range("SHLLTR", jz, jn);
  const int a = jz + jn;
  const double v = shell_tf(jz, jn) + atomic_excess(a, jz) - enrgms(a, jz);
  return from_mass(v, pairing_tf(jz, jn), pairus, lmssdr);
}

double mass_with_tables(int jz, int jn, double& pairus, bool& lmssdr) {
  const Isotop& t = ISOTOP;
  const int a = jz + jn;
  int s = 0;
  const bool slot = nuclide_slot(a, jz, s);
  double v = 0.0;
  // Both branches replace the formula's excess by the nucleus's own and add a shell term; they
  // differ in which table must hold a value. A nucleus that fails both tests falls back to the
  // enrgms formula.
  if (!light_nucleus(jz, jn) && slot && holds(t.shllmn(a, s))) {
    v = atomic_excess(a, jz) - t.tfexms(a, s) + t.shllmn(a, s);
  } else if (light_nucleus(jz, jn) && slot && (holds(t.tfexms(a, s)) || (a == 12 && jz == 6))) {
    v = atomic_excess(a, jz) - t.tfexms(a, s) + light_shell(jz, jn);
  } else {
    return thomas_fermi_mass(jz, jn, pairus, lmssdr);
  }
  return from_mass(v, pairing_tf(jz, jn), pairus, lmssdr);
}

// One of the four droplet sets: the formula, its shell and pairing tables.
struct DropletSet {
  // The tables are references into CMSHPR, so choosing a set copies no arrays.
  double (*formula)(double, double);
  const Array<double, 1, 98> &sz, &pz;
  const Array<double, 1, 150> &sn, &pn;
};

// Only even modes select a set; callers with odd modes must first move them up by one. Mode 10
// takes the default.
DropletSet droplet_set(int mode) {
  const Cmshpr& c = CMSHPR;
  switch (mode) {
    case 4: return {enrgce, c.szgica, c.pzgica, c.sngica, c.pngica};
    case 6: return {enrgck, c.szcook, c.pzcook, c.sncook, c.pncook};
    case 8: return {enrgnw, c.szginw, c.pzginw, c.snginw, c.pnginw};
    default: return {enrgex, c.szgiex, c.pzgiex, c.sngiex, c.pngiex};
  }
}

double cameron_mass(int jz, int jn, double& pairus, bool& lmssdr) {
  const Cmshpr& c = CMSHPR;
  const int a = jz + jn;
  const double v = atomic_excess(a, jz) - enrg(a, jz) + cameron_table(jz, jn);
  return from_mass(v, c.cmppae[jz] + c.cmnpae[jn], pairus, lmssdr);
}

double droplet_mass(int jz, int jn, int mode, double& pairus, bool& lmssdr) {
  // Beyond Z = 98 or N = 150 the formula changes together with the tables, so the excess is always
  // compared with the formula its shell terms belong to.
  if (!small_sets(jz, jn)) return cameron_mass(jz, jn, pairus, lmssdr);
  const DropletSet d = droplet_set(mode);
  const int a = jz + jn;
  const double v = atomic_excess(a, jz) - d.formula(a, jz) + d.sz[jz] + d.sn[jn];
  return from_mass(v, d.pz[jz] + d.pn[jn], pairus, lmssdr);
}

double droplet_table(int jz, int jn, int mode) {
  if (!small_sets(jz, jn)) return cameron_table(jz, jn);
  // Modes 0 and 5 share set 6, while 3, 7 and 9 become 4, 8 and 10.
  const DropletSet d = droplet_set(mode == 0 || mode == 5 ? 6 : mode + 1);
  return d.sz[jz] + d.sn[jn];
}

}  // namespace

double shlltr(int jz, int jn, double& pairus, int mode, bool& lmssdr) {
  // Only from_mass sets this to true, so the pure table modes leave it false and pairus unchanged.
  lmssdr = false;
  // These two modes come before the range check because they accept Z = 0 or N = 0, with no
  // correction.
  if (mode == 13 || mode == 14) {
    if (jz == 0 || jn == 0) return 0.0;
    if (mode == 13) return table_with_masses(jz, jn);
    return mass_with_tables(jz, jn, pairus, lmssdr);
  }
  if (mode < 0 || mode > 14) zqabrt("SHLLTR", "OPTION NOT YET IMPLEMENTED");
  check_range("SHLLTR", jz, jn);
  switch (mode) {
    case 0: case 3: case 5: case 7: case 9: return droplet_table(jz, jn, mode);
    case 1: return cameron_table(jz, jn);
    case 2: return cameron_mass(jz, jn, pairus, lmssdr);
    case 11: return shell_tf(jz, jn);
    case 12: return thomas_fermi_mass(jz, jn, pairus, lmssdr);
    // Modes 4, 6, 8 and 10 remain here.
    default: return droplet_mass(jz, jn, mode, pairus, lmssdr);
  }
}

double pairng(int jz, int jn, int mode) {
  if (jz == 0 || jn == 0) return 0.0;
  const int m = std::abs(mode);
  if (m >= 14) zqabrt("PAIRNG", "OPTION NOT YET IMPLEMENTED");
  if (m == 13) {
    double e1 = 0.0, e2 = 0.0, con = 0.0;
    eexlvl(jz + jn, jz, e1, e2, con);
    // eexlvl gives the continuum onset in GeV; the factor turns it into MeV.
    return 1000.0 * con;
  }
  // For A = 100 this is 2.4 MeV for even-even, 1.2 for odd A and 0 for odd-odd.
  if (m == 11) return 12.0 / std::sqrt(static_cast<double>(jz + jn)) * even_kinds(jz, jn);
  if (m == 12) {
    // pairing_tf reads none of the Z and N shell tables, so this option admits Z above 130 or N
    // above 200 as long as A stays within 400.
    if (jz < 1 || jn < 1 || jz + jn > 400) check_range("PAIRNG", jz, jn);
    return pairing_tf(jz, jn);
  }
  check_range("PAIRNG", jz, jn);
  const Cmshpr& c = CMSHPR;
  if (m <= 2 || jz >= 99 || jn >= 151) return c.cmppae[jz] + c.cmnpae[jn];
  // An odd option shares the pairing tables of the even one above it, for example 3 with 4.
  const DropletSet d = droplet_set(m % 2 == 0 ? m : m + 1);
  return d.pz[jz] + d.pn[jn];
}

double pai4fs(int jz, int jn, double delpai) {
  const int m = EVAFLG.memode;
  // This option ignores delpai: an even-even nucleus gets 0.4 MeV whatever its ground-state
  // pairing. Options outside 1 to 6 scale delpai instead.
  if (m == 1) return 0.2 * even_kinds(jz, jn);
  if (m >= 2 && m <= 6) zqabrt("PAI4FS", "UNKNOWN OPTION");
  return 1.25 * delpai;
}

}  // namespace zqora
