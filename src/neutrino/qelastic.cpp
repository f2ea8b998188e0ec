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
constexpr double kC0Proton = 1.0724;               // 2 (1 - 2 sW): the proton's Q2 = 0 part of c0 over sW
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

// x^n for a small n >= 0, without the library's general power.
double ipow(double x, int n) {
  double r = 1.0;
  for (; n > 0; --n) r *= x;
  return r;
}

// A rational integrand P(x)/((x + al)^a (x + be)^b) with al, be > 0 (b = 0:
// one pole) and P of degree below a + b, coefficients p[0..np-1], np <= 4.
// Its partial fractions hold only negative powers, so the antiderivative is
// a sum of logarithms and inverse powers that stays bounded at large x.
struct Rational {
  double p[4] = {0.0, 0.0, 0.0, 0.0};
  int np = 0;
  double al = 0.0, be = 0.0;
  int a = 0, b = 0;
};

// The coefficients c[i], i = 1..a, of 1/(x + al)^i in the partial fractions
// of P(x)/((x + al)^a (x + be)^b).
void pole_coefficients(const Rational& r, double al, int a, double be, int b, double* c) {
  static constexpr double binom[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};
  // P(z - al) = sum q[l] z^l
  double q[4] = {0.0, 0.0, 0.0, 0.0};
  for (int k = 0; k < r.np; ++k) {
    double f = 1.0;  // (-al)^(k - l), from l = k down
    for (int l = k; l >= 0; --l) {
      q[l] += r.p[k] * binom[k][l] * f;
      f *= -al;
    }
  }
  // (z + d)^-b = sum s[n] z^n, d = be - al: s[n] = (-1)^n C(b + n - 1, n) d^(-b - n)
  double s[8] = {1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  if (b > 0) {
    const double d = be - al;
    double t = 1.0 / ipow(d, b);
    for (int n = 0; n < a; ++n) {
      s[n] = t;
      t *= -static_cast<double>(b + n) / (static_cast<double>(n + 1) * d);
    }
  }
  for (int i = 1; i <= a; ++i) {
    c[i] = 0.0;
    for (int l = 0; l <= a - i && l < 4; ++l) c[i] += q[l] * s[a - i - l];
  }
}

// The antiderivative of sum c[i] (x + al)^-i at x.
double pole_value(const double* c, double al, int a, double x) {
  const double z = x + al, rz = 1.0 / z;
  double sum = c[1] != 0.0 ? c[1] * std::log(z) : 0.0, zi = rz;  // z^(1 - i)
  for (int i = 2; i <= a; ++i) {
    if (c[i] != 0.0) sum += c[i] * zi / (1 - i);
    zi *= rz;
  }
  return sum;
}

// F(x2) - F(x1) of the antiderivative F; with first false, F(x2) alone.
double rational_span(const Rational& r, double x1, double x2, bool first = true) {
  double c[9] = {};  // c[1] is read even where a term has no pole (a = 0)
  if (r.b == 0 || r.be == r.al) {
    const int a = r.a + r.b;
    pole_coefficients(r, r.al, a, 0.0, 0, c);
    return pole_value(c, r.al, a, x2) - (first ? pole_value(c, r.al, a, x1) : 0.0);
  }
  pole_coefficients(r, r.al, r.a, r.be, r.b, c);
  double f = pole_value(c, r.al, r.a, x2) - (first ? pole_value(c, r.al, r.a, x1) : 0.0);
  pole_coefficients(r, r.be, r.b, r.al, r.a, c);
  f += pole_value(c, r.be, r.b, x2) - (first ? pole_value(c, r.be, r.b, x1) : 0.0);
  return f;
}

double rational_at(const Rational& r, double x) { return rational_span(r, 0.0, x, false); }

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

namespace {

// The neutral current's vector form factors are G_E^Z = (1/2 - 2 sW) G_D on a
// proton, -G_D/2 on a neutron, and G_M^Z = (t Delta mu/2 - 2 sW mu) G_D. c0 is
// what (G_E^Z^2 + tau G_M^Z^2)/(1 + tau) holds beyond the isovector quarter
// c_CC/4: sW G_D^2/(1 + tau) (tau mu (4 sW mu - 2 t Delta mu) - 2 (1 - 2 sW)
// on a proton), the cross term of the isovector and sW parts and the sW
// square.
double c0_tau_factor() {
  const Nikncm& n = NIKNCM;
  return n.xmtikn * (4.0 * kSw * n.xmtikn - 2.0 * n.itnikn * kDmu);
}

double c0_offset() { return proton() ? kC0Proton : 0.0; }

}  // namespace

double qectr0(double qsquar) {
  const double gd = fmfcte(qsquar);
  const double tau = qsquar / (4.0 * m2());
  const double e = tau * c0_tau_factor() - c0_offset();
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
// Each part's integrand as a rational function of Q2.

namespace {

Rational part_a0(double /*delta*/) {
  const Nikncm& n = NIKNCM;
  const double f = 2.0 * kSw * pow4(v2());
  const double kappa = proton() ? 2.1448 : 0.0;
  return {{0.0, f * kappa, f * n.xmtikn * (2.0 * kSw * n.xmtikn - n.itnikn * kDmu) / m2(), 0.0}, 3, v2(), 0.0, 4, 0};
}

Rational part_a1(double /*delta*/) {
  const double f = kGa2 * pow4(a2());
  const double c = 4.0 - l2() / m2();
  return {{f * c * l2(), f * (c + l2() / m2()), f / m2(), 0.0}, 3, a2(), 0.0, 4, 0};
}

Rational part_a2(double /*delta*/) {
  const double f = pow4(v2());
  const double d = kDmu2 / m2();
  return {{-f * (d * l2() + 4.0) * l2(), -4.0 * f, f * d, 0.0}, 3, v2(), 0.0, 4, 0};
}

// Zero for a massless lepton (all coefficients vanish).
Rational part_a3(double /*delta*/) {
  const double f = -4.0 * l2() * kGa2 * pow4(a2());
  const double pp = pi2();
  return {{f * 2.0 * pp * l2(), f * (2.0 * pp + l2()), f, 0.0}, 3, pp, a2(), 2, 4};
}

Rational part_b1(double delta) {
  const double f = v2() * v2() * a2() * a2();
  return {{0.0, f * delta, -f, 0.0}, 3, v2(), a2(), 2, 2};
}

// c0 (delta - Q2)^2 = sW V2^4 T (K/T Q2 - l)(delta - Q2)^2 / ((Q2 + V2)^4 (Q2 + T)), T = 4M2
Rational part_c0(double delta) {
  const double t4 = 4.0 * m2();
  const double kk = c0_tau_factor() / t4;
  const double l = c0_offset();
  const double f = kSw * pow4(v2()) * t4;
  return {{-f * l * delta * delta, f * (kk * delta * delta + 2.0 * l * delta), f * (-2.0 * kk * delta - l), f * kk},
          4, v2(), t4, 4, 1};
}

Rational part_c2(double delta) {
  const double t4 = 4.0 * m2();
  const double f = pow4(v2()) * t4;
  return {{f * delta * delta, -2.0 * f * delta, f, 0.0}, 3, v2(), t4, 4, 1};
}

Rational part_c3(double delta) {
  const double t4 = 4.0 * m2();
  const double f = kDmu2q / m2() * pow4(v2()) * t4;
  return {{0.0, f * delta * delta, -2.0 * f * delta, f}, 4, v2(), t4, 4, 1};
}

}  // namespace

double qeait0(double qlimit, double delta) { return rational_at(part_a0(delta), qlimit); }
double qeait1(double qlimit, double delta) { return rational_at(part_a1(delta), qlimit); }
double qeait2(double qlimit, double delta) { return rational_at(part_a2(delta), qlimit); }
double qeait3(double qlimit, double delta) { return l2() == 0.0 ? 0.0 : rational_at(part_a3(delta), qlimit); }
double qebit1(double qlimit, double delta) { return rational_at(part_b1(delta), qlimit); }
double qecit0(double qlimit, double delta) { return rational_at(part_c0(delta), qlimit); }

double qecit1(double qlimit, double delta) {
  const double aa = a2();
  const double nn = aa + delta;
  const double f = 1.0 / (1.0 + qlimit / aa);
  return -kGa2 * aa * f * (aa * aa - f * aa * nn + f * f * nn * nn / 3.0);
}

double qecit2(double qlimit, double delta) { return rational_at(part_c2(delta), qlimit); }
double qecit3(double qlimit, double delta) { return rational_at(part_c3(delta), qlimit); }

// --- Integrals of the terms and total cross sections (mb) ------------------

double qeaint(double qsmin, double qsmax, double delta) {
  const int ic = NIKNCM.icnikn;
  auto span = [&](Rational (*part)(double)) { return rational_span(part(delta), qsmin, qsmax); };
  if (ic == 1) {
    const double a3 = l2() == 0.0 ? 0.0 : span(part_a3);
    return (span(part_a1) + span(part_a2) + a3) / (4.0 * m2());
  }
  if (ic == 0) return (span(part_a0) + (span(part_a1) + span(part_a2)) / 4.0) / (4.0 * m2());
  zqstop_error(" STOP:QEAINT-IMPOSSIBLE-ICNIKN");
}

double qebint(double qsmin, double qsmax, double delta) {
  double b = -kGaDmu / (m2() * m2()) * rational_span(part_b1(delta), qsmin, qsmax);
  if (!charged()) b *= neutral_b_factor();
  return b;
}

double qecint(double qsmin, double qsmax, double delta) {
  auto span = [&](Rational (*part)(double)) { return rational_span(part(delta), qsmin, qsmax); };
  const double c1 = qecit1(qsmax, delta) - qecit1(qsmin, delta);
  const double cc = (c1 + span(part_c2) + span(part_c3)) / (4.0 * m2() * m2());
  if (charged()) return cc;
  return span(part_c0) / (4.0 * m2() * m2()) + cc / 4.0;
}

double qeccin(double qsmin, double qsmax) {
  const double delta = esmenu(0.0);
  return prefactor() *
         (qeaint(qsmin, qsmax, delta) + NIKNCM.isnikn * qebint(qsmin, qsmax, delta) + qecint(qsmin, qsmax, delta));
}

double qencin(double qsmin, double qsmax) { return qeccin(qsmin, qsmax) / kCos2C; }

}  // namespace zqora
