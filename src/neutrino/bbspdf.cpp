// bbspdf: the statistical-model parton densities. Each kind has seven
// parameters (a, b, X, a~, b~, X~, T), each a cubic in t = ln(Q2/Q0^2);
// the density is a sum of two Fermi-Dirac (Bose-Einstein for the gluons)
// terms plus a kind-dependent term built from the input-scale constants.
#include <cmath>

#include "neutrino/neutrino.h"
#include "records/nikncm.h"
#include "records/nuncom.h"

namespace zqora {

namespace {

constexpr double kQ02 = 4.0;
// Input-scale constants.
constexpr double kA0 = 1.74938, kB0 = 0.40962, kT0 = 0.09907;
constexpr double kXup = 0.46128, kXum = 0.29766, kXdp = 0.22775, kXdm = 0.30174;
constexpr double kAbar = 1.90801, kBbar = 0.81924;

// z(j, 1..28): four coefficients per parameter. Kind 1 is evolved; the
// other kinds hold their input-scale values only (no evolution).
struct Row {
  double z[28];
};
constexpr Row kind_row(double a, double b, double x, double at, double bt, double xt, double t) {
  Row r{};
  const double p[7] = {a, b, x, at, bt, xt, t};
  for (int k = 0; k < 7; ++k) r.z[4 * k] = p[k];
  return r;
}
constexpr Row kU{{0.80695, -0.0913762634, -0.000542350688, 0.00032050351,
                  0.40962, -0.0281688458, 0.00634825524, -0.00100543581,
                  0.46128, -0.0154991896, 0.00429664753, -0.000286388279,
                  0.16636, -0.0294667646, 0.00528498037, -0.000367492714,
                  -0.25347, -0.042906898, 0.0050814493, -0.000344037891,
                  0.0, 0.0605833669, -0.00313805577, 3.2020874e-7,
                  0.09907, -0.000595124166, -0.000377208912, 3.73544529e-5}};
constexpr Row kD = kind_row(kA0 * kXdm, 0.40962, kXdm, 0.16636, -0.25347, 0.0, 0.09907);
constexpr Row kSea = kind_row(0.0, 0.40962, 0.46128, 0.16636, -0.25347, 0.0, 0.09907);
constexpr Row kGluon = kind_row(14.275, 0.74653, 0.0, 0.0, 1.2374, -0.001076599, 0.09907);
constexpr Row kCharm = kind_row(0.062072447, 2.5050994, 0.080446721, 1.1342018, -0.2655913, -0.01722864, 0.09907);
constexpr Row kZero{};

const Row& row_of(int j) {
  switch (j) {
    case 1: return kU;
    case 2: return kD;
    case 3:
    case 4:
    case 5:
    case 6: return kSea;
    case 7: return kGluon;
    case 15: return kCharm;
    default: return kZero;
  }
}

// One term a x^b / (exp((x - X)/T) + sigma); a term of zero height adds
// nothing (its temperature may be zero too).
double term(double x, double a, double b, double xx, double t, double sigma) {
  if (a == 0.0) return 0.0;
  return a * std::pow(x, b) / (std::exp((x - xx) / t) + sigma);
}

double base(double x, const double* p, double t, double sigma) {
  return term(x, p[0], p[1], p[2], t, sigma) + term(x, p[3], p[4], p[5], t, sigma);
}

double f_term(double x, double xx) { return kA0 * xx * std::pow(x, kB0) / (std::exp((x - xx) / kT0) + 1.0); }
double g_term(double x, double xx, double t) { return std::pow(x, kBbar) / (xx * (std::exp((x + xx) / t) + 1.0)); }

}  // namespace

double bbspdf(double x) {
  Nuncom& nu = NUNCOM;
  nu.q02isc = kQ02;
  nu.scamu2 = 0.0;
  nu.sclam2 = 0.09;
  const double t = std::log(NIKNCM.q2nikn / kQ02);
  const int j = nu.jbbspd;
  const Row& r = row_of(j);
  double p[7], p0[7];
  for (int k = 0; k < 7; ++k) {
    const double* c = r.z + 4 * k;
    p[k] = c[0] + c[1] * t + c[2] * t * t + c[3] * t * t * t;
    p0[k] = c[0];
  }
  const double temp = p[6];
  const double sigma = (j == 7 || j == 14) ? -1.0 : 1.0;
  const double v = base(x, p, temp, sigma);
  switch (j) {
    case 1: return v + f_term(x, kXum);
    case 2: return v + f_term(x, kXdp);
    case 3:
    case 6: return v + 0.25 * kAbar * (g_term(x, kXup, temp) + g_term(x, kXum, temp) + g_term(x, kXdm, temp));
    case 4: return v + kAbar * g_term(x, kXup, kT0);
    case 5: return v + kAbar * g_term(x, kXdp, kT0);
    case 8: return v - f_term(x, kXum);
    case 9: return v + f_term(x, kXdp);
    case 10:
    case 13: return v + kAbar / 3.0 * (g_term(x, kXup, kT0) - g_term(x, kXdp, kT0) + g_term(x, kXdm, kT0));
    case 11: return v - kAbar * g_term(x, kXup, kT0);
    case 12: return v - kAbar * g_term(x, kXdp, kT0);
    case 14:
    case 15:
    case 16: return v - base(x, p0, temp, sigma);
    default: return v;
  }
}

}  // namespace zqora
