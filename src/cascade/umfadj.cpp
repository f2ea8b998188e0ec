// Rescaling of centre-of-mass momenta to an invariant mass: a common scale
// factor of all momenta found by iteration on the first two derivatives of
// the energy sum, then an exact two-body split between the last particle
// and the rest.
#include "cascade/umfadj.h"

#include <algorithm>
#include <cmath>

#include "records/array.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {

namespace {

constexpr int kMax = 60000;
BulkArray<double, 1, kMax> ptcms;  // momentum magnitudes of the call

// Arrays of the call, indexed from 1.
struct Set {
  double *e, *m, *px, *py, *pz;
};

void boost_into(const Set& s, int j, double gam, double ex, double ey, double ez) {
  const double ep = ex * s.px[j] + ey * s.py[j] + ez * s.pz[j];
  const double f = s.e[j] - ep / (gam + 1.0);
  const double e = gam * s.e[j] - ep;
  s.px[j] -= ex * f, s.py[j] -= ey * f, s.pz[j] -= ez * f;
  s.e[j] = e;
}

void boost_back(const Set& s, int j, double gam, double ex, double ey, double ez) {
  const double ep = ex * s.px[j] + ey * s.py[j] + ez * s.pz[j];
  const double f = s.e[j] + ep / (gam + 1.0);
  const double e = gam * s.e[j] + ep;
  s.px[j] += ex * f, s.py[j] += ey * f, s.pz[j] += ez * f;
  s.e[j] = e;
}

void two_particles(const Set& s, int n, double& uma, double umo) {
  const double p1 = std::sqrt(s.px[1] * s.px[1] + s.py[1] * s.py[1] + s.pz[1] * s.pz[1]);
  const double m1 = s.m[1];
  if (m1 + s.m[n] > umo) {
    write_free(11, {" *** Umfadj_sng: Umo, Amcms(1)+Amcms(nttprt), Amcms(1)", umo, m1 + s.m[n], m1, " ***"});
    write_free(15, {" *** Umfadj_sng: Umo, Amcms(1)+Amcms(nttprt), Amcms(1)", umo, m1 + s.m[n], m1, " ***"});
    s.m[n] = umo - m1;
  }
  uma = umo;
  const double mn = s.m[n];
  const double e1 = std::max(((m1 - mn) * (m1 + mn) / umo + umo) * 0.5, m1);
  const double pst = std::sqrt((e1 + m1) * (e1 - m1));
  const double f = p1 > 0.0 ? pst / p1 : 0.0;
  s.px[1] *= f, s.py[1] *= f, s.pz[1] *= f;
  s.e[1] = e1;
  s.e[n] = umo - e1;
  s.px[n] *= f, s.py[n] *= f, s.pz[n] *= f;
}

// Step 4: the common scale factor; returns the kinetic energy sum.
double iterate(const Set& s, int n, double& uma, double umo) {
  double deltau = uma - umo;
  const double deltu0 = std::abs(deltau);
  double ekcms = 0.0;
  for (;;) {
    const double deltuu = deltau > 0.0 ? 1.005 * deltau : 0.995 * deltau;
    double sum1 = 0.0, sum2 = 0.0;
    for (int j = 1; j <= n; ++j) {
      if (s.e[j] < 5e-16) continue;
      const double h = ptcms[j] * ptcms[j] / s.e[j];
      const double r = s.m[j] / s.e[j];
      sum1 += h;
      sum2 += h * r * r;
    }
    const double dsq = sum1 * sum1 - 2.0 * deltuu * sum2;
    double eps;
    if (dsq >= 0.0) {
      eps = -2.0 * deltuu / (sum1 + std::sqrt(dsq));
    } else {
      if (sum1 <= 0.0) zqabrt("UMFADJ", "SUM1ST=0");
      eps = -2.0 * deltuu / sum1;
    }
    if (std::abs(eps) > 0.5) eps = std::copysign(0.5, eps);
    const double preduc = 1.0 + eps;
    double umanw = 0.0;
    ekcms = 0.0;
    for (int j = 1; j <= n; ++j) {
      ptcms[j] *= preduc;
      s.px[j] *= preduc, s.py[j] *= preduc, s.pz[j] *= preduc;
      s.e[j] = std::sqrt(s.m[j] * s.m[j] + ptcms[j] * ptcms[j]);
      umanw += s.e[j];
      ekcms += s.e[j] - s.m[j];
    }
    deltau = umanw - umo;
    uma = umanw;
    const double delper = std::abs(deltau) / std::min(std::max(2e-13 * umo, deltu0), ekcms);
    if (deltau <= 0.0 && delper <= 0.015) return ekcms;
  }
}

// Step 5a, high kinetic energy: the remainder's mass squared from pairs.
double remainder_by_pairs(const Set& s, int n, double& er, double& prx, double& pry, double& prz) {
  er = prx = pry = prz = 0.0;
  double ume2 = 0.0;
  for (int j = 1; j < n; ++j) {
    er += s.e[j], prx += s.px[j], pry += s.py[j], prz += s.pz[j];
    ume2 += s.m[j] * s.m[j];
    const double hj = std::pow(s.m[j] / std::max(ptcms[j], 1e-30), 2);
    for (int k = 1; k < j; ++k) {
      double w = 2.0 * (s.e[j] * s.e[k] - (s.px[j] * s.px[k] + s.py[j] * s.py[k] + s.pz[j] * s.pz[k]));
      const double hk = std::pow(s.m[k] / std::max(ptcms[k], 1e-30), 2);
      if (hj < 0.01 && hk < 0.01) w = std::max(w, (hj + hk) * ptcms[j] * ptcms[k]);
      ume2 += w;
    }
  }
  const double pr = std::sqrt(prx * prx + pry * pry + prz * prz);
  const double ck = (er + pr) * (er - pr);
  if (ume2 > 5e-16 && ck > 0.0) {
    const double r = std::sqrt(ume2 / ck);
    er *= r, prx *= r, pry *= r, prz *= r;
  }
  return ume2;
}

void close_last(const Set& s, int n, double uma, double umo, double ekcms) {
  double er, prx, pry, prz, ume2;
  if (ekcms > 100.0) {
    ume2 = remainder_by_pairs(s, n, er, prx, pry, prz);
  } else {
    prx = -s.px[n], pry = -s.py[n], prz = -s.pz[n];
    er = uma - s.e[n];
    const double pr = std::sqrt(prx * prx + pry * pry + prz * prz);
    ume2 = (er - pr) * (er + pr);
  }
  const double pr = std::sqrt(prx * prx + pry * pry + prz * prz);
  const double mn = s.m[n];
  if (ume2 > 5e-16) {
    const double ume = std::sqrt(ume2);
    for (int j = 1; j < n; ++j) boost_into(s, j, er / ume, prx / ume, pry / ume, prz / ume);
    const double erp = ((ume - mn) * (ume + mn) / umo + umo) * 0.5;
    const double pst = std::sqrt(std::max(0.0, (erp - ume) * (erp + ume)));
    double f = 1.0;
    if (pr >= 5e-16 * ume) {
      f = pst / pr;
      prx *= f, pry *= f, prz *= f;
    }
    for (int j = 1; j < n; ++j) boost_back(s, j, erp / ume, prx / ume, pry / ume, prz / ume);
    s.e[n] = umo - erp;
    s.px[n] *= f, s.py[n] *= f, s.pz[n] *= f;
    return;
  }
  const double erp = ((umo - mn) * (umo + mn) / umo) * 0.5;
  const double f = pr > 0.0 ? erp / pr : 0.0;
  for (int j = 1; j < n; ++j) {
    const double e = er > 0.0 ? erp * s.e[j] / er : 0.0;
    s.e[j] = e;
    const double u = pr > 0.0 ? e / pr : 0.0;
    s.px[j] = u * prx, s.py[j] = u * pry, s.pz[j] = u * prz;
  }
  s.e[n] = umo - erp;
  s.px[n] *= f, s.py[n] *= f, s.pz[n] *= f;
}

}  // namespace

void umfadj(double* etcms, double* amcms, double* pxcms, double* pycms, double* pzcms, int n, double& uma, double umo) {
  if (std::abs(uma - umo) < 5e-16 * umo) return;
  if (n > kMax) zqabrt("UMFADJ", "TOO MANY PARTICLES");
  const Set s{etcms, amcms, pxcms, pycms, pzcms};
  if (n <= 2) {
    two_particles(s, n, uma, umo);
    return;
  }
  double umomin = 0.0;
  for (int j = 1; j <= n; ++j) {
    ptcms[j] = std::sqrt(s.px[j] * s.px[j] + s.py[j] * s.py[j] + s.pz[j] * s.pz[j]);
    if (s.m[j] < 5e-16) s.e[j] = ptcms[j];
    umomin += s.m[j];
  }
  if (umomin > umo * 1.000000000000002)
    write_fmt(15, "(A,1P,3G23.15)", {" ***UMFADJ: UMOMIN,UMA,UMO", umomin, uma, umo});
  const double ekcms = iterate(s, n, uma, umo);
  close_last(s, n, uma, umo, ekcms);
  uma = umo;
}

}  // namespace zqora
