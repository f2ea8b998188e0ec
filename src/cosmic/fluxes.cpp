// Spectra of the cosmic-ray source: the all-nucleon galactic spectrum,
// the per-element galactic ion spectra and the two solar events, their
// tables, flux integrals and element probabilities, and the spectral
// functions the source evaluates and integrates.
#include <cmath>
#include <cstdio>
#include <string>

#include "cosmic/source_state.h"
#include "records/csmcry.h"
#include "records/isotop.h"
#include "records/sourcm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/system.h"
#include "runtime/units.h"

namespace zqora {

namespace {

constexpr double kProtonMass = 0.93827231;
constexpr int kUnit = 1;
constexpr int kPoints = 100;

// Relative abundances of the elements in the solar events.
constexpr double kRelzio[29] = {0.0,          0.3485,       0.0333478,   0.000116222, 8.64046e-05, 0.000302546,
                                0.000983204,  0.000269873,  0.000899549, 2.16171e-05, 0.000139141, 3.05173e-05,
                                0.000184446,  3.15342e-05,  0.000137838, 6.24514e-06, 2.75677e-05, 5.79842e-06,
                                1.03652e-05,  8.464e-06,    1.93922e-05, 4.10229e-06, 1.27451e-05, 5.92411e-06,
                                1.25222e-05,  7.09197e-06,  9.20606e-05, 4.1126e-07,  3.69278e-06};

// Extension of the 28 October 2003 event beyond a zero flux or the file's
// last point: E^alpha exp(-E/E0) for hydrogen, helium and oxygen.
struct SepForm {
  double alpha, e0;
};
SepForm sep2003_form(int z) {
  if (z == 1) return {-1.05, 28.2};
  if (z == 2) return {-1.0, 16.8};
  return {-1.1, 13.9};
}

// List-directed records of a data file: false at its end.
bool record(std::initializer_list<FTarget> targets, const char* file) {
  std::string line;
  if (!unit_read(kUnit, line)) return false;
  if (!read_free(line, targets)) {
    write_free(11, {std::string(" *** Unreadable record in file ") + file});
    unit_close(kUnit);
    zqstop_error();
  }
  return true;
}

void skip(int n) {
  std::string line;
  for (int i = 0; i < n; ++i) unit_read(kUnit, line);
}

[[noreturn]] void premature_end(const char* file) {
  write_free(11, {std::string(" *** Premature end of file ") + file});
  unit_close(kUnit);
  zqstop_error();
}

// The line naming the file and its damaged record k (counted after the
// header lines), then the stop of the run.
[[noreturn]] void damaged_record(const char* file, int k, const char* why) {
  write_free(11, {std::string(" *** Error reading the data file ") + file + ", data record " + std::to_string(k) +
                  ": " + why + " ***"});
  unit_close(kUnit);
  zqstop_error();
}

// Values whose logarithms the tables keep: positive and finite, else the
// record of the file is damaged. They must also lie within 1E-100 to
// 1E100: the tables take powers of them and integrate them scaled by 1E10,
// so a damaged exponent beyond that would overflow, or fall to a
// logarithm of zero, later in the set-up.
void check_positive(std::initializer_list<double> values, const char* file, int k) {
  for (double v : values) {
    if (v >= 1e-100 && v <= 1e100) continue;
    damaged_record(file, k, v > 0.0 && std::isfinite(v) ? "a value is outside 1E-100 to 1E100"
                                                        : "a value that must be positive is not");
  }
}

// Physical bounds of the values the files hold, far beyond any real
// spectrum (the shipped files hold at most 0.51 for E*I of the all-nucleon
// spectrum, 2.2 for the galactic ions, 4.9E+05 for the solar events, and
// an n/p ratio of 0.11, where no nucleus holds three neutrons a proton).
// A damaged exponent within the table range above made the flux integrals
// overflow and the run end on a signal.
struct Bound {
  double limit;
  const char* what;  // the value and its limit as the message says them
};
constexpr Bound kGalacticFlux{1e4, "a flux %.6g is beyond 1E+04"};
constexpr Bound kSolarFlux{1e10, "a flux %.6g is beyond 1E+10"};
constexpr Bound kNeutronProton{10.0, "an n/p ratio %.6g is beyond 10"};

void check_bound(std::initializer_list<double> values, const Bound& b, const char* file, int k) {
  for (double v : values) {
    if (v <= b.limit) continue;
    char why[96];
    std::snprintf(why, sizeof why, b.what, v);
    damaged_record(file, k, why);
  }
}

// A solar flux extended from the previous value `prev` by a factor whose
// log10 is `log10_factor` (a zero flux of the file, or the points beyond
// it) stays within 1E-100 to 1E100 as well; tested in logarithms, so that
// a damaged energy or flux of record k cannot overflow the test itself.
void check_extended(double prev, double log10_factor, const char* file, int k) {
  const double lg = std::log10(prev) + log10_factor;
  if (!(lg >= -100.0 && lg <= 100.0))
    damaged_record(file, k, "a value extended from this record is outside 1E-100 to 1E100");
}

// Grid energy i (GeV per nucleon) of the ion modes.
double grid_energy(int i) {
  const double per_decade = CSMCRY.iflxfl == 3 ? 7.0 : 20.0;
  return std::pow(10.0, (i - 1) / per_decade - 4.0);
}

// x = 1/((g - 1) E^(g - 1)), the variable the ion spectra are flattened in.
double flat_x(double e) {
  const double g = CSMCRY.gammae;
  return 1.0 / ((g - 1.0) * std::pow(e, g - 1.0));
}

// log10(E^g F) of element izpins at x: four-point interpolation in the
// equally spaced table, a straight line beyond its last point.
double table_value(double x) {
  const Csmcry& c = CSMCRY;
  const double g = c.gammae;
  const double a0 = -std::log10(1.0 / ((g - 1.0) * std::pow(1e-4, g - 1.0)));
  const double h = (g - 1.0) / (c.iflxfl == 3 ? 7.0 : 20.0);
  const double a = -std::log10(x);
  const int n = c.nepins;
  const double an = a0 + h * (n - 1);
  const double* f = &CSMCRY.flpins(1, c.izpins);
  if (a < an) {
    double v = 0.0;
    e4intp(a, v, h, a0, f, n);
    return v;
  }
  const double a3 = a0 + h * (n - 4);
  return f[n - 4] + (a - a3) / (an - a3) * (f[n - 1] - f[n - 4]);
}

// The solar event's hydrogen, helium and oxygen tables, extended to 100
// points; `linear` keeps them as read (per GeV) for the scaled elements.
struct SolarTables {
  double lin[3][kPoints + 1] = {};  // hydrogen, helium, oxygen
};

void read_solar_file(SolarTables& t, const char* file, bool y2003) {
  Csmcry& c = CSMCRY;
  int ierr = 0;
  oauxfi(file, kUnit, "OLD FORMATTED", ierr);
  if (ierr != 0) zqstop_error(" STOP:GCRSPE-SEP-OPEN");
  skip(2);
  const int zs[3] = {1, 2, 8};
  double e = 0.0, eprev = 0.0, prev[3] = {0.0, 0.0, 0.0};
  for (int i = 1; i <= c.nepins; ++i) {
    double v[3];
    if (!record({e, v[0], v[1], v[2]}, file)) premature_end(file);
    check_positive({e, i > 1 ? e - eprev : 1.0}, file, i);
    // A flux of 0 has its extension below; a negative one is damage.
    for (double x : v) check_positive({x == 0.0 ? 1.0 : x}, file, i);
    check_bound({v[0], v[1], v[2]}, kSolarFlux, file, i);
    for (int k = 0; k < 3; ++k) {
      v[k] *= 1000.0;
      if (v[k] > 0.0) continue;
      if (!y2003) zqabrt("GCRSPE", "ZERO Z=" + std::to_string(zs[k]) + " FLUX UNKNOWN SEP ");
      // The first record has no previous point to extend from.
      if (i == 1) check_positive({v[k]}, file, i);
      const SepForm s = sep2003_form(zs[k]);
      check_extended(prev[k], s.alpha * std::log10(e / eprev) - (e - eprev) / s.e0 / std::log(10.0), file, i);
      v[k] = prev[k] * std::pow(e / eprev, s.alpha) * std::exp(-(e - eprev) / s.e0);
    }
    for (int k = 0; k < 3; ++k) t.lin[k][i] = prev[k] = v[k];
    eprev = e;
  }
  unit_close(kUnit);
  // Beyond the file: the 2003 forms (energies now in GeV), or the last
  // ratio of the file with a cut-off at 4000 GeV for 2005.
  double ep = e * 0.001;
  for (int i = c.nepins + 1; i <= kPoints; ++i) {
    const double ei = grid_energy(i);
    for (int k = 0; k < 3; ++k) {
      if (y2003) {
        const SepForm s = sep2003_form(zs[k]);
        check_extended(t.lin[k][i - 1], s.alpha * std::log10(ei / ep) - (ei - ep) / s.e0 / std::log(10.0), file,
                       c.nepins);
        t.lin[k][i] = t.lin[k][i - 1] * std::pow(ei / ep, s.alpha) * std::exp(-(ei - ep) / s.e0);
      } else {
        const double ratio = t.lin[k][c.nepins] / t.lin[k][c.nepins - 1];
        check_extended(t.lin[k][i - 1], std::log10(ratio) - (ei - ep) / 4000.0 / std::log(10.0), file, c.nepins);
        t.lin[k][i] = t.lin[k][i - 1] * ratio * std::exp(-(ei - ep) / 4000.0);
      }
    }
    ep = ei;
  }
  c.nepins = kPoints;
}

void read_element_file(int z) {
  Csmcry& c = CSMCRY;
  char prefix[3];
  std::snprintf(prefix, sizeof prefix, "%02d", z);
  const std::string file = prefix + ATNUCH.fldate.str() + ".spc";
  int ierr = 0;
  oauxfi(file, kUnit, "OLD FORMATTED", ierr);
  if (ierr != 0) zqstop_error(" STOP:GCRSPE-GCR-OPEN");
  for (int i = 1; i <= c.nepins; ++i) {
    double e = 0.0, f = 0.0;
    if (!record({e, f}, file.c_str())) premature_end(file.c_str());
    check_positive({f}, file.c_str(), i);
    check_bound({f}, kGalacticFlux, file.c_str(), i);
    c.flpins(i, z) = 0.1 * f;
  }
  unit_close(kUnit);
}

// Linear flux of element z at point i of a solar event: hydrogen, helium
// and oxygen as read, the others scaled from helium or oxygen by their
// abundances.
double solar_flux(const SolarTables& t, int z, int i) {
  if (z == 1) return t.lin[0][i];
  if (z == 2) return t.lin[1][i];
  if (z == 8) return t.lin[2][i];
  if (z <= 4) return t.lin[1][i] * kRelzio[z] / kRelzio[2];
  if (z <= 7) return kRelzio[z] * t.lin[2][i] / kRelzio[8];
  return 2.0 * t.lin[2][i] * kRelzio[z] / kRelzio[8];
}

// Flux of element z between the energy limits, its nucleons, and its
// share in the element choice.
void element_integral(int z, bool element_bias, double& spnucl) {
  Csmcry& c = CSMCRY;
  CosmicSource& s = cosmic_source();
  c.izpins = z;
  if (s.lsingl) {
    c.fpinst[z] = 1.0;
  } else {
    c.fpinst[z] = 1e10;
    c.fpinst[z] = dgausf(fpinsi, s.xprmin, s.xprmax, 1e-10) / 1e10;
  }
  s.fpnskt += c.fpinst[z];
  s.avzion += z * c.fpinst[z];
  spnucl = 0.0;
  for (int k = ISOTOP.isondx(1, z); k <= ISOTOP.isondx(2, z); ++k) {
    const double term = ISOTOP.isomnm[k] * ISOTOP.abuiso[k] * c.fpinst[z];
    spnucl += term;
    c.spnorm += term;
  }
  write_fmt(11, "(A,I3,2(A,1PG12.5,A,G12.5,A))",
            {" *** Z:", z, ": Flux: ", c.fpinst[z], " (cum. ", s.fpnskt, ") p/cm^2/sr/s ", " Nucl. flux: ", spnucl,
             " (cum. ", c.spnorm, ") nuc/cm^2/sr/s ***"});
  s.wzpnsk[z] = !element_bias ? c.fpinst[z] : z == 1 ? 1.0 : 1.0 / (2.0 * z);
  s.wzpnst += s.wzpnsk[z];
}

}  // namespace

CosmicSource& cosmic_source() {
  static CosmicSource s;
  return s;
}

void load_all_nucleon_spectrum(int selector) {
  Csmcry& c = CSMCRY;
  int ierr = 0;
  oauxfi("allnucok.dat", kUnit, "OLD FORMATTED", ierr);
  if (ierr != 0) zqstop_error(" STOP:GCRSPE-OPEN-FAILURE");
  skip(3);
  double eprev = 0.0;
  for (int k = 1; k <= MXAFLX; ++k) {
    double e, f[3], r[3];
    if (!record({e, f[0], f[1], f[2], r[0], r[1], r[2]}, "allnucok.dat")) premature_end("allnucok.dat");
    check_positive({e, f[0], f[1], f[2], r[0], r[1], r[2]}, "allnucok.dat", k);
    // The table is interpolated in the energy: it must ascend.
    if (!(e > eprev)) damaged_record("allnucok.dat", k, "the energy does not ascend");
    eprev = e;
    check_bound({f[0], f[1], f[2]}, kGalacticFlux, "allnucok.dat", k);
    check_bound({r[0], r[1], r[2]}, kNeutronProton, "allnucok.dat", k);
    const int j = 80 - k;
    const double e175 = std::pow(e, 1.75);
    c.xflux[j] = 1.0 / e175 / 1.75;
    c.aflux[j] = std::log(c.xflux[j]);
    c.fflux[j] = std::log(e175 * f[selector - 1]);
    c.rflux[j] = std::log(r[selector - 1]);
  }
  // The file stays open until the set-up is over; the caller closes it.
}

void load_ion_spectra(bool element_bias) {
  Csmcry& c = CSMCRY;
  CosmicSource& s = cosmic_source();
  SolarTables solar;
  const bool sep = c.iflxfl == 1003 || c.iflxfl == 2003;
  if (sep) read_solar_file(solar, c.iflxfl == 2003 ? "sep28oct2003.spc" : "sep20jan2005.spc", c.iflxfl == 2003);
  for (int z = s.izmin; z <= s.izmax; ++z) {
    if (sep) {
      for (int i = 1; i <= c.nepins; ++i) c.flpins(i, z) = solar_flux(solar, z, i);
    } else {
      read_element_file(z);
    }
    for (int i = 1; i <= c.nepins; ++i) c.flpins(i, z) = std::log10(std::pow(grid_energy(i), c.gammae) * c.flpins(i, z));
    double spnucl = 0.0;
    element_integral(z, element_bias, spnucl);
  }
  s.avzion /= s.fpnskt;
  for (int z = s.izmin; z <= s.izmax; ++z) s.wzpnsk[z] /= s.wzpnst;
}

double fstani(double x) {
  double v = 0.0;
  d4intp(std::log(x), v, &CSMCRY.aflux[1], &CSMCRY.fflux[1], MXAFLX);
  return CSMCRY.spnorm * std::exp(v);
}

double fstanv(double ek) {
  const double g = CSMCRY.gammae, e = ek + kProtonMass;
  const double x = 1.0 / ((g - 1.0) * std::pow(e, g - 1.0));
  double v = 0.0;
  d4intp(std::log(x), v, &CSMCRY.aflux[1], &CSMCRY.fflux[1], MXAFLX);
  return CSMCRY.spnorm * std::exp(v) / std::pow(e, g);
}

double rstanv(double ek) {
  const double g = CSMCRY.gammae, e = ek + kProtonMass;
  const double x = 1.0 / ((g - 1.0) * std::pow(e, g - 1.0));
  double v = 0.0;
  d4intp(std::log(x), v, &CSMCRY.aflux[1], &CSMCRY.rflux[1], MXAFLX);
  return std::exp(v);
}

double fpinsi(double x) { return std::pow(10.0, table_value(x)) * CSMCRY.fpinst[CSMCRY.izpins]; }

double fpinsk(double e) {
  return std::pow(10.0, table_value(flat_x(e))) / std::pow(e, CSMCRY.gammae) / CSMCRY.fpinst[CSMCRY.izpins];
}

double spprot(double e) {
  const Csmcry& c = CSMCRY;
  if (c.iflxfl == 1) return c.spnorm * std::pow(e, -c.gammae);
  if (c.iflxfl == 2) return fstanv(e);
  if (c.iflxfl % 1000 == 3) return fpinsk(e);
  zqstop_error("STOP:SPPROT");
}

}  // namespace zqora
