// Transverse momentum of a chain end or a hadron, in five shapes: a gamma
// distribution of the transverse kinetic energy (modes 1 and 5), an
// exponential in it over the two-dimensional phase space (mode 2), the same
// for a particle of fixed momentum with a flat backward hemisphere (mode 3),
// a Gaussian or isotropic choice (mode 4).
#include <cmath>
#include <numbers>

#include "chain/chain.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kExpFloor = 69.07755278982137;  // ln 1e30
constexpr double kTiny = 5e-16;
constexpr long kMaxTrials = 1000000;  // samples of one call before the limits count as unreachable

// Limits and results of one call.
struct PtCall {
  double b = 0, c = 0, m = 0, e = 0;
  double ptlow = 0, pthigh = 0;  // momentum limits
  double etmin = 0, etmax = 0;   // transverse kinetic energy limits
  // letmin and letmax say that the limit in force is on et, not on pt; lphybn that the upper limit
  // is the kinematic one, so plong can be computed; lccpar that the factor exp(-c pt^2) applies.
  bool letmin = false, letmax = false, lphybn = false, lccpar = false;
  double et = 0, pt = 0, plong = 0;
  long trials = 0;
};

// One counter serves the outer loops and the rejection loops nested in them, so it bounds the
// whole call.
void count_trial(PtCall& s) {
  if (++s.trials > kMaxTrials) zqabrt("PTINTR", "LIMITS NOT REACHABLE");
}

// The inverse, used in all modes, is pt^2 = Et (Et + 2 m): m = 3 and pt^2 = 16 give Et = 2, and 2
// * (2 + 6) is 16 again.
double et_of_pt2(double m, double pt2) { return std::sqrt(m * m + pt2) - m; }

bool within_limits(const PtCall& s) {
  if (s.letmin ? s.et < s.etmin : s.pt < s.ptlow) return false;
  if (s.letmax ? !(s.et < s.etmax) : !(s.pt < s.pthigh)) return false;
  return true;
}

// The product is E^2 - (m + Et)^2; E = 5, m = 3, Et = 1 give 1 * 9, so plong = 3. It needs Et <= E
// - m, or the root gets a negative argument.
double plong_of_et(const PtCall& s) { return std::sqrt((s.e - s.m - s.et) * (s.e + s.m + s.et)); }

// -ln of a product of two uniforms: the gamma part of order 2; a product of
// exactly 0 counts as a sample beyond every limit.
double gamma2(double u1, double u2) {
  const double q = u1 * u2;
  return q > 0.0 ? -std::log(q) : 1.0e30;
}

void mode1(PtCall& s) {
  for (;;) {
    count_trial(s);
    const double u1 = zqrndm(), u2 = zqrndm();
    s.et = 2.0 / (s.b * s.b) * gamma2(u1, u2);
    if ((s.letmin && s.et < s.etmin) || (s.letmax && !(s.et < s.etmax))) continue;
    s.pt = std::sqrt(s.et * (s.et + 2.0 * s.m));
    if (within_limits(s)) break;
  }
  if (s.lphybn) s.plong = plong_of_et(s);
}

// The exponential part and the gamma part of the mode 2 density on 0 <= y < L.
struct Mode2Shape {
  double L, e, p1, p2;
};

// Because pt dpt = (Et + m) dEt, the density in y = b Et splits into an exponential part with
// weight m and a gamma part with weight Et. p1 and p2 are their integrals up to L, both divided by
// k / b; m = k and L = 2 give 0.865 and 0.297. k must be positive.
Mode2Shape mode2_shape(const PtCall& s) {
  const double k = s.e - s.m;
  Mode2Shape sh;
  sh.L = s.b * k;
  sh.e = sh.L < kExpFloor ? std::exp(-sh.L) : 0.0;
  sh.p1 = s.m / k * (1.0 - sh.e);
  sh.p2 = (1.0 - sh.e * (1.0 + sh.L)) / sh.L;
  return sh;
}

double mode2_y(const Mode2Shape& sh, double r, PtCall& s) {
  // r / p1 is itself uniform here, so one number picks the part and then inverts the truncated
  // exponential, which runs from 0 to L.
  if (r < sh.p1) return -std::log(1.0 - r / sh.p1 * (1.0 - sh.e));
  for (;;) {
    count_trial(s);
    const double u1 = zqrndm(), u2 = zqrndm();
    const double y = gamma2(1.0 - u1, 1.0 - u2);
    if (y < sh.L) return y;
  }
}

void mode2(PtCall& s) {
  const Mode2Shape sh = mode2_shape(s);
  const double total = sh.p1 + sh.p2;
  double r = zqrndm() * total;
  for (;;) {
    count_trial(s);
    s.et = mode2_y(sh, r, s) / s.b;
    if ((s.letmin && s.et < s.etmin) || (s.letmax && !(s.et < s.etmax))) {
      r = zqrndm() * total;
      continue;
    }
    const double pt2 = s.et * (s.et + 2.0 * s.m);
    if (s.lccpar) {
      const double f = std::exp(-s.c * pt2);
      const double u = zqrndm();
      if (u >= f) {
        // After a rejection u is uniform between f and 1, so its rescaled value replaces a new
        // draw: f = 0.25 and u = 0.7 give 0.6.
        r = (u - f) / (1.0 - f) * total;
        continue;
      }
    }
    s.pt = std::sqrt(pt2);
    if (within_limits(s)) break;
    r = zqrndm() * total;
  }
  if (s.lphybn) s.plong = std::sqrt((s.pthigh + s.pt) * (s.pthigh - s.pt));
}

// Mode 3, L <= 2: uniform forward proposal with acceptance exp(-b Et), flat backward part.
void mode3_low(PtCall& s, double p, double e) {
  // The flat backward height equals the forward density at plong = 0, so the halves join without a
  // step. In the loop a scaled r of 1.125 with bw = 0.25 gives plong = -0.5 p.
  const double bw = s.lccpar ? e * std::exp(-s.c * p * p) : e;
  double r = zqrndm();
  for (;;) {
    count_trial(s);
    r *= 1.0 + bw;
    if (r >= 1.0) {
      s.plong = -((r - 1.0) / bw) * p;
      break;
    }
    s.plong = r * p;
    const double pt2 = (p - s.plong) * (p + s.plong);
    s.et = et_of_pt2(s.m, pt2);
    const double f = std::exp(-s.b * s.et - (s.lccpar ? s.c * pt2 : 0.0));
    const double u = zqrndm();
    if (u < f) break;
    r = (u - f) / (1.0 - f);
  }
  const double pt2 = (p - s.plong) * (p + s.plong);
  s.et = et_of_pt2(s.m, pt2);
  s.pt = std::sqrt(pt2);
}

// Mode 3, L > 2: the envelope of its three regions.
struct Mode3Envelope {
  double p, k, mu, L, e, clc;
  double ratmax, pb, pa, t;
  double l0, k0, p0, e0, eg;
};

// g0 is the value of g = 1 - Et / K at which two of the pieces meet, kept between 0.001 and 0.8. L
// = 40 gives 0.8, so the small-Et piece then ends at l0 = 8.
double mode3_gamma0(double L, double mu) {
  if (L >= 32.0) return 0.8;
  const double h = 3.5 / (L + 1.5);
  const double mu2 = mu * mu;
  const double uh = std::fmin(mu / (mu + 2.0), 0.6) + 5.0 - h + h * mu2 / (mu2 + 2.0);
  const double vh = uh + 4.3;
  const double g = ((vh + 0.7 * (mu + mu2) / (mu2 + 1.0)) / L + (L - uh)) / L;
  double g0 = std::fmin(1.0 - 1.2 / L, g);
  g0 = std::fmin(g0, 0.8);
  return std::fmax(g0, 0.001);
}

Mode3Envelope mode3_envelope(const PtCall& s, double p) {
  Mode3Envelope v{};
  v.p = p;
  v.k = s.e - s.m;
  v.mu = s.m / v.k;
  v.L = s.b * v.k;
  v.e = std::exp(-v.L);
  v.clc = s.lccpar ? v.k * s.c / s.b : 0.0;
  // A floor of constant height, the density at plong = 0, is split off and spread over -p to p;
  // the other two pieces cover the forward excess above it. A common factor 2 runs through t, pa
  // and pb.
  v.t = 4.0 * p * v.e * (s.lccpar ? std::exp(-s.c * p * p) : 1.0);
  const double g0 = mode3_gamma0(v.L, v.mu);
  const double r0 = (1.0 - std::exp(-v.L * g0)) * std::sqrt((1.0 + 2.0 * v.mu) / g0 / (2.0 - g0 + 2.0 * v.mu));
  v.ratmax = 1.05 * std::fmax(r0, 1.0);
  if (v.L > 5.1) {
    const double x0 = 1.0 - g0;
    v.l0 = v.L * x0;
    v.k0 = x0 * v.k;
    const double k0m = v.k0 * (2.0 * s.m + v.k0);
    v.p0 = std::sqrt(p * p - k0m);
    v.e0 = std::exp(-v.l0);
    v.eg = v.e0 / v.e;
    // This piece proposes plong uniformly from 0 to p0, with the excess at p0 as its height; Et
    // there runs from K down to k0.
    v.pb = 2.0 * v.e * (v.eg - 1.0) * v.p0 * (s.lccpar ? std::exp(-s.c * k0m) : 1.0);
  } else {
    v.pb = 0.0, v.l0 = v.L, v.k0 = v.k, v.e0 = v.e, v.eg = 1.0, v.p0 = 0.0;
  }
  const double mb = s.m * s.b;
  v.pa = (2.0 * v.ratmax / p) / (s.b * s.b) * ((1.0 + mb) - (v.l0 + 1.0 + mb) * v.e0);
  return v;
}

// The ratio of the true density to the small-pt envelope at g = 1 - Et/K.
double mode3_ratio(const PtCall& s, const Mode3Envelope& v, double g) {
  const double mu2 = 1.0 + 2.0 * v.mu;
  const double lg = v.L * g;
  if (!s.lccpar) {
    // The root is p / plong, the Jacobian relative to the envelope, and 1 - exp(-lg) removes the
    // floor. For tiny lg the next line takes the series of the product, so that g no longer stands
    // in the denominator.
    if (lg >= 1e-5) return std::sqrt(mu2 / (g * (2.0 - g + 2.0 * v.mu))) * (1.0 - std::exp(-lg));
    return std::sqrt(mu2 * g / (2.0 - g + 2.0 * v.mu)) * v.L * (1.0 - lg / 2.0);
  }
  const double vv = 2.0 - g + 2.0 * v.mu;
  const double w = vv * v.clc + 1.0;
  const double damp = std::exp(-s.c * s.et * (s.et + 2.0 * s.m));
  if (lg >= 1e-5) return std::sqrt(mu2 / (g * vv)) * (1.0 - std::exp(-lg * w)) * damp;
  return std::sqrt(mu2 * g / vv) * w * v.L * (1.0 - w * lg / 2.0) * damp;
}

void mode3_high(PtCall& s, const Mode3Envelope& v) {
  const double p = v.p;
  const double total = v.pa + v.pb + v.t;
  double r = zqrndm();
  for (;;) {
    count_trial(s);
    // At this point r is a unit uniform, either drawn or recycled from a rejection; once scaled it
    // selects pb, then t, then pa.
    r *= total;
    if (r < v.pb) {
      s.plong = r / v.pb * v.p0;
      const double pt2 = (p - s.plong) * (p + s.plong);
      s.et = et_of_pt2(s.m, pt2);
      const double g = 1.0 - s.et / v.k;
      double f = (std::exp(g * v.L) - 1.0) / (v.eg - 1.0);
      if (s.lccpar) f *= std::exp(-s.c * (pt2 - v.k0 * (v.k0 + 2.0 * s.m)));
      const double u = zqrndm();
      if (u < f) {
        s.pt = std::sqrt(pt2);
        return;
      }
      r = (u - f) / (1.0 - f);
    } else if (r < v.pb + v.t) {
      s.plong = (2.0 * (r - v.pb) / v.t - 1.0) * p;
      const double pt2 = (p - s.plong) * (p + s.plong);
      s.et = et_of_pt2(s.m, pt2);
      s.pt = std::sqrt(pt2);
      return;
    } else {
      // The mode 2 weights again, cut at l0 but still divided by K / b, which is why q2 is divided
      // by L and not by l0.
      const double q1 = v.mu * (1.0 - v.e0), q2 = (1.0 - v.e0 * (1.0 + v.l0)) / v.L;
      const double sq = (r - v.pb - v.t) / v.pa * (q1 + q2);
      double y;
      if (sq < q1) {
        y = -std::log(1.0 - sq / q1 * (1.0 - v.e0));
      } else {
        do {
          count_trial(s);
          const double u1 = zqrndm(), u2 = zqrndm();
          y = gamma2(1.0 - u1, 1.0 - u2);
        } while (!(y < v.l0));
      }
      s.et = y / s.b;
      const double g = 1.0 - s.et / v.k;
      const double f = mode3_ratio(s, v, g) / v.ratmax;
      const double u = zqrndm();
      if (u < f) {
        s.pt = std::sqrt(s.et * (s.et + 2.0 * s.m));
        s.plong = std::sqrt((p + s.pt) * (p - s.pt));
        return;
      }
      r = (u - f) / (1.0 - f);
    }
  }
}

void mode3(PtCall& s) {
  const double p = s.pthigh;
  const double L = s.b * (s.e - s.m);
  if (!s.lphybn || !(L < kExpFloor)) {
    mode2(s);
    return;
  }
  for (;;) {
    count_trial(s);
    if (L <= 2.0) {
      mode3_low(s, p, std::exp(-L));
      return;
    }
    mode3_high(s, mode3_envelope(s, p));
    if (s.letmin && s.et < s.etmin) continue;
    if (s.letmax) {
      if (s.et > 1.000000000000001 * s.etmax) zqabrt("PTINTR", "STOP:PTINTR-3-EKTRN-ETMAX");
      s.et = std::fmin(s.et, s.etmax);
    }
    if (!s.letmin && s.pt < s.ptlow) continue;
    if (!s.letmax) {
      if (s.pt > 1.000000000000001 * s.pthigh) zqabrt("PTINTR", "STOP:PTINTR-3-PTINTR-PTMAX");
      s.pt = std::fmin(s.pt, s.pthigh);
    }
    return;
  }
}

void mode4(PtCall& s) {
  const double n = std::trunc(s.c);
  // c packs two numbers: 5000.25 gives f = 0.25 and k = 0.5, so a quarter of the calls use the
  // slope 2 b.
  const double f = s.c - n, k = n * 1e-4;
  // A second component needs a slope factor; without one the slope stays b.
  const double bc = (zqrndm() < f && k > 0.0) ? s.b / k : s.b;
  const double sigr = bc * s.pthigh;
  double tail = 0.0;
  if (sigr > 0.8) tail = -sigr * sigr / 2.0 <= -kExpFloor ? 0.0 : std::exp(-sigr * sigr / 2.0);
  const double ptmax2 = s.pthigh * s.pthigh;
  for (;;) {
    count_trial(s);
    bool gauss = sigr > 1.2;
    // Between 0.8 and 1.2 widths the two shapes are mixed linearly, with a new choice in each
    // trial; sigr = 1 takes the Gaussian half the time.
    if (!gauss && sigr > 0.8) gauss = zqrndm() < (sigr - 0.8) / 0.4;
    double pt2;
    if (gauss) {
      // The factor 1 - tail confines the draw to pt^2 below ptmax2, since tail is the Gaussian's
      // share beyond it.
      pt2 = -(2.0 / (bc * bc)) * std::log(1.0 - zqrndm() * (1.0 - tail));
      if (s.lphybn) {
        double z = 0.0, bound = sigr;
        norred(z, bound);
        if ((z / bc) * (z / bc) + pt2 >= ptmax2) continue;
      }
    } else {
      const double cth = 2.0 * zqrndm() - 1.0;
      pt2 = ptmax2 * (1.0 + cth) * (1.0 - cth);
    }
    s.et = et_of_pt2(s.m, pt2);
    s.pt = std::sqrt(pt2);
    if (within_limits(s)) break;
  }
  if (s.lphybn) s.plong = plong_of_et(s);
}

// Limits of the call from ptmin and ptmax; false when there is nothing to sample.
bool set_limits(PtCall& s, double& ptmin, double& ptmax, double& plong) {
  // A negative limit stands for one on Et: ptmin = -0.3 asks for Et >= 0.3.
  s.letmin = ptmin < -kTiny;
  s.etmin = -ptmin;
  s.ptlow = ptmin;
  if (ptmax < -kTiny) {
    s.letmax = true;
    s.etmax = -ptmax;
    s.lphybn = std::fabs(s.m + s.etmax - s.e) <= 1.5e-13 * s.e;
    // Modes 2 and 3 take pthigh as the full momentum, so the Et limit is turned into it here; the
    // caller's ptmax changes with it.
    if (s.lphybn) ptmax = std::sqrt((s.e + s.m) * (s.e - s.m));
  } else {
    s.letmax = false;
    s.lphybn = ptmax < 2.0 * s.e && std::fabs(ptmax * ptmax + s.m * s.m - s.e * s.e) <= 1.5e-13 * s.e * s.e;
    s.etmax = s.e - s.m;
  }
  s.pthigh = ptmax;
  if (s.etmax < 2e-15 * s.m) {
    ptmin = 0.0;
    if (s.lphybn) plong = ptmax;
    return false;
  }
  return true;
}

// Two slopes, k b with probability f and the rest such that the mean stays b.
void two_component_slope(PtCall& s) {
  // For c = -5000.25, k is 0.5 and f is 0.25: a quarter of the calls get 0.5 b, the rest 0.875 /
  // 0.75 b = 1.167 b, and 0.125 + 0.875 gives back b.
  const double cc = -s.c;
  const double n = std::trunc(cc);
  const double f = cc - n, k = n * 1e-4;
  s.c = cc;
  if (zqrndm() < f) s.b = k * s.b;
  else s.b = s.b * (1.0 - f * k) / (1.0 - f);
}

}  // namespace

// ptmin and ptmax go in as limits, but ptmin comes back holding Et, so a caller that repeats the
// call must set it again. The result is pt; plong keeps the caller's value unless lphybn holds or
// b exceeds 200.
double ptintr(double bbpar, double ccpar, double amp, double ep, double& ptmin, double& ptmax, double& plong,
              int iflg) {
  PtCall s;
  s.b = bbpar, s.c = ccpar, s.m = amp, s.e = ep;
  if (s.b > 200.0) {
    ptmin = 0.0;
    plong = std::sqrt((ep - amp) * (ep + amp));
    return 0.0;
  }
  if (!set_limits(s, ptmin, ptmax, plong)) return 0.0;
  // Nothing is sampled here: ptmin is taken as pt itself and only converted to Et and plong.
  if (iflg <= -1000) {
    s.pt = ptmin;
    s.et = et_of_pt2(s.m, s.pt * s.pt);
    ptmin = s.et;
    if (s.lphybn) plong = plong_of_et(s);
    return s.pt;
  }
  const int jflg = (iflg < 0 ? -iflg : iflg) % 10;
  // Set before two_component_slope turns c positive; the other way round, exp(-c pt^2) would be
  // applied with the packed number.
  s.lccpar = s.c > kTiny;
  if (s.c < -kTiny && (jflg == 2 || jflg == 3)) two_component_slope(s);
  s.plong = plong;
  switch (jflg) {
    case 1:
    case 5: mode1(s); break;
    case 2: mode2(s); break;
    case 3: mode3(s); break;
    case 4: mode4(s); break;
    default: zqabrt("PTINTR", "STOP:PTINTR-JFLG");
  }
  ptmin = s.et;
  plong = s.plong;
  return s.pt;
}

}  // namespace zqora
