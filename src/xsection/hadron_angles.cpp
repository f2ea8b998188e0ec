// Hadron-nucleon elastic and charge-exchange angular distributions other
// than nucleon-nucleon: pion-nucleon from the channel tables of the pion
// data file, the high-energy slope-curvature form, and the Legendre series
// of the kaon, antikaon and antinucleon models.
#include <cfloat>
#include <cmath>

#include "records/cmpisg.h"
#include "records/paprop.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/variates.h"
#include "xsection/elastic.h"
#include "xsection/xsection.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr int kMaxTries = 1000;  // draws of a diffraction tail before the limit is taken

// Not fatal: the message goes to both units and the caller carries on with the value it has kept.
void tries_exhausted(const char* who, double value) {
  for (int u : {11, 15}) write_free(u, {who, value});
}

// Momentum of grid point k of the pion tables.
double grid_momentum(int k) {
  const Cmpisg& c = CMPISG;
  if (k <= MXPILN) return c.pmnpis + c.dppisg * (k - 1);
  return std::exp(c.ammpis + c.arpisg * (k - MXPILN));
}

// Tabulated angle of channel ir at point k for c in [0, sgpicu(20, k)).
double tabulated_cosine(int ir, int k, double c) {
  // The table cuts the cosine into 20 bins of width 0.1, counted down from 1. One step picks a
  // group of five bins and a second the bin itself, so c must lie on the scale of the cumulative
  // column sgpicu at this point.
  const Cmpisg& t = CMPISG;
  int first = 16;
  for (int q : {5, 10, 15})
    if (c < t.sgpicu(q, k, ir)) {
      first = q - 4;
      break;
    }
  int j = first + 4;
  for (int i = first; i <= first + 4; ++i)
    if (c < t.sgpicu(i, k, ir)) {
      j = i;
      break;
    }
  const double d0 = t.sgpidf(j - 1, k, ir), d1 = t.sgpidf(j, k, ir);
  // The density runs linearly from d0 to d1 over the bin. Setting 2 pi times its integral up to y
  // equal to the remaining c gives a y^2 + 2 kk y = jj, the constant being 1/(10 pi). A nearly
  // flat bin takes the linear solution, as the root would divide by almost zero. With j = 3 and y
  // = 0.05 the cosine is 1 - 0.2 - 0.05 = 0.75.
  const double jj = (c - t.sgpicu(j - 1, k, ir)) * 0.03183098861837907;
  const double a = d1 - d0, kk = 0.1 * d0;
  const double y = std::fabs(a) > kTiny ? (std::sqrt(kk * kk + jj * a) - kk) / a : jj / (2.0 * kk);
  return 1.0 - 0.1 * (j - 1) - y;
}

// The diffraction remainder above point 40: x = b t from exp(-x) with the
// curvature accepted by rejection, t below the kinematic limit 4 p*^2.
double diffraction_cosine(int ir, int k, double f, double pla, double c) {
  // Slope and curvature are interpolated between points k and k + 1, so both must exist in the
  // tables.
  const Cmpisg& t = CMPISG;
  const double b = (1 - f) * t.bpislo(k, ir) + f * t.bpislo(k + 1, ir);
  const double q = (1 - f) * t.cpislo(k, ir) + f * t.cpislo(k + 1, ir);
  const double mp = PAPROP.am[t.kpiire(1, ir)], mt = PAPROP.am[t.kpiire(2, ir)];
  const double s = mp * mp + mt * mt + 2.0 * mt * std::sqrt(mp * mp + pla * pla);
  const double pstar2 = pla * pla * mt * mt / s, xmax = 4.0 * b * pstar2;
  double last = xmax;
  for (int n = 0; n < kMaxTries; ++n) {
    const double x = -log_uniform(1.0 - c);
    if (x > xmax) {
      c = zqrndm();
      continue;
    }
    last = x;
    // Only a negative curvature is applied: exp(q t^2) is then below 1 and can serve as an
    // acceptance probability.
    if (q > -kTiny) return 1.0 - x / (2.0 * b * pstar2);
    const double p = std::exp(x / b * (x / b) * q);
    const double r = zqrndm();
    if (r < p) return 1.0 - x / (2.0 * b * pstar2);
    // After a rejection r is uniform between p and 1, so stretching it back to 0..1 gives the next
    // c without another draw.
    c = (r - p) / (1.0 - p);
  }
  tries_exhausted(" *** Pinccs: diffraction tail not sampled, t kept at", last / b);
  return 1.0 - last / (2.0 * b * pstar2);
}

// The remainder of the tabulated part: isotropic or p-wave below point 41.
double remainder_cosine(int ir, int k, double f, double pla, double c) {
  if (k >= MXPIIS) return diffraction_cosine(ir, k, f, pla, c);
  if (CMPISG.npirvr == 1) return 2.0 * c - 1.0;
  // Half of the draws are isotropic and half follow cos^2, which together make 1 + 3 cos^2. For
  // example c = 0.25 gives 0, while c = 0.875 gives u = 0.5 and a cosine of 0.794.
  if (c < 0.5) return 4.0 * c - 1.0;
  const double u = 4.0 * c - 3.0;
  return std::copysign(std::cbrt(std::fabs(u)), u);
}

// Charge-exchange check of the Legendre family: the charges must add up.
int exchange_target(int ip, int it, int sum, const char* routine, const char* why, bool& lchexc) {
  // A target index of zero or below asks for charge exchange on nucleon -it. The positive index is
  // returned, and a wrong charge sum ends in zqabrt.
  lchexc = it <= 0;
  if (!lchexc) return it;
  if (PAPROP.ichrge[ip] + PAPROP.ichrge[-it] != sum) zqabrt(routine, why);
  return -it;
}

// Evaluation momentum and kinetic energy under the cap of a Legendre model.
void capped(int ip, double pla, double ekin, double cap, double plax, double plax2, double& p, double& t) {
  if (pla >= cap) {
    const double m = PAPROP.am[ip];
    p = plax;
    t = std::sqrt(m * m + plax2) - m;
  } else {
    p = pla;
    t = ekin;
  }
}

}  // namespace

// A zero argument is replaced by the smallest normal double, so the logarithm stays finite.
double log_uniform(double u) { return std::log(u > 0.0 ? u : DBL_MIN); }

// Finds the channel, then the grid interval k with its fraction f, and uses r to choose between
// the tabulated part and the remainder and c to sample within it. A negative ip names the channel
// directly as -ip. algpla must be the logarithm of pla, since it is compared with the logarithmic
// grid limits.
double pinccs(int ip, int it, double pla, double algpla, double& omcost) {
  const Cmpisg& t = CMPISG;
  int ir = 0;
  if (ip < 0) {
    ir = -ip;
  } else {
    const int jsp = t.kptojs[ip];
    ir = it >= 1 ? t.ipirea(1, t.kptojs[it], jsp) : t.ipirea(2, t.kptojs[-it], jsp);
    if (ir < 1) zqstop("PINCCS_IR", 1);
  }
  // At or below the channel threshold the result is -10 with omcost 11, values outside the range
  // of a cosine that callers can test for.
  if (t.ppithr[ir] >= pla) {
    omcost = 11.0;
    return -10.0;
  }
  int k = 0;
  double f = 0.0;
  if (pla >= t.pmmpis) {
    if (algpla > t.amxpis) {
      // Above the grid an elastic channel, whose outgoing and incoming first particles agree, uses
      // the slope-curvature form; any other channel is put almost exactly forward.
      if (t.kpiore(1, ir) == t.kpiire(1, ir)) {
        scbscr(t.kpiire(1, ir), t.kpiire(2, ir), pla, true, omcost);
        return 1.0 - omcost;
      }
      omcost = 9.992007221626409e-16;
      return 0.999999999999999;
    }
    const double v = (algpla - t.ammpis) / t.arpisg;
    k = static_cast<int>(v + 21);
    f = v + 21 - k;
  } else {
    // A momentum below the first grid point is evaluated at that point.
    const double v = (std::fmax(pla, t.pmnpis) - t.pmnpis) / t.dppisg;
    k = static_cast<int>(v + 1);
    f = v + 1 - k;
  }
  double r = 0.0;
  // A preset prrsdl within 0..1 replaces the first draw, so the random sequence is then one number
  // shorter.
  if (t.prrsdl >= 0.0 && t.prrsdl <= 1.0 && k <= 40)
    r = t.npirvr == 1 ? t.prrsdl : 1.0 - t.prrsdl - 2.5e-31;
  else
    r = zqrndm();
  double c = zqrndm();
  double cosine = 0.0;
  // The lower grid point is not above threshold here, so point k + 1 alone supplies the table and
  // the weights.
  if (t.ppithr[ir] >= grid_momentum(k)) {
    const double tab = t.sgpicu(20, k + 1, ir), iso = t.sgpiis(k + 1, ir);
    cosine = tab + iso > 0.0 && r < tab / (tab + iso) ? tabulated_cosine(ir, k + 1, c * tab) : remainder_cosine(ir, k, f, pla, c);
  } else {
    const double t1 = (1 - f) * t.sgpicu(20, k, ir), t2 = f * t.sgpicu(20, k + 1, ir);
    const double rest = k <= 40 ? (1 - f) * t.sgpiis(k, ir) + f * t.sgpiis(k + 1, ir)
                                : (1 - f) * t.spislo(k, ir) + f * t.spislo(k + 1, ir);
    // A channel open at this momentum may still have no tabulated cross
    // section on the points around it (slow pions): the remainder's shape.
    const double all = t1 + t2 + rest;
    if (all > 0.0 && r < (t1 + t2) / all) {
      // One number picks the grid point and is then rescaled for use inside it. With t1 = 3, t2 =
      // 1 and c = 0.9, the product 3.6 exceeds 3, so the upper point is taken with c = 0.6.
      const bool lower = c * (t1 + t2) < t1;
      const int kc = lower ? k : k + 1;
      c = lower ? c * (t1 + t2) / t1 : (c * (t1 + t2) - t1) / t2;
      cosine = tabulated_cosine(ir, kc, c * t.sgpicu(20, kc, ir));
    } else {
      cosine = remainder_cosine(ir, k, f, pla, c);
    }
  }
  omcost = 1.0 - cosine;
  return cosine;
}

// pproj is a laboratory momentum if llabfr is set and a centre-of-mass one otherwise; bslcrv needs
// the former, the angle the latter.
void scbscr(int kproj, int ktarg, double pproj, bool llabfr, double& omcost) {
  const double mp = PAPROP.am[kproj], mt = PAPROP.am[ktarg];
  const double e = std::sqrt(mp * mp + pproj * pproj);
  double pstar = pproj, plab = pproj;
  if (llabfr)
    pstar = pproj * mt / std::sqrt(mp * mp + mt * mt + 2.0 * mt * e);
  else
    plab = pproj * (e + std::sqrt(pproj * pproj + mt * mt)) / mt;
  double b = 0.0, q = 0.0, rho = 0.0;
  bslcrv(kproj, ktarg, plab, b, q, rho);
  const double qb = q / (b * b);
  // For q >= 0 the weights are the integrals of the terms of exp(-b t) (1 + q t^2 / 2)^2. With qb
  // = 0.1 they are 1, 0.2 and 0.06. The terms in t^2 and t^4 need the logarithm of a product of
  // three and five uniform numbers; the rescaled x supplies one of them.
  const double w1 = 1.0, w2 = std::fmax(2.0 * qb, 0.0), w3 = 6.0 * qb * qb;
  const double tmax = 4.0 * pstar * pstar;
  double t = tmax, last = -1.0;
  for (int n = 0; n < kMaxTries; ++n) {
    const double x = zqrndm() * (w1 + w2 + w3);
    double u[4];
    if (x < w1) {
      t = -log_uniform(x / w1) / b;
    } else if (x < w1 + w2) {
      zqrnlp(u, 2);
      t = -log_uniform((x - w1) / w2 * u[0] * u[1]) / b;
    } else {
      zqrnlp(u, 4);
      t = -log_uniform((x - w1 - w2) / w3 * u[0] * u[1] * u[2] * u[3]) / b;
    }
    if (t < tmax) {
      omcost = t / (2.0 * pstar * pstar);
      return;
    }
    last = t;
  }
  (void)last;
  t = tmax * 0.999999999999999;
  tries_exhausted(" *** Scbscr: tail not sampled, t taken at the limit", t);
  omcost = t / (2.0 * pstar * pstar);
}

double cskanc(int ip, int it, double pla, double ekin, double& omcsth) {
  bool lchexc = false;
  const int target = exchange_target(ip, it, 1, "CSKANC", "STOP:CSKANC-IP-IT-CX", lchexc);
  double p = 0.0, t = 0.0, cf[5];
  capped(ip, pla, ekin, 1.5, 1.49999, 2.2499700001, p, t);
  sgkadf(ip, target, p, t, cf, lchexc);
  const double c = cslgnd(4, cf);
  // Above the cap 1 - cos shrinks with the square of the momentum ratio, which narrows the forward
  // peak. At pla = 3 a sampled cosine of 0 becomes about 0.75.
  if (pla > p * 1.000000000000001) {
    omcsth = (1.0 - c) * (p / pla) * (p / pla);
    return 1.0 - omcsth;
  }
  omcsth = 1.0 - c;
  return c;
}

double cskbnc(int ip, int it, double pla, double ekin) {
  bool lchexc = false;
  const int target = exchange_target(ip, it, 0, "CSKBNC", "STOP:CSKBNC-IP-IT-CX", lchexc);
  double p = 0.0, t = 0.0, cf[11];
  capped(ip, pla, ekin, 1.8, 1.79999, 3.2399640001, p, t);
  sgkbdf(ip, target, p, t, cf, lchexc, 1);
  const double c = cslgnd(10, cf);
  if (pla > p * 1.000000000000001) return 1.0 - (1.0 - c) * (p / pla) * (p / pla);
  return c;
}

// Unlike cskbnc, this makes no charge check and does not narrow the angle above the cap; the
// caller supplies the exchange flag and ipo.
double cskbnh(int ip, int it, double pla, double ekin, bool lchxfl, int ipo) {
  double p = 0.0, t = 0.0, cf[11];
  capped(ip, pla, ekin, 1.8, 1.79999, 3.2399640001, p, t);
  sgkbdf(ip, it <= 0 ? -it : it, p, t, cf, lchxfl, ipo);
  return cslgnd(10, cf);
}

double csannc(int ip, int it, double pla, double ekin) {
  bool lchexc = false;
  const int target = exchange_target(ip, it, 0, "CSANNC", "STOP:CSANNC-IP-IT-CX", lchexc);
  double cf[5];
  sgandf(ip, target, pla, ekin, cf, lchexc);
  return cslgnd(4, cf);
}

// The arguments have no influence: 0.5 is the uniform density on -1..1, so the distribution is
// isotropic.
void sgandf(int, int, double, double, double* cflgnd, bool) {
  cflgnd[0] = 0.5;
  cflgnd[1] = cflgnd[2] = cflgnd[3] = cflgnd[4] = 0.0;
}

}  // namespace zqora
