// Nucleon-nucleus reaction cross sections from threshold to a few GeV: a
// fitted formula per element at the lowest energies (with the proton's
// effective Coulomb threshold), an analytic systematics in between and the
// general parametrisation above, joined by linear blends in energy; the
// charge conversion between proton and neutron values and the inverse
// reaction systematics of the pre-equilibrium stage.
#include <algorithm>
#include <cmath>

#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "records/isotop.h"
#include "records/paprop.h"
#include "records/xsepar.h"
#include "xsection/nucleus.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

constexpr double kAmD = 2.0141017880388152;  // least reference mass of the mass correction

// Energy bounds of the regimes (GeV): fitted formula up to ek1low, blended
// with the systematics from ek0low; systematics up to ek1hgh, blended with
// nizl from ek0hgh.
struct Regimes {
  double ek0low, ek1low, ek0hgh, ek1hgh;
};

Regimes regimes(bool proton, int iz, double a) {
  constexpr double k006 = 0.060000000000000005;
  if (iz == 4) return {k006, 0.14, 0.8, 2.0};
  if (!proton) return {0.07, 0.1, 0.8, iz <= 1 ? 3.0 : 2.0};
  if (iz <= 1) return {0.07, 0.1, 0.20000000000000007, 0.3999999999999999};
  if (iz <= 84) {
    const double d = (a - 60.0) * (a - 60.0) / 100.0 + 1.0;
    return {0.05 - 0.01 / d, 0.07, 0.8, 2.0};
  }
  const double d = iz - 84;
  return {0.05 - 0.01 * d / (0.5 * d + 1.0), 0.07, 0.8, 2.0};
}

int element(int iz) { return std::clamp(iz, 1, 100); }

// The mass correction c = (A / m_ref)^(1/3) of element iz.
double mass_correction(int iz, double atar) {
  return std::cbrt(atar / std::max(ISOTOP.amssst[element(iz)], kAmD));
}

bool integral(double v) { return std::fabs(v - std::round(v)) < 2e-15 * std::fabs(v); }

double natural_abundance(int iz, int ia) {
  if (iz < 1 || iz > 100) return 0.0;
  const Isotop& t = ISOTOP;
  for (int k = t.isondx(1, iz); k >= 1 && k <= t.isondx(2, iz); ++k)
    if (t.isomnm[k] == ia) return t.abuiso[k];
  return 0.0;
}

// Threshold (units of x) of a rare or artificial tabulated isotope: its
// proton reaction threshold and Coulomb barrier refine z0.
double rare_isotope_threshold(int iz, int ia, double atar, double z0, double zh) {
  int slot = -1;
  if (ia > iz && ia <= MXNUCA) exmsaz(ia, iz, true, slot);
  if (slot <= 0) return zh;
  double b = z0 / 10.0;
  const double t = ISOTOP.thrnci(2, ia, slot) + 1e-5;
  const double bc = cbrdst(1, 1, iz, ia, false);
  const double db = std::min(0.25 * bc, 0.000954929658551372);
  const double bp = bc - db;
  if (b < t || bp <= t) {
    b = t;
  } else if (bp < b) {
    double p = 0.011 / std::sqrt(atar);
    if (iz % 2 == 0) {
      p *= 2.0;
      if (iz <= 8) p += 0.0015;
    }
    if (b < 1.3 * p && bp + db < b) b = bp + db / 2.0;
  }
  return 10.0 * b;
}

// The threshold of the three light nuclei whose threshold follows x.
double light_nucleus_threshold(int iz, int ia, double x, double zh) {
  if (iz == 6 && ia == 12) {
    if (x <= 0.047) return 0.047;
    if (x < 0.0846) return 0.047 + 0.012499999999999997 * std::pow((x - 0.047) / 0.0376, 1.1);
    if (x >= 2.6 * zh) return zh;
    const double t = (x - 0.0846) / (2.6 * zh - 0.0846);
    if (t > 0.5) return (1.0 - 0.25 * t * (1.0 - t)) * zh;
    return 0.0595 - 0.25 * zh * t * (1.0 - t) + std::pow(2.0 * t, 0.7) * (zh - 0.0595);
  }
  if (iz == 7 && ia == 14) {
    if (x <= 0.025) return 0.025;
    if (x < 0.075) return x * (1.0 - (1.0 - zh / 0.075) * (1.0 - 0.025 / x) / 0.6666666666666667);
    if (x >= 5.5 * zh) return zh;
    const double t = (x - 0.075) / (5.5 * zh - 0.075);
    return (1.0 + t * (1.0 - t)) * zh;
  }
  if (iz == 8 && ia == 16) {
    if (x <= 0.065) return 0.065;
    if (x < 0.13) {
      const double r = 0.065 * (0.4 + 0.6 * std::sqrt((x - 0.065) / 0.065));
      return x * r / (x - 0.065 + r);
    }
    return 0.065 + (zh - 0.065) * (1.0 - std::exp(-(x - 0.13) / 0.065));
  }
  return zh;
}

// The proton's effective threshold (units of x) on iz >= 2.
double proton_threshold(double ztar, double atar, int iz, int ia, double x, double c) {
  const double z0 = XSEPAR.zzpxse[element(iz)] / c;
  double zh = z0;
  if (iz > 84) zh *= 1.0 + 0.15 * std::exp(-2.0 / std::sqrt(iz - 84.0));
  if (!integral(atar) || !integral(ztar)) return zh;
  const double abundance = natural_abundance(iz, ia);
  if (abundance <= 0.7) return rare_isotope_threshold(iz, ia, atar, z0, zh);
  return light_nucleus_threshold(iz, ia, x, zh);
}

// The fitted formula F at e GeV.
double fitted(bool proton, double e, double ztar, double atar, int iz, int ia) {
  const double x = 10.0 * e;
  if (x <= 0.0) return 0.0;  // no reaction at rest
  const double c = mass_correction(iz, atar);
  double f;
  if (!proton) {
    f = neutron_shape(iz, x);
  } else if (iz <= 1) {
    const double zh = XSEPAR.zzpxse[1] / c;
    f = atar < 2.5 ? neutron_shape(1, x) * (x - zh) / x : proton_shape(1, x, zh);
  } else {
    f = proton_shape(iz, x, proton_threshold(ztar, atar, iz, ia, x, c));
    if (iz > 84) f *= 0.84 + 0.16 * std::exp(-(iz - 84) / 3.0);
  }
  return f * c * c;
}

double nizl_nucleon(bool proton, double e, double pla, double atar) {
  double si = 0.0, zl = 0.0;
  nizl(proton ? 1 : 8, atar, e, pla, si, zl);
  return si;
}

double systematics(bool proton, double e, double atar, int iz) {
  return proton ? sipash(e, atar, iz) : sinash(e, atar, iz);
}

// The regimes joined: nizl, the systematics and the fitted formula.
double reaction(bool proton, double e, double pla, double ztar, double atar) {
  const int iz = static_cast<int>(std::lround(ztar)), ia = static_cast<int>(std::lround(atar));
  const Regimes b = regimes(proton, iz, atar);
  double r;
  if (e > b.ek1hgh) {
    r = nizl_nucleon(proton, e, pla, atar);
  } else if (e > b.ek1low) {
    r = systematics(proton, e, atar, iz);
    if (e > b.ek0hgh) {
      const double w = (b.ek1hgh - e) / (b.ek1hgh - b.ek0hgh);
      r = w * r + (1.0 - w) * nizl_nucleon(proton, e, pla, atar);
    }
  } else {
    r = fitted(proton, e, ztar, atar, iz, ia);
    if (e > b.ek0low) {
      const double w = (b.ek1low - e) / (b.ek1low - b.ek0low);
      r = w * r + (1.0 - w) * systematics(proton, e, atar, iz);
    }
  }
  return std::max(r, 0.0);
}

}  // namespace

// Fitted neutron shape of element iz at x (units of 100 MeV).
double neutron_shape(int iz, double x) {
  const Xsepar& c = XSEPAR;
  const int k = element(iz);
  const double cx = c.ccnxse[k] * x, ex = c.eenxse[k] * x;
  return c.aanxse[k] * (x - c.zznxse[k]) / x *
         (1.0 + c.bbnxse[k] * x / (1.0 + cx * cx) + c.ddnxse[k] * x * x / (1.0 + ex * ex * ex * ex));
}

// Fitted proton shape of element iz at x with the effective threshold zeff.
double proton_shape(int iz, double x, double zeff) {
  const Xsepar& c = XSEPAR;
  const int k = element(iz);
  const double poly =
      1.0 + x * (c.bbpxse[k] + x * (c.ccpxse[k] + x * (c.ddpxse[k] + x * (c.eepxse[k] + x * c.ffpxse[k]))));
  return c.aapxse[k] * (x - zeff) / x * poly;
}

double xsepro(double e, double pla, double ztar, double atar) { return reaction(true, e, pla, ztar, atar); }

double xseneu(double e, double pla, double ztar, double atar) {
  if (e <= 0.00999) return 0.0;
  return reaction(false, e, pla, ztar, atar);
}

double sipash(double eke, double atar, int iztar) {
  const double e = 1000.0 * eke, a = atar, l = std::log(a);
  double s = 0.0426 * std::pow(a, 0.701) * (1.0 + 0.0144 * std::sin(3.63 - 2.82 * l)) *
             (1.0 - 0.65 * std::exp(-(e - 10.0) / 160.0) * std::sin(12.0 / std::pow(e, 0.285))) /
             (1.0 + (0.018 * a * a - 1.15 * a - 7.5e-6 * a * a * a) / (e * e));
  if (e > 600.0)
    s *= 1.0 + 0.22 * std::exp(-e / 2000.0) * (0.7 * std::exp(-a / 30.0) + 0.6) * (e - 600.0) / (e - 200.0) *
                   std::sin(0.83 * std::pow(std::log(e / 600.0), 1.5));
  switch (iztar) {
    case 1: s *= 0.75; break;
    case 2: s *= 0.8; break;
    case 3: s *= 1.0 - 0.2 / (1.0 + std::fabs(a - 7.0)); break;
    case 4: s *= 1.07 - 0.27 * std::exp(-e / 300.0); break;
    default: break;
  }
  return 1000.0 * s;
}

double sinash(double eke, double atar, int iztar) {
  const double s = sipash(eke, atar, iztar);
  return s * xcoucr(8, 1, iztar, atar, eke, s);
}

double xcoucr(int ip, int ichcmp, int iz, double atar, double ekin, double sigcmp) {
  constexpr double kTcoubr[7] = {0.36, 0.51, 0.6, 0.66, 0.68, 0.69, 0.69};
  const int q = PAPROP.ichrge[ip];
  if (q == ichcmp) return 1.0;
  const double m = PAPROP.am[ip];
  double fb;
  if (iz <= 10) {
    fb = kTcoubr[0];
  } else if (iz >= 70) {
    fb = kTcoubr[6];
  } else {
    const double z = iz / 10.0;
    const int k = static_cast<int>(z);
    fb = kTcoubr[k - 1] + (z - k) * (kTcoubr[k] - kTcoubr[k - 1]);
  }
  const double a3 = std::cbrt(atar);
  const double geometric = 31.41592653589793 * (1.7 * a3) * (1.7 * a3);
  const double g = std::max(sigcmp, geometric);
  const auto ratio = [&](int k) {
    const double b = iz * k * fb * 0.00088235 / a3;
    return (ekin - b) * (ekin - b + 2.0 * m) / (ekin * (ekin + 2.0 * m));
  };
  // A charged value to a neutral projectile; the square root's argument is
  // taken as 0 below its domain (factor 2, its value at the edge).
  const auto to_neutral = [&](int k) {
    const double arg = 1.0 + 4.0 * (sigcmp / g) * (ratio(k) - 1.0);
    return 2.0 / (1.0 + std::sqrt(std::max(arg, 0.0)));
  };
  double f;
  if (ichcmp == 0) {
    f = 1.0 + (sigcmp / g) * (ratio(q) - 1.0);
  } else if (q == 0) {
    f = to_neutral(ichcmp);
  } else {  // two charges: through the neutral value
    const double n = to_neutral(ichcmp), s = sigcmp * n;
    f = n * (1.0 + (s / std::max(s, geometric)) * (ratio(q) - 1.0));
  }
  return std::max(f, 0.0);
}

double sitsao(double e, int iz, double a) {
  double s = 45.0 * std::pow(a, 0.7) * (1.0 + 0.016 * std::sin(5.3 - 2.63 * std::log(a)));
  if (e < 2000.0) s *= 1.0 - 0.62 * std::sin(10.9 / std::pow(e, 0.28)) * std::exp(-e / 200.0);
  if (iz == 2) return 0.8 * s;
  if (iz == 4) return s * (1.0 + 0.75 * std::exp(-e / 75.0));
  return s;
}

}  // namespace zqora
