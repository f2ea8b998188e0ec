// The quasi-elastic neutrino-nucleon cross section (charged current
// nu n -> l- p, nubar p -> l+ n; neutral current nu N -> nu N) with dipole
// form factors: dsigma/dQ2 from the terms A, B, C, and the total cross
// section between two Q2 limits from closed-form antiderivatives of the same
// terms. Every function reads the collision last set up in NIKNCM.
#include <cmath>

#include "neutrino/neutrino.h"
#include "records/nikncm.h"
#include "records/part.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

constexpr double kGa = -1.262;                     // axial coupling
constexpr double kGa2 = 1.592644;                  // its square
constexpr double kDmu = 4.705890136;               // mu_p - mu_n
constexpr double kDmu2 = 22.145401972102096;       // its square
constexpr double kDmu2q = 5.536350493025524;       // its square over 4
constexpr double kMupMun = 5.342836443643751;      // -mu_p mu_n
constexpr double kSw = 0.2319;                     // sin2 theta_W
constexpr double kC0 = 1.998348897950383e-12;      // G_F2 cos2 theta_C (hbar c)2 / (8 pi), mb GeV-2
constexpr double kCos2C = 0.94809169;              // cos2 theta_C
constexpr double kGaDmu = 5.938833351632;          // |g_A| (mu_p - mu_n)
constexpr int kPiPlus = 13;

double m2() { return NIKNCM.amtnik * NIKNCM.amtnik; }
double l2() { return NIKNCM.amlnik * NIKNCM.amlnik; }
double a2() { return NIKNCM.axlmss * NIKNCM.axlmss; }
double v2() { return NIKNCM.vctmss * NIKNCM.vctmss; }
double pi2() { return PART.am[kPiPlus] * PART.am[kPiPlus]; }
bool proton() { return NIKNCM.itnikn == 1; }
bool charged() { return NIKNCM.icnikn == 1; }
double pow4(double x) { return (x * x) * (x * x); }

// Antiderivative of P(x)/((x + al)^a (x + be)^b) in the variable z = x + al:
// the part of the partial fractions that belongs to the pole at -al. P has
// the coefficients p[0..np-1] (np <= 4) and a degree below a + b.
double pole_part(const double* p, int np, double al, int a, double be, int b, double x) {
  static constexpr double binom[5][5] = {
      {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0}, {1, 4, 6, 4, 1}};
  // P(z - al) = sum q[l] z^l
  double q[4] = {0.0, 0.0, 0.0, 0.0};
  for (int k = 0; k < np; ++k) {
    double f = 1.0;  // (-al)^(k - l), from l = k down
    for (int l = k; l >= 0; --l) {
      q[l] += p[k] * binom[k][l] * f;
      f *= -al;
    }
  }
  // (z + d)^-b = sum s[n] z^n, d = be - al
  double s[4] = {1.0, 0.0, 0.0, 0.0};
  if (b > 0) {
    const double d = be - al;
    double t = std::pow(d, -b);
    for (int n = 0; n < a && n < 4; ++n) {
      // (-1)^n C(b + n - 1, n) d^(-b - n)
      s[n] = t;
      t *= -static_cast<double>(b + n) / (static_cast<double>(n + 1) * d);
    }
  }
  const double z = x + al;
  double sum = 0.0;
  for (int i = 1; i <= a; ++i) {
    double c = 0.0;
    for (int l = 0; l <= a - i && l < 4; ++l) c += q[l] * s[a - i - l];
    if (c == 0.0) continue;
    sum += i == 1 ? c * std::log(z) : c * std::pow(z, 1 - i) / (1 - i);
  }
  return sum;
}

// Antiderivative of P(x)/((x + al)^a (x + be)^b), al, be > 0 (b = 0: one pole).
double ratint(const double* p, int np, double al, int a, double be, int b, double x) {
  if (b == 0 || be == al) return pole_part(p, np, al, a + b, 0.0, 0, x);
  return pole_part(p, np, al, a, be, b, x) + pole_part(p, np, be, b, al, a, x);
}

double neutral_b_factor() { return 0.25 - NIKNCM.itnikn * kSw * NIKNCM.xmtikn / kDmu; }

// The prefactor C0 M2/E2 of both cross sections (charged-current coupling).
double prefactor() { return kC0 * m2() / (NIKNCM.eneink * NIKNCM.eneink); }

}  // namespace

// --- Form factors -----------------------------------------------------------

double fmfct4(double qsquar) { return 1.0 / (1.0 + qsquar / (4.0 * m2())); }

double fmfcta(double qsquar) {
  const double d = 1.0 + qsquar / a2();
  return kGa / (d * d);
}

double fmfcte(double qsquar) {
  const double d = 1.0 + qsquar / v2();
  return 1.0 / (d * d);
}

double fmfctp(double qsquar) { return 1.0 / (pi2() + qsquar); }

double esmenu(double qsquar) {
  const Nikncm& n = NIKNCM;
  return m2() - n.ambnik * n.ambnik + 4.0 * n.amtnik * n.eneink - l2() - qsquar;
}

// --- Term A -----------------------------------------------------------------

double qeatr0(double qsquar) {
  const Nikncm& n = NIKNCM;
  const double gd = fmfcte(qsquar);
  const double kappa = proton() ? 2.1448 : 0.0;
  return 2.0 * kSw * gd * gd * (n.xmtikn * (qsquar / m2()) * (2.0 * kSw * n.xmtikn - n.itnikn * kDmu) + kappa);
}

double qeatr1(double qsquar) {
  const double fa = fmfcta(qsquar);
  return fa * fa * (qsquar / m2() + 4.0 - l2() / m2());
}

double qeatr2(double qsquar) {
  const double gd = fmfcte(qsquar);
  return gd * gd * ((qsquar - l2()) * kDmu2 / m2() - 4.0);
}

double qeatr3(double qsquar) {
  const double fa = fmfcta(qsquar), fp = fmfctp(qsquar);
  return 4.0 * l2() * fa * fa * (qsquar * fp * fp - 2.0 * fp);
}

double qeatrm(double qsquar) {
  const int ic = NIKNCM.icnikn;
  if (ic == 1) return (l2() + qsquar) / (4.0 * m2()) * (qeatr1(qsquar) + qeatr2(qsquar) + qeatr3(qsquar));
  if (ic == 0) return qsquar / (4.0 * m2()) * (qeatr0(qsquar) + (qeatr1(qsquar) + qeatr2(qsquar)) / 4.0);
  zqstop_error(" STOP:QEATRM-ICNIKN.NE.0.NE.1");
}

// --- Term B -----------------------------------------------------------------

double qebtrm(double qsquar) {
  double b = fmfcta(qsquar) * fmfcte(qsquar) * kDmu * qsquar / m2();
  if (!charged()) b *= neutral_b_factor();
  return esmenu(qsquar) * b / m2();
}

// --- Term C -----------------------------------------------------------------

double qectr0(double qsquar) {
  const Nikncm& n = NIKNCM;
  const double gd = fmfcte(qsquar);
  const double tau = qsquar / (4.0 * m2());
  const double e = tau * ((4.0 * kSw - n.itnikn) * n.xmtikn * n.xmtikn - kMupMun) - (proton() ? 0.0724 : 0.0);
  return kSw * gd * gd / (1.0 + tau) * e;
}

double qectr1(double qsquar) {
  const double fa = fmfcta(qsquar);
  return fa * fa;
}

double qectr2(double qsquar) {
  const double gd = fmfcte(qsquar);
  return gd * gd * fmfct4(qsquar);
}

double qectr3(double qsquar) {
  const double gd = fmfcte(qsquar);
  return kDmu2q * (qsquar / m2()) * gd * gd * fmfct4(qsquar);
}

double qectrm(double qsquar) {
  const double cc = qectr1(qsquar) + qectr2(qsquar) + qectr3(qsquar);
  const double c = charged() ? cc : qectr0(qsquar) + cc / 4.0;
  const double su = esmenu(qsquar);
  return c / 4.0 * su * su / (m2() * m2());
}

// --- Differential cross sections (mb/GeV2) ----------------------------------

double qeccds(double qsquar) {
  return prefactor() * (qeatrm(qsquar) + NIKNCM.isnikn * qebtrm(qsquar) + qectrm(qsquar));
}

double qencds(double qsquar) { return qeccds(qsquar) / kCos2C; }

// --- Antiderivatives of the parts -------------------------------------------

double qeait0(double qlimit, double /*delta*/) {
  const Nikncm& n = NIKNCM;
  const double f = 2.0 * kSw * pow4(v2());
  const double kappa = proton() ? 2.1448 : 0.0;
  const double p[3] = {0.0, f * kappa, f * n.xmtikn * (2.0 * kSw * n.xmtikn - n.itnikn * kDmu) / m2()};
  return ratint(p, 3, v2(), 4, 0.0, 0, qlimit);
}

double qeait1(double qlimit, double /*delta*/) {
  const double f = kGa2 * pow4(a2());
  const double c = 4.0 - l2() / m2();
  const double p[3] = {f * c * l2(), f * (c + l2() / m2()), f / m2()};
  return ratint(p, 3, a2(), 4, 0.0, 0, qlimit);
}

double qeait2(double qlimit, double /*delta*/) {
  const double f = pow4(v2());
  const double d = kDmu2 / m2();
  const double p[3] = {-f * (d * l2() + 4.0) * l2(), -4.0 * f, f * d};
  return ratint(p, 3, v2(), 4, 0.0, 0, qlimit);
}

double qeait3(double qlimit, double /*delta*/) {
  if (l2() == 0.0) return 0.0;
  const double f = -4.0 * l2() * kGa2 * pow4(a2());
  const double pp = pi2();
  const double p[3] = {f * 2.0 * pp * l2(), f * (2.0 * pp + l2()), f};
  return ratint(p, 3, pp, 2, a2(), 4, qlimit);
}

double qebit1(double qlimit, double delta) {
  const double f = v2() * v2() * a2() * a2();
  const double p[3] = {0.0, f * delta, -f};
  return ratint(p, 3, v2(), 2, a2(), 2, qlimit);
}

double qecit0(double qlimit, double delta) {
  const Nikncm& n = NIKNCM;
  const double t4 = 4.0 * m2();
  const double k = (4.0 * kSw - n.itnikn) * n.xmtikn * n.xmtikn - kMupMun;  // over 4M2
  const double kk = k / t4;
  const double l = proton() ? 0.0724 : 0.0;
  const double f = kSw * pow4(v2()) * t4;
  // (kk x - l)(delta - x)^2
  const double p[4] = {-f * l * delta * delta, f * (kk * delta * delta + 2.0 * l * delta),
                       f * (-2.0 * kk * delta - l), f * kk};
  return ratint(p, 4, v2(), 4, t4, 1, qlimit);
}

double qecit1(double qlimit, double delta) {
  const double aa = a2();
  const double nn = aa + delta;
  const double f = 1.0 / (1.0 + qlimit / aa);
  return -kGa2 * aa * f * (aa * aa - f * aa * nn + f * f * nn * nn / 3.0);
}

double qecit2(double qlimit, double delta) {
  const double t4 = 4.0 * m2();
  const double f = pow4(v2()) * t4;
  const double p[3] = {f * delta * delta, -2.0 * f * delta, f};
  return ratint(p, 3, v2(), 4, t4, 1, qlimit);
}

double qecit3(double qlimit, double delta) {
  const double t4 = 4.0 * m2();
  const double f = kDmu2q / m2() * pow4(v2()) * t4;
  const double p[4] = {0.0, f * delta * delta, -2.0 * f * delta, f};
  return ratint(p, 4, v2(), 4, t4, 1, qlimit);
}

// --- Integrals of the terms and total cross sections (mb) ------------------

double qeaint(double qsmin, double qsmax, double delta) {
  const int ic = NIKNCM.icnikn;
  auto span = [&](double (*f)(double, double)) { return f(qsmax, delta) - f(qsmin, delta); };
  if (ic == 1) return (span(qeait1) + span(qeait2) + span(qeait3)) / (4.0 * m2());
  if (ic == 0) return (span(qeait0) + (span(qeait1) + span(qeait2)) / 4.0) / (4.0 * m2());
  zqstop_error(" STOP:QEAINT-IMPOSSIBLE-ICNIKN");
}

double qebint(double qsmin, double qsmax, double delta) {
  double b = -kGaDmu / (m2() * m2()) * (qebit1(qsmax, delta) - qebit1(qsmin, delta));
  if (!charged()) b *= neutral_b_factor();
  return b;
}

double qecint(double qsmin, double qsmax, double delta) {
  auto span = [&](double (*f)(double, double)) { return f(qsmax, delta) - f(qsmin, delta); };
  const double cc = (span(qecit1) + span(qecit2) + span(qecit3)) / (4.0 * m2() * m2());
  if (charged()) return cc;
  return span(qecit0) / (4.0 * m2() * m2()) + cc / 4.0;
}

double qeccin(double qsmin, double qsmax) {
  const double delta = esmenu(0.0);
  return prefactor() *
         (qeaint(qsmin, qsmax, delta) + NIKNCM.isnikn * qebint(qsmin, qsmax, delta) + qecint(qsmin, qsmax, delta));
}

double qencin(double qsmin, double qsmax) { return qeccin(qsmin, qsmax) / kCos2C; }

}  // namespace zqora
