// Momentum magnitude of a bound electron from its shell's Compton-profile
// fit: each component of J(q) contributes its term of the density
// -2 p J'(p), sampled exactly; a Gaussian centred above zero, whose term is
// negative below its centre, is corrected by rejection.
#include <cmath>

#include "emf/emfint.h"
#include "records/cmdpcm.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kSqrtPiHalf = 1.2533141373155001;
constexpr double kLn4 = 1.3862943611198906;
constexpr double kExpArgMax = 69.07755278982137;  // e^x above 1e30

// The fit of one shell: weights, coefficients, factors, and the Gaussian
// components whose term has a negative part.
struct Shell {
  const double* c;    // c1..c9 at c[0..8]
  const double* d;    // component factors D1..D3
  double w[3];        // sampling weights of the components
  bool listed[3] = {false, false, false};
  double h[3] = {0.0, 0.0, 0.0};  // -centre/width of a Gaussian
  bool negative = false;
};

Shell shell_of(int iz, int kk) {
  const Cmdpcm& t = CMDPCM;
  Shell s{&t.cstfit(1, kk, iz), &t.dpfnct(1, kk, iz), {0, 0, 0}};
  const double* c = s.c;
  const double n1 = t.dpnegi(1, kk, iz), n2 = t.dpnegi(2, kk, iz);
  s.negative = n1 < -5e-16 || n2 < -5e-16;
  if (s.negative) {
    const double sum = c[0] + (c[3] - n1) + (c[6] - n2);
    s.w[0] = c[0] / sum;
    s.w[1] = (c[3] - n1) / sum;
    s.w[2] = (c[6] - n2) / sum;
    s.listed[1] = n1 < -5e-16;
    s.listed[2] = n2 < -5e-16;
    if (c[5] > 0.0) s.h[1] = -c[4] / c[5];
    if (c[8] > 0.0) s.h[2] = -c[7] / c[8];
  } else {
    s.w[0] = c[0];
    s.w[1] = c[3];
    s.w[2] = c[6];
  }
  return s;
}

// The Fermi term y e^(y-y0)/(1 + e^(y-y0))^2 in y = p/c3, by rejection from
// y/4 below Y and y e^-(y-y0) above; g is the number of the component choice.
double sample_fermi(const double* c, double g, long& trials) {
  const double y0 = c[1] / c[2];
  double yy = y0 + kLn4, a1, f;
  if (yy > 0.0) {
    a1 = yy * yy / 8.0;
    f = 4.0;
  } else {
    yy = 0.0;
    a1 = 0.0;
    f = std::exp(-y0);
  }
  const double a2 = (yy + 1.0) / f;
  double v = g, y = 0.0;
  for (;; ++trials) {
    const double r = v * (a1 + a2);
    double a;
    if (r < a1) {
      y = yy * std::sqrt(r / a1);
      const double x = std::exp(y - y0);
      a = 4.0 * x / ((x + 1.0) * (x + 1.0));
    } else {
      const double u = (r - a1) / a2;
      const double t = (yy + 1.0) * u < 1.0 ? -std::log((1.0 - (yy + 1.0) * u) * (1.0 - zqrndm()))
                                            : -std::log(1.0 - ((yy + 1.0) * u - 1.0) / yy);
      y = yy + t;
      if (y - y0 > kExpArgMax) {
        a = 1.0;
      } else {
        const double x = std::exp(y - y0);
        a = 2e-15 * x > 1.0 ? 1.0 : (x / (x + 1.0)) * (x / (x + 1.0));
      }
    }
    const double r2 = zqrndm();
    if (r2 < a || trials >= kMaxEmfTrials) break;
    v = (r2 - a) / (1.0 - a);
  }
  return c[2] * y;
}

// A Gaussian (centre c, width sg) or exponential (sg = 0) term.
double sample_second(double c, double sg, double g, long& trials) {
  if (sg == 0.0) return -c * std::log((1.0 - zqrndm()) * (1.0 - g));
  const double y0 = c / sg;
  // z^2 e^(-z^2/2) (a chi variate of three degrees) or z e^(-z^2/2).
  auto branch = [&](double pz2) {
    if (g < pz2) {
      g /= pz2;
      double n;
      zqnrrn(n);
      return std::sqrt(n * n - 2.0 * std::log(1.0 - g));
    }
    g = (g - pz2) / (1.0 - pz2);
    return std::sqrt(-2.0 * std::log(1.0 - g));
  };
  if (y0 > 0.0) return c + sg * branch(kSqrtPiHalf / (kSqrtPiHalf + y0));
  for (;; ++trials) {
    const double z = branch(kSqrtPiHalf / (kSqrtPiHalf - y0));
    const double a = std::exp(z * y0), r = zqrndm();
    if (r < a || trials >= kMaxEmfTrials) return sg * z;
    g = (r - a) / (1.0 - a);
  }
}

// Value of component i's term (up to the common factor 2) at p.
double term(const Shell& s, int i, double p) {
  const double* c = s.c;
  if (i == 0) {
    const double y = p / c[2], e = y - c[1] / c[2];
    if (e > kExpArgMax) return y * s.d[0] * std::exp(-e);
    const double x = std::exp(e);
    return 2e-15 * x > 1.0 ? y * s.d[0] / x : x * y * s.d[0] / ((x + 1.0) * (x + 1.0));
  }
  const double cc = c[3 * i + 1], sg = c[3 * i + 2];
  if (sg == 0.0) {
    const double t = p / cc;
    return t * s.d[i] * std::exp(-t);
  }
  const double z = p / sg + s.h[i];
  return s.d[i] * z * (z - s.h[i]) * std::exp(-0.5 * z * z);
}

// The true-to-majorant ratio of a candidate of a shell with negative parts;
// 1 when no listed component lies above the candidate.
double negative_acceptance(const Shell& s, double p) {
  double truth = 0.0, major = 0.0;
  bool below = false;
  for (int i = 1; i <= 2; ++i) {
    if (!s.listed[i]) continue;
    const double z = p / s.c[3 * i + 2] + s.h[i], v = term(s, i, p);
    truth += v;
    if (z < 0.0)
      below = true;
    else
      major += v;
  }
  if (!below) return 1.0;
  for (int j = 0; j <= 2; ++j) {
    if (s.listed[j] || s.d[j] <= 5e-16) continue;
    const double v = term(s, j, p);
    truth += v;
    major += v;
  }
  return major > 0.0 ? std::max(0.0, truth / major) : 0.0;
}

void unphysical_tail(int iz, int kk, int comp, double p, double pmax) {
  write_free(11, {" Oepsmp: sampling gave unphysical tail: Z=", iz, " shell=", kk, " Function=", comp});
  write_free(11, {" Oepsmp: p_sampled/(alpha x elmass)=", p, " p_max/(alpha x elmass)=", pmax});
  write_free(15, {" Oepsmp-> sampling gave unphysical tail: Z=", iz, " shell=", kk, " Function=", comp});
  write_free(15, {" Oepsmp: p_sampled/(alpha x elmass)=", p, " p_max/(alpha x elmass)=", pmax});
}

}  // namespace

double oepsmp(int iz, int ishell, bool lpdist) {
  const Shell s = shell_of(iz, ishell);
  const double pmax = 10.7 * iz;
  long trials = 0;
  double g = zqrndm();
  for (; trials < kMaxEmfTrials; ++trials) {
    int comp;
    if (g < s.w[0]) {
      comp = 1;
      g /= s.w[0];
    } else if (g < s.w[0] + s.w[1]) {
      comp = 2;
      g = (g - s.w[0]) / s.w[1];
    } else {
      comp = 3;
      // Rounding can leave g at the sum of the weights with no third one.
      g = s.w[2] > 0.0 ? (g - s.w[0] - s.w[1]) / s.w[2] : 0.5;
      if (s.w[2] <= 0.0) comp = s.w[1] > 0.0 ? 2 : 1;
    }
    if (!lpdist) zqabrt("OEPSMP", "LPDIST=FALSE");
    const double p = comp == 1 ? sample_fermi(s.c, g, trials)
                               : sample_second(s.c[3 * comp - 2], s.c[3 * comp - 1], g, trials);
    if (trials >= kMaxEmfTrials) break;
    if (s.negative) {
      const double f = negative_acceptance(s, p), r = zqrndm();
      if (r >= f) {
        g = (r - f) / (1.0 - f);
        continue;
      }
    }
    if (p > pmax) {
      unphysical_tail(iz, ishell, comp, p, pmax);
      g = zqrndm();
      continue;
    }
    if (p < 0.0) zqabrt("OEPSMP", "OEPSMP<0");
    return p;
  }
  // A shell whose fit the sampler cannot satisfy: the highest momentum.
  emf_trial_warning("OEPSMP");
  return pmax;
}

}  // namespace zqora
