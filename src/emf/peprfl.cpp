// Probability that an electron or positron is reflected back at a boundary
// between two media: an empirical formula of its kinetic energy, its
// cosine to the boundary normal and the effective atomic numbers.
#include <cmath>

#include "emf/shower.h"

namespace zqora {

namespace {

// Reflection probability off a medium of effective atomic number z.
double reflection(double e, double c, double z) {
  const double erfhlf = 1e-4 * std::pow(z / 13.0, 2.2) + 1e-4;
  const double xxx = e / erfhlf;
  const double expm4 = std::exp(-e / 0.004);
  const double prob1 = 0.4 * std::exp(-z / 33.0);
  const double p0 = (0.5 - prob1) * expm4 / (1.0 + std::pow(xxx, 0.25)) + prob1 * std::exp(-20.0 * xxx);
  double prbnor = 0.5 - p0;
  if (c > 2e-15) {
    // (1 - c)^alpha with alpha = -ln 2 / ln(1 - p0); as p0 goes to 0 the
    // power goes to 0 for every cosine that is not
    // grazing one (and for normal incidence at any p0).
    const double l = std::log1p(-p0);
    prbnor = l < 0.0 && c < 1.0 ? prbnor * std::exp(std::log1p(-c) * (-std::log(2.0) / l)) : 0.0;
  }
  return p0 + prbnor;
}

}  // namespace

double peprfl(double ekegev, double dotpro, double zoldmt, double znewmt) {
  const double c = std::fabs(dotpro);
  const double pnwrfl = reflection(ekegev, c, znewmt);
  const double pldrfl = std::fabs(zoldmt - znewmt) > 0.01 ? reflection(ekegev, c, zoldmt) : pnwrfl;
  return pnwrfl * (1.0 - pldrfl + pnwrfl * pldrfl);
}

}  // namespace zqora
