// Beta spectra of allowed decays: the Fermi function, the recoil-order
// correction of the 8B and 8Li decays, the full spectrum sampled in
// momentum against a cached majorant, and the bare statistical spectrum.
#include <cmath>
#include <numbers>

#include "decay/radiations.h"
#include "nuclear/nuclear.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kMe = 0.00051099906;                // electron mass (GeV)
constexpr double kTwoMe = 0.00102199812;
constexpr double kMe2Third = 8.704001310696121e-8;    // m^2 / 3 (GeV^2)
constexpr double kAlpha = 0.00729735307917286;       // fine-structure constant
constexpr double kCompton = 386.15932679015106;      // reduced Compton length of the electron (fm)
constexpr double kLogHuge = 69.07755278982137;       // ln 1e30
constexpr double kScreen = 0.00006017403901718838;   // 1.13 alpha^2
constexpr double kAmu = 0.93149432;                  // atomic mass unit (GeV)
constexpr double kPi = std::numbers::pi;
constexpr long kMaxTrials = 1000000;                 // rejections before the sampler gives up

// The majorant of the last spectrum and the key it was built for; the
// first call never matches.
struct Majorant {
  double endpnt = -1.0, ekmin = -1.0;
  int izdgh = -1;
  bool lrltvs = false, lscrcr = false, lrclcr = false;
  double v0 = 0.0, e0 = 0.0, w0 = 0.0, p0 = 0.0, pmin = 0.0, ekm = 0.0, wmax = 0.0;
  double h = 0.0;  // screening shift of the peak (0 without screening)
};
Majorant cache;
int built = 0;

// Screening of the lepton by the atomic electrons at total energy w: the
// shifted energy, its momentum and the factor on the spectrum.
struct Screened {
  double w, p, factor;
};

Screened screened(double w, double p, double v0) {
  const double ws = std::max(w + v0, std::min(w, 1.001));
  double factor;
  if (std::fabs(ws - w) <= 2e-15) factor = 1.0;
  else if (std::fabs(w - 1.0) <= 2e-15) factor = 1e-30;
  else factor = (ws / w) * std::sqrt((ws * ws - 1.0) / (w * w - 1.0));
  const double ps = std::fabs(ws - 1.0) <= 5e-16 ? p : std::sqrt((ws - 1.0) * (ws + 1.0));
  return {ws, ps, factor};
}

// Sampling weight at momentum p (electron-mass units) of the cached
// spectrum; the lepton's energy and momentum in GeV come back as well.
double spectrum_weight(const Majorant& c, double p, int iadgh, double& ekine, double& pmome) {
  pmome = p * kMe;
  const double e = std::sqrt(pmome * pmome + kMe * kMe);
  ekine = e - kMe;
  const double w = e / kMe;
  const double bare = p * p * (c.w0 - w) * (c.w0 - w);
  Screened s{w, p, 1.0};
  if (c.lscrcr) s = screened(w, p, c.v0);
  const double recoil = c.lrclcr ? rccrbt(ekine, pmome, c.endpnt, c.izdgh, iadgh) : 1.0;
  return bare * frfunc(s.w, s.p, c.izdgh, iadgh, c.lrltvs) * s.factor * recoil;
}

// Peak of the bare shape, shifted for the screening potential by up to h.
double majorant_point(Majorant& c) {
  const double e0 = c.e0;
  const double ek0 = (e0 - 3.0 + std::sqrt(e0 * e0 + 2.0 * e0 + 9.0)) / 4.0;
  c.h = 0.0;
  if (!c.lscrcr) return ek0;
  const double v0 = c.v0, av = std::fabs(v0);
  const double h = std::min((ek0 / 2.0) * e0 / (2.0 * e0 / 3.0 + 0.005), (v0 < 0.0 ? 0.5 : 0.75) * ek0);
  c.h = h;
  if (h > av) {
    if (e0 > 3.0 * av + 0.03) return ek0 + v0 * (1.0 + 2.0 * (e0 - 0.03 - 3.0 * av) / (e0 - v0));
    return ek0 + v0;
  }
  return v0 < 0.0 ? ek0 - h : ek0 + h;
}

void report_small_majorant(const Majorant& c, int iadgh, double pm, double wscan, double pscan) {
  for (int unit : {15, 11}) {
    write_free(unit, {unit == 15 ? " ENDPNT,IZDGH, IADGH" : " ENDPNT,IZDGH,IADGH", c.endpnt, c.izdgh, iadgh});
    write_free(unit, {" WPMMAX,WPMAX,PPMMAX,PMMAX,EKMAXM,V0BETA,EKHELP,EENDME,P0BETA", c.wmax, 1.05 * wscan, pm,
                      pscan, c.ekm, c.v0, c.h, c.e0, c.p0});
  }
}

// The check scan: 100 points across the spectrum against the majorant.
void check_majorant(const Majorant& c, int iadgh, double pm, double& ekine, double& pmome) {
  double wscan = 0.0, pscan = 0.0;
  for (int n = 1; n <= 100; ++n) {
    const double e = kMe + (0.01 * n - 0.005) * (c.w0 * kMe - kMe);
    const double p = std::sqrt(std::max(e * e - kMe * kMe, 0.0)) / kMe;
    const double w = spectrum_weight(c, p, iadgh, ekine, pmome);
    if (w > wscan) wscan = w, pscan = p;
  }
  if (1.05 * wscan > c.wmax) report_small_majorant(c, iadgh, pm, wscan, pscan);
}

void build_majorant(Majorant& c, double endpnt, double ekmin, int izdgh, int iadgh, bool lrltvs, bool lscrcr,
                    bool lrclcr) {
  ++built;
  c.endpnt = endpnt, c.ekmin = ekmin, c.izdgh = izdgh;
  c.lrltvs = lrltvs, c.lscrcr = lscrcr, c.lrclcr = lrclcr;
  const double az = std::fabs(static_cast<double>(izdgh));
  c.v0 = az > 5e-16 && lscrcr ? std::copysign(kScreen * std::pow(az, 4.0 / 3.0), izdgh) : 0.0;
  c.e0 = endpnt / kMe;
  c.w0 = c.e0 + 1.0;
  c.p0 = std::sqrt(endpnt * (endpnt + kTwoMe)) / kMe;
  c.pmin = std::sqrt(ekmin * (ekmin + kTwoMe)) / kMe;
  c.ekm = majorant_point(c);
  const double wm = 1.0 + c.ekm, pm = std::sqrt(c.ekm * (c.ekm + 2.0));
  const double bare = pm * pm * (c.e0 - c.ekm) * (c.e0 - c.ekm);
  Screened s{wm, pm, 1.0};
  if (lscrcr) {
    const double ws = std::max(wm + c.v0, std::min(wm, 1.001));
    s = {ws, std::sqrt(ws * ws - 1.0), (ws / wm) * std::sqrt((ws * ws - 1.0) / (wm * wm - 1.0))};
  }
  const double recoil = lrclcr ? rccrbt(c.ekm * kMe, pm * kMe, endpnt, izdgh, iadgh) : 1.0;
  c.wmax = 1.22 * bare * frfunc(s.w, s.p, izdgh, iadgh, lrltvs) * s.factor * recoil;
  if (az > 80.0) c.wmax *= 1.0 + 0.003 * az / (10.0 * c.e0 + 1.0);
}

bool same_key(const Majorant& c, double endpnt, double ekmin, int izdgh, bool lrltvs, bool lscrcr, bool lrclcr) {
  return std::fabs(endpnt - c.endpnt) <= 2e-15 && izdgh == c.izdgh && std::fabs(ekmin - c.ekmin) <= 2e-15 &&
         lrltvs == c.lrltvs && lscrcr == c.lscrcr && lrclcr == c.lrclcr;
}

double shape_fraction(double x, double e0) { return (1.0 - x) * (1.0 - x) * (x + 1.0 / e0) * std::sqrt(x * (x + 2.0 / e0)); }

// Linear interpolation in the table of the recoil-order coefficient b over
// the 8Be excitation ex (GeV).
double recoil_coefficient(double ex, bool b8) {
  static constexpr double kEx[10] = {0, 0.001, 0.002, 0.003, 0.004, 0.007, 0.010, 0.0147, 0.018, 0.020};
  static constexpr double kB[10] = {105, 96, 75, 57.5, 54, 34, 19, 0, 0, 0};
  for (int i = 1; i < 10; ++i)
    if (ex <= kEx[i]) return kB[i - 1] + (kB[i] - kB[i - 1]) * (ex - kEx[i - 1]) / (kEx[i] - kEx[i - 1]);
  zqabrt("RCCRBT", b8 ? "100:INVALID EEXCUR" : "300:INVALID EEXCUR");
}

double atomic_mass(int ia, int iz) {
  int slot = 0;
  return exmsaz(ia, iz, false, slot) * 0.001 + ia * kAmu;
}

}  // namespace

double frfunc(double encrme, double pmcrme, int izdgh, int iadgh, bool lrltvs) {
  const double z = izdgh;
  const double beta = pmcrme / encrme;
  if (beta <= 2e-15) {
    const double eta = -kAlpha * z / std::max(beta, 5e-16);
    return izdgh < 0 ? 2.0 * kPi * eta : 0.0;
  }
  const double eta = -kAlpha * z / beta;
  if (std::fabs(eta) < 5e-16) return 1.0;
  if (!lrltvs) return 2.0 * kPi * eta / (1.0 - std::exp(-2.0 * kPi * eta));
  const double az = std::fabs(z);
  const double s = std::sqrt((1.0 - kAlpha * az) * (1.0 + kAlpha * az));
  const double r = 1.2 * std::cbrt(static_cast<double>(iadgh)) / kCompton;
  const double phi = kPi / 2.0 - std::atan(eta / s);
  const double x = std::min(2.0 * eta * phi - 2.0 * s + s / (6.0 * (s * s + eta * eta)), kLogHuge);
  const double q = pmcrme > 5e-16 ? pmcrme : 5e-16;
  const double g = gamfun(2.0 * s + 1.0);
  return 4.0 * kPi * (1.0 + s) / (g * g) * std::pow(2.0 * q * r, 2.0 * s - 2.0) *
         std::pow(s * s + eta * eta, s - 0.5) * std::exp(x);
}

double rccrbt(double ekine, double, double endpnt, int izdgh, int iadgh) {
  if (iadgh != 8 || (izdgh != 4 && izdgh != -4)) return 1.0;
  const bool b8 = izdgh == 4;
  const double m84 = atomic_mass(8, 4);
  const double emax = b8 ? atomic_mass(8, 5) - m84 - kTwoMe : atomic_mass(8, 3) - m84;
  const double ex = std::max(emax - endpnt, 0.0);
  const double b = recoil_coefficient(ex, b8);
  const double ee = ekine + kMe, e0 = endpnt + kMe;
  const double m8 = iadgh * kAmu, h = (2.0 / 3.0) / m8;
  return 1.0 - (11.5 - b) * e0 * h + (5.0 - 2.0 * b) * ee * h - (12.5 - 2.0 * b) * kMe2Third / m8 / ee;
}

void smbtpm(double& ekine, double& pmome, double endpnt, double ekmin, int izdgh, int iadgh, bool lrltvs,
            bool lscrcr, bool lrclcr, bool lcheck) {
  Majorant& c = cache;
  if (!same_key(c, endpnt, ekmin, izdgh, lrltvs, lscrcr, lrclcr)) {
    build_majorant(c, endpnt, ekmin, izdgh, iadgh, lrltvs, lscrcr, lrclcr);
    if (lcheck) check_majorant(c, iadgh, std::sqrt(c.ekm * (c.ekm + 2.0)), ekine, pmome);
  }
  double f = zqrndm() * c.wmax, w = 0.0;
  for (long trial = 0; trial < kMaxTrials; ++trial) {
    const double r = (f - w) / (c.wmax - w);
    w = spectrum_weight(c, c.pmin + r * (c.p0 - c.pmin), iadgh, ekine, pmome);
    f = zqrndm() * c.wmax;
    if (f < w) return;
  }
  zqabrt("SMBTPM", "SAMPLING LIMIT");
}

void smbnai(double& ekine, double& pmome, double endpnt) {
  const double e0 = endpnt / kMe;
  const double x0 = 0.305 * e0 / (e0 + 2.2) + 0.195;
  const double fmax = 1.05 * shape_fraction(x0, e0);
  double xi = zqrndm(), a = 0.0;
  for (long trial = 0; trial < kMaxTrials; ++trial) {
    const double x = (xi - a) / (1.0 - a);
    a = shape_fraction(x, e0) / fmax;
    xi = zqrndm();
    if (xi < a) {
      ekine = x * e0 * kMe;
      pmome = std::sqrt(ekine * (ekine + kTwoMe));
      return;
    }
  }
  zqabrt("SMBNAI", "SAMPLING LIMIT");
}

void smbtpm_reset() {
  cache = Majorant{};
  built = 0;
}

int smbtpm_majorants() { return built; }

}  // namespace zqora
