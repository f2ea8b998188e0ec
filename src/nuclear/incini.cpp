// The de-excitation set-up: the constants of the nuclear medium, the masses
// of the light ejectiles with their consistency checks, the reaction
// thresholds, the masses of the reference nuclei, the summary on the main
// output, the de-excitation options and the first call of the evaporation.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "deexcite/evaporation.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "records/evaflg.h"
#include "records/fheavy.h"
#include "records/frbkcm.h"
#include "records/ncsfta.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucold.h"
#include "records/parevt.h"
#include "records/part.h"
#include "runtime/fortfmt.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr double kMp = 0.93827231, kMn = 0.93956563;
// Mean of the proton and neutron masses and its square, in GeV; they must change together with the
// two masses above.
constexpr double kMbar = 0.93891897, kMbar2 = 0.8815688322258609;
// This is the 12C value: six protons and six neutrons weigh 11.26702764 GeV, the nucleus
// 11.17486688, and a twelfth of the difference is 0.00768006.
constexpr double kEbind = 0.007680063063788101;  // binding energy per nucleon
constexpr double kAmu = 0.93149432;              // atomic mass unit
constexpr double kMe = 0.00051099906;
// A relative tolerance of only a few rounding errors of a double, so changing a digit of a mass
// constant can already raise a warning.
constexpr double kTol = 2e-15;

// The position in kReference matters, since incini checks carbon by its index and print_summary
// pairs labels with masses by it.
struct Reference {
  const char* label;  // six characters
  int a, z;
};
constexpr Reference kReference[18] = {
    {"11-B  ", 11, 5},   {"12-C  ", 12, 6},   {"13-C  ", 13, 6},   {"14-N  ", 14, 7},   {"15-O  ", 15, 8},
    {"16-O  ", 16, 8},   {"27-Al ", 27, 13},  {"28-Si ", 28, 14},  {"40-Ca ", 40, 20},  {"55-Fe ", 55, 26},
    {"56-Fe ", 56, 26},  {"107-Ag", 107, 47}, {"132-Xe", 132, 54}, {"181-Ta", 181, 73}, {"208-Pb", 208, 82},
    {"209-Bi", 209, 83}, {"235-U ", 235, 92}, {"238-U ", 238, 92},
};

// The six values (GeV) of a reference nucleus, in print order.
struct ReferenceMasses {
  double excess, cameron, cam_el, my_sw, atomic, nuclear;
};

// A value as written in single precision: 7 significant digits.
double single(double x) {
  char b[32];
  std::snprintf(b, sizeof b, "%.7g", static_cast<double>(static_cast<float>(x)));
  return std::strtod(b, nullptr);
}

// Gives the excess in MeV; callers scale it to GeV. The table index from exmsaz is not needed
// here.
double atomic_excess(int a, int z) {
  int izz0 = 0;
  return exmsaz(a, z, false, izz0);
}

// Has to run before light_ejectiles, which reads the electron bindings filled here.
void medium_constants() {
  Nucdat& n = NUCDAT;
  n.frmrfc = 1.0;
  n.amnucl[1] = kMp;
  n.amnucl[2] = kMn;
  n.amnusq[1] = 0.880354927712736;
  n.amnusq[2] = 0.8827835730772969;
  // The number under the root is 9 pi / 8, for nuclear matter with equal numbers of protons and
  // neutrons and a radius parameter of 1.12 fm; the next factor is hbar c in GeV fm. The result is
  // about 0.268 GeV/c.
  const double pf = std::cbrt(3.5342917352885173) * 0.197327053 / 1.12;
  n.apfrmx = pf;
  // Relativistic kinetic energy at the Fermi momentum, about 37.6 MeV. Adding the binding energy
  // gives the well depth below, about 45.3 MeV.
  n.aefrmx = std::sqrt(pf * pf + kMbar2) - kMbar;
  // The mean over the Fermi sphere, 3/5 of p^2/2M, with the first relativistic correction; the
  // last divisor is 5.6 times the squared mean mass. It comes to about 22.7 MeV.
  n.aefrma = 0.3 * pf * pf / kMbar * (1.0 - pf * pf / 4.9367854604648205);
  n.ebndng[1] = n.ebndng[2] = kEbind;
  n.av0wel = n.aefrmx + kEbind;
  for (int z = 0; z <= 130; ++z) n.elbnde[z] = electron_binding(z);
  NUCOLD.bbold = NUCOLD.zzold = NUCOLD.sqrold = -1e10;
}

// Kinds 1 to 6 are n, p, d, t, 3He and 4He, and slot 0 is a filler. Atomic masses come first
// because the nuclear ones of kinds 3 to 6 are derived from them.
void light_ejectiles() {
  constexpr int kA[7] = {0, 1, 1, 2, 3, 3, 4}, kZ[7] = {0, 0, 1, 1, 1, 2, 2};
  Fheavy& h = FHEAVY;
  // Excess plus A mass units, in GeV: for the neutron 0.00807131 + 0.93149432 = 0.93956563.
  for (int k = 1; k <= 6; ++k) h.amheav[k] = atomic_excess(kA[k], kZ[k]) * 0.001 + kA[k] * kAmu;
  h.amnhea[1] = kMn;
  h.amnhea[2] = kMp;
  // Removes the electron masses and adds back their binding. Kinds 1 and 2 are set directly above,
  // and check_ejectiles compares them with the atomic values.
  for (int k = 3; k <= 6; ++k) h.amnhea[k] = h.amheav[k] - kZ[k] * kMe + NUCDAT.elbnde[kZ[k]];
}

void warn(const char* text) { write_free(11, {text}); }

// A mismatch only writes a line to unit 11; the run goes on with the values it has.
void check(double value, double expected, double tolerance, const char* text) {
  if (std::fabs(value - expected) > tolerance) warn(text);
}

void check_ejectiles() {
  const Fheavy& h = FHEAVY;
  const Nucdat& n = NUCDAT;
  // The expected value is the Z^2.39 expression of reference_masses at Z = 6, so the table and
  // that expression are tied together here. The tolerances of these three checks are kTol times
  // the expected value.
  check(n.elbnde[6], 1.0375945425422632e-6, 2.0751890850845266e-21, " *** Inconsistent 12-C atomic binding!!! ***");
  check(n.elbnde[0] + h.amheav[1], kMn, 1.8791312600000004e-15, " *** Inconsistent neutron atomic mass!!! ***");
  check(h.amheav[2] - kMe + n.elbnde[1], kMp, 1.8765446200000003e-15,
        " *** Inconsistent proton  atomic mass!!! ***");
  struct Ion {
    int kind, code;
    const char* text;
  };
  // Each ion is found by kind in FHEAVY and by a negative code in PART.am, so masses from two
  // separate tables are compared.
  constexpr Ion kIons[] = {{3, -3, " *** Inconsistent deuteron atomic mass!!! ***"},
                           {4, -4, " *** Inconsistent triton   atomic mass!!! ***"},
                           {5, -5, " *** Inconsistent 3-He     atomic mass!!! ***"},
                           {6, -6, " *** Inconsistent alpha    atomic mass!!! ***"}};
  for (const Ion& i : kIons) {
    const double m = PART.am[i.code];
    check(h.amnhea[i.kind], m, kTol * m, i.text);
  }
}

// Calls three formulae directly, whatever imssfr selects. The enrg figure is an evaluation only
// once that routine has had its set-up call; otherwise 11B's A and Z would be stored as excesses.
ReferenceMasses reference_masses(const Reference& r) {
  ReferenceMasses m{};
  const double a = r.a, z = r.z;
  m.excess = atomic_excess(r.a, r.z) * 0.001;
  m.cameron = enrg(a, z) * 0.001;
  m.cam_el = enrgnw(a, z) * 0.001;
  m.my_sw = enrgms(a, z) * 0.001;
  m.atomic = m.excess + a * kAmu;
  // Electron binding comes from the power law, not the table. For 12C this gives 11.17793184 -
  // 0.00306599 + 0.00000104 = 11.17486688 GeV, the value check_carbon expects.
  m.nuclear = m.atomic - z * kMe + 1.433e-8 * std::pow(z, 2.39);
  return m;
}

void check_carbon(const ReferenceMasses& c) {
  check(c.nuclear, 11.174866883234543, kTol * c.nuclear, " *** Inconsistent 12-C nuclear mass!!! ***");
  int izz0 = 0;
  // The nuclear unit is a twelfth of the 12C nucleus, so this excess must vanish: in MeV, 3.064957
  // - 3.065994 + 0.001038 cancels to rounding.
  const double e = exmsaz(12.0, 6.0, true, izz0) / 1000.0;
  if (std::fabs(e) > kTol * c.nuclear) write_free(11, {" *** Inconsistent 12-C nuclear excess mass!!! ***", e});
}

void summary_line(const std::string& label, double value, const char* unit = " GeV   ****") {
  write_free(11, {label, single(value), unit});
  unit_write(11, "");
}

void print_summary(const ReferenceMasses (&m)[18]) {
  const Nucdat& n = NUCDAT;
  unit_write(11, "");
  unit_write(11, "");
  summary_line(" **** Maximum Fermi momentum  : ", n.apfrmx, " GeV/c ****");
  summary_line(" **** Maximum Fermi energy    : ", n.aefrmx);
  summary_line(" **** Average Fermi energy    : ", n.aefrma);
  summary_line(" **** Average binding energy  : ", 0.0076800631);
  summary_line(" **** Nuclear well depth      : ", n.av0wel);
  for (int i = 0; i < 18; ++i) {
    const std::string tail = std::string(kReference[i].label) + ": ";
    summary_line(" **** Excess  mass  for " + tail, m[i].excess);
    summary_line(" **** Cameron E. m. for " + tail, m[i].cameron);
    summary_line(" **** Cam.El. E. m. for " + tail, m[i].cam_el);
    summary_line(" **** My.&Sw. E. m. for " + tail, m[i].my_sw);
    summary_line(" **** Atomic  mass  for " + tail, m[i].atomic);
    summary_line(" **** Nuclear mass  for " + tail, m[i].nuclear);
  }
}

// The de-excitation options in force; without evaporation the options
// that depend on it are switched off.
void options(bool lnchlp) {
  // Changes the shared flags themselves, so code that runs later sees the dependent options off
  // even if they were requested. Fermi break-up is set up only when evaporation is on as well.
  Parevt& p = PAREVT;
  Frbkcm& f = FRBKCM;
  Evaflg& e = EVAFLG;
  if (!p.levprt) {
    p.ldeexg = p.lheavy = f.lfrmbk = false;
    e.ievfss = 0;
    return;
  }
  warn(" **** Evaporation from residual nucleus activated **** ");
  if (p.ldeexg) warn(" **** Deexcitation gamma   production   activated **** ");
  if (p.lheavy) warn(" **** Evaporated \"heavies\" transport    activated **** ");
  if (e.ievfss > 0) warn(" **** High Energy fission   requested & activated **** ");
  if (f.lfrmbk) {
    warn(" **** Fermi Break Up        requested & activated **** ");
    frbkin(lnchlp, false);
  }
}

void initialise_evaporation() {
  // A = Z = -1 describes no nucleus, and the results left in these locals are dropped.
  int ia = -1, iz = -1, ist = 0, ism = 0, ihy = 0;
  double am = 0, u = 0, ek = 0, p = 0, px = 0, py = 0, pz = 0, an = 0, ax = 0, ay = 0, az = 0;
  Array<int, 1, 5> khy{};
  Array<double, 1, 5> bhy{};
  evprtn(ia, iz, am, u, ek, p, px, py, pz, an, ax, ay, az, ist, ism, ihy, khy, bhy, 0, 0, 0, 0, 0, 0);
}

}  // namespace

// The order matters: medium constants feed the ejectile masses, and both exist before the checks
// and the summary. The options are settled before the evaporation's first call.
void incini() {
  medium_constants();
  light_ejectiles();
  check_ejectiles();
  cmpnth();
  ReferenceMasses m[18];
  for (int i = 0; i < 18; ++i) {
    m[i] = reference_masses(kReference[i]);
    // Index 1 is 12C in kReference; a new entry placed before it would send another nucleus to the
    // carbon check.
    if (i == 1) check_carbon(m[i]);
  }
  print_summary(m);
  const bool lnchlp = FRBKCM.lncmss;
  options(lnchlp);
  if (!EVAFLG.loldev) initialise_evaporation();
  // Reads the flag again after the option set-up, so latmss is the opposite of the value in force
  // at this point, not of the one saved in lnchlp.
  PAREVT.latmss = !FRBKCM.lncmss;
  if (NUCFLG.lpreeq) {
    NCSFTA.kasftb.fill(-1);
    NCSFTA.nextis = 0;
  }
}

}  // namespace zqora
