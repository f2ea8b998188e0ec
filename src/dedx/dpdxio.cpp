// Electronic stopping power of a charged particle in a material straight
// from the stopping-power formula: maximum energy transfer, density effect,
// shell term from the low-energy stopping coefficients, Barkas and Bloch
// terms, Mott term of heavy ions, blending of the two mean excitation
// energies, a velocity floor and the nuclear stopping at low energy. Also
// the Bloch and Barkas functions and the Mott-correction operations.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "dedx/dedx.h"
#include "records/dpdxcm.h"
#include "records/fheavy.h"
#include "records/isotop.h"
#include "records/mttbjk.h"
#include "records/paprop.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

constexpr double kAlpha = 0.00729735307917286;
constexpr double kTwoAlpha = 0.01459470615834572;
constexpr double kAvog = 6.0221367e23;
constexpr double kMeLit = 0.00051099906;
constexpr double kLn10x2 = 4.605170185988091;
constexpr double kSqrt12 = 1.0954451150103321;
constexpr double kHalfPi = M_PI / 2.0;

// log10 of the Barkas function at log10(b/sqrt(x)) = -2.0, -1.9, ..., 2.0.
constexpr double farb[41] = {
    1.41057,   1.39093,   1.36831,   1.3427,    1.31412,   1.2824,    1.24526,   1.20631,  1.1715,
    1.14446,   1.11394,   1.07382,   1.02737,   0.973479,  0.911064,  0.839029,  0.756279, 0.661721,
    0.552665,  0.403633,  0.230449,  0.0478014, -0.153056, -0.384628, -0.658262, -0.962988, -1.27756,
    -1.59844,  -1.93038,  -2.26253,  -2.5867,   -2.90732,  -3.22523,  -3.54042,  -3.85291,  -4.16269,
    -4.46977,  -4.77413,  -5.07578,  -5.37473,  -5.67096};

// Low-velocity damping shared by the Bloch and Barkas terms: the velocity
// used (beta') and the factor fcorr.
void low_velocity_damping(double beta, double& betap, double& fcorr) {
  const double b = beta / kTwoAlpha;
  double g = 1.0;
  betap = beta;
  if (b < kHalfPi) {
    const double s = std::sin(b);
    betap = beta * s * s + (1.0 - s * s) * kTwoAlpha;
    const double r = b / kHalfPi;
    g = std::sin(r * r * r * kHalfPi);
  }
  fcorr = (1.0 - std::exp(-2.4674011002723395 * b)) * g;
}

// Barkas term of one element of charge z with weight w.
double barkas_element(double z, double w, bool in_compound, double betap) {
  const long iz = std::lround(z);
  double bc;
  if (iz == 2) bc = 0.6;
  else if (iz <= 1) bc = in_compound ? 1.8 : 0.6;
  else if (iz <= 10 || iz == 18) bc = 1.8;
  else if (iz <= 25) bc = 1.4;
  else if (iz <= 50) bc = 1.35;
  else bc = 1.3;
  // Argument of the table; a target without charge has no Barkas term.
  if (z <= 0.0) return 0.0;
  const double u = (std::log10(bc * kAlpha * std::sqrt(z) / betap) + 2.0) / 0.1;
  const int t = static_cast<int>(std::clamp(std::trunc(u), 0.0, 39.0));
  const double wt = u - t;
  const double f = std::pow(10.0, (1.0 - wt) * farb[t] + wt * farb[t + 1]);
  const double ab = kAlpha / betap;
  return f * ab * ab * ab * w;
}

// Mott coefficients a0..a4 for charge izz at velocity betain.
void mott_setup(double betain, int izz, bool lrnorm) {
  Mttbjk& mt = MTTBJK;
  const int iz = std::clamp(izz, 1, 100);
  double beta = std::min(betain, 0.997);
  beta = std::max(beta, mt.bmnbjk[iz]);
  const double db = beta - 0.7181287;
  for (int j = 0; j <= 4; ++j) {
    double a = 0.0, p = 1.0;
    for (int k = 1; k <= 6; ++k) {
      a += mt.bjkmtt(j, k, iz) * p;
      p *= db;
    }
    mt.acfbjk[j] = a;
  }
  if (lrnorm) {
    mt.acfbjk[0] = 1.0;
    const double xb = beta / 0.024925;
    const int ib = static_cast<int>(std::clamp(std::trunc(xb), 1.0, 39.0));
    const double h = xb - ib;
    for (int j = 1; j <= 4; ++j) mt.acfbjk[j] += (1.0 - h) * mt.rnrmtt(j, ib, iz) + h * mt.rnrmtt(j, ib + 1, iz);
  }
  if (betain < beta) {
    const double r = betain / beta;
    mt.acfbjk[1] *= r;
    mt.acfbjk[3] *= r;
    mt.acfbjk[4] *= r;
    mt.acfbjk[2] = r * (mt.acfbjk[2] + beta * beta / 2.0) - betain * betain / 2.0;
  }
}

void mott_limits(double t0, double t1, double tmax, bool log_guard) {
  Mttbjk& mt = MTTBJK;
  mt.sqrtt0 = t0 > 5e-16 ? std::sqrt(2.0 * t0 / tmax) : 0.0;
  mt.sqrtt1 = t1 < 0.999999999999999 * tmax ? std::sqrt(2.0 * t1 / tmax) : 1.4142135623730951;
  if (log_guard) {
    mt.alt1t0 = t0 > 1e-30 ? std::log(t1 / t0) : 1e30;
  } else {
    // A vanishing lower limit has no finite logarithm; the large value
    // marks it, and its terms carry a factor t0 that vanishes.
    mt.alt1t0 = t0 > 1e-30 && t1 > 0.0 ? std::log(t1 / t0) : 1e30;
  }
}

// Everything the formula needs about the projectile.
struct Projectile {
  double temax, zprojc, zprjrf, gzffct, gzffsc, rdetsq, ekeref;
  int izproj, ijref, ichprj;
};

// Stopping number f: twice the bracket of the formula with cut tcut.
double stopping_number(int ij, double tcut, double tmax, double p, double e, double t, double m, double eta2,
                       double b2, double beta, int izproj, int ispin, double ait) {
  const double me = PAPROP.am[3];
  if (ij == 3 || ij == 4) {
    const double mm = PAPROP.am[ij];
    const double tau = t / mm;
    const double del = tcut / mm;
    const double g2 = (e / mm) * (e / mm);
    const double l0 = std::log(2.0 * (tau + 2.0) * 1e18 * me * me / (ait * ait));
    if (ij == 3) {
      return l0 + tau / (tau - del) + std::log(del * (tau - del)) - 1.0 - b2 +
             ((2.0 * tau + 1.0) * std::log(1.0 - del / tau) + del * del / 2.0) / g2;
    }
    const double y = 1.0 / (tau + 2.0);
    return l0 + std::log(tau * del) -
           (b2 / tau) * (tau + 2.0 * del - 1.5 * del * del * y - del * (1.0 - del * del / 3.0) * y * y -
                         del * del * (del * del / 4.0 + 0.5 - tau * del / 3.0) * y * y * y);
  }
  (void)p;
  (void)m;
  const double lg = std::log(2e18 * me * eta2 * tcut / (ait * ait));
  if (ij == -2 && DPDXCM.lhmott && izproj > 2) return lg - b2 + tsdmtc(0.0, tcut, tmax, beta, izproj, true, true);
  return lg - b2 * (1.0 + tcut / tmax) + ispin * (tcut / e) * (tcut / e) / 4.0;
}

// Shell term of an element above Z = 92, extrapolated from Z = 91 and 92
// (per target electron), for target n (material or constituent) of
// charge zt at partial density rho_n.
double shell_above_92(int ij, const Projectile& pr, double t, double m, double etasq, double berfsq,
                      double z2l2rf, double z2l2bl, double zprjl1, double zprfl1, double zprfl2, double zt,
                      double rho_n, int n, bool lc, double aiolog_n, double actcst_n, double ait_n, double scale,
                      double& zl1brk) {
  const double me = PAPROP.am[3];
  const double eteff = std::max(etasq, 0.0002);
  double beefsq = berfsq, z2l2ef = z2l2rf, ekeeff = pr.ekeref;
  if (eteff != etasq) {
    beefsq = eteff / (eteff + 1.0);
    z2l2ef = DPDXCM.lz2l2b ? zprfl2 * zprfl2 * blchl2(beefsq, zprfl2) : 0.0;
  }
  double zl1eff[2] = {0.0, 0.0};
  if (DPDXCM.lzl1bk) {
    zl1brk = brksl1(ij, t, n, lc) * zprjl1;
    ekeeff = (std::sqrt(eteff + 1.0) - 1.0) * PAPROP.am[pr.ijref];
    for (int k = 0; k < 2; ++k) zl1eff[k] = brksl1(pr.ijref, ekeeff, -(91 + k), false) * zprfl1;
  } else {
    zl1brk = 0.0;
  }
  double cz[2];
  for (int k = 0; k < 2; ++k) {
    const int zx = 91 + k;
    double ac = -1e30, al = -1e30;
    cz[k] = zgcshl(zx, pr.ichprj, eteff, ac, al, ISOTOP.amssst[zx], rho_n, pr.gzffsc, zl1eff[k], z2l2ef) / zx;
  }
  const double c91 = cz[0] * scale, c92 = cz[1] * scale;
  // Linear in Z when the two differ in sign, else a blend of the linear and
  // the logarithmic interpolation weighted by their ratio r.
  const bool linear = c91 * c92 <= 0.0;
  const double r = linear ? 0.0 : (std::fabs(c91) > std::fabs(c92) ? c92 / c91 : c91 / c92);
  auto extrapolate = [&](double v91, double v92) {
    const double chla = v91 + (v92 - v91) * (zt - 91.0);
    if (linear) return chla;
    const double chlb = v91 + (v92 - v91) * std::log((zt - 89.0) / 2.0) / std::log(1.5);
    return r * chlb + (1.0 - r) * chla;
  };
  double q = extrapolate(c91, c92);
  if (eteff > etasq * 1.000000000000001) {
    // Below the lowest reference velocity the stopping power is carried
    // down in proportion to the velocity. The shell term of the
    // extrapolation carries the reference's Barkas and Bloch terms at the
    // raised velocity: they come out before the stopping power is formed,
    // and the projectile's own terms, which the bracket adds back at the
    // true velocity, go into the new shell term, so that the result is the
    // velocity-scaled stopping power itself.
    const double b_ref = extrapolate(zl1eff[0] + z2l2ef, zl1eff[1] + z2l2ef);
    const double b_proj = zl1brk + z2l2bl;
    const double br2 = etasq / (etasq + 1.0);
    const double be2 = eteff / (eteff + 1.0);
    const double eoef = m * std::sqrt(eteff + 1.0);
    const double tefmax = 2.0 * me * eteff / ((me / (m * m)) * (me + 2.0 * eoef) + 1.0);
    const double dedxhl = std::sqrt(etasq / eteff) * (actcst_n / be2) *
                          (0.5 * std::log(2e18 * me * eteff * tefmax / (ait_n * ait_n)) - be2 - (q / scale - b_ref));
    q = scale * (aiolog_n - (dedxhl / actcst_n) * br2 - br2 + b_proj);
  }
  return q;
}

// The stopping power restricted to transfers below t0dlta, and the
// unrestricted one, at the same point: both come out of one evaluation of
// the formula. With the cut at or above the largest transfer they are
// equal; with it just below (within the restriction's tolerance) the
// restricted value is formed at the cut throughout, and the unrestricted
// one must be evaluated on its own (`unrestricted_valid` false).
struct Stopping {
  double restricted = 0.0, unrestricted = 0.0;
  bool unrestricted_valid = true;
  double shell = 0.0;  // the effective shell term as the table printout shows it
};

// Kinematics of the point: kinetic energy t, total energy e and momentum p
// (raised to the velocity floor when slower), and the true values to scale
// back to.
struct PointKinematics {
  double t, e, p;
  double p_true, e_true, t_true;
  bool lvscln;  // raised to the velocity floor
};

PointKinematics point_kinematics(double epo, bool ldedx, double m, int z) {
  PointKinematics k{};
  if (ldedx) {
    k.t = epo;
    k.e = k.t + m;
    k.p = std::sqrt(k.t * (k.t + 2.0 * m));
  } else {
    k.p = epo;
    k.e = std::sqrt(k.p * k.p + m * m);
    k.t = k.e - m;
  }
  k.p_true = k.p;
  k.e_true = k.e;
  k.t_true = k.t;
  if (k.p <= 0.0) return k;
  const double poemin = std::abs(z) < 2 ? 0.001 : 0.0007071067811865475;
  if (k.p / k.e < poemin) {
    k.lvscln = true;
    k.p = poemin * m;
    k.e = std::sqrt(k.p * k.p + m * m);
    k.t = k.p * k.p / (2.0 * m) * (1.0 - k.p * k.p / (4.0 * m * m));
  }
  return k;
}

// Projectile and reference particle: electrons and positrons, singly
// charged or light particles (the proton as reference), alphas and heavier
// ions (the alpha as reference), with their effective charges.
Projectile projectile_of(int ij, int z, double m, double t, double p, double e, double eta2, double ztarg) {
  const Paprop& pp = PAPROP;
  const double me = pp.am[3];
  const double tmax_w = 2.0 * p * p / (me + m * m / me + 2.0 * e);
  if (ij == 3 || ij == 4)
    return {ij == 3 ? t / 2.0 : t, ij == 3 ? -1.0 : 1.0, 1, 1, 1, t / (2.0 * kMeLit * eta2), 0, ij == 3 ? -1 : 1, 1, 1};
  if (std::abs(z) == 1 || m < 1.87561339) return {tmax_w, double(z), 1, 1, 1, 1, t * pp.am[1] / m, 1, 1, 1};
  if (std::abs(z) == 2) {
    const double z2 = zffctv(2, p / m, ztarg);
    return {tmax_w, z2, z2, z2 / 2.0, z2 / 2.0, 1, t * pp.am[-6] / m, 2, -6, 2};
  }
  const double z2 = zffctv(2, p / m, ztarg);
  const double zz = zffctv(std::abs(z), p / m, ztarg);
  return {tmax_w, zz, z2, zz / std::abs(z), z2 / 2.0, 1, t * pp.am[-6] / m, std::abs(z), -6, 2};
}

// Density-effect term at x = log10(p/m).
double density_effect(const Dpdxcm& d, int imat, double x) {
  double dd;
  if (x < d.xoster[imat]) dd = d.d0ster[imat] * std::pow(10.0, 2.0 * (x - d.xoster[imat]));
  else if (x <= d.xester[imat])
    dd = kLn10x2 * x + d.ccster[imat] + d.aaster[imat] * std::pow(d.xester[imat] - x, d.amster[imat]);
  else dd = kLn10x2 * x + d.ccster[imat];
  if (dd < -0.1) zqabrt("DPDXIO", "NONSENSE DENSITY EFFECT (<0)");
  return dd;
}

// The point at which the shell and Barkas corrections are taken: the
// reference particle at the projectile's velocity, or at eta^2 = 0.2 when
// faster; sets the reference particle's kinetic energy there.
struct CorrectionPoint {
  double etasq, berfsq, eoq, tqmax;
};

CorrectionPoint correction_point(int ij, double m, double e, double eta2, double b2, double tmax, Projectile& pr) {
  const Paprop& pp = PAPROP;
  const double me = pp.am[3];
  const double s_ref = eta2 * pr.rdetsq;
  const bool lepton = ij == 3 || ij == 4;
  const double mp = pp.am[1];
  CorrectionPoint c;
  if (s_ref <= 0.2) {
    if (lepton) {
      c.etasq = s_ref;
      c.berfsq = s_ref / (s_ref + 1.0);
      c.eoq = mp * std::sqrt(s_ref + 1.0);
      pr.ekeref = c.eoq - mp;
      c.tqmax = 2.0 * me * s_ref / ((me / (mp * mp)) * (me + 2.0 * c.eoq) + 1.0);
    } else {
      c.etasq = eta2;
      c.berfsq = b2;
      c.tqmax = tmax;
      c.eoq = e;
    }
    return c;
  }
  c.etasq = 0.2;
  c.berfsq = 0.16666666666666669;
  if (lepton) {
    c.eoq = mp * kSqrt12;
    pr.ekeref = c.eoq - mp;
    c.tqmax = 2.0 * me * 0.2 / ((me / (mp * mp)) * (me + 2.0 * c.eoq) + 1.0);
  } else {
    c.eoq = m * kSqrt12;
    c.tqmax = 2.0 * me * 0.2 / ((me / (m * m)) * (me + 2.0 * c.eoq) + 1.0);
    pr.ekeref = (c.eoq - m) * pp.am[pr.ijref] / m;
  }
  return c;
}

// What the shell term of one target needs about the projectile, the
// reference particle and the correction point.
struct ShellInputs {
  int ij, imat;
  double t, m, me, eta2, ztarg, aviont;
  const Projectile& pr;
  const CorrectionPoint& cp;
  double zprjl1, zprjl2, zprfl1, zprfl2, z2l2bl, z2l2rf;

  double aiolog_of(int n) const {
    const Dpdxcm& d = DPDXCM;
    return 0.5 * std::log(cp.etasq * 2e18 * me * cp.tqmax / (d.aviont[n] * d.aviont[n]));
  }
  double actcst_of(int n) const { return std::fabs(2.0 * DPDXCM.d0dpdx[n] * ZQXMAT.amss[n] * 1e24 / kAvog); }
  // Barkas terms of the projectile and of the reference particle.
  void barkas_pair(int n, bool lc, double& zl1brk, double& zl1ref) const {
    if (!DPDXCM.lzl1bk) {
      zl1brk = zl1ref = 0.0;
      return;
    }
    zl1brk = brksl1(ij, t, n, lc) * zprjl1;
    zl1ref = (pr.ijref != ij || cp.etasq != eta2) ? brksl1(pr.ijref, pr.ekeref, n, lc) * zprfl1 : zl1brk;
  }
};

// Shell term per target electron of an element or of a compound given by
// its own coefficients, and the Barkas term of the projectile.
double shell_term_single(const ShellInputs& s, double& zl1brk) {
  const Dpdxcm& d = DPDXCM;
  const int imat = s.imat;
  double zl1ref;
  s.barkas_pair(imat, false, zl1brk, zl1ref);
  double ac = s.actcst_of(imat), al = s.aiolog_of(imat);
  if (ZQXMAT.icomp[imat] >= 1) {
    const int kw = d.kwdpdx[imat];
    return zgcshl(kw, s.pr.ichprj, s.cp.etasq, ac, al, ZQXMAT.amss[imat], ZQXMAT.rho[imat], s.pr.gzffsc, zl1ref,
                  s.z2l2rf) /
           kw;
  }
  const int iz = static_cast<int>(std::lround(s.ztarg));
  if (iz <= 92)
    return zgcshl(iz, s.pr.ichprj, s.cp.etasq, ac, al, ZQXMAT.amss[imat], ZQXMAT.rho[imat], s.pr.gzffsc, zl1ref,
                  s.z2l2rf) /
           iz;
  return shell_above_92(s.ij, s.pr, s.t, s.m, s.cp.etasq, s.cp.berfsq, s.z2l2rf, s.z2l2bl, s.zprjl1, s.zprfl1,
                        s.zprfl2, s.ztarg, ZQXMAT.rho[imat], imat, false, al, ac, s.aviont, 1.0, zl1brk);
}

// Shell term of a compound by additivity over its constituents (weighted
// by their electrons per unit mass), and its mean Barkas term.
double shell_term_additive(const ShellInputs& s, double& zl1brk) {
  const Dpdxcm& d = DPDXCM;
  const int imat = s.imat;
  double q = 0.0, avztoa = 0.0, aocmtt = 0.0, bsum = 0.0;
  const int i0 = ZQXMAT.icomp[imat];
  for (int i = i0; i < i0 + ZQXCMP.icompl[imat]; ++i) {
    const int n = ZQXCMP.matnum[i];
    const double ztn = ZQXMAT.ztar[n];
    const int zi = static_cast<int>(std::lround(ztn));
    const double ahelp = ZQXCMP.contnt[i] * ztn / ZQXMAT.amss[n] / ZQXMAT.rho[imat];
    avztoa += ahelp;
    aocmtt += ZQXCMP.aocmbc[i];
    double zb, zr;
    s.barkas_pair(n, true, zb, zr);
    bsum += ZQXCMP.aocmbc[i] * zb;
    double ac = s.actcst_of(n), al = s.aiolog_of(n);
    if (zi <= 92) {
      q += zgcshl(zi, s.pr.ichprj, s.cp.etasq, ac, al, ZQXMAT.amss[n], ZQXCMP.contnt[i], s.pr.gzffsc, zr, s.z2l2rf) *
           ahelp / ztn;
    } else {
      double zbx;
      q += shell_above_92(s.ij, s.pr, s.t, s.m, s.cp.etasq, s.cp.berfsq, s.z2l2rf, s.z2l2bl, s.zprjl1, s.zprfl1,
                          s.zprfl2, ztn, ZQXCMP.contnt[i], n, true, al, ac, d.aviont[n], ahelp, zbx);
    }
  }
  zl1brk = aocmtt > 0.0 ? bsum / aocmtt : 0.0;
  return avztoa > 0.0 ? q / avztoa : 0.0;
}

// Blend of the two mean excitation energies with the velocity: the
// logarithmic term that moves the stopping power from the one to the other.
double excitation_blend(double fu, double ffu, double c, double dd, double zl1brk, double z2l2bl, double tmax,
                        double eta2, double avionp, double aviont) {
  const double den = std::max(std::log(4.0), ffu) - dd;
  double radedx = den > 0.0 ? (fu - std::fabs(c) - dd + 2.0 * zl1brk + 2.0 * z2l2bl) / den : 1.0;
  radedx *= std::min(1.0, tmax / (5e-9 * avionp));
  radedx = std::clamp(radedx, 0.0, 1.0);
  const double ridedx = std::sin(std::min(1.0, 2.0 * eta2 / 0.0225) * kHalfPi) * radedx;
  double weigff;
  if (ridedx <= 0.15) weigff = 0.0;
  else if (ridedx >= 0.7) weigff = 1.0;
  else weigff = 0.5 + 0.5 * std::sin((2.0 * ridedx - 0.15 - 0.7) * kHalfPi / (0.7 - 0.15));
  return 2.0 * std::log(aviont / (weigff * avionp + (1.0 - weigff) * aviont));
}

// Back to the true momentum: below the velocity floor the stopping power
// falls with it; then the nuclear stopping at low energy and, for a
// momentum table, the conversion to a loss per unit momentum.
void finish_stopping(Stopping& r, const PointKinematics& k, int z, int imat, double m, int izproj, bool ldedx) {
  if (k.lvscln) {
    r.restricted *= k.p_true / k.p;
    r.unrestricted *= k.p_true / k.p;
  }
  const double p = k.p_true, e = k.e_true, t = k.t_true;
  const double amuprj = m / 0.93149432;
  if (DPDXCM.lncddx && 0.1 * std::abs(izproj) > t / amuprj) {
    const double n = denudx(amuprj, z, imat, t, 1);
    r.restricted += n;
    r.unrestricted += n;
  }
  if (!ldedx) {
    r.restricted = r.restricted * e / p;
    r.unrestricted = r.unrestricted * e / p;
  }
}

Stopping dpdx_common(int ij, double epo, double t0dlta, int jmat, bool ldedx) {
  const Dpdxcm& d = DPDXCM;
  const Paprop& pp = PAPROP;
  const int imat = d.maltmt[jmat] > 0 ? d.maltmt[jmat] : jmat;
  const double m = pp.am[ij];
  const int z = pp.ichrge[ij];
  const double me = pp.am[3];
  const PointKinematics k = point_kinematics(epo, ldedx, m, z);
  // A particle at rest loses nothing.
  if (k.p <= 0.0) return {};
  const double t = k.t, e = k.e, p = k.p;
  const double eta2 = p * p / (m * m);
  const double b2 = eta2 / (1.0 + eta2);
  const double beta = p / e;
  const double x = 0.5 * std::log10(eta2);
  double akk = d.d0dpdx[imat] * z * z / b2;
  const double ztarg = ZQXMAT.ztar[imat];
  Projectile pr = projectile_of(ij, z, m, t, p, e, eta2, ztarg);
  const double etaprj = p / m;
  double zprjl1, zprjl2, zprfl1, zprfl2;
  zxl1l2(ij, pr.ijref, etaprj, pr.zprojc, pr.zprjrf, zprjl1, zprjl2, zprfl1, zprfl2);
  const double gzffsq = pr.gzffct * pr.gzffct;
  const int ispin = pp.jspinp[ij] % 2 != 0 ? 1 : 0;
  const int isprf = pp.jspinp[pr.ijref] % 2 != 0 ? 1 : 0;
  const double tmax = pr.temax;
  // Cut and switches. A vanishing cut allows no transfer at all.
  const double t0max = t0dlta < tmax ? t0dlta : tmax;
  if (t0max <= 0.0) return {0.0, dpdx_common(ij, epo, 1e30, jmat, ldedx).unrestricted};
  const bool lrstrc = std::fabs(tmax - t0max) > 1e-10 * tmax;
  const double avionp = d.avionp[imat], aviont = d.aviont[imat];
  const bool ldfiev = std::fabs(avionp - aviont) > 1e-5 * avionp;
  const double avidif = ldfiev ? 2.0 * std::log(aviont / avionp) : 0.0;
  // Stopping numbers, restricted and unrestricted.
  const double f = stopping_number(ij, t0max, tmax, p, e, t, m, eta2, b2, beta, pr.izproj, ispin, aviont);
  double fu = f;
  if (lrstrc) {
    if (ij == 3 || ij == 4 || (ij == -2 && d.lhmott && pr.izproj > 2)) {
      fu = stopping_number(ij, tmax, tmax, p, e, t, m, eta2, b2, beta, pr.izproj, ispin, aviont);
    } else {
      fu = std::log(2e18 * me * eta2 * tmax / (aviont * aviont)) - 2.0 * b2 + ispin * (tmax / e) * (tmax / e) / 4.0;
    }
  }
  const double ffu = fu + avidif;
  const double dd = density_effect(d, imat, x);
  const CorrectionPoint cp = correction_point(ij, m, e, eta2, b2, tmax, pr);
  double z2l2bl = 0.0, z2l2rf = 0.0;
  if (d.lz2l2b) {
    z2l2bl = zprjl2 * zprjl2 * blchl2(b2, zprjl2);
    z2l2rf = (pr.ijref == ij && b2 == cp.berfsq) ? z2l2bl : zprfl2 * zprfl2 * blchl2(cp.berfsq, zprfl2);
  }
  const ShellInputs si{ij, imat, t, m, me, eta2, ztarg, aviont, pr, cp, zprjl1, zprjl2, zprfl1, zprfl2, z2l2bl, z2l2rf};
  double zl1brk = 0.0;
  double q = (ZQXMAT.icomp[imat] < 1 || d.kwdpdx[imat] < 0) ? shell_term_single(si, zl1brk)
                                                            : shell_term_additive(si, zl1brk);
  q *= fczshl(ij, pr.ijref, cp.etasq, imat);
  // Shell correction.
  const double c = cp.etasq * (2.0 * q + isprf * (cp.tqmax / cp.eoq) * (cp.tqmax / cp.eoq) / 4.0) / (pr.rdetsq * eta2);
  akk *= gzffsq;
  const double corr = -c - dd + 2.0 * zl1brk + 2.0 * z2l2bl;
  const double lm = ldfiev ? excitation_blend(fu, ffu, c, dd, zl1brk, z2l2bl, tmax, eta2, avionp, aviont) : 0.0;
  const double dpdxrs = -akk * (f + lm + corr);
  const double dpdxun = -akk * (fu + lm + corr);
  Stopping r{lrstrc ? dpdxrs : dpdxun, dpdxun, lrstrc || t0max == tmax, c + avidif - lm};
  finish_stopping(r, k, z, imat, m, pr.izproj, ldedx);
  return r;
}

}  // namespace

double dpdxio(int ij, double epo, int jmat, bool ldedx) {
  return dpdx_common(ij, epo, 1e30, jmat, ldedx).unrestricted;
}

double dpdxre(int ij, double epo, double tdmax, int jmat, bool ldedx) {
  return dpdx_common(ij, epo, tdmax, jmat, ldedx).restricted;
}

double dpdxre_and_io(int ij, double epo, double tdmax, int jmat, bool ldedx, double& unrestricted, double* shell) {
  const Stopping r = dpdx_common(ij, epo, tdmax, jmat, ldedx);
  if (shell) *shell = r.shell;
  unrestricted = r.unrestricted_valid ? r.unrestricted : dpdxio(ij, epo, jmat, ldedx);
  return r.restricted;
}

double blchl2(double betsqr, double zproj) {
  if (zproj == 0.0) return 0.0;
  double betap, fcorr;
  low_velocity_damping(std::sqrt(std::max(betsqr, 0.0)), betap, fcorr);
  const double y2 = zproj * zproj * kAlpha * kAlpha / (betap * betap);
  double l2;
  if (y2 <= 0.81) {
    l2 = -y2 * (1.20206 - y2 * (1.042 - 0.8549 * y2 + 0.343 * y2 * y2));
  } else if (y2 >= 1.9599999999999997) {
    l2 = -0.5772156649015329 - 0.5 * std::log(y2);
  } else {
    const double y = std::sqrt(y2);
    const double w = (1.4 - y) / 0.4999999999999999;
    l2 = w * (-0.5966910578699999) + (1.0 - w) * (-0.5772156649015329 - 0.5 * std::log(1.9599999999999997));
  }
  return fcorr * l2 / (zproj * zproj);
}

namespace {

// The Barkas terms asked for while the tables are built: the reference
// particle's term is asked again at every grid point above the reference
// velocity, at one energy, for every constituent of a compound. While a
// build is open (BarkasBuildMemo) a repeated request (mass, energy,
// material, compound flag) is answered from here: within one build nothing
// changes the compositions. Each request has one place, by a hash of its
// key; a new one replaces what was there.
struct BarkasEntry {
  std::uint64_t mbits, ebits;
  int mmat;
  bool lincmp;
  bool used;
  double value;
};
constexpr int kBarkasMemo = 4096;  // a power of 2
struct BarkasMemo {
  int depth = 0;
  BarkasEntry e[kBarkasMemo];
};
BarkasMemo barkas_memo;

int barkas_place(std::uint64_t mbits, std::uint64_t ebits, int mmat, bool lincmp) {
  std::uint64_t h = (ebits ^ (mbits * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
  h ^= static_cast<std::uint64_t>(static_cast<std::uint32_t>(mmat)) * 0x94D049BB133111EBull + (lincmp ? 1 : 0);
  return static_cast<int>((h >> 40) & (kBarkasMemo - 1));
}

double barkas_term(double mass, double ekin, int mmat, bool lincmp);

}  // namespace

BarkasBuildMemo::BarkasBuildMemo() {
  if (barkas_memo.depth++ == 0)
    for (BarkasEntry& b : barkas_memo.e) b.used = false;
}

BarkasBuildMemo::~BarkasBuildMemo() { --barkas_memo.depth; }

double brksl1(int ij, double ekin, int mmat, bool lincmp) {
  const double mass = ij < -6 ? FHEAVY.amnhea[-ij] : PAPROP.am[ij];
  if (barkas_memo.depth <= 0) return barkas_term(mass, ekin, mmat, lincmp);
  const std::uint64_t mbits = std::bit_cast<std::uint64_t>(mass), ebits = std::bit_cast<std::uint64_t>(ekin);
  BarkasEntry& b = barkas_memo.e[barkas_place(mbits, ebits, mmat, lincmp)];
  if (b.used && b.ebits == ebits && b.mbits == mbits && b.mmat == mmat && b.lincmp == lincmp) return b.value;
  const double value = barkas_term(mass, ekin, mmat, lincmp);
  b = {mbits, ebits, mmat, lincmp, true, value};
  return value;
}

namespace {

// The Barkas term of brksl1.
double barkas_term(double mass, double ekin, int mmat, bool lincmp) {
  const double ek = std::max(ekin, 0.0);
  const double beta = std::sqrt(ek * (ek + 2.0 * mass)) / (ek + mass);
  double betap, fcorr;
  low_velocity_damping(beta, betap, fcorr);
  double term;
  if (mmat < 0) {
    term = barkas_element(-mmat, -mmat, lincmp, betap);
  } else if (ZQXMAT.icomp[mmat] < 1) {
    term = barkas_element(ZQXMAT.ztar[mmat], ZQXMAT.ztar[mmat], lincmp, betap);
  } else {
    double s = 0.0, sa = 0.0;
    const int i0 = ZQXMAT.icomp[mmat];
    for (int i = i0; i < i0 + ZQXCMP.icompl[mmat]; ++i) {
      const double zt = ZQXMAT.ztar[ZQXCMP.matnum[i]];
      s += ZQXCMP.aocmbc[i] * barkas_element(zt, zt, true, betap);
      sa += ZQXCMP.aocmbc[i];
    }
    term = sa > 0.0 ? s / sa : 0.0;
  }
  return term * fcorr;
}

}  // namespace

double barkas_at_velocity(double beta, double z, bool in_compound) {
  double betap, fcorr;
  low_velocity_damping(beta, betap, fcorr);
  return barkas_element(z, z, in_compound, betap) * fcorr;
}

double fczshl(int /*ij*/, int /*ijref*/, double /*etasq*/, int /*mmat*/) { return 1.0; }

double tsdmtc(double t0, double t1, double tmax, double betain, int izz, bool lrnorm, bool lmttsu) {
  if (t1 > tmax * 1.000000000000001) zqabrt("TSDMTC", "T1>TMAX");
  Mttbjk& mt = MTTBJK;
  if (lmttsu) {
    mott_setup(betain, izz, lrnorm);
    mott_limits(t0, t1, tmax, true);
  }
  double r = 0.0;
  // Without renormalisation the logarithmic term needs a finite lower limit.
  if (!lrnorm && mt.acfbjk[0] != 1.0) r = (mt.acfbjk[0] - 1.0) * mt.alt1t0;
  double p1 = mt.sqrtt1, p0 = mt.sqrtt0;
  for (int j = 1; j <= 4; ++j) {
    r += mt.acfbjk[j] * (2.0 / j) * (p1 - p0);
    p1 *= mt.sqrtt1;
    p0 *= mt.sqrtt0;
  }
  return r;
}

double emottc(double betain, double sinth2, int izz, bool lrnorm, bool lmttsu) {
  Mttbjk& mt = MTTBJK;
  if (lmttsu) mott_setup(betain, izz, lrnorm);
  if (sinth2 <= 1e-30) return mt.acfbjk[0];
  const double s = 1.4142135623730951 * sinth2;
  return mt.acfbjk[0] + s * (mt.acfbjk[1] + s * (mt.acfbjk[2] + s * (mt.acfbjk[3] + s * mt.acfbjk[4])));
}

double sgdmtc(double t0, double t1, double tmax, double betain, int izz, bool lrnorm, bool lmttsu) {
  if (t1 > tmax * 1.000000000000001) zqabrt("SGDMTC", "T1>TMAX");
  Mttbjk& mt = MTTBJK;
  if (lmttsu) {
    mott_setup(betain, izz, lrnorm);
    mott_limits(t0, t1, tmax, false);
  }
  const double* a = mt.acfbjk.data();
  // t0 -> 0: t0 times the integral tends to a0.
  if (mt.sqrtt0 <= 0.0 || t1 <= 0.0) return a[0];
  const double q = t0 / tmax;
  return (t1 - t0) * (a[0] / t1 + 4.0 * a[4] * q / tmax) + 2.0 * a[2] * q * mt.alt1t0 +
         4.0 * q * (mt.sqrtt1 - mt.sqrtt0) * (a[1] / (mt.sqrtt1 * mt.sqrtt0) + a[3]);
}

}  // namespace zqora
