// Generator of "elasct.bin": the slope rescaling tables of the chain
// fragmentation, the records that follow the elastic-scattering tables.
//
// The tables describe eps = 1 - cos(theta) of a particle of momentum p and
// mass m whose longitudinal momentum p_l is distributed on [-p, p] with
// density exp(-b E_t) forward (E_t = sqrt(m^2 + p^2 - p_l^2) - m) and the
// constant exp(-b (E - m)) backward: the law of the fixed-momentum mode of the
// transverse-momentum sampler without damping, which depends on alpha = b p
// and beta = b m alone. Per node of the ln alpha x ln beta grid: eps at the
// cumulative probabilities 0.00 .. 1.00, 1 - 10^-(2+d) and 1 - 1e-9, and the
// probabilities at eps = 0.05, 0.1, 0.5, 1, by numerical integration.
//
// Usage: genelasct <output file>. Prints the largest inversion error in r.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kAlpha = 25, kBeta = 25, kPercent = 100, kDecades = 6;
constexpr int kIntervals = 3000;  // geometric intervals of u = sqrt(eps) from 1e-12 to 1
constexpr double kUmin = 1e-12;

// 8-point Gauss-Legendre nodes and weights on [-1, 1].
constexpr double kX[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267, 0.9602898564975363};
constexpr double kW[4] = {0.3626837833783620, 0.3137066458778873, 0.2223810344533745, 0.1012285362903763};

// The forward law of one node, in u = sqrt(eps): density 2u exp(-b E_t).
struct Law {
  double alpha, beta, g0;
  std::vector<double> u, cum;  // breakpoints and the integral up to each
  double forward = 0, total = 0;

  double density(double x) const {
    const double q = alpha * alpha * x * x * (2.0 - x * x);
    const double bet = q / (std::sqrt(beta * beta + q) + beta);
    return 2.0 * x * std::exp(-bet);
  }
  double integral(double a, double b) const {
    const double h = (b - a) / 2, c = (a + b) / 2;
    double s = 0;
    for (int k = 0; k < 4; ++k) s += kW[k] * (density(c - h * kX[k]) + density(c + h * kX[k]));
    return s * h;
  }
  Law(double a, double b) : alpha(a), beta(b) {
    const double L = std::sqrt(a * a + b * b) - b;
    g0 = std::exp(-L);
    u.push_back(0.0);
    cum.push_back(0.0);
    for (int k = 0; k <= kIntervals; ++k) {
      const double x = kUmin * std::pow(1.0 / kUmin, static_cast<double>(k) / kIntervals);
      cum.push_back(cum.back() + integral(u.back(), x));
      u.push_back(x);
    }
    u.back() = 1.0;
    forward = cum.back();
    total = forward + g0;
  }
  // Cumulative probability at eps.
  double r_of(double eps) const {
    if (eps >= 1.0) return (forward + (eps - 1.0) * g0) / total;
    const double x = std::sqrt(std::max(eps, 0.0));
    const std::size_t k = std::upper_bound(u.begin(), u.end(), x) - u.begin() - 1;
    return (cum[k] + integral(u[k], x)) / total;
  }
  // eps at cumulative probability r.
  double eps_of(double r) const {
    const double t = r * total;
    if (t >= forward) return g0 > 0 ? 1.0 + (t - forward) / g0 : 1.0;
    const std::size_t k = std::upper_bound(cum.begin(), cum.end(), t) - cum.begin() - 1;
    double lo = u[k], hi = u[k + 1];
    for (int it = 0; it < 200 && hi - lo > 1e-17 * hi; ++it) {
      const double mid = 0.5 * (lo + hi);
      if (cum[k] + integral(u[k], mid) < t) lo = mid;
      else hi = mid;
    }
    const double x = 0.5 * (lo + hi);
    return x * x;
  }
};

// One unformatted record: its byte count before and after the data.
void record(std::FILE* f, const void* data, std::uint32_t n) {
  std::fwrite(&n, 4, 1, f);
  std::fwrite(data, 1, n, f);
  std::fwrite(&n, 4, 1, f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: genelasct <output file>\n");
    return 2;
  }
  const double alnal0 = std::log(0.01), alnal1 = std::log(1e4), alnbe0 = std::log(0.05), alnbe1 = std::log(50.0);
  const double dlnalp = (alnal1 - alnal0) / kAlpha, dlnbet = (alnbe1 - alnbe0) / kBeta;
  const int na = kAlpha + 1, nb = kBeta + 1;
  std::vector<double> epsper(101 * na * nb), epsdcd(7 * na * nb), epsomn(na * nb);
  std::vector<double> prob[4];
  for (auto& p : prob) p.resize(na * nb);
  const double eps_ref[4] = {0.05, 0.1, 0.5, 1.0};
  double worst = 0.0;
  const auto check = [&](const Law& law, double r, double eps) { worst = std::max(worst, std::fabs(law.r_of(eps) - r)); };
  for (int ib = 0; ib < nb; ++ib) {
    for (int ia = 0; ia < na; ++ia) {
      const int node = ia + na * ib;
      const Law law(std::exp(alnal0 + ia * dlnalp), std::exp(alnbe0 + ib * dlnbet));
      for (int p = 0; p <= kPercent; ++p) {
        const double r = p / 100.0;
        const double eps = p == 0 ? 0.0 : p == kPercent ? 2.0 : law.eps_of(r);
        if (p > 0 && p < kPercent) check(law, r, eps);
        epsper[p + 101 * node] = eps;
      }
      for (int d = 0; d <= kDecades; ++d) {
        const double r = 1.0 - std::pow(10.0, -(2 + d));
        const double eps = d == 0 ? epsper[99 + 101 * node] : law.eps_of(r);
        check(law, r, eps);
        epsdcd[d + 7 * node] = eps;
      }
      epsomn[node] = law.eps_of(1.0 - 1e-9);
      check(law, 1.0 - 1e-9, epsomn[node]);
      for (int k = 0; k < 4; ++k) prob[k][node] = law.r_of(eps_ref[k]);
    }
  }
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  const std::int32_t dims[4] = {kPercent, kAlpha, kBeta, kDecades};
  const double ga[3] = {alnal0, alnal1, dlnalp}, gb[3] = {alnbe0, alnbe1, dlnbet}, dpsepi = 1e-9;
  record(f, dims, sizeof dims);
  record(f, ga, sizeof ga);
  record(f, gb, sizeof gb);
  record(f, &dpsepi, sizeof dpsepi);
  record(f, epsper.data(), epsper.size() * 8);
  record(f, epsdcd.data(), epsdcd.size() * 8);
  record(f, epsomn.data(), epsomn.size() * 8);
  for (auto& p : prob) record(f, p.data(), p.size() * 8);
  if (std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("largest inversion error in r: %.3e\n", worst);
  return 0;
}
