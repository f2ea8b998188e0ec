// Pair production by the top photon of the shower stack in the field of a
// nucleus or of an atomic electron: the element and the positron's share
// by rejection against the element-summed Bethe-Heitler cross section with
// form-factor screening, the LPM suppression, the lepton angles from the
// momentum transfer to the target, the two leptons on the stack; with the
// cross section, its screening functions and its low-energy correction.
#include <cmath>

#include "emf/emfint.h"
#include "emf/emfprod.h"
#include "records/array.h"
#include "records/atffac.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

// Choices of the cross section, fixed for the run: the small-angle minimum
// momentum transfer, the form-factor screening in the threshold terms, the
// leptons compared by velocity, no Coulomb repulsion between them, and the
// low-energy correction added.
constexpr bool ldmnex = false;
// With this false, threshold_terms takes its screening from the same ph1scr..ps2scr functions as
// prdsdu, so the two cancel at the threshold.
constexpr bool ltfmsf = false;
constexpr bool lextsu = true;

// sqrt(2) 1e-6: the momentum (in electron masses) above which E - p is
// evaluated as m^2/(2E).
constexpr double kSmall = 1.4142135623730952e-6;

// Threshold corrections of the element last initialised.
double fcnctp = 0.0, fceltp = 0.0;

// Per-element constants of the low-energy correction.
struct Prsuex {
  // Indexed by the atomic number, 1 to 100; prsuex calls build() on first use, before it reads an
  // entry.
  Array<double, 1, 100> epsprz{}, alpprz{}, akxprz{}, cstprz{}, ak0prz{};
  bool built = false;
  void build() {
    for (int iz = 1; iz <= 100; ++iz) {
      const double z = iz, eps = 0.3;
      epsprz[iz] = eps;
      alpprz[iz] = (z / 110.0) * (z / 110.0) + 1.0;
      const double s = 18.0 * std::pow(z, 0.3) + 0.05 * std::pow(z, 1.7);
      // Photon energy, in electron masses, at which the correction's first factor peaks. It falls
      // from about 6.2 for Z=1 to 2.61 for Z=100, so it stays above the threshold of 2 and ak0prz
      // stays positive.
      akxprz[iz] = 6.2 / (std::pow(z / 90.0, 3) + 1.0);
      // x/(x^(eps+1)+1) has its maximum at this x. For eps = 0.3, f = 2.525 and the maximum is
      // f*eps/(eps+1) = 0.583; dividing s by it makes the peak height exactly s.
      const double f = std::pow(1.0 / eps, 1.0 / (eps + 1.0));
      cstprz[iz] = s / (f * eps / (eps + 1.0));
      // Chosen so that x = ((k-2)/ak0prz)^alpprz equals f just when k = akxprz, which places the
      // peak there.
      ak0prz[iz] = (akxprz[iz] - 2.0) / std::pow(1.0 / eps, 1.0 / ((eps + 1.0) * alpprz[iz]));
    }
    built = true;
  }
};
Prsuex psx;

// Cumulative majorants of the medium's elements.
Array<double, 0, MXEMEL> xspcum{};

// The form-factor screening functions: first and second kind with the
// constant term l and screening parameter a.
double first_kind(double l, double a, double delta) {
  const double x = a * delta * delta;
  // The limit for vanishing delta, where sx*atan(1/sx) goes to zero; it also keeps 1/sx finite
  // below.
  if (x <= 2.5e-31) return 4.0 * l;
  const double sx = std::sqrt(x);
  return 4.0 * (l - 0.5 * std::log1p(x) - sx * std::atan(1.0 / sx));
}
double second_kind(double l, double a, double delta) {
  const double x = a * delta * delta;
  // At delta = 0 the general form would multiply zero by an infinite logarithm and give NaN. The
  // limit lies 2/3 below that of the first kind.
  if (x <= 2.5e-31) return 4.0 * (l - 1.0 / 6.0);
  const double sx = std::sqrt(x);
  return 4.0 * (l - 1.0 / 6.0 - 0.5 * std::log1p(x) +
                2.0 * x * (1.0 - sx * std::atan(1.0 / sx) - 0.75 * std::log1p(1.0 / x)));
}

// Evaluates the cross-section brackets where one lepton is at rest, v = m/k, and leaves them in
// fcnctp and fceltp for prdsdu to subtract. The results hold for this k and iz only, so they must
// be renewed when either changes.
void threshold_terms(double k, int iz) {
  const double m = EMFSWT.ameemf, lnz = std::log(static_cast<double>(iz));
  // dt is m^2/(2 k v (1-v)) with v = m/k put in, the same delta that prdsdu uses.
  const double v = m / k, dt = 0.5 * m / (1.0 - v);
  double p1, p2, s1, s2;
  if (ltfmsf) {
    p1 = ph1tfm(dt, iz) / 4.0, p2 = ph2tfm(dt, iz) / 4.0, s1 = ps1tfm(dt, iz) / 4.0, s2 = ps2tfm(dt, iz) / 4.0;
  } else {
    p1 = ph1scr(dt, iz) / 4.0, p2 = ph2scr(dt, iz) / 4.0, s1 = ps1scr(dt, iz) / 4.0, s2 = ps2scr(dt, iz) / 4.0;
  }
  const double g1 = 4.0 / 3.0 * v * v - 4.0 / 3.0 * v + 1.0, g2 = 2.0 / 3.0 * v * (1.0 - v);
  const double sn = (p1 - p2) * g2 + (p1 - lnz / 3.0) * g1;
  const double se = (s1 - 2.0 * lnz / 3.0) * g1 + (s1 - s2) * g2;
  // Only a negative bracket is kept: subtracting it lifts the cross section to zero at the
  // threshold, while a positive one needs no lift. g1 is at least 2/3 (at v = 1/2), so the
  // division is defined.
  fcnctp = sn / g1 <= 0.0 ? sn / g1 : 0.0;
  fceltp = se / g1 <= 0.0 ? se / g1 : 0.0;
}

// Ratio of the momentum at u to that at the limited sharing w.
double momentum_ratio(double k, double u, double w, double betap, double betam) {
  // An unlimited sharing needs no scaling. Otherwise the slower lepton's momentum ratio takes the
  // cross section from its value at w smoothly to zero as that lepton comes to rest.
  if (std::abs(w - u) <= 5e-16) return 1.0;
  const double m2 = EMFSWT.ameemf * EMFSWT.ameemf;
  if (betap <= betam) return std::sqrt(((u * k) * (u * k) - m2) / ((w * k) * (w * k) - m2));
  const double a = (1.0 - u) * k, b = (1.0 - w) * k;
  return std::sqrt((a * a - m2) / (b * b - m2));
}

// k - p1 - p2 for leptons of total energies e1 + e2 = k and momenta p1, p2,
// with E - p taken as m^2/(2E) for a momentum above c.
double k_minus_p(double k, double e1, double e2, double p1, double p2) {
  // Above c, about 7.07e5 electron masses, E and p agree in so many digits that their difference
  // would be mostly rounding. With both leptons fast the two terms m^2/(2E) add up to k m^2/(2 e1
  // e2).
  const double m = EMFSWT.ameemf, c = m / kSmall;
  if (p1 > c && p2 > c) return k * m * m / (2.0 * e1 * e2);
  if (p1 > c) return m * m / (2.0 * e1) + (e2 - p2);
  if (p2 > c) return (e1 - p1) + m * m / (2.0 * e2);
  return k - p1 - p2;
}

// One lepton: total energy, momentum, Lorentz factor, velocity and 1 - beta.
struct Lepton {
  // The declaration order matters: beta is initialised from p, so p must come first. The product
  // (e-m)(e+m) keeps p accurate near rest.
  double e, p, gam, beta, ombeta;
  double cth = 1.0, sth = 0.0, t = 0.0;
  Lepton(double e_, double m) : e(e_), p(std::sqrt(std::max(0.0, (e_ - m) * (e_ + m)))), gam(e_ / m), beta(p / e_) {
    if (beta > 0.999) {
      // Series of 1 - sqrt(1 - 1/gam^2): with h = 1/(2 gam^2) the first two terms are h + h^2/2. A
      // direct subtraction would lose digits as beta nears 1.
      const double h = 0.5 / (gam * gam);
      ombeta = h * (1.0 + 0.5 * h);
    } else {
      ombeta = 1.0 - beta;
    }
  }
  // tt is the squared tangent of half the polar angle: tt = 0 is forward, tt = 1 is 90 degrees.
  void angle(double tt) {
    t = tt;
    cth = (1.0 - t) / (1.0 + t);
    sth = 2.0 * std::sqrt(t) / (1.0 + t);
  }
  // Stays accurate at small angles: for t = 1e-20 cth rounds to 1, yet this still gives 2e-20.
  double one_minus_cos() const { return 2.0 * t / (1.0 + t); }
};

// Element choice and positron fraction by rejection; returns the slot.
int sample_sharing(int mmat, int iprflg, double k, double& u) {
  // The majorant of each element is flat in u: its cross section at one reference sharing ur,
  // times its weight and the margin xm.
  const Emfcmp& c = EMFCMP;
  const double m = EMFSWT.ameemf;
  const bool low = k < 0.06 * EMFSWT.gv2emf;
  const double ur = low ? 0.5 : 0.1;
  const double xm = low ? (iprflg == 1 ? 1.3 + 1.4 * m / k : 1.3) : 1.2;
  const int i0 = c.ic0emf[mmat], n = c.iclemf[mmat];
  const double delta = prdlmn(k, ur);
  xspcum[0] = 0.0;
  for (int j = 1; j <= n; ++j) {
    const int iz = static_cast<int>(std::lround(c.zetemf[i0 + j]));
    xspcum[j] = xspcum[j - 1] + prdsdu(k, ur, delta, iz, true, iprflg) * c.aocmbe[i0 + j] * xm;
  }
  // The tiny excess over m/k keeps both leptons above their rest mass, where prdsdu would return
  // zero and pair would abort.
  const double umin = 1.000000000000001 * m / k, umax = 1.0 - umin;
  double r0 = zqrndm(), f = 0.0;
  for (long trial = 1;; ++trial) {
    // One random number per trial: a rejected r0 is uniform between f and 1, so this rescales it
    // to a fresh uniform number. In the first trial f is 0 and r0 is used as it is.
    const double s = (r0 - f) / (1.0 - f) * xspcum[n];
    int j = 1;
    while (j <= n && !(s < xspcum[j])) ++j;
    if (j > n) zqabrt("PAIR", "1500:???");
    const int iz = static_cast<int>(std::lround(c.zetemf[i0 + j]));
    const double bin = xspcum[j] - xspcum[j - 1];
    // The place of s within its bin gives u. With cumulative values 0, 2, 5 and s = 3.5, the
    // second element is chosen and u lies halfway, at 0.5.
    u = umin + (s - xspcum[j - 1]) / bin * (umax - umin);
    // The -1 is not used as a transfer, since ldmnex is false and prdsdu works out delta itself.
    // The element's threshold terms are renewed here because the previous call may have been for
    // another one.
    f = prdsdu(k, u, -1.0, iz, true, iprflg) * c.aocmbe[i0 + j] / bin;
    r0 = zqrndm();
    if (r0 < f) return i0 + j;
    if (trial >= kMaxEmfTrials) {
      emf_trial_warning("PAIR");
      return i0 + j;
    }
  }
}

// The screening factor of the momentum-transfer distribution.
double transfer_screening(double q, int iz, int iprflg) {
  // A flag of 1 keeps the nuclear part only, 2 the electron part only, and other values both, as
  // in prdsdu. Both parts grow with q, which sample_transfer relies on for its bound.
  const double a = iprflg == 2 ? 0.0 : ATFFAC.aagelz[iz] * q * q;
  const double b = iprflg == 1 ? 0.0 : ATFFAC.apginz[iz] * q * q;
  return iz * (iz * (a / (1.0 + a)) * (a / (1.0 + a)) + ATFFAC.xsielz[iz] * (b / (1.0 + b)) * (b / (1.0 + b)));
}

// The momentum transfer q to the target between qlo and qhi, starting from
// the uniform number r.
double sample_transfer(double qlo, double qhi, double r, int iz, int iprflg) {
  if (!(qlo < qhi)) return qhi;
  const double m = EMFSWT.ameemf;
  // The screening is largest at qhi and 1/(1+(q/m)^2) at qlo, so this product of bounds keeps f at
  // or below 1.
  const double norm = (1.0 + (qlo / m) * (qlo / m)) / transfer_screening(qhi, iz, iprflg);
  const double lr = std::log(qhi / qlo);
  for (long trial = 1;; ++trial) {
    // Candidates are uniform in log q: for a range 1 to 100, r = 0.5 gives q = 10.
    const double q = qlo * std::exp(r * lr);
    const double f = norm * transfer_screening(q, iz, iprflg) / (1.0 + (q / m) * (q / m));
    const double rp = zqrndm();
    if (rp < f) return q;
    if (trial >= kMaxEmfTrials) {
      emf_trial_warning("PAIR");
      return q;
    }
    r = (rp - f) / (1.0 - f);
  }
}

// K0 = k - p1 - p2 and the lower end of the momentum-transfer range for the
// first lepton's angle.
double transfer_floor(double k, const Lepton& l1, const Lepton& l2, double c, double& k0) {
  const double m = EMFSWT.ameemf, m2 = m * m;
  // d is the momentum left after the first lepton. The smallest transfer is d - l2.p, with the
  // second lepton along it; the branches below compute that same quantity without cancellation.
  const double d = std::sqrt(k * k + l1.p * l1.p - 2.0 * k * l1.p * l1.cth);
  k0 = k_minus_p(k, l1.e, l2.e, l1.p, l2.p);
  if (l1.p > c) {
    // Here h stands for k - l1.p, so d = h sqrt(1+2cc) and d - l2.p = k0 + h (sqrt(1+2cc) - 1).
    // For small cc the root is expanded to second order.
    const double h = l2.e + m2 / (2.0 * l1.e), cc = l1.p * k * l1.one_minus_cos() / (h * h);
    return cc < kSmall ? k0 + h * cc * (1.0 - 0.5 * cc) : k0 + h * (std::sqrt(2.0 * cc + 1.0) - 1.0);
  }
  if (l2.p > c) return k0 + l1.p + d - k;
  return d - l2.p;
}

// The second lepton's polar angle for the momentum transfer q.
void second_angle(double k, double q, const Lepton& l1, Lepton& l2) {
  // Fixing q leaves a quadratic in x = tan(theta/2) of the second lepton, ac x^2 +- 2 bc x + cc =
  // 0, whose roots at azimuth differences of 0 and 180 degrees bound the allowed angles.
  const double pp = k - l1.p * l1.cth, t = (l1.p * l1.sth) * (l1.p * l1.sth);
  double ac = t + (l2.p + pp) * (l2.p + pp) - q * q, cc = t + (pp - l2.p) * (pp - l2.p) - q * q;
  double bc = 2.0 * l2.p * l1.p * l1.sth;
  // A common sign change leaves the roots alone and makes ac positive, so tmax and tmin come out
  // in order and not negative.
  if (ac < 0.0) ac = -ac, cc = -cc, bc = -bc;
  double d1 = bc * bc - ac * cc;
  if (d1 < 0.0) {
    if (d1 < -2.0000000000000003e-14) write_free(15, {" **** Pair: Delt1 < 0", d1, " ****"});
    d1 = 0.0;
  }
  const double sd = std::sqrt(d1), ab = std::abs(bc);
  const double tmax = (sd + ab) / ac, tmin = ac * cc < 0.0 ? (sd - ab) / ac : (ab - sd) / ac;
  const double om = l2.ombeta, op = 1.0 + l2.beta;
  // Inverts the mapping in paitsq: t falls as its random number rises, so tmax gives the lower
  // limit and tmin the upper. The 1e30 lifts the angle cut.
  l2.angle(paitsq(l2.gam, op, om, om / (om + op * tmax * tmax), om / (om + op * tmin * tmin), 1e30));
}

// cos and sin of the azimuth difference of the two leptons.
void azimuth_difference(double q, double k0, const Lepton& l1, const Lepton& l2, double& cd, double& sd) {
  const double rr = 2.0 * l1.p * l2.p * l1.sth * l2.sth;
  // With a lepton practically along the photon, q does not depend on the azimuth, and dividing by
  // rr would be meaningless; any cosine will do.
  if (rr < 1e-30) {
    cd = 2.0 * zqrndm() - 1.0;
  } else {
    // l is the longitudinal transfer, so q^2 = l^2 + mm + rr cos(difference), solved here for the
    // cosine. The clamp absorbs rounding at the ends of the range.
    const double l = k0 + l1.p * l1.one_minus_cos() + l2.p * l2.one_minus_cos();
    const double mm = (l1.p * l1.sth) * (l1.p * l1.sth) + (l2.p * l2.sth) * (l2.p * l2.sth);
    cd = std::clamp(((q - l) * (q + l) - mm) / rr, -1.0, 1.0);
  }
  sd = std::sqrt(std::max(0.0, 1.0 - cd * cd));
  // q fixes only the cosine, so the side is chosen with equal chance.
  if (zqrndm() < 0.5) sd = -sd;
}

// Fills in only what differs between the leptons; pair runs emf_copy_parent first, which would
// otherwise come after these values.
void set_entry(int i, int charge, const Lepton& l, const Vec3& d) {
  Emfstk& st = EMFSTK;
  st.ichemf[i] = charge;
  st.etemf[i] = l.e;
  st.pmemf[i] = l.p;
  st.uemf[i] = d.x;
  st.vemf[i] = d.y;
  st.wemf[i] = d.z;
  st.cmpemf[i] = 0.0;
  emf_unpolarise(i);
}

}  // namespace

// The ph pair describes the nuclear field and the ps pair the atomic electrons. Callers divide by
// 4 to undo the factor in first_kind and second_kind.
double ph1scr(double delta, int iz) { return first_kind(ATFFAC.ph10o4[iz], ATFFAC.aagelz[iz], delta); }
double ph2scr(double delta, int iz) { return second_kind(ATFFAC.ph10o4[iz], ATFFAC.aagelz[iz], delta); }
double ps1scr(double delta, int iz) { return first_kind(ATFFAC.ps10o4[iz], ATFFAC.apginz[iz], delta); }
double ps2scr(double delta, int iz) { return second_kind(ATFFAC.ps10o4[iz], ATFFAC.apginz[iz], delta); }

// At delta = 0 the two exponentials add up to 1 and the result is 20.863; ph2tfm is 2/3 less
// there, the same gap as between first_kind and second_kind.
double ph1tfm(double delta, int iz) {
  const double g = 200.0 * delta / (EMFSWT.ameemf * 121.0 * ATFFAC.gmoliz[iz]);
  const double x = 0.55846 * g;
  return 20.863 - 2.0 * std::log1p(x * x) - 4.0 * (1.0 - 0.6 * std::exp(-0.9 * g) - 0.4 * std::exp(-1.5 * g));
}
double ph2tfm(double delta, int iz) {
  const double g = 200.0 * delta / (EMFSWT.ameemf * 121.0 * ATFFAC.gmoliz[iz]);
  return ph1tfm(delta, iz) - (2.0 / 3.0) / (1.0 + 6.5 * g + 6.0 * g * g);
}
// Delta is scaled by r squared here, against a single r in ph1tfm.
double ps1tfm(double delta, int iz) {
  const double r = 121.0 * ATFFAC.gmoliz[iz], e = 200.0 * delta / (EMFSWT.ameemf * r * r);
  const double x = 3.621 * e;
  return 28.34 - 2.0 * std::log1p(x * x) - 4.0 * (1.0 - 0.7 * std::exp(-8.0 * e) - 0.3 * std::exp(-29.2 * e));
}
double ps2tfm(double delta, int iz) {
  const double r = 121.0 * ATFFAC.gmoliz[iz], e = 200.0 * delta / (EMFSWT.ameemf * r * r);
  return ps1tfm(delta, iz) - (2.0 / 3.0) / (1.0 + 40.0 * e + 400.0 * e * e);
}

// Momentum transfer with both leptons along the photon, the smallest for this sharing. A share
// below the rest mass counts as zero momentum.
double prdlmn(double ephot, double ufrac) {
  const double m = EMFSWT.ameemf;
  const double e1 = ephot * ufrac, e2 = ephot - e1;
  const double p1 = std::sqrt(std::max(0.0, e1 * e1 - m * m)), p2 = std::sqrt(std::max(0.0, e2 * e2 - m * m));
  return k_minus_p(ephot, e1, e2, p1, p2);
}

// The result is proportional to y, the positron's part of the kinetic energy: 0 for a positron at
// rest, 0.5 for equal sharing, 1 when it takes everything. This makes the sharing asymmetric in
// favour of the positron.
double prsuex(double ephot, double ufrac, int iz, double) {
  if (!psx.built) psx.build();
  const double m = EMFSWT.ameemf, kk = ephot / m;
  if (kk <= 2.0) return 0.0;
  const double y = (ephot * ufrac / m - 1.0) / (kk - 2.0);
  const double x = std::pow((kk - 2.0) / psx.ak0prz[iz], psx.alpprz[iz]);
  const double eps = psx.epsprz[iz], b = eps * (kk - 2.0) / (kk + 5.0);
  const double p = psx.cstprz[iz] * x / (std::pow(x, eps + 1.0) + 1.0);
  // The exponent is positive for Z up to 100, so q grows with energy and 1/(1+q) fades the
  // correction out.
  const double q = std::pow((kk - 2.0) / std::min(2.5 * psx.akxprz[iz], 10.0), 1.0 - psx.alpprz[iz] * eps + b);
  return y * p / (1.0 + q) / (1000.0 * m / (ephot * iz * iz));
}

// Differential cross section in the positron's energy fraction, zero unless both leptons exceed
// their rest mass. Pass lzinit true whenever the energy or element differs from the previous call,
// or stale threshold terms are used.
double prdsdu(double ephot, double ufrac, double deltai, int iz, bool lzinit, int iflg) {
  const double m = EMFSWT.ameemf, k = ephot, u = ufrac;
  if (k * u / m <= 1.0 || k * (1.0 - u) / m <= 1.0) return 0.0;
  if (lzinit) threshold_terms(k, iz);
  const double z = iz, lnz = std::log(z);
  // Keeps the slower lepton slightly above rest: at k = 100 m, w stays within 0.0100245 and
  // 0.9899755. Near k = 2 m the 0.499999 cap keeps the clamp's lower limit below its upper one.
  // momentum_ratio makes up for the shift.
  const double w0 = std::min(1.00245 * m / k, 0.499999), w = std::clamp(u, w0, 1.0 - w0);
  const double ep = w * k / m, em = (1.0 - w) * k / m;
  const double pp = std::sqrt(ep * ep - 1.0), pm = std::sqrt(em * em - 1.0);
  const double r = momentum_ratio(k, u, w, pp / ep, pm / em);
  double tel = 0.0, tnu = 0.0;
  if (ATFFAC.fclmbz[iz] > 0.0) {
    // q is the smaller lepton momentum in electron masses. The threshold term fades with it,
    // halved at q = 6, while the fclmbz term grows, reaching half at q = 7.
    const double q = std::min(pp, pm), q2 = q * q, w7 = q2 / (q2 + 49.0), w6 = q2 / (q2 + 36.0);
    tel = fceltp * (1.0 - w6);
    tnu = fcnctp * (1.0 - w6) + w7 * ATFFAC.fclmbz[iz];
  }
  const double delta = ldmnex ? deltai : m * m / (2.0 * k * w * (1.0 - w));
  const double g1 = 4.0 / 3.0 * w * w - 4.0 / 3.0 * w + 1.0, g2 = 2.0 / 3.0 * w * (1.0 - w);
  double phi1 = 0.0, phi2 = 0.0, psi1 = 0.0, psi2 = 0.0, zn = 0.0, ze = 0.0;
  if (iflg != 2) phi1 = ph1scr(delta, iz) / 4.0, phi2 = ph2scr(delta, iz) / 4.0, zn = z * z;
  if (iflg != 1) psi1 = ps1scr(delta, iz) / 4.0, psi2 = ps2scr(delta, iz) / 4.0, ze = z;
  double sigma = 2.3178702318656215e-27 * 1e27 * r *
                 (g2 * ((phi1 - phi2) * zn + (psi1 - psi2) * ze) +
                  g1 * ((phi1 - lnz / 3.0 - tnu) * zn + (psi1 - 2.0 * lnz / 3.0 - tel) * ze));
  // A negative main term is cut to zero before the correction is added, so it cannot cancel the
  // correction. Production on electrons alone gets neither step.
  if (lextsu && iflg < 2) sigma = std::max(sigma, 0.0) + prsuex(k, u, iz, 0.0);
  return sigma;
}

// A uniform r yields a polar angle distributed as 1/(1 - beta cos)^2, returned as the squared
// tangent of half the angle. For a lepton at rest r = 0.5 gives t = 1, or 90 degrees; rndmin must
// be above zero. If tmsthe exceeds gammth there is no cut.
double paitsq(double gammth, double opbeta, double ombeta, double rndmin, double rndmax, double tmsthe) {
  const double tlim = tmsthe / gammth > 1.0 ? 1e30 : (tmsthe / gammth) * (tmsthe / gammth);
  double t = 0.0;
  for (long trial = 1;; ++trial) {
    const double r = rndmin + zqrndm() * (rndmax - rndmin);
    t = (1.0 - r) * ombeta / (r * opbeta);
    if (t <= tlim) return t;
    if (trial >= kMaxEmfTrials) {
      emf_trial_warning("PAITSQ");
      return t;
    }
  }
}

// Expects the photon in the top stack entry, and sets lrejec on both outcomes. Its energy,
// direction and momentum are read first because the harder lepton later overwrites that entry.
void pair(int mmat, int iprflg, bool& lrejec) {
  Emfstk& st = EMFSTK;
  const int np = st.npemf;
  const double m = EMFSWT.ameemf, k = st.etemf[np];
  const Vec3 k0dir{st.uemf[np], st.vemf[np], st.wemf[np]};
  const double pk = st.pmemf[np];
  RESNUC.ichbln = 0;
  double u;
  const int slot = sample_sharing(mmat, iprflg, k, u);
  const int iz = static_cast<int>(std::lround(EMFCMP.zetemf[slot]));
  const double epos = k * u, eele = k - epos;
  if (m > epos) zqabrt("PAIR", "ETPOS < AMEEMF");
  if (m > eele) zqabrt("PAIR", "ETELE < AMEEMF");
  // The suppression is tested before the stack is touched, so a rejected photon remains there
  // unchanged for the caller.
  if (CMPEMF.lmigdp && EMFMAT.e0lpm[mmat] / (k * u * (1.0 - u)) / 64.0 < 4.0) {
    CMPEMF.mdpmf = mmat;
    if (zqrndm() >= fcmigp(epos, k)) {
      lrejec = true;
      return;
    }
  }
  lrejec = false;
  // The more energetic lepton replaces the photon and the other goes on top; with equal energies
  // the electron takes the photon's place.
  const int qh = epos > eele ? 1 : -1;
  const Lepton hi(qh > 0 ? epos : eele, m), lo(qh > 0 ? eele : epos, m);
  st.etemf[np] = hi.e;
  st.pmemf[np] = hi.p;
  st.lloemf[np] += 1;
  emf_stack_room("Pair");
  // The lepton whose angle is sampled first.
  double r = zqrndm();
  const bool hi_first = r < 0.5;
  // The half that r fell in decides the order, and its place in that half is reused as a uniform
  // number: 0.3 gives hi first and rq = 0.6.
  const double rq = hi_first ? 2.0 * r : 2.0 * (r - 0.5);
  // These are copies, so hi and lo never receive the angles; the directions go back to the right
  // lepton through hi_first below.
  Lepton l1 = hi_first ? hi : lo, l2 = hi_first ? lo : hi;
  l1.angle(paitsq(l1.gam, 1.0 + l1.beta, l1.ombeta, 1e-30, 1.0, M_PI));
  const double c = m / kSmall;
  double k0;
  double qlo = transfer_floor(k, l1, l2, c, k0);
  // Equals d + l2.p, the transfer with the second lepton opposite to d. It is taken before qlo is
  // raised, so the upper end does not move.
  const double qhi = qlo + 2.0 * l2.p;
  qlo = std::max(qlo, m * m * k / (2.0 * l1.e * l2.e));
  const double q = sample_transfer(qlo, qhi, rq, iz, iprflg);
  second_angle(k, q, l1, l2);
  double cd, sd;
  azimuth_difference(q, k0, l1, l2, cd, sd);
  double c1, s1;
  sample_azimuth(c1, s1);
  // Angle addition: the second azimuth is the random first one plus the sampled difference, which
  // preserves the transfer q.
  const double c2 = c1 * cd - s1 * sd, s2 = s1 * cd + c1 * sd;
  const Vec3 d1 = emf_rotate(l1.sth, l1.cth, c1, s1, k0dir.x, k0dir.y, k0dir.z);
  const Vec3 d2 = emf_rotate(l2.sth, l2.cth, c2, s2, k0dir.x, k0dir.y, k0dir.z);
  const int nt = np + 1;
  st.cmpemf[np] = 0.0;
  emf_copy_parent(np, nt);
  set_entry(np, qh, hi, hi_first ? d1 : d2);
  set_entry(nt, -qh, lo, hi_first ? d2 : d1);
  st.npemf = nt;
  // Momentum taken up by the target: the photon's saved momentum less both leptons', read from the
  // stack entries just written.
  RESNUC.pxres = pk * k0dir.x - hi.p * st.uemf[np] - lo.p * st.uemf[nt];
  RESNUC.pyres = pk * k0dir.y - hi.p * st.vemf[np] - lo.p * st.vemf[nt];
  RESNUC.pzres = pk * k0dir.z - hi.p * st.wemf[np] - lo.p * st.wemf[nt];
}

}  // namespace zqora
