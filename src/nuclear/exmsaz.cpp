// The mass service: mass excess of any nucleus or tabulated isomer, from the
// measured and systematic tables of the nuclear data file, or from the mass
// formula extrapolated from the nearest tabulated isobar.
#include <algorithm>
#include <cmath>

#include "nuclear/nuclear.h"
#include "records/fheavy.h"
#include "records/isotop.h"
#include "records/nucdat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr double kNeutronAtomic = 8.071309999999986;
constexpr double kHydrogenAtomic = 7.28898905999988;
constexpr double kNeutronNuclear = 8.326723063788108;
constexpr double kProtonNuclear = 7.0334030637880005;
constexpr double kUnitDifference = 0.2554130637881215;  // u minus the nuclear unit, MeV per nucleon
constexpr double kElectronMeV = 0.5109990600000001;
constexpr double kEmpty = 1e-30;
constexpr double kUnbound = 0.5;

double binding_of(int iz, const char* routine) {
  if (iz < 0 || iz > 130) zqabrt(routine, "Z OUTSIDE THE ELECTRON-BINDING TABLE");
  return NUCDAT.elbnde[iz];
}

// Nuclear excess from the atomic excess.
double aetone(double ex, double a, double z, int iz) {
  return ex + a * kUnitDifference - z * kElectronMeV + binding_of(iz, "EXMSAZ") * 1000.0;
}

// Nearest integer, halves away from zero (inline: the mass service is hot).
int nint(double x) { return static_cast<int>(x < 0.0 ? x - 0.5 : x + 0.5); }

// Slot of charge z in the column of mass a; an inconsistent file could ask
// for one outside the column.
int slot_of(int a, int z) {
  const int s = z - ISOTOP.inwaps[a] + 1;
  if (s < 1 || s > MXNUCZ) zqabrt("EXMSAZ", "CHARGE SLOT OUTSIDE 1..34");
  return s;
}

bool in_range(int z, int lo, int hi) { return lo <= z && z <= hi; }

// The measured value of (a, z) when it holds one (12C's exact 0 included).
bool measured(int a, int z, double& v) {
  const Isotop& t = ISOTOP;
  if (!in_range(z, t.inwexp(1, a), t.inwexp(2, a))) return false;
  v = t.waps(a, slot_of(a, z));
  return std::fabs(v) >= kEmpty || (a == 12 && z == 6);
}

bool systematic(int a, int z, double& v) {
  const Isotop& t = ISOTOP;
  if (!in_range(z, t.inwadm(1, a), t.inwadm(2, a))) return false;
  v = t.tfexms(a, slot_of(a, z));
  return std::fabs(v) >= kEmpty;
}

double free_nucleons_atomic(int a, int z) { return (a - z) * ISOTOP.waps(1, 1) + z * ISOTOP.waps(1, 2); }

// The m-th isomer of mass a counted among those of charge z; 0 when absent.
int find_isomer(int a, int z, int m, const char* routine) {
  if (a < 1 || a > MXNUCA) zqabrt(routine, "ISOMER MASS NUMBER OUTSIDE 1..330");
  int count = 0;
  for (int k = ISOTOP.inwism[a - 1] + 1; k <= ISOTOP.inwism[a]; ++k)
    if (ISOTOP.izwism[k] == z && ++count == m) return k;
  return 0;
}

double before_tables(int a, int z, bool lncmss) {
  if (z == 0) return lncmss ? kNeutronNuclear : kNeutronAtomic;
  if (a == 1 && z == 1) return lncmss ? kProtonNuclear : kHydrogenAtomic;
  return lncmss ? a * kUnitDifference - z * kElectronMeV : 0.0;
}

[[noreturn]] void stop_with_line(const char* text, int a, int z, const char* reason) {
  for (int u : {11, 15}) write_free(u, {text, a, z});
  zqabrt("EXMSAZ", reason);
}

// Covered range [lo, hi] of mass a: the measured isobars (two at least),
// widened by the systematic ones, or the systematic ones alone.
void covered_range(int a, int& lo, int& hi, int& sum) {
  const Isotop& t = ISOTOP;
  const bool two_measured = t.inwexp(1, a) < t.inwexp(2, a);
  if (two_measured) {
    lo = t.inwexp(1, a);
    hi = t.inwexp(2, a);
    if (t.inwadm(1, a) < t.inwadm(2, a)) {
      lo = std::min(lo, t.inwadm(1, a));
      hi = std::max(hi, t.inwadm(2, a));
    }
    sum = t.inwexp(1, a) + t.inwexp(2, a);
  } else {
    lo = t.inwadm(1, a);
    hi = t.inwadm(2, a);
    sum = t.inwadm(1, a) + t.inwadm(2, a);
  }
}

// A tabulated excess at charge z1 of mass a, measured first.
bool anchor_value(int a, int z1, double& e1) { return measured(a, z1, e1) || systematic(a, z1, e1); }

// The formula's difference from the nearest tabulated isobar.
double extrapolated(int a, int z, int lo, int hi, int sum) {
  int z1;
  double e1 = 0.0;
  if (z < lo) {
    z1 = lo;
  } else if (z > hi) {
    z1 = hi;
  } else {
    const int step = 2 * z <= sum ? 1 : -1;
    z1 = z;
    while (!anchor_value(a, z1, e1)) {
      z1 += step;
      const int s = z1 - ISOTOP.inwaps[a] + 1;
      if (s < 1 || s > MXNUCZ) zqabrt("EXMSAZ", "NO ANCHOR MASS");
    }
  }
  if (!anchor_value(a, z1, e1)) zqabrt("EXMSAZ", "NO ANCHOR MASS");
  return enrgxx(a, z) + e1 - enrgxx(a, z1);
}

// Light nuclei outside the covered range stay at least 0.5 MeV per emitted
// nucleon above the emission threshold, or are unbound.
double light_nucleus(int a, int z, int lo, double v, bool& unbound) {
  const Isotop& t = ISOTOP;
  int an, zn, n;
  if (z < lo) {
    an = a - 1, zn = z, n = 1;
    if (z < t.inwexp(1, an)) an = a - 2, n = 2;
    if (z < t.inwexp(1, an)) return unbound = true, free_nucleons_atomic(a, z);
    return std::max(v, t.waps(an, slot_of(an, zn)) + n * (t.waps(1, 1) + kUnbound));
  }
  an = a - 1, zn = z - 1, n = 1;
  if (z > t.inwexp(2, an)) an = a - 2, zn = z - 2, n = 2;
  if (z > t.inwexp(2, an)) return unbound = true, free_nucleons_atomic(a, z);
  return std::max(v, t.waps(an, slot_of(an, zn)) + n * (t.waps(1, 2) + kUnbound));
}

}  // namespace

double exmsaz(double aa, double z, bool lncmss, int& izz0) {
  const Isotop& t = ISOTOP;
  int m = 0;
  double afl = aa;
  if (nint(aa) > 999) {
    afl = nint(aa) % 1000;
    m = static_cast<int>(aa) / 1000;
  }
  const int a = nint(afl), iz = nint(z), n = a - iz;
  izz0 = -1;
  if (!t.listrd) return before_tables(a, iz, lncmss);
  if (m >= 1) {
    const int k = find_isomer(a, iz, m, "EXMSAZ");
    if (k == 0) zqabrt("EXMSAZ", "INVALID ISOMER REQUESTED");
    izz0 = k;
    return lncmss ? aetone(t.wapism[k], a, iz, iz) : t.wapism[k];
  }
  if (a == 0 && iz <= 0) return 0.0;
  if (n < 0) stop_with_line(" ZQORA stopped in Exmsaz: mass number =< atomic number !!", a, iz, "EXMSAZ:KA0-KZ0");
  if (n == 0) {
    if (iz == 1) izz0 = 2;
    return lncmss ? iz * kProtonNuclear : iz * t.waps(1, 2);
  }
  if (iz < 0) stop_with_line(" ZQORA stopped in Exmsaz: negative atomic number !!", a, iz, "EXMSAZ:KZ0<0");
  if (iz == 0) {
    if (a == 1) izz0 = 1;
    return lncmss ? a * kNeutronNuclear : a * t.waps(1, 1);
  }
  if (a > MXNUCA || (a == 5 && n == 1)) {
    const double f = enrgxx(a, iz);
    return lncmss ? aetone(f, a, iz, iz) : f;
  }
  double v = 0.0;
  bool unbound = false;
  if (measured(a, iz, v)) {
    izz0 = slot_of(a, iz);
  } else if (!systematic(a, iz, v)) {
    if (a < 5) {
      v = free_nucleons_atomic(a, iz);
      unbound = true;
    } else {
      int lo, hi, sum;
      covered_range(a, lo, hi, sum);
      v = extrapolated(a, iz, lo, hi, sum);
      if (a <= 12 && (iz < lo || iz > hi)) v = light_nucleus(a, iz, lo, v, unbound);
    }
  }
  double u;
  if (lncmss) {
    v = aetone(v, a, iz, iz);
    u = (a - iz) * kNeutronNuclear + iz * kProtonNuclear;
  } else {
    u = free_nucleons_atomic(a, iz);
  }
  return std::min(v, u) + (unbound ? kUnbound : 0.0);
}

double exmazm(int ia, int iz, int im, bool lncmss, int& izz0) {
  if (im <= 0) return exmsaz(ia, iz, lncmss, izz0);
  const int k = find_isomer(ia, iz, im, "EXMAZM");
  if (k == 0) zqabrt("EXMAZM", "NO IM_TH ISOMER AVAILABLE");
  izz0 = k;
  return lncmss ? aetone(ISOTOP.wapism[k], ia, iz, iz) : ISOTOP.wapism[k];
}

double amnama(double amn, int ia, int iz) {
  const Fheavy& h = FHEAVY;
  if (ia == iz) return ia * h.amheav[2];
  if (iz == 0) return ia * h.amheav[1];
  const double p = (ia - iz) * 0.93956563 + iz * 0.93827231 - ia * 1e-11;
  if (amn >= p) return iz * h.amheav[2] + (ia - iz) * h.amheav[1];
  return amn + iz * 0.00051099906 - binding_of(iz, "AMNAMA");
}

double amaamn(double ama, int ia, int iz) {
  const Fheavy& h = FHEAVY;
  if (ia == iz) return ia * 0.93827231;
  if (iz == 0) return ia * 0.93956563;
  const double p = (ia - iz) * h.amheav[1] + iz * h.amheav[2] - ia * 1e-11;
  if (ama >= p) return (ia - iz) * 0.93956563 + iz * 0.93827231;
  return ama - iz * 0.00051099906 + binding_of(iz, "AMAAMN");
}

}  // namespace zqora
