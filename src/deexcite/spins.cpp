// Spins (2J) and parities of nuclei for the evaporation: the ground state
// of a nuclide, a spin of an excited nucleus from the spin cut-off
// distribution weighted by the level density left after rotation, a spin
// within a coupling range, and a spin by 2J + 1 weights.
#include <algorithm>
#include <cmath>

#include "deexcite/evaporation.h"
#include "nuclear/nuclear.h"
#include "records/isotop.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kHbarC2 = 197.327053 * 197.327053;
constexpr double kHalfHbarC2 = 19468.982922832405;  // (hbar c)^2 / 2, MeV^2 fm^2
constexpr double kSmallS = 2.5;
constexpr double kContinuity = 1.2327817119062041;  // e^2.5 / 2.5^2.5
constexpr int kMaxPasses = 10000;
constexpr int kMaxSpins = 100;

// Nuclear temperature (MeV) at excitation u for the level-density parameter a.
double temperature(double a, double u) {
  if (u > 6.0 / a) return 1.0 / (std::sqrt(a / u) - 1.25 / u);
  return std::sqrt(a * u / 6.0) / (std::sqrt(a / 6.0) - 0.20833333333333334);
}

// Spin cut-off parameter sigma^2 for the moment of inertia rgbd (MeV fm^2);
// kept positive so that a cold nucleus takes its lowest spin.
double cut_off(double rgbd, double a, double u) { return std::max(rgbd * temperature(a, u) / kHbarC2, 1e-30); }

// Rotational energy of 2J above the reference 2Jr, within 0 and just below u.
double rotation(int jj, int jjr, double rgbd, double u) {
  const double e = (jj * (jj + 2.0) - jjr * (jjr + 2.0)) * kHalfHbarC2 * 0.25 / rgbd;
  return std::min(std::max(e, 0.0), 0.999999999999999 * u);
}

// Level density left after the rotational energy, relative to all of it.
double density_ratio(double a, double u, double erot) {
  const double s_rot = 2.0 * std::sqrt(a * (u - erot)), s_exc = 2.0 * std::sqrt(a * u);
  if (s_rot >= kSmallS) {
    const double q = s_exc / s_rot;
    return std::exp(s_rot - s_exc) * q * q * std::sqrt(q);
  }
  if (s_exc < kSmallS) return 1.0;
  return std::exp(-s_exc) * std::pow(s_exc, 2.5) * kContinuity;
}

double rigid_inertia(int a, double mass) {
  const double r = 1.18 * std::cbrt(static_cast<double>(a));
  return 0.4 * mass * r * r;
}

}  // namespace

void jspipr(int izres, int iares, int igrnd, int& jsgrnd, int& ipgrnd) {
  int column = igrnd;
  if (column < 0) exmsaz(iares, izres, false, column);
  const Isotop& t = ISOTOP;
  if (column > 0 && column <= MXNUCZ && iares >= 1 && iares <= MXNUCA) {
    jsgrnd = t.jspnuc(iares, column);
    ipgrnd = t.jptnuc(iares, column);
  } else {
    jsgrnd = -1;
    ipgrnd = 0;
  }
  if (ipgrnd == 0) {
    const bool even_even = izres % 2 == 0 && (iares - izres) % 2 == 0;
    ipgrnd = even_even || zqrndm() - 0.5 >= 0.0 ? 1 : -1;
  }
  if (jsgrnd < 0) jsgrnd = iares % 2;
}

int jsprnd(int iares, int, double asmall, double amresd, double excres, int jsgrnd, int) {
  const int p0 = iares % 2;
  const double rgbd = rigid_inertia(iares, amresd);
  const double sigma2 = cut_off(rgbd, asmall, excres);
  double r = zqrndm(), f = 0.0;
  int jj = p0;
  for (int pass = 0; pass < kMaxPasses; ++pass) {
    const double x = std::sqrt(-2.0 * sigma2 * std::log(1.0 - (r - f) / (1.0 - f)));
    jj = p0 + 2 * static_cast<int>(std::max(std::lround(x - 0.5), 0L));
    f = std::min(density_ratio(asmall, excres, rotation(jj, jsgrnd, rgbd, excres)), 1.0);
    r = zqrndm();
    if (r < f) break;
  }
  return jj;
}

int jspcho(double rgbdin, double asmall, double excres, int jspmin, int jspmax, int jsgrnd) {
  const int n = (jspmax - jspmin + 2) / 2;
  if (n > kMaxSpins) zqabrt("JSPCHO", "TOO MANY J VALUES");
  const double sigma8 = 8.0 * cut_off(rgbdin, asmall, excres);
  double cumul[kMaxSpins + 1];
  cumul[0] = 0.0;
  // The upper edge of one interval is the lower edge of the next.
  double lower = std::exp(-double(jspmin) * jspmin / sigma8);
  for (int i = 1; i <= n; ++i) {
    const int jj = jspmin + 2 * (i - 1);
    const double h = density_ratio(asmall, excres, rotation(jj, jsgrnd, rgbdin, excres));
    const double upper = std::exp(-(jj + 2.0) * (jj + 2.0) / sigma8);
    cumul[i] = cumul[i - 1] + (lower - upper) * h;
    lower = upper;
  }
  const double pick = zqrndm() * (n > 0 ? cumul[n] : 0.0);
  for (int i = 1; i <= n; ++i)
    if (cumul[i] > pick) return jspmin + 2 * (i - 1);
  zqabrt("JSPCHO", "STOP: NO J VALUE SELECTED");
}

int jspslc(int jjsmin, int jjsmax) {
  if ((jjsmin + jjsmax) % 2 != 0) zqabrt("JSPSLC", "JJSMIN/JJSMAX INCONSISTENCY");
  double total = 0.0;
  for (int jj = jjsmin; jj <= jjsmax; jj += 2) total += jj + 1.0;
  const double pick = zqrndm() * total;
  double cumul = 0.0;
  for (int jj = jjsmin; jj <= jjsmax; jj += 2) {
    cumul += jj + 1.0;
    if (cumul > pick) return jj;
  }
  return jjsmin;
}

}  // namespace zqora
