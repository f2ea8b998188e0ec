// The built-in table of the Sauter K-shell photoelectron distribution,
// p(mu) ~ (1 - mu^2)/(1 - beta mu)^4 [1 + gamma (gamma - 1)(gamma - 2)(1 - beta mu)/2],
// inverted at the probabilities k/30 for beta^2 = 0.07 (j - 1).
#include "records/photel.h"

#include <cmath>

namespace zqora {

namespace {

// The distribution of one column: density (unnormalised) and cumulative
// integral from mu = -1, in closed form through x = 1 - beta mu.
struct Sauter {
  double beta = 0.0, a0 = -1.0, c = 0.0, g0 = 0.0, norm = 1.0;
  explicit Sauter(double beta2) : beta(std::sqrt(beta2)) {
    const double gam = 1.0 / std::sqrt(1.0 - beta2);
    a0 = beta2 - 1.0;
    c = 0.5 * gam * (gam - 1.0) * (gam - 2.0);
    if (beta > 0.0) g0 = primitive(1.0 + beta);
    norm = integral(1.0);
  }
  double density(double mu) const {
    const double x = 1.0 - beta * mu;
    return (1.0 - mu * mu) / (x * x * x * x) * (1.0 + c * x);
  }
  // Primitive in x of (a0 + 2x - x^2)(1 + c x)/x^4.
  double primitive(double x) const {
    return -a0 / (3.0 * x * x * x) - (2.0 + c * a0) / (2.0 * x * x) - (2.0 * c - 1.0) / x - c * std::log(x);
  }
  double integral(double mu) const {
    if (beta == 0.0) return (2.0 + 3.0 * mu - mu * mu * mu) / 3.0;
    return (g0 - primitive(1.0 - beta * mu)) / (beta * beta * beta);
  }
  double cumulative(double mu) const { return integral(mu) / norm; }
  // mu where the cumulative distribution is p: bisection brackets the root,
  // Newton steps finish it.
  double quantile(double p) const {
    double lo = -1.0, hi = 1.0;
    for (int i = 0; i < 60; ++i) {
      const double mid = 0.5 * (lo + hi);
      (cumulative(mid) < p ? lo : hi) = mid;
    }
    double mu = 0.5 * (lo + hi);
    for (int i = 0; i < 3; ++i) mu -= (cumulative(mu) - p) / (density(mu) / norm);
    return mu;
  }
};

}  // namespace

Photel::Photel() {
  for (int j = 1; j <= 15; ++j) {
    const Sauter s(0.07 * (j - 1));
    umuphe(0, j) = -1.0;
    umuphe(30, j) = 1.0;
    dumphe(0, j) = 1e32;
    dumphe(30, j) = 1e32;
    for (int k = 1; k < 30; ++k) {
      const double mu = s.quantile(k / 30.0);
      umuphe(k, j) = mu;
      dumphe(k, j) = s.norm / (30.0 * s.density(mu));
    }
  }
}

}  // namespace zqora
