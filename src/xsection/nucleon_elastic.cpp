// Nucleon-nucleus total and elastic cross sections below 20 GeV/c: the
// neutron total from an optical-model-like formula at the lowest energies
// and an analytic systematics above, elastic = total - reaction, the proton
// values from the neutron ones through the Coulomb correction, joined to the
// general parametrisations between 5 and 20 GeV/c.
#include <cmath>
#include <numbers>

#include "xsection/nucleus.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

// Exponentials with larger arguments are dropped or capped in optical_total: exp(-35.23) is 5e-16,
// negligible beside 1.
constexpr double kExpMax = 35.23192357547063;  // ln 2e15
constexpr double kLn20 = 2.99573227355399, kLn4 = 1.38629436111989;

enum class Entry { Total, Elastic };

// Weight of the low-momentum part at pla (1 up to 5 GeV/c, 0 from 20).
double low_weight(double pla) { return pla <= 5.0 ? 1.0 : (kLn20 - std::log(pla)) / kLn4; }

// The high-momentum part: sigelh, plus nizl for the total.
double high_part(Entry k, int ip, double eke, double pla, double atar, int iztar) {
  double sel = 0.0, zl = 0.0;
  sigelh(ip, iztar, atar, eke, pla, sel, zl);
  if (k == Entry::Elastic) return sel;
  double si = 0.0;
  nizl(ip, atar, eke, pla, si, zl);
  return sel + si;
}

// The optical-model total (mb) at e MeV on mass number a.
double optical_total(double e, double a, double pla) {
  const double r = std::cbrt(a);
  // Reduced wavelength in fm (hbar c = 0.197 GeV fm) with the target recoil factor (a + 1)/a. It
  // widens the radius in t0, where the factor 10 turns fm^2 into mb.
  const double lambda = 0.197327053 * (a + 1.0) / (a * pla);
  double al = 1.0 / (1.0 + 2.0 / (3.8 * e + 0.1 * std::pow(e, 1.5) + 0.1 * std::pow(e, 3.5)));
  if (a > 75.0001) al = std::max(al, 0.18);
  double p = (a <= 76.0001 ? 0.4 : 0.3) * al;
  p = std::min(p, 0.15 - 0.0066 * std::sqrt(e));
  const double q = 2.72 - 0.203 * std::sqrt(e);
  const double rr = std::min(1.66 * std::sqrt(e) - 5.3, 1.3);
  const double t0 = 10.0 * 6.283185307179586 * (1.4 * r + lambda) * (1.4 * r + lambda) * (al - p * std::cos(q * r - rr));
  double alpha = 2.0, d = 1.0;
  // The mass limits sit slightly off whole numbers so that integer masses fall clearly on one
  // side: 145 keeps the defaults, 205 still belongs to the first window and 235 is past the
  // second.
  if (a >= 145.0001 && a < 205.0001) {
    d = 0.5;
  } else if (a >= 205.0001 && a < 234.9999) {
    alpha = 1.0;
    d = 0.5;
  }
  const double fd = alpha * e < kExpMax ? 1.0 + d * std::exp(-alpha * e) : 1.0;
  double f1 = 1.0;
  // Light nuclei are reduced most at low energy: a = 27 at 1 MeV gives 1 - 0.497/3 = 0.83,
  // approaching 1 as e grows.
  if (a < 29.9999) f1 = 1.0 - std::exp(-std::min(0.7 * e, kExpMax)) / r;
  else if (a < 63.0001 && e < 0.8) f1 = 0.7;
  double f2 = 0.0;
  // By 0.5 MeV these dips have decayed to below 0.001, so cutting them off there leaves no visible
  // step.
  if (e <= 0.5) {
    if (a < 7.9999) f2 = -1.5 * std::exp(-15.0 * e);
    else if (a >= 31.9999 && a < 33.9999) f2 = -1.79 * std::exp(-15.0 * e);
    else if (a >= 39.9999 && a < 41.9999) f2 = -4.95 * std::exp(-18.0 * e);
  }
  // t1 and t2 are low-energy dips centred on masses 63.54 and 58.71; t3 is a bump of up to 40%
  // centred on mass 7 at 7 MeV.
  const double x1 = e + (a - 63.54) * (a - 63.54) / 20.0;
  const double t1 = e < kExpMax && x1 < kExpMax ? -0.5 * std::exp(-x1) : 0.0;
  const double x2 = 2.0 * e + (a - 58.71) * (a - 58.71) / 4.0;
  const double t2 = 2.0 * e < kExpMax && x2 < kExpMax ? -0.45 * std::exp(-x2) : 0.0;
  const double y3 = (e - 7.0) * (e - 7.0) / 6.0, x3 = y3 + (a - 7.0) * (a - 7.0) / 4.0;
  const double t3 = y3 < kExpMax && x3 < kExpMax ? 0.4 * std::exp(-x3) : 0.0;
  return t0 * fd * f1 * (1.0 + t1 + t2 + t3 + f2);
}

// The neutron total (mb) below the high-momentum join: optical model and
// systematics joined, with the light-target corrections.
double neutron_total(double eke, double pla, double a, int iztar) {
  const double e = 1000.0 * eke;
  double e0 = 55.0, e1 = 115.0;
  if (a > 175.0) {
    e0 = 25.0;
    e1 = 45.0;
  } else if (a >= 2.5 && a <= 22.0) {
    e0 = 15.0;
    e1 = 20.0;
  }
  double t;
  if (e <= e0) {
    t = optical_total(e, a, pla);
  } else if (e >= e1) {
    t = stnash(eke, a, iztar);
  } else {
    // A sine step from 0 at e0 to 1 at e1 with zero slope at both ends, so the two formulas join
    // smoothly. Between 55 and 115 MeV, 85 gives u = 0.5 and 100 gives 0.85.
    const double u = (1.0 + std::sin(std::numbers::pi * (e - (e0 + e1) / 2.0) / (e1 - e0))) / 2.0;
    t = u * stnash(eke, a, iztar) + (1.0 - u) * optical_total(e, a, pla);
  }
  if (iztar == 1) t *= 0.7;
  if (iztar == 2) t *= 0.85;
  if (a < 6.0) {
    // g is 0.354 for masses up to 4 and falls to 0 at 6, so the correction fades out at its mass
    // limit.
    const double g = std::pow((6.0 - std::max(a, 4.0)) / 4.0, 1.5);
    if (eke <= 0.035) {
      const double f = (0.035 - eke) / 0.035;
      t *= 1.0 + 2.5 * g * f * f;
    } else if (eke < 0.1) {
      // The cosine vanishes at 0.035 and 0.1 GeV and is 1 at 0.0675, so the reduction joins its
      // neighbours continuously and is strongest midway, a division by 1.354 for a = 4.
      const double c = std::cos((0.0675 - eke) / 0.0325 * 1.5707963267948966);
      t /= 1.0 + g * c * c;
    }
  }
  return t;
}

// Hydrogen isotopes lighter than 2.5: the hadron-deuteron total, the
// elastic that total minus the reaction.
double hydrogen(Entry k, int ip, double eke, double pla, double atar) {
  const double t = shdtot(ip, pla);
  if (k == Entry::Total) return t;
  return t - (ip == 1 ? xsepro(eke, pla, 1.0, atar) : xseneu(eke, pla, 1.0, atar));
}

double neutron(Entry k, double eke, double pla, double atar, int iztar) {
  if (iztar == 1 && atar < 2.5) return hydrogen(k, 8, eke, pla, atar);
  const double w = low_weight(pla);
  // The high part is computed just above 5 GeV/c, and from 20 on it is returned alone without
  // evaluating the low one.
  const double h = pla > 5.0 ? high_part(k, 8, eke, pla, atar, iztar) : 0.0;
  if (w <= 0.0) return h;
  const double t = neutron_total(eke, pla, atar, iztar);
  // The total is the primary quantity for neutrons; subtracting the same xseneu reaction value
  // keeps total = elastic + reaction in the low part.
  const double low = k == Entry::Total ? t : t - xseneu(eke, pla, iztar, atar);
  return w * low + (1.0 - w) * h;
}

double proton(Entry k, double eke, double pla, double atar, int iztar) {
  if (iztar == 1 && atar < 2.5) return hydrogen(k, 1, eke, pla, atar);
  const double w = low_weight(pla);
  const double h = pla > 5.0 ? high_part(k, 1, eke, pla, atar, iztar) : 0.0;
  if (w <= 0.0) return h;
  // Momentum of a neutron with the proton's kinetic energy (1.879 is twice the neutron mass).
  // senenc chooses its own join from this pn, not from pla.
  const double pn = std::sqrt(eke * (eke + 1.87913126));
  const double en = senenc(eke, pn, atar, iztar);
  const double el = en * xcoucr(1, 0, iztar, atar, eke, en);
  // Here the elastic value comes first, from the neutron one times the Coulomb factor, and the
  // total is built by adding the proton reaction cross section.
  const double low = k == Entry::Elastic ? el : el + xsepro(eke, pla, iztar, atar);
  return w * low + (1.0 - w) * h;
}

// One resonance term of stnash: 0 where its logarithm is undefined.
double resonance(double k2, double ei, double e) {
  if (ei <= 0.0 || e <= 0.0) return 0.0;
  const double x = k2 * std::log(ei / e);
  // Peaks at 1 where e = ei and is symmetric in ln e; a larger k2 makes it narrower.
  return std::exp(-x * x);
}

}  // namespace

// pla and eke are not checked against each other: pla selects the join and the wavelength while
// eke drives the formulas, so callers must pass a consistent pair.
double sneunc(double eke, double pla, double atar, int iztar) { return neutron(Entry::Total, eke, pla, atar, iztar); }
double senenc(double eke, double pla, double atar, int iztar) {
  return neutron(Entry::Elastic, eke, pla, atar, iztar);
}
double spronc(double eke, double pla, double atar, int iztar) { return proton(Entry::Total, eke, pla, atar, iztar); }
double seprnc(double eke, double pla, double atar, int iztar) {
  return proton(Entry::Elastic, eke, pla, atar, iztar);
}

double stnash(double eke, double atar, int iztar) {
  const double e = 1000.0 * eke, a = atar;
  if (e <= 0.0) return 0.0;  // no projectile
  const double l = std::log(a), r = std::cbrt(a);
  const double e1 = std::exp(0.929 + 0.726 * l - 0.0709 * l * l) * r;
  double e2 = e1 - 13.78 * r;
  if (a < 51.0) e2 += 0.275 * (51.0 - a);
  const double k1 = std::exp(0.298 - 0.658 * l + 0.075 * l * l);
  const double k2 = std::exp(-0.297 - 0.0124 * l + 0.0292 * l * l);
  const double sres = k1 * r * (resonance(k2, e1, e) + resonance(k2, e2, e));
  double s = 0.04586 * std::pow(a, 0.7) * (1.0 + 0.02946 * std::sin(3.03 - 1.967 * l)) *
                 (1.0 - 0.57 * std::exp(-e / 298.0) * std::sin(10.63 / std::pow(e, 0.2836))) *
                 (1.0 + std::exp(-2.14 + 0.487 * l - 0.0271 * l * l)) +
             sres;
  // This factor scales the resonances as well as the smooth part; a = 4 gives 1.175.
  if (a < 11.0) s *= 1.0 + 0.025 * (11.0 - a);
  // The limit keeps the logarithm non-negative for the 1.5 power, and the added term is zero at
  // 1000 MeV, so the result stays continuous.
  if (e > 1000.0)
    s *= 1.0 + std::sin(1.23 * std::pow(std::log(e / 1000.0), 1.5)) * (e - 1000.0) *
                   (0.9 * std::exp(-a / 30.0) + 0.4) * 0.085 * std::exp(-e / 2000.0) / (e - 300.0);
  switch (iztar) {
    case 1: s *= 1.0 + 0.28 * std::exp(-e / 100.0); break;
    case 2: s *= 0.8; break;
    // The reduction is largest at a = 7: a factor of 0.8 there and 0.9 at a = 6.
    case 3: s *= 1.0 - 0.2 / (1.0 + std::fabs(a - 7.0)); break;
    case 4: s *= 1.08 - 0.28 * std::exp(-e / 300.0); break;
    default: break;
  }
  // Converts barns to millibarns, the unit optical_total returns, so neutron_total can blend the
  // two.
  return 1000.0 * s;
}

}  // namespace zqora
