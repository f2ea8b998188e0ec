// Generator of "elasct.bin": the elastic amplitude tables (nine records),
// then the slope rescaling tables of the chain fragmentation.
//
// The amplitude records: the grid header (point count, step, lowest and
// highest value of the three grids of 152, 153 and 152 points over 0-0.75,
// 0.7485-0.975 and 0.974834-0.9999), 64 parameter values (0), the J1 and J0
// integrals on the three grids and the constants anrmj0, aj0dmp, xj0max.
// They are the integrals of the program's integrands with both form-factor
// ranges 0: J1(v) = v, J0(v) = integral from 0 to v of exp(-aj0dmp x)
// cos^2(theta/2) with sin(theta/2) = x, that is exp(-aj0dmp x) (1 - x^2);
// aj0dmp = 1, anrmj0 = 1 / J0(xj0max) and xj0max = 0.9999. No operation of
// the program reads them beyond aj0dmp; their content stands in for the
// data library's.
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

// The amplitude grids: point count, lowest and highest value.
struct Grid {
  std::int32_t n;
  double lo, hi;
  double step() const { return (hi - lo) / (n - 1); }
  double at(int i) const { return lo + step() * i; }
};
constexpr Grid kGrids[3] = {{152, 0.0, 0.75}, {153, 0.7485, 0.975}, {152, 0.974834, 0.9999}};
constexpr double kAj0dmp = 1.0, kXj0max = 0.9999;

// J0(v) by Simpson's rule on 200 intervals (the integrand is smooth on [0, 1]).
double j0(double v) {
  const auto f = [](double x) { return std::exp(-kAj0dmp * x) * (1.0 - x * x); };
  const int n = 200;
  const double h = v / n;
  double s = f(0.0) + f(v);
  for (int i = 1; i < n; ++i) s += (i % 2 ? 4.0 : 2.0) * f(i * h);
  return s * h / 3.0;
}

void amplitude_records(std::FILE* f) {
  unsigned char header[84];
  std::size_t at = 0;
  for (const Grid& g : kGrids) {
    const double v[3] = {g.step(), g.lo, g.hi};
    std::memcpy(header + at, &g.n, 4);
    std::memcpy(header + at + 4, v, 24);
    at += 28;
  }
  record(f, header, sizeof header);
  const std::vector<double> parameters(64, 0.0);
  record(f, parameters.data(), 64 * 8);
  const auto family = [&](bool first) {
    for (const Grid& g : kGrids) {
      std::vector<double> v(g.n);
      for (int i = 0; i < g.n; ++i) v[i] = first ? j0(g.at(i)) : g.at(i);
      record(f, v.data(), v.size() * 8);
    }
  };
  family(false);
  const double constants[3] = {1.0 / j0(kXj0max), kAj0dmp, kXj0max};
  record(f, constants, sizeof constants);
  family(true);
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
  amplitude_records(f);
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
