// Channel choice and emission sampling of one evaporation step: the clock
// of unstable ejectiles, the choice over rows and sub-channels by their
// widths, the residual's excitation drawn from the channel's spectrum by
// inverting its cumulative in t = 2 sqrt(a x), the acceptance by the level
// density at the sampled point and by the parabolic-barrier cross section,
// the kinematic check, the placement on a tabulated level and the
// residual's spin.
#include <algorithm>
#include <cmath>

#include "deexcite/evaporation.h"
#include "deexcite/evap_step.h"
#include "nuclear/structure.h"
#include "records/evaflg.h"
#include "records/evapix.h"
#include "records/evaprd.h"
#include "records/rsnclv.h"
#include "runtime/numerics.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kSemmin = 2.5;
constexpr double kBelow = 1.2327817119062041;  // e^2.5 / 2.5^2.5
constexpr double kHbar = 6.582121989206279e-22;
constexpr double kTolerance = 2e-5;
constexpr int kMaxIterations = 100;
constexpr int kKinematicTries = 10;

// --- Clock and choice ---------------------------------------------------------

void advance_clock(EvapNucleus& n, StepTables& t) {
  if (!t.unstable_rows || t.gwdtot < 1e-30) return;
  n.tmevpr += -std::log(1.0 - zqrndm()) * (kHbar / t.gwdtot);
  for (int j = 1; j <= t.last; ++j) {
    RowChannels& r = t.row(j);
    if (!r.unstable || r.tm2dcy >= n.tmevpr) continue;
    for (int i = 1; i <= kSubChannels; ++i) t.gwdtot -= r.gwidth[i], r.gwidth[i] = 0.0;
  }
  if (t.gwdtot < 0.0) t.gwdtot = 0.0;
}

// The channel whose running width first exceeds r times the total.
bool pick(const StepTables& t, int& row, int& sub) {
  const double target = zqrndm() * t.gwdtot;
  double sum = 0.0;
  int lr = 0, ls = 0;
  for (int j = t.first; j <= t.last; ++j)
    for (int i = 1; i <= kSubChannels; ++i) {
      const double g = t.row(j).gwidth[i];
      if (g <= 0.0) continue;
      sum += g;
      lr = j, ls = i;
      if (sum > target) {
        row = j, sub = i;
        return true;
      }
    }
  // Rounding of the sum: the last open channel.
  row = lr, sub = ls;
  return lr != 0 || ls != 0;
}

void remove_channel(StepTables& t, int row, int sub) {
  double& g = t.row(row).gwidth[sub];
  t.gwdtot -= g;
  g = 0.0;
  double left = 0.0;
  for (int j = t.first; j <= t.last; ++j)
    for (int i = 1; i <= kSubChannels; ++i) left += t.row(j).gwidth[i];
  t.gwdtot = left;
}

// --- Inversion of the spectrum -------------------------------------------------

// The antiderivatives of t e^t and t^3 e^t relative to exp(soffst).
double t1_exp(double t, double soffst) { return (t - 1.0) * std::exp(t - soffst); }
double t3_exp(double t, double soffst) { return (((t - 3.0) * t + 6.0) * t - 6.0) * std::exp(t - soffst); }

// Cumulative of the channel's spectrum from tl to t (E = s^2 / 4a): the
// integral of ((E - x) + beta) rho; without lufull the level density's
// prefactor is a constant and rho is exp(2 sqrt(a x)).
struct Spectrum {
  double s, tl, a, beta, soffst;
  bool full = EVAFLG.lufull;
  LevelIntegrals low = level_integrals(tl, soffst);

  double at(double t) const {
    if (!full) {
      const double j1 = t1_exp(t, soffst) - t1_exp(tl, soffst), j3 = t3_exp(t, soffst) - t3_exp(tl, soffst);
      return (s * s * j1 - j3) / (8.0 * a * a) + beta * j1 / (2.0 * a);
    }
    const LevelIntegrals g = level_integrals(t, soffst);
    const double g0 = g.g0 - low.g0, g1 = g.g1 - low.g1;
    return (s * s * g0 - g1) * 0.25 / a + beta * g0;
  }
};

// Root of the part below t = 2.5, where the cumulative is quadratic in y = t^2.
double below_root(const Spectrum& c, double target, double tend) {
  const double k = c.s * c.s * 0.25 / c.a + c.beta, yl = c.tl * c.tl, o = std::exp(-c.soffst) * kBelow;
  // (k/2)(y - yl) - (y^2 - yl^2)/(16a) = target / o
  const double a2 = -1.0 / (16.0 * c.a), a1 = 0.5 * k, a0 = -(target / o) - 0.5 * k * yl + yl * yl / (16.0 * c.a);
  Array<double, 1, 3> roots{};
  double x0 = tend * tend;
  int nrad = 0;
  radcub(0.0, a2, a1, a0, roots, x0, nrad);
  const double ymax = tend * tend * 1.000000000000001;
  for (int k2 = 1; k2 <= nrad; ++k2)
    if (roots[k2] >= yl / 1.000000000000001 && roots[k2] <= ymax) return std::sqrt(std::max(roots[k2], 0.0));
  return tend;
}

// Next estimate from the parabola through three points of f, scaled when
// the values are out of range.
double parabolic_estimate(double ta, double fa, double tm, double fm, double tb, double fb) {
  double scale = 1.0;
  if (std::max({std::fabs(fa), std::fabs(fm), std::fabs(fb)}) > 1e100) scale = 1e-80;
  // The parabola in t - ta, which keeps its coefficients well conditioned.
  double a = 0, b = 0, c = 0;
  parabo(c, b, a, 0.0, tm - ta, tb - ta, fa * scale, fm * scale, fb * scale);  // c t^2 + b t + a
  a /= scale, b /= scale, c /= scale;
  const double w = tb - ta;
  double root = 0.5 * w;
  if (std::fabs(c) * w < 1e-12 * std::fabs(b)) {
    if (b != 0.0) root = -a / b;
  } else {
    const double d = b * b - 4.0 * a * c;
    if (d >= 0.0) {
      const double q = -0.5 * (b + std::copysign(std::sqrt(d), b));
      const double r1 = q / c, r2 = q != 0.0 ? a / q : r1;
      root = r1 > 0.0 && r1 < w ? r1 : r2;
    }
  }
  if (!(root > 0.0 && root < w)) root = 0.5 * w;
  return ta + root;
}

// The point where the cumulative reaches u times the channel's total. The
// cumulative grows nearly as e^t, so the parabolas are fitted to its
// logarithm relative to the target, through the bracket and the point last
// dropped from it, with a bisection whenever the bracket fails to halve in
// three steps; convergence is judged on the cumulative itself.
double invert(const Spectrum& c, double u) {
  const double total = c.at(c.s), target = u * total;
  double ta = c.full ? std::max(c.tl, kSemmin) : c.tl, tb = c.s;
  if (c.full && c.tl < kSemmin) {
    const double tend = std::min(c.s, kSemmin);
    if (c.s <= kSemmin || target <= c.at(kSemmin)) return below_root(c, target, tend);
  }
  const double floor = total * 1e-300;
  auto level = [&](double v) { return std::log(std::max(v, floor) / target); };
  double fa = level(c.at(ta)), fb = level(total), prev = tb;
  double tc = 0.5 * (ta + tb), fc = level(c.at(tc));
  double width = tb - ta;
  int slow = 0;
  for (int it = 0; it < kMaxIterations; ++it) {
    const double t = slow >= 3 ? 0.5 * (ta + tb) : parabolic_estimate(ta, fa, tc, fc, tb, fb);
    const double v = c.at(t), f = level(v);
    if (std::fabs(v - target) < kTolerance * total && std::fabs(t - prev) < kTolerance * c.s) return t;
    prev = t;
    if (v <= target) tc = ta, fc = fa, ta = t, fa = f;
    else tc = tb, fc = fb, tb = t, fb = f;
    if (tb - ta <= 0.5 * width) width = tb - ta, slow = 0;
    else ++slow;
  }
  return 0.5 * (ta + tb);
}

// --- Acceptance ---------------------------------------------------------------

// Level density a g(2 sqrt(a x)) relative to exp(offset).
double density(double a, double x, double offset) {
  const double t = 2.0 * std::sqrt(a * x);
  if (!EVAFLG.lufull) return std::exp(t - offset) / std::sqrt(std::sqrt(a));  // prefactor a^(-1/4)
  if (t < kSemmin) return a * kBelow * std::exp(-offset);
  return a * std::exp(t - offset) / (t * t * std::sqrt(t));
}

bool level_density_accepts(const RowChannels& r, int i, double x) {
  const double amax = r.asmumx[i];
  if (!EVAFLG.lasmen || !(amax > r.azero[i]) || x <= 0.0) return true;
  double mx = 0, mn = 0;
  const double a = geta(x, r.izaftr, r.inaftr, evprtn_state().ilvflg, 0, mx, mn);
  const double offset = 2.0 * std::sqrt(amax * x) - 23.025850929940454;
  const double ratio = density(a, x, offset) / density(amax, x, offset);
  return zqrndm() < ratio;
}

double log1p_exp(double z) { return z > 0.0 ? z + std::log1p(std::exp(-z)) : std::log1p(std::exp(z)); }

// The parabolic-barrier cross section at the kinetic energy e against the
// one the width assumed.
bool barrier_accepts(int j, const RowChannels& r, int i, double e) {
  if (!EVAFLG.lnwbrp || !EVAFLG.lbrpen || EVAPRD.izevpr[j] == 0 || r.coubrr <= 0.0 || e <= 0.0) return true;
  const double u = e / r.coubrr, k = r.akainv, eta = r.etainv;
  const double u6 = std::pow(u, 6), h6 = std::pow(2.0 * eta, 6);
  const double sigma = (1.0 + 1.0 / std::sqrt(k * u)) / (1.0 + 1.0 / std::sqrt(k)) * (eta / u) *
                       log1p_exp((u - 1.0) / eta) * std::cbrt(u6 / (h6 + u6));
  const double assumed = i == 5 ? r.f1sgxi * (1.0 - r.epsmin * r.coubrr / e)
                                : 1.0 - (r.thresh[4] - r.qevprt) / e;
  if (assumed <= 0.0) return true;
  return zqrndm() < std::min(1.0, sigma / assumed);
}

// --- One channel ---------------------------------------------------------------

double discrete_excitation(const RowChannels& r, int i) { return i == 1 ? 0.0 : i == 2 ? r.eex1st : r.eex2nd; }

double continuum_excitation(int j, const RowChannels& r, int i, double soffst, double u) {
  const double beta = j == 1 && i == 4 ? EVAPIX.betdst[r.iaaftr] : 0.0;
  const Spectrum c{r.semiss[i], i == 5 ? r.tlower[i] : 0.0, r.asmumx[i], beta, soffst};
  const double t = invert(c, u);
  return t * t / (4.0 * r.asmumx[i]);
}

bool kinematics_allow(const EvapNucleus& n, int j, const RowChannels& r, double uexnew, double lower) {
  const double mres = r.iaaftr * EVAPRD.amumev + r.exmaft;
  const double m = mres + uexnew + EVAPRD.amevpr[j];
  return m * m < n.umo * n.umo && uexnew >= lower;
}

enum class Draw { Accepted, Rejected, Refused };

// One point of channel (j, i): its excitation, then the acceptance tests
// and the kinematic check.
Draw draw_point(const EvapNucleus& n, const StepTables& t, int j, int i, double& uexnew) {
  const RowChannels& r = t.row(j);
  const double u = zqrndm();
  const double lower = i <= 3 ? discrete_excitation(r, i) : r.qtilde[i] - r.thresh[i];
  if (i <= 3) {
    uexnew = lower;
  } else {
    const double x = continuum_excitation(j, r, i, t.soffst, u);
    uexnew = x + lower;
    if (!level_density_accepts(r, i, x)) return Draw::Rejected;
    if (!barrier_accepts(j, r, i, n.u - r.qevprt - uexnew)) return Draw::Rejected;
  }
  return kinematics_allow(n, j, r, uexnew, lower) ? Draw::Accepted : Draw::Refused;
}

// --- Residual level and spin -------------------------------------------------------

void place_residual(const EvapNucleus& n, int j, Emission& e) {
  const StepTables& t = step_tables();
  const RowChannels& r = t.row(j);
  e.level = -1;
  e.ends_chain = false;
  if (!EVAFLG.leexlv) return;
  int l = nearest_level(r.iaaftr, r.izaftr, e.uexnew);
  if (l < 1) return;
  const Rsnclv& v = RSNCLV;
  const double mres = r.iaaftr * EVAPRD.amumev + r.exmaft, m = EVAPRD.amevpr[j];
  while (l > 1) {
    const double tot = 1000.0 * v.ernclv[l] + mres + m;
    if (tot * tot < n.umo * n.umo) break;
    --l;
  }
  e.level = l;
  e.uexnew = 1000.0 * v.ernclv[l];
  e.jjs = e.jjsmn = e.jjsmx = v.jsrnlv(1, l);
  e.ipr = v.iprnlv[l];
  if (r.iaaftr == 8 && r.izaftr == 4) return;
  e.ends_chain = level_ends_chain(r.iaaftr, r.izaftr, l, true);
}

void residual_spin(int j, Emission& e) {
  const RowChannels& r = step_tables().row(j);
  if (e.level >= 1) return;
  e.jjsmn = r.jjsnew[e.sub], e.jjsmx = r.jjsnmx[e.sub], e.ipr = r.iprnew[e.sub];
  e.jjs = e.jjsmn;
  if (EVAFLG.jsipfl > 1 && e.sub >= 4 && e.jjsmn >= 0 && e.jjsmx > e.jjsmn) {
    double mx = 0, mn = 0;
    const double estar = std::max(e.uexnew - r.delpai, 1e-10);
    const double a = geta(estar, r.izaftr, r.inaftr, evprtn_state().ilvflg, 0, mx, mn);
    const double ares3 = std::cbrt(double(r.iaaftr));
    const double mres = r.iaaftr * EVAPRD.amumev + r.exmaft + e.uexnew;
    const double inertia = 0.4 * mres * (1.18 * ares3) * (1.18 * ares3);
    e.jjs = jspcho(inertia, a, estar, e.jjsmn, e.jjsmx, r.jjsnew[1]);
    e.jjsmn = e.jjsmx = e.jjs;
  }
}

}  // namespace

int nearest_level(int ia, int iz, double u) {
  gtrnls(ia, iz);
  const Rsnclv& v = RSNCLV;
  const int m = std::min(v.mxgrnl, v.nrnclv);
  if (m < 1) return -1;
  double half = 0.0;
  if (m >= 2) {
    half = 0.5 * (v.ernclv[m] - v.ernclv[m - 1]);
    if (half * 2.0 < 5e-16 && m >= 3) half = 0.5 * (v.ernclv[m - 1] - v.ernclv[m - 2]);
  }
  if (u > (v.ernclv[m] + half) * 1000.0) return -1;
  int low = 1;
  while (low < m && v.ernclv[low + 1] * 1000.0 <= u) ++low;
  if (low == m) return m;
  const int up = low + 1;
  const double dlow = (u - 1000.0 * v.ernclv[low]) / (std::max(v.jsrnlv(1, low), 0) + 1.0);
  const double dup = (1000.0 * v.ernclv[up] - u) / (std::max(v.jsrnlv(1, up), 0) + 1.0);
  return dlow < dup ? low : up;
}

bool level_ends_chain(int ia, int iz, int l, bool weight_test) {
  if (weight_test && std::fabs(RSNCLV.wrnclv[l]) < 1e-30) return true;
  double e = 0;
  int nfin = 0;
  Array<double, 1, MXGMTR> efin{}, br{};
  Array<int, 1, MXGMTR> ifin{};
  gtlvgm(ia, iz, l, e, nfin, efin, br, ifin);
  if (nfin < 1) return false;
  const double b = br[nfin];
  if (b > 0.999997) return true;
  return b > 1e-30 && zqrndm() < b;
}

bool choose_emission(EvapNucleus& n, Emission& e) {
  StepTables& t = step_tables();
  advance_clock(n, t);
  int rejections = 0;
  for (;;) {
    if (t.gwdtot < 1e-30) return false;
    int j = 0, i = 0;
    if (!pick(t, j, i)) return false;
    e.row = j, e.sub = i;
    if (j == -1) return true;
    const double share = t.row(j).gwidth[i] / t.gwdtot;
    Draw d = Draw::Refused;
    for (int refusals = 0; refusals <= kKinematicTries; ++refusals) {
      d = draw_point(n, t, j, i, e.uexnew);
      if (d != Draw::Refused) break;
    }
    if (d == Draw::Refused) {
      remove_channel(t, j, i);
      continue;
    }
    if (d == Draw::Rejected) {
      if (++rejections > 5 * static_cast<int>(std::lround(share)) + 10) {
        remove_channel(t, j, i);
        rejections = 0;
      }
      continue;
    }
    place_residual(n, j, e);
    residual_spin(j, e);
    return true;
  }
}

}  // namespace zqora
