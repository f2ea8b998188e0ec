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
// P(1..8), bounds B(1..8), the local-component weight factor and limit,
// the distance-bin width.
struct Kernel {
  Array<double, 1, 8> p{}, b{};
  double pl = 0, xl = 0, w = 0;
  double (*f)(double) = nullptr;
  double (*local)() = nullptr;
  bool gaussian = false;
  bool filled = false;
};

double f_exp(double x) { return x * x * std::exp(-x) / 2; }
double cum_exp(double x) { return 1 - std::exp(-x) * (1 + x + x * x / 2); }
constexpr double kSqrt2OverPi = 0.7978845608028654;
double f_gauss(double x) { return kSqrt2OverPi * x * x * std::exp(-x * x / 2); }
double cum_gauss(double x) { return erffun(x / std::sqrt(2.0)) - kSqrt2OverPi * x * std::exp(-x * x / 2); }
// The bound function of the Gaussian kernel: pi/2 times its density.
double bound_gauss(double x) {
  const double sqrt_pi_over_2 = 1.772453850905516104 / 1.4142135623730951;
  return sqrt_pi_over_2 * x * x * std::exp(-x * x / 2);
}

// The local-component distance: a gamma variate of order 3 below 10, and
// a Maxwellian one below 5.
double local_exp() {
  for (;;) {
    double u[3];
    zqrnlp(u, 3);
    const double x = -std::log((1 - u[0]) * (1 - u[1]) * (1 - u[2]));
    if (x <= 10) return x;
  }
}
double local_gauss() {
  for (;;) {
    const double x = std::sqrt(2.0) * zqrnge(1);
    if (x <= 5) return x;
  }
}

// What sets a kernel's tables: its density, distribution and bound
// functions, the step of the bound table and the table points of the bound
// of each bin, the bin width and the local-component limit.
struct Shape {
  double (*f)(double);
  double (*cum)(double);
  double (*bound)(double);
  double step;
  int at[9];
  double w, xl;
  double (*local)();
  bool gaussian;
};
// Exponential: bound points 1, 2, 2, 3, 4, 5, 6, 7 at steps of 1/2.
constexpr Shape kExponential{f_exp, cum_exp, f_exp, 0.5, {0, 2, 4, 4, 6, 8, 10, 12, 14}, 1, 10, local_exp, false};
// Gaussian: k/2 for k = 1..4, (k-1)/2 for k = 5..7, 3.5, at steps of 1/4.
constexpr Shape kGaussian{f_gauss, cum_gauss, bound_gauss, 0.25, {0, 2, 4, 6, 8, 8, 10, 12, 14}, 0.5, 5,
                          local_gauss, true};

void fill(Kernel& k, const Shape& s) {
  Array<double, 0, 14> bound{};
  for (int i = 0; i <= 14; ++i) bound[i] = s.bound(i * s.step);
  double sum = 0;
  for (int j = 1; j <= 7; ++j) {
    k.p[j] = s.cum(j * s.w) - s.cum((j - 1) * s.w);
    sum += k.p[j];
  }
  k.p[8] = 1 - sum;
  for (int j = 1; j <= 8; ++j) k.b[j] = bound[s.at[j]];
  k.pl = s.cum(s.xl);
  k.xl = s.xl;
  k.w = s.w;
  k.f = s.f;
  k.local = s.local;
  k.gaussian = s.gaussian;
  k.filled = true;
}

Kernel g_exp, g_gauss;

// One call's view of the density table.
struct Table {
  int n;
  const double* radsft;  // radsft(i) = radsft[i]
  double dr;
  const double* rhosft;  // rhosft(i) = rhosft[i - 1]
  double r_out;
  double rho(int i) const { return rhosft[i - 1]; }
  int bin(double r) const { return r <= radsft[1] ? 1 : n - static_cast<int>((r_out - r) / dr); }
  // The density bounding that of every point at radius r or beyond.
  double bound(double r) const {
    if (r > radsft[1]) return rho(bin(r));
    return n >= 2 && rho(2) > rho(1) ? rho(2) : rho(1);
  }
};

// The weights of one call: W(0..8) and the local weight, the bound
// densities, the reach limit.
struct Weights {
  Array<double, 0, 8> w{};
  Array<double, 1, 8> rho{};
  double wl = 0, rho_out = 0, x00 = 0;
  bool inside = false;
  double total() const { return w[8] + wl; }
};

Weights weights(const Kernel& k, const Table& t, int isfcol, double rcol, double l) {
  Weights s;
  const double r = t.r_out;
  s.inside = r > rcol && rcol > t.radsft[1];
  if (s.inside) {
    s.rho_out = isfcol >= t.n ? t.rho(isfcol) : fmax_inline(t.rho(isfcol), t.rho(isfcol + 1));
    s.wl = s.rho_out * k.pl;
  }
  const double scale = k.gaussian ? 2 : 1;
  s.x00 = fmin_inline(scale * (r + rcol) / l, k.xl);
  if (rcol > r) s.x00 = fmax_inline(s.x00, scale * (rcol - r) / l + 1);
  double far_prev = rcol, d_prev = 0 * k.w * l;
  for (int j = 1; j <= 7; ++j) {
    const double d = j * k.w * l;
    const double far = std::fabs(rcol - d);
    double rmin = fmin_inline(far_prev, far);
    if (d_prev <= rcol && rcol < d) rmin = 0;
    far_prev = far;
    d_prev = d;
    s.w[j] = s.w[j - 1];
    if (rmin >= r) continue;
    s.rho[j] = t.bound(rmin);
    s.w[j] += k.p[j] * s.rho[j];
  }
  s.w[8] = s.w[7];
  const double tail = 7 * k.w;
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

// Step 7: a distance in bin j from the fraction t, accepted against the
// bin's bound with the rejected number recycled.
double bin_distance(const Kernel& k, const Weights& s, int j, double t, int& budget) {
  const double tail = 7 * k.w;
  for (;;) {
    const double x = j <= 7 ? (j - 1 + t) * k.w : tail + t * (s.x00 - tail);
    const double ratio = k.f(x) / k.b[j];
    const double z = zqrndm();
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

// Steps 5 to 9: the accepted candidate; false when the candidates run out.
bool sample(const Kernel& k, const Table& t, const Weights& s, double rcol, double l, Candidate& out) {
  const double r2max = t.r_out * t.r_out;
  const double total = s.total();
  int budget = kMaxCandidates;
  double u = zqrndm() * total;
  while (--budget > 0) {
    double rho_ref, s_len, c;
    if (u < s.wl) {
      const double v = u / s.wl;
      s_len = k.local() * l;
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
      s_len = bin_distance(k, s, j, frac, budget) * l;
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

// Steps 10 to 12: the new point at distance s from the collision point in
// the direction of cosine c to its outward radial direction.
void place(const Candidate& a, double xcol, double ycol, double zcol, double rcol, double& xnew, double& ynew,
           double& znew) {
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

void unfold(Kernel& k, const Shape& shape, int isfcol, int& isfnew, double xcol, double ycol, double zcol,
            double rcol, double& xnew, double& ynew, double& znew, double& rnew, double l, int masfbn,
            const double* radsft, double dradsf, const double* rhosft) {
  if (!k.filled) fill(k, shape);
  const Table t{masfbn, radsft, dradsf, rhosft, radsft[masfbn]};
  const Weights s = weights(k, t, isfcol, rcol, l);
  Candidate a;
  if (!(s.total() > 0) || !sample(k, t, s, rcol, l, a)) {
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
  unfold(g_exp, kExponential, isfcol, isfnew, xcol, ycol, zcol, rcol, xnew, ynew, znew, rnew, almeff, masfbn,
         radsft, dradsf, rhosft);
}

void unflng(int isfcol, int& isfnew, double xcol, double ycol, double zcol, double rcol, double& xnew,
            double& ynew, double& znew, double& rnew, double sigeff, int masfbn, const double* radsft,
            double dradsf, const double* rhosft) {
  unfold(g_gauss, kGaussian, isfcol, isfnew, xcol, ycol, zcol, rcol, xnew, ynew, znew, rnew, sigeff, masfbn,
         radsft, dradsf, rhosft);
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
