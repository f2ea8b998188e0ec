// Position unfolding: a point displaced from the collision point by a
// finite-range kernel, its end point distributed as the radial density of
// the nucleus. The displacement distance is sampled from the kernel's
// distance density split into seven distance bins and a tail, each bin
// weighted by the largest density its points can reach, plus a local
// component around a collision point inside the nucleus; candidates are
// then accepted by the density ratio.
#include <cmath>
#include <limits>

#include "cascade/unfold.h"
#include "records/array.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kNearAxis = 2.5e-31;
constexpr int kMaxCandidates = 100000;

// The tables of one kernel, in units of its scale L: bin probabilities
// P(1..8), bounds B(1..8), the local-component weight factor. For the
// distance bins 1..7 also a lower bound of the acceptance ratio f(x)/B(k),
// lb(x) = scale(k) x^2 (1 - t + t^2/2 - t^3/6) with t = y(x) - ym(k) and
// scale(k) = c e^-ym(k) / B(k) (1 - 1e-9): the cubic is below e^-t for
// every t, and the factor 1 - 1e-9 covers the rounding of both sides, so a
// number below lb(x) is below the ratio as computed and needs no exp.
struct Kernel {
  Array<double, 1, 8> p{}, b{}, ym{}, scale{};
  double pl = 0;
  bool filled = false;
};

// The kernels: the distance density f(x), its distribution F(x), the bound
// function, the exponent y(x) of f and the factor c in f = c x^2 e^-y, the
// step of the bound table and the table points of the bound of each bin,
// the bin width, the local-component limit and distance.
constexpr double kSqrt2OverPi = 0.7978845608028654;

struct Exponential {
  static constexpr bool gaussian = false;
  static constexpr double w = 1, xl = 10, step = 0.5, c = 0.5;
  // Bound points 1, 2, 2, 3, 4, 5, 6, 7 at steps of 1/2.
  static constexpr int at[9] = {0, 2, 4, 4, 6, 8, 10, 12, 14};
  static double f(double x) { return x * x * std::exp(-x) / 2; }
  static double cum(double x) { return 1 - std::exp(-x) * (1 + x + x * x / 2); }
  static double bound(double x) { return f(x); }
  static double y(double x) { return x; }
  // A gamma variate of order 3 below 10.
  static double local() {
    for (;;) {
      double u[3];
      zqrnlp(u, 3);
      const double x = -std::log((1 - u[0]) * (1 - u[1]) * (1 - u[2]));
      if (x <= 10) return x;
    }
  }
};

struct Gaussian {
  static constexpr bool gaussian = true;
  static constexpr double w = 0.5, xl = 5, step = 0.25, c = kSqrt2OverPi;
  // k/2 for k = 1..4, (k-1)/2 for k = 5..7, 3.5, at steps of 1/4.
  static constexpr int at[9] = {0, 2, 4, 6, 8, 8, 10, 12, 14};
  static double f(double x) { return kSqrt2OverPi * x * x * std::exp(-x * x / 2); }
  static double cum(double x) { return erffun(x / std::sqrt(2.0)) - kSqrt2OverPi * x * std::exp(-x * x / 2); }
  // pi/2 times the density.
  static double bound(double x) {
    const double sqrt_pi_over_2 = 1.772453850905516104 / 1.4142135623730951;
    return sqrt_pi_over_2 * x * x * std::exp(-x * x / 2);
  }
  static double y(double x) { return x * x * 0.5; }
  // A Maxwellian variate below 5.
  static double local() {
    for (;;) {
      const double x = std::sqrt(2.0) * zqrnge(1);
      if (x <= 5) return x;
    }
  }
};

template <class S>
void fill(Kernel& k) {
  Array<double, 0, 14> bound{};
  for (int i = 0; i <= 14; ++i) bound[i] = S::bound(i * S::step);
  double sum = 0;
  for (int j = 1; j <= 7; ++j) {
    k.p[j] = S::cum(j * S::w) - S::cum((j - 1) * S::w);
    sum += k.p[j];
  }
  k.p[8] = 1 - sum;
  for (int j = 1; j <= 8; ++j) k.b[j] = bound[S::at[j]];
  for (int j = 1; j <= 7; ++j) {
    k.ym[j] = (S::y((j - 1) * S::w) + S::y(j * S::w)) / 2;
    k.scale[j] = S::c * std::exp(-k.ym[j]) / k.b[j] * (1 - 1e-9);
  }
  k.pl = S::cum(S::xl);
  k.filled = true;
}

template <class S>
Kernel& kernel() {
  static Kernel k;
  if (!k.filled) fill<S>(k);
  return k;
}

// One call's view of the density table.
struct Table {
  int n;
  const double* radsft;  // radsft(i) = radsft[i]
  double dr;
  const double* rhosft;  // rhosft(i) = rhosft[i - 1]
  double r_out;
  double r_first;  // outer radius of bin 1
  double inner;    // the bound of the points within bin 1 (the larger of the first two densities)
  Table(int n_, const double* radsft_, double dr_, const double* rhosft_)
      : n(n_), radsft(radsft_), dr(dr_), rhosft(rhosft_), r_out(radsft_[n_]), r_first(radsft_[1]),
        inner(n_ >= 2 && rho(2) > rho(1) ? rho(2) : rho(1)) {}
  double rho(int i) const { return rhosft[i - 1]; }
  int bin(double r) const { return r <= r_first ? 1 : n - static_cast<int>((r_out - r) / dr); }
  // The density bounding that of every point at radius r or beyond.
  double bound(double r) const { return r > r_first ? rho(bin(r)) : inner; }
};

// The weights of one call: W(0..8) and the local weight, the bound
// densities rho(1..8) (0 for a bin without weight), the reach limit. The
// arrays are filled whole by weights(), element by element.
struct Weights {
  double w[9];
  double rho[9];
  double wl = 0, rho_out = 0, x00 = 0;
  bool inside = false;
  double total() const { return w[8] + wl; }
};

template <class S>
Weights weights(const Kernel& k, const Table& t, int isfcol, double rcol, double l) {
  Weights s;
  const double r = t.r_out;
  s.inside = r > rcol && rcol > t.r_first;
  if (s.inside) {
    s.rho_out = isfcol >= t.n ? t.rho(isfcol) : fmax_inline(t.rho(isfcol), t.rho(isfcol + 1));
    s.wl = s.rho_out * k.pl;
  }
  const double scale = S::gaussian ? 2 : 1;
  s.x00 = fmin_inline(scale * (r + rcol) / l, S::xl);
  if (rcol > r) s.x00 = fmax_inline(s.x00, scale * (rcol - r) / l + 1);
  // Distance bin j holds the distances d(j-1) .. d(j), d(j) = j w l, and
  // its points come no nearer the centre than rmin: rcol - d(j) while the
  // bin ends at or inside rcol, 0 in the bin that holds rcol, d(j-1) - rcol
  // beyond it (the nearer end of the bin's radial range |rcol - d|; rcol is
  // a radius, never negative).
  double d_prev = 0, wsum = 0;
  s.w[0] = 0;
  s.rho[0] = 0;
  for (int j = 1; j <= 7; ++j) {
    const double d = j * S::w * l;
    const double rmin = rcol >= d ? rcol - d : d_prev <= rcol ? 0.0 : d_prev - rcol;
    d_prev = d;
    double rho = 0;
    if (!(rmin >= r)) {
      rho = t.bound(rmin);
      wsum += k.p[j] * rho;
    }
    s.rho[j] = rho;
    s.w[j] = wsum;
  }
  const double far_prev = std::fabs(rcol - d_prev);
  s.w[8] = s.w[7];
  s.rho[8] = 0;
  const double tail = 7 * S::w;
  if (s.x00 > tail && r > far_prev) {
    s.rho[8] = t.bound(tail * l < rcol ? 0.0 : far_prev);
    s.w[8] += k.p[8] * s.rho[8];
  }
  return s;
}

// The distance bin of the number u' (below W(8)), guarded against a u'
// rounded onto W(8).
int distance_bin(const Weights& s, double u) {
  for (int j = 1; j <= 8; ++j)
    if (u < s.w[j]) return j;
  for (int j = 8; j >= 1; --j)
    if (s.w[j] > s.w[j - 1]) return j;
  return 8;
}

// The lower bound of the acceptance ratio at x in distance bin j <= 7.
template <class S>
double ratio_floor(const Kernel& k, int j, double x) {
  const double t = S::y(x) - k.ym[j];
  return k.scale[j] * (x * x) * (1 - t * (1 - t * (0.5 - t / 6)));
}

// A distance in bin j from the fraction t, accepted against the
// bin's bound with the rejected number recycled. A number below the lower
// bound of the ratio accepts without the ratio itself.
template <class S>
double bin_distance(const Kernel& k, const Weights& s, int j, double t, int& budget) {
  const double tail = 7 * S::w;
  for (;;) {
    const double x = j <= 7 ? (j - 1 + t) * S::w : tail + t * (s.x00 - tail);
    const double z = zqrndm();
    if (j <= 7 && z < ratio_floor<S>(k, j, x)) return x;
    const double ratio = S::f(x) / k.b[j];
    if (z < ratio || --budget <= 0) return x;
    t = (z - ratio) / (1 - ratio);
  }
}

// A candidate: its squared radius, radius, bin, direction cosine to the
// outward radial direction and distance.
struct Candidate {
  double c = 0, s = 0, rnew = 0;
  int bin = 0;
};

// The warning of a call with nothing to sample, once per run.
bool g_warned = false;
void warn_kept() {
  if (g_warned) return;
  g_warned = true;
  unit_write(15, " *** UNFLDG: no reachable point, collision point kept");
}

// The accepted candidate; false when the candidates run out.
template <class S>
bool sample(const Kernel& k, const Table& t, const Weights& s, double rcol, double l, Candidate& out) {
  const double r2max = t.r_out * t.r_out;
  const double total = s.total();
  int budget = kMaxCandidates;
  double u = zqrndm() * total;
  while (--budget > 0) {
    double rho_ref, s_len, c;
    if (u < s.wl) {
      const double v = u / s.wl;
      s_len = S::local() * l;
      c = zqrndm();
      rho_ref = s.rho_out;
      const double r2 = s_len * s_len + rcol * rcol + 2 * c * s_len * rcol;
      if (r2 > r2max) {
        u = v * total;
        continue;
      }
      out.rnew = std::sqrt(r2);
    } else {
      const double up = u - s.wl;
      const int j = distance_bin(s, up);
      const double lo = s.w[j - 1], width = s.w[j] - lo;
      const double frac = fmin_inline(fmax_inline((up - lo) / width, 0.0), 1.0);
      s_len = bin_distance<S>(k, s, j, frac, budget) * l;
      c = s.inside ? -zqrndm() : 2 * zqrndm() - 1;
      if (!s.inside && rcol > t.r_out && c > 0) c = -c;
      rho_ref = s.rho[j];
      const double r2 = s_len * s_len + rcol * rcol + 2 * c * s_len * rcol;
      if (r2 > r2max) {
        u = zqrndm() * total;
        continue;
      }
      out.rnew = std::sqrt(r2);
    }
    out.bin = t.bin(out.rnew);
    out.c = c;
    out.s = s_len;
    const double q = t.rho(out.bin) / rho_ref;
    const double z = zqrndm();
    if (z < q) return true;
    u = (z - q) / (1 - q) * total;
  }
  return false;
}

// The new point at distance s from the collision point in
// the direction of cosine c to its outward radial direction.
[[gnu::always_inline]] inline void place(const Candidate& a, double xcol, double ycol, double zcol, double rcol,
                                         double& xnew, double& ynew, double& znew) {
  double ca, cb, d2;
  do {
    ca = 2 * zqrndm() - 1;
    cb = 2 * zqrndm() - 1;
    d2 = ca * ca + cb * cb;
  } while (d2 > 1 || d2 == 0);
  const double cfe = (ca * ca - cb * cb) / d2, sfe = 2 * ca * cb / d2;
  const double c = a.c, st = std::sqrt((1 - c) * (1 + c));
  double nx = 0, ny = 0, nz = 1;
  if (rcol >= kTiny) nx = xcol / rcol, ny = ycol / rcol, nz = zcol / rcol;
  const double s02 = (1 - nz) * (1 + nz);
  double ux, uy, uz;
  if (s02 < kNearAxis) {
    ux = st * cfe, uy = st * sfe, uz = c * nz;
  } else {
    const double s0 = std::sqrt(s02), cf0 = nx / s0, sf0 = ny / s0;
    ux = c * nx + nz * st * cfe * cf0 - st * sfe * sf0;
    uy = c * ny + st * sfe * cf0 + nz * st * cfe * sf0;
    uz = c * nz - st * cfe * s0;
  }
  xnew = xcol + ux * a.s;
  ynew = ycol + uy * a.s;
  znew = zcol + uz * a.s;
}

template <class S>
void unfold(int isfcol, int& isfnew, double xcol, double ycol, double zcol, double rcol, double& xnew, double& ynew,
            double& znew, double& rnew, double l, int masfbn, const double* radsft, double dradsf,
            const double* rhosft) {
  const Kernel& k = kernel<S>();
  const Table t(masfbn, radsft, dradsf, rhosft);
  const Weights s = weights<S>(k, t, isfcol, rcol, l);
  Candidate a;
  if (!(s.total() > 0) || !sample<S>(k, t, s, rcol, l, a)) {
    warn_kept();
    isfnew = isfcol;
    xnew = xcol, ynew = ycol, znew = zcol, rnew = rcol;
    return;
  }
  place(a, xcol, ycol, zcol, rcol, xnew, ynew, znew);
  rnew = a.rnew;
  isfnew = a.bin;
}

// The share of the exponential kernel for the range almbro, a value of the
// range alone: kept from the last call with the same range.
double share_range = std::numeric_limits<double>::quiet_NaN(), share_value = 0;
double exponential_share(double almbro) {
  if (!(almbro == share_range)) {
    share_range = almbro;
    share_value = std::exp(-0.5 * (almbro / 0.4) * (almbro / 0.4));
  }
  return share_value;
}

}  // namespace

void unfldp(int isfcol, int& isfnew, double xcol, double ycol, double zcol, double rcol, double& xnew,
            double& ynew, double& znew, double& rnew, double almeff, int masfbn, const double* radsft,
            double dradsf, const double* rhosft) {
  unfold<Exponential>(isfcol, isfnew, xcol, ycol, zcol, rcol, xnew, ynew, znew, rnew, almeff, masfbn, radsft, dradsf,
                      rhosft);
}

void unflng(int isfcol, int& isfnew, double xcol, double ycol, double zcol, double rcol, double& xnew,
            double& ynew, double& znew, double& rnew, double sigeff, int masfbn, const double* radsft,
            double dradsf, const double* rhosft) {
  unfold<Gaussian>(isfcol, isfnew, xcol, ycol, zcol, rcol, xnew, ynew, znew, rnew, sigeff, masfbn, radsft, dradsf,
                   rhosft);
}

void unfldg(int isfcol, int& isfnew, double xcol, double ycol, double zcol, double rcol, double& xnew,
            double& ynew, double& znew, double& rnew, double almeff, int masfbn, const double* radsft,
            double dradsf, const double* rhosft, double /*exclrd*/, double almbro, int kunmod) {
  int iunmod = kunmod;
  if (kunmod == 4) {
    const double proexp = exponential_share(almbro);
    iunmod = zqrndm() < proexp ? 1 : 2;
  } else if (kunmod >= 5) {
    zqabrt("UNFLDG", "UNKNOWN IUNMOD OPTION");
  }
  if (iunmod <= 1)
    unfldp(isfcol, isfnew, xcol, ycol, zcol, rcol, xnew, ynew, znew, rnew, almeff, masfbn, radsft, dradsf, rhosft);
  else
    unflng(isfcol, isfnew, xcol, ycol, zcol, rcol, xnew, ynew, znew, rnew, almeff, masfbn, radsft, dradsf, rhosft);
}

}  // namespace zqora
