// Nuclear stopping power of a charged particle on the screened nuclei of a
// material (universal screening function), the non-ionising part of it
// (NIEL, restricted NIEL and efficiency-weighted damage), and the Lindhard
// partition of a recoil's energy with the Robinson fit.
#include <cmath>

#include "dedx/dedx.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"

namespace zqora {

namespace {

constexpr double kAmu = 0.93149432;
constexpr double kMe = 0.00051099906;
constexpr double kRe = 2.8179409183694874e-13;
constexpr double kScreen = 4.685017905412135e-9;
constexpr double kAvog = 6.0221367e23;
constexpr double kPi = 3.141592653589793;

// Lindhard energy and factor of the last fnniel call.
double el_kept = 0.0;
// Both values are written by fnniel and read by zqniel. A fnniel call that returns early with zero
// leaves them as they were, so zqniel then still works with the previous pair of nuclei.
double kl_kept = 0.0;

// All four members stay zero when the pair has no nuclear stopping, so callers must test sk and
// snf before dividing by snf or tmax.
struct Element {
  double sk;    // stopping on the element (GeV/cm)
  double eps;   // reduced energy
  double tmax;  // largest recoil energy (GeV)
  double snf;   // reduced stopping at eps
};

// From sw upwards the plain logarithmic form replaces the fitted one; denudx switches at 30,
// dedxnu at 3e11. The series is log(1+x) up to the fourth power of x, for tiny arguments.
double reduced_stopping(double eps, double sw, bool series) {
  if (eps <= 0.0) return 0.0;
  if (eps >= sw) return 0.5 * std::log(eps) / eps;
  const double x = 1.1383 * eps;
  const double l1p = (series && eps < 1e-5) ? x * (1.0 - x * (0.5 - x * (1.0 / 3.0 - x / 4.0))) : std::log1p(x);
  return 0.5 * l1p / (eps + 0.01321 * std::pow(eps, 0.21226) + 0.1959 * std::sqrt(eps));
}

// Nuclear stopping of projectile (a1, z1, T) on element (a2, z2) of
// partial density rho_k. A particle at rest or without charge has none.
Element on_element(double a1, int z1, double t, double a2, double z2, double rho_k, double sw, bool integer_cbrt) {
  Element el{0.0, 0.0, 0.0, 0.0};
  if (t <= 0.0 || z1 == 0 || z2 <= 0.0 || a2 <= 0.0) return el;
  // With a unit-charge projectile the screening length depends on the target's charge alone;
  // otherwise both charges enter.
  const double alf = z1 == 1 ? (integer_cbrt ? std::cbrt(std::round(z2)) : std::cbrt(z2))
                             : std::pow(double(z1), 0.23) + std::pow(z2, 0.23);
  const double a = kScreen / alf;
  // Relativistic two-body kinematics with the target at rest: s is the squared total energy in the
  // centre of mass and pcm2 the squared momentum there. For equal masses tmax comes out as exactly
  // t, since a head-on collision hands over everything.
  const double s = ((a1 + a2) * kAmu) * ((a1 + a2) * kAmu) + 2.0 * t * a2 * kAmu;
  const double p2 = t * (t + 2.0 * a1 * kAmu);
  const double pcm2 = (a2 * kAmu) * (a2 * kAmu) * p2 / s;
  el.eps = a * 0.5 / (z2 * z1 * kMe * kRe) * p2 * a2 * kAmu / (a1 * kAmu + t) / std::sqrt(s);
  el.snf = reduced_stopping(el.eps, sw, integer_cbrt);
  el.tmax = 2.0 * pcm2 / (a2 * kAmu);
  el.sk = kPi * a * a * el.tmax * el.snf / el.eps * kAvog * rho_k / a2;
  return el;
}

// Damage efficiency of a recoil of kinetic energy tp (GeV).
double efficiency(double tp) {
  // The recoil energy goes from GeV to eV here. It must be above zero because of the division by
  // the root of v.
  const double v = 0.02 * tp * 1e9;
  const double x = v + 0.3 / std::sqrt(v);
  const double c = std::cbrt(x);
  return std::min(2.0, 0.3 - 1.3 * (-9.57 / x + 17.1 / (c * c * c * c) - 8.81 / (c * c * c * c * c)));
}

}  // namespace

double denudx(double aproj, int ichpro, int imat, double ekin, int iunit) {
  const int z1 = std::abs(ichpro);
  double s = 0.0;
  if (ZQXMAT.icomp[imat] >= 1) {
    const int i0 = ZQXMAT.icomp[imat];
    for (int i = i0; i < i0 + ZQXCMP.icompl[imat]; ++i) {
      const int e = ZQXCMP.matnum[i];
      s += on_element(aproj, z1, ekin, ZQXMAT.amss[e], ZQXMAT.ztar[e], ZQXCMP.contnt[i], 30.0, false).sk;
    }
  } else {
    s = on_element(aproj, z1, ekin, ZQXMAT.amss[imat], ZQXMAT.ztar[imat], ZQXMAT.rho[imat], 30.0, false).sk;
  }
  // The sum is positive up to here; the sign turns it into a loss, which dpdxio.cpp adds directly
  // to its own negative stopping power.
  if (iunit >= 2) return -s;
  if (iunit == 1) return ZQXMAT.rho[imat] > 0.0 ? -s / ZQXMAT.rho[imat] : 0.0;
  return -s * ZQXMAT.amss[imat] / (kAvog * 1e-24);
}

double dedxnu(double aproj, int ichpro, int mmat, double ekin, bool laccry, double& snniel, double& srniel,
              double& srenuc) {
  const int z1 = std::abs(ichpro);
  // Recoil energies grow by a factor that itself grows up to ratiomax. Without laccry the factors
  // are 2, 4, 8, 8, so the points lie at 2, 8, 64 and 512 times the threshold.
  const double ratio1 = laccry ? 1.4 : 2.0;
  const double ratiomax = laccry ? 5.0 : 8.0;
  const int nmax = laccry ? 15 : 10;
  const int nbelow = laccry ? 2 : 1;
  const double tol = laccry ? 0.0001 : 0.001;
  // A zero threshold would put the efficiency at a vanishing energy.
  const double ed = std::max(ZQXMAT.dmgene[mmat], 1e-12);
  const bool compound = ZQXMAT.icomp[mmat] >= 1;
  snniel = srniel = srenuc = 0.0;
  double stot = 0.0;
  const int i0 = compound ? ZQXMAT.icomp[mmat] : 0;
  // A single element makes one pass with i = 0, which is then not used as an index into the
  // constituents.
  const int i1 = compound ? i0 + ZQXCMP.icompl[mmat] - 1 : 0;
  for (int i = i0; i <= i1; ++i) {
    const int e = compound ? ZQXCMP.matnum[i] : mmat;
    const double a2 = ZQXMAT.amss[e], z2 = ZQXMAT.ztar[e];
    const double rho_k = compound ? ZQXCMP.contnt[i] : ZQXMAT.rho[mmat];
    const Element el = on_element(aproj, z1, ekin, a2, z2, rho_k, 3e11, true);
    stot += el.sk;
    if (el.sk <= 0.0 || el.snf <= 0.0) continue;
    // Share of the element's stopping due to recoils below tp. It reaches 1 at tp = tmax, which is
    // why the closing segment uses 1.0 - fp.
    auto fraction = [&](double tp) {
      const double r = std::sqrt(tp / el.tmax);
      return r * reduced_stopping(el.eps * r, 3e11, true) / el.snf;
    };
    // Both branches give the share of the recoil's energy that is not lost to ionisation: fmniel
    // returns an energy, hence the division by tp, while fnniel returns the share itself and takes
    // eV.
    auto partition = [&](double tp) {
      if (compound) return fmniel(a2, static_cast<int>(z2), mmat, tp) / tp;
      return fnniel(tp * 1e9, a2, z2, a2, z2, 0.0);
    };
    double c = 0.0, r = 0.0, dsum = 0.0;
    // Below the damage threshold.
    const double ta = std::min(ed, el.tmax);
    // Integration starts at zero recoil energy, where no stopping has accumulated and the
    // partition is 1.
    double fp = 0.0, lp = 1.0;
    for (int k = 1; k <= nbelow; ++k) {
      const double tp = ta * k / nbelow;
      const double f = fraction(tp), l = partition(tp);
      c += 0.5 * (lp + l) * (f - fp);
      fp = f;
      lp = l;
    }
    // If no recoil can exceed the threshold, r and dsum stay zero and the element adds only to
    // snniel.
    if (el.tmax > ed) {
      const double f0 = fp;
      double gp = efficiency(ed), tprev = ed, rr = 1.0, s = ed / el.tmax;
      bool final_segment = true;
      for (int step = 1; step <= nmax; ++step) {
        rr = std::min(rr * ratio1, ratiomax);
        s *= rr;
        if (s > 1.0) break;
        const double tp = tprev * rr;
        const double f = fraction(tp), l = partition(tp), g = efficiency(tp);
        const double df = f - fp;
        c += 0.5 * (lp + l) * df;
        r += 0.5 * (lp + l) * df;
        const double dd = 0.5 * df * (lp * gp + l * g);
        dsum += dd;
        // Stops early once the estimated damage still to come is small against the part below
        // threshold, or the stopping share hardly changes. The remaining tail is then dropped from
        // all three sums.
        if (step >= 2 && ((f0 > 0.0 && (el.tmax - tp) * dd / (ed * f0) < tol) || df < 1e-8)) {
          final_segment = false;
          break;
        }
        fp = f;
        lp = l;
        gp = g;
        tprev = tp;
      }
      // Covers the rest up to tmax in one trapezoid, both when the next point would pass tmax and
      // when the steps run out.
      if (final_segment) {
        const double l = partition(el.tmax), g = efficiency(el.tmax);
        c += 0.5 * (lp + l) * (1.0 - fp);
        r += 0.5 * (lp + l) * (1.0 - fp);
        dsum += 0.5 * (1.0 - fp) * (lp * gp + l * g);
      }
    }
    snniel += c * el.sk;
    srniel += r * el.sk;
    srenuc += dsum * el.sk;
  }
  // Positive, unlike the result of denudx.
  return stot;
}

double fmniel(double aproj, int ichpro, int mmat, double ekin) {
  const double w = ekin * 1e9;
  const double z1 = std::abs(ichpro);
  double l = 0.0;
  if (ZQXMAT.icomp[mmat] >= 1) {
    const int i0 = ZQXMAT.icomp[mmat];
    for (int i = i0; i < i0 + ZQXCMP.icompl[mmat]; ++i) {
      const int e = ZQXCMP.matnum[i];
      // Partial density over total density is the mass fraction, so the constituents' partitions
      // are averaged by mass.
      l += ZQXCMP.contnt[i] / ZQXMAT.rho[mmat] * fnniel(w, aproj, z1, ZQXMAT.amss[e], ZQXMAT.ztar[e], 0.0);
    }
  } else {
    l = fnniel(w, aproj, z1, ZQXMAT.amss[mmat], ZQXMAT.ztar[mmat], 0.0);
  }
  return ekin * l;
}

double fnniel(double w, double aa1, double zz1, double aa2, double zz2, double ed) {
  if (w < ed || w <= 0.0) return 0.0;
  const double s23 = std::pow(zz1, 2.0 / 3.0) + std::pow(zz2, 2.0 / 3.0);
  el_kept = 30.724 * (0.011507 / 0.01014) * zz1 * zz2 * std::sqrt(s23) * (aa1 + aa2) / aa2;
  kl_kept = s23 > 0.0 ? 0.0793 * std::pow(zz1, 2.0 / 3.0) * std::sqrt(zz2) * std::pow(aa1 + aa2, 1.5) /
                            (std::pow(s23, 0.75) * std::pow(aa1, 1.5) * std::sqrt(aa2))
                      : 0.0;
  return zqniel(w);
}

double zqniel(double w) {
  // Without charges there is no electronic loss: all goes to displacements.
  if (el_kept <= 0.0 || kl_kept <= 0.0) return 1.0;
  const double eps = std::max(w, 0.0) / el_kept;
  // With kl_kept = 0.15 and eps = 1 the bracket is 4.803 and the result about 0.58; at zero energy
  // it is 1.
  return 1.0 / (1.0 + kl_kept * (eps + 3.4008 * std::pow(eps, 1.0 / 6.0) + 0.40244 * std::pow(eps, 0.75)));
}

}  // namespace zqora
