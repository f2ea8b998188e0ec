// Rescaling of centre-of-mass momenta to an invariant mass: a common scale
// of all momenta found by a quadratic iteration, then an exact two-body
// split between the last particle and the rest.
#include "cascade/umfadj.h"

#include <algorithm>
#include <cmath>

#include "records/genstk.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;

double ptcms[MXP];  // momentum magnitudes of the particles

struct Cms {
  double *e, *m, *px, *py, *pz;
  int n;
  double p(int j) const { return std::sqrt(px[j] * px[j] + py[j] * py[j] + pz[j] * pz[j]); }
};

// Four-vector (e, px, py, pz) boosted by (gamma, eta): sign -1 into the
// frame, +1 back out of it.
void boost(double gam, const double eta[3], int sign, double& e, double& x, double& y, double& z) {
  const double ep = eta[0] * x + eta[1] * y + eta[2] * z;
  const double e1 = gam * e + sign * ep;
  const double f = sign < 0 ? -(e - ep / (gam + 1.0)) : (e + ep / (gam + 1.0));
  x += eta[0] * f;
  y += eta[1] * f;
  z += eta[2] * f;
  e = e1;
}

void two_bodies(const Cms& c, double& uma, double umo) {
  const int n = c.n - 1;
  const double p1 = c.p(0);
  if (c.m[0] + c.m[n] > umo) {
    for (int unit : {11, 15})
      write_free(unit, {" *** Umfadj_sng: Umo, Amcms(1)+Amcms(nttprt), Amcms(1)", umo, c.m[0] + c.m[n], c.m[0], " ***"});
    c.m[n] = umo - c.m[0];
  }
  uma = umo;
  const double m1 = c.m[0], mn = c.m[n];
  const double e1 = std::max(((m1 - mn) * (m1 + mn) / umo + umo) / 2.0, m1);
  const double ps = std::sqrt((e1 + m1) * (e1 - m1));
  const double f = p1 > 0.0 ? ps / p1 : 0.0;
  c.px[0] *= f, c.py[0] *= f, c.pz[0] *= f;
  c.e[0] = e1;
  c.e[n] = umo - e1;
  c.px[n] *= f, c.py[n] *= f, c.pz[n] *= f;
}

// The common scale of all momenta, iterated until the total energy is at or
// below umo and within 1.5 % of the kinetic energy of the miss.
double scale_momenta(const Cms& c, double* pt, double& uma, double umo, double& ekcms) {
  double umomin = 0.0;
  for (int j = 0; j < c.n; ++j) {
    pt[j] = c.p(j);
    if (c.m[j] < kTiny) c.e[j] = pt[j];
    umomin += c.m[j];
  }
  if (umomin > umo * 1.000000000000002)
    write_fmt(15, "(A,1P,3G23.15)", {" ***UMFADJ: UMOMIN,UMA,UMO", umomin, uma, umo});
  double deltau = uma - umo;
  const double deltu0 = std::fabs(deltau);
  double umanw = uma, delper = 0.0;
  // Each pass scales by at most a factor 1.5 or 0.5, so a reachable target
  // is met within a few dozen passes; masses that alone exceed umo can never
  // meet it, and the run stops rather than looping without end.
  int passes = 0;
  do {
    if (++passes > 1000) zqabrt("UMFADJ", "MASSES EXCEED THE INVARIANT MASS");
    const double deltuu = deltau > 0.0 ? 1.005 * deltau : 0.995 * deltau;
    double s1 = 0.0, s2 = 0.0;
    for (int j = 0; j < c.n; ++j) {
      if (c.e[j] < kTiny) continue;
      const double q = pt[j] * pt[j] / c.e[j], r = c.m[j] / c.e[j];
      s1 += q;
      s2 += q * r * r;
    }
    const double dsq = s1 * s1 - 2.0 * deltuu * s2;
    double eps;
    if (dsq >= 0.0) {
      eps = -2.0 * deltuu / (s1 + std::sqrt(dsq));
    } else {
      if (s1 <= 0.0) zqabrt("UMFADJ", "SUM1ST=0");
      eps = -2.0 * deltuu / s1;
    }
    if (std::fabs(eps) > 0.5) eps = std::copysign(0.5, eps);
    const double f = 1.0 + eps;
    umanw = 0.0, ekcms = 0.0;
    for (int j = 0; j < c.n; ++j) {
      pt[j] *= f;
      c.px[j] *= f, c.py[j] *= f, c.pz[j] *= f;
      c.e[j] = std::sqrt(c.m[j] * c.m[j] + pt[j] * pt[j]);
      umanw += c.e[j];
      ekcms += c.e[j] - c.m[j];
    }
    deltau = umanw - umo;
    uma = umanw;
    delper = std::fabs(deltau) / std::min(std::max(2e-13 * umo, deltu0), ekcms);
  } while (deltau > 0.0 || delper > 0.015);
  return umanw;
}

// Invariant mass squared of particles 0..n-1 from their pairs, which avoids
// the cancellation in E^2 - P^2 at high energy.
double pair_mass2(const Cms& c, const double* pt, int n) {
  double s = 0.0;
  for (int j = 0; j < n; ++j) {
    s += c.m[j] * c.m[j];
    for (int k = 0; k < j; ++k) {
      double w = 2.0 * (c.e[j] * c.e[k] - (c.px[j] * c.px[k] + c.py[j] * c.py[k] + c.pz[j] * c.pz[k]));
      const double hj = std::pow(c.m[j] / std::max(pt[j], 1e-30), 2), hk = std::pow(c.m[k] / std::max(pt[k], 1e-30), 2);
      if (hj < 0.01 && hk < 0.01) w = std::max(w, (hj + hk) * pt[j] * pt[k]);
      s += w;
    }
  }
  return s;
}

void close_exactly(const Cms& c, const double* pt, double umanw, double ekcms, double umo) {
  const int n = c.n - 1;
  double er, pr[3], ume2;
  if (ekcms > 100.0) {
    er = 0.0, pr[0] = pr[1] = pr[2] = 0.0;
    for (int j = 0; j < n; ++j) er += c.e[j], pr[0] += c.px[j], pr[1] += c.py[j], pr[2] += c.pz[j];
    ume2 = pair_mass2(c, pt, n);
    const double pa = std::sqrt(pr[0] * pr[0] + pr[1] * pr[1] + pr[2] * pr[2]);
    const double ck = (er + pa) * (er - pa);
    if (ume2 > kTiny && ck > 0.0) {
      const double r = std::sqrt(ume2 / ck);
      er *= r, pr[0] *= r, pr[1] *= r, pr[2] *= r;
    }
  } else {
    pr[0] = -c.px[n], pr[1] = -c.py[n], pr[2] = -c.pz[n];
    er = umanw - c.e[n];
    const double pa = std::sqrt(pr[0] * pr[0] + pr[1] * pr[1] + pr[2] * pr[2]);
    ume2 = (er - pa) * (er + pa);
  }
  const double pa = std::sqrt(pr[0] * pr[0] + pr[1] * pr[1] + pr[2] * pr[2]);
  const double mn = c.m[n];
  double erp, f;
  if (ume2 > kTiny) {
    const double ume = std::sqrt(ume2);
    const double eta[3] = {pr[0] / ume, pr[1] / ume, pr[2] / ume};
    for (int j = 0; j < n; ++j) boost(er / ume, eta, -1, c.e[j], c.px[j], c.py[j], c.pz[j]);
    erp = ((ume - mn) * (ume + mn) / umo + umo) / 2.0;
    const double ps = std::sqrt(std::max(0.0, (erp - ume) * (erp + ume)));
    f = pa >= kTiny * ume ? ps / pa : 0.0;
    for (double& v : pr) v *= f;
    const double eta2[3] = {pr[0] / ume, pr[1] / ume, pr[2] / ume};
    for (int j = 0; j < n; ++j) boost(erp / ume, eta2, +1, c.e[j], c.px[j], c.py[j], c.pz[j]);
  } else {
    erp = ((umo - mn) * (umo + mn) / umo) / 2.0;
    f = pa > 0.0 ? erp / pa : 0.0;
    for (int j = 0; j < n; ++j) {
      c.e[j] = er > 0.0 ? erp * c.e[j] / er : 0.0;
      const double u = pa > 0.0 ? c.e[j] / pa : 0.0;
      c.px[j] = pr[0] * u, c.py[j] = pr[1] * u, c.pz[j] = pr[2] * u;
    }
  }
  c.e[n] = umo - erp;
  c.px[n] *= f, c.py[n] *= f, c.pz[n] *= f;
}

}  // namespace

void umfadj(double* etcms, double* amcms, double* pxcms, double* pycms, double* pzcms, int nttprt, double& uma,
            double umo) {
  if (std::fabs(uma - umo) < kTiny * umo) return;
  const Cms c{etcms, amcms, pxcms, pycms, pzcms, nttprt};
  if (nttprt <= 2) {
    two_bodies(c, uma, umo);
    return;
  }
  if (nttprt > MXP) zqabrt("UMFADJ", "TOO MANY PARTICLES");
  double ekcms = 0.0;
  const double umanw = scale_momenta(c, ptcms, uma, umo, ekcms);
  close_exactly(c, ptcms, umanw, ekcms, umo);
  uma = umo;
}

}  // namespace zqora
