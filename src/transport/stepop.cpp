// Step-length optimisation of charged hadrons, muons and ions: the limits
// that keep the continuous energy loss and the multiple Coulomb scattering
// theory valid, the distance to the next single scattering, the adaptive
// step halving, and the fraction of a step with enough elastic collisions.
#include <algorithm>
#include <cmath>

#include "records/dpdxcm.h"
#include "records/mulbou.h"
#include "records/mulhd.h"
#include "records/multmp.h"
#include "records/paprop.h"
#include "records/thrscm.h"
#include "records/usplc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "transport/kaskad_services.h"
#include "transport/mulhad.h"

namespace zqora {

namespace {

constexpr double kOmegaTerm = 6.695178974395889;  // e^3 / 3
constexpr double kMe = 0.00051099906;              // electron mass, GeV
constexpr int kMaxMinStepPasses = 100;             // bound of the minimum-step iteration

bool minstep_warned = false;

// Velocity correction c(beta, gamma) of the screening constant.
double velocity_factor(double beta, double gamma) {
  if (MULHD.lmlrgh) return beta * beta;
  if (beta < 0.9583148474999099) {
    const double x = beta / 0.02;
    const int k = static_cast<int>(x - 2e-15);
    const double w = x - k;
    return beta * ((1.0 - w) * USPLC.etrncr[k] + w * USPLC.etrncr[k + 1]);
  }
  return 1.0 + (0.5 / gamma) * (1.0 - 1.25 / gamma - 0.375 / (gamma * gamma));
}

// Largest kinetic-energy transfer in units of the electron mass, capped at
// half the delta-ray threshold: the argument of the Fano correction.
double fano_tau(int mmat, double m, double e, double beta2) {
  const double r = kMe / m, gamma = e / m;
  return std::min(beta2 * gamma * gamma / (1.0 + 2.0 * gamma * r + r * r), 0.5 * DPDXCM.t0dpdx[mmat] / kMe);
}

// Largest step of the scattering theory: beta^4 E^2 / (X^2 ln(E^2 beta^2 b / X^2)) / f,
// never below tmin (nor when the logarithm is not positive).
double theory_tmax(double beta2, double e, double x, double efb, double f, double tmin) {
  const double lg = std::log(e * e * beta2 * efb / (x * x));
  if (!(lg > 0.0)) return tmin;
  return std::max(beta2 * beta2 * e * e / (x * x * lg) / f, tmin);
}

void both(std::initializer_list<FItem> items) {
  write_free(11, items);
  write_free(15, items);
}

}  // namespace

double stepop(int ij, double zeffct, int mmat, int jprsec, double pla, double ekin, double dpdx0, double tstep,
              double sfrhot, double& tmxs, double& tmxsef, double& tmxssn, double& sigmlr, double& rhalf,
              bool& lrhalf) {
  const Paprop& pp = PAPROP;
  Mulhd& mh = MULHD;
  Multmp& mt = MULTMP;
  Mulbou& mb = MULBOU;
  const double p = pla, t = ekin, m = pp.am[ij], e = t + m, beta = p / e, beta2 = beta * beta;
  const double s = dpdx0, d = beta * s, f = sfrhot, z = zeffct;

  if (s <= 0.0) {
    both({" Stepop, dp/dx=<0!!", " ij, z, a, mmat, ekin, pthrmx, dpdx0", ij, pp.ichrge[ij], pp.ibarch[ij], mmat,
          ekin, DPDXCM.pthrmx, dpdx0});
    zqabrt("STEPOP", "dp/dx=<0");
  }
  const double pthr = THRSCM.pthrij[ij];
  if (p < pthr) both({" Stepop, Pla < Pthrij!!", " ij, mmat, ekin, Pla, Pthrij", ij, mmat, ekin, pla, pthr});

  // Energy-loss limit and one third of the momentum range.
  const double ef = mh.estepf[mmat];
  const double frac = std::min(ef, ef * (2.0 / p + 13.33333333333333 + mh.heesli[mmat] * p) / (20.0 + p));
  const double dp = std::min(frac * p, p - 0.999 * pthr);
  const double trange = dp / s;
  const double trnabs = (p / 3.0) / s;
  if (trange <= 0.0) {
    both({" *** Stepop: Trange < 0, Ij,Pla,Pthr", ij, pla, pthr});
    tmxs = tmxsef = 5e-16;
    tmxssn = 1e30;
    sigmlr = 1e-30;
    mb.lsnsct = false;
    return 5e-16;
  }

  // The heavy ion's cut-off scales the proton's by the mass ratio.
  if (ij == -2) {
    const double mref = pp.am[1];
    mh.ecutm(mmat, -2, jprsec) = pp.am[-2] + (mh.ecutm(mmat, 1, jprsec) - mref) * pp.am[-2] / mref;
  }
  const double ecut = mh.ecutm(mmat, ij, jprsec);
  mb.lsnsct = mb.lsnsct && ecut < 2e15;
  if (!mb.lsnsct && e < ecut) {
    const double r = std::min(trange, tstep);
    tmxs = tmxsef = r;
    tmxssn = 1e30;
    sigmlr = 1e-30;
    return r;
  }

  const double x = std::fabs(z) * mh.xcc[mmat];
  const double usplc_omega = USPLC.omemnm;

  if (mb.lsnsct) {
    // Single-scattering mode: the step ends at the next single scattering.
    mb.llda = mb.lstnew = mb.lagain = false;
    smlhad(ij, zeffct, mmat, e, beta2, sigmlr, true);
    const double sf = std::max(sigmlr * f, 1e-300);
    tmxssn = -std::log(1.0 - zqrndm()) / sf;
    const double tmin = usplc_omega / (0.8569023337737541 * sf);
    const double tmax = theory_tmax(beta2, e, x, mt.efblcc, f, tmin);
    tmxs = std::min(trange, tmax);
    tmxsef = std::min({tmxssn, tstep, trange});
    if (!lrhalf) {
      rhalf = std::min(1.2 * rhalf, 1.0);
    } else {
      lrhalf = false;
      rhalf = omegah(ij, zeffct, ekin, pla, tmxs, dpdx0, mmat, sfrhot);
    }
    mt.lmltmp = false;
    return tmxsef;
  }

  // Multiple-scattering mode.
  sigmlr = 1e-30;
  tmxssn = 1e30;
  const double z2 = z * z;
  const double blccrc = z2 * mh.blccra[mmat];
  double fano = 1.0;
  if (mh.lhfano[mmat]) {
    const double tau = fano_tau(mmat, m, e, beta2);
    if (tau > 0.0 && mh.zdfano[mmat] > 0.0)
      fano = std::max(1.0, std::exp(std::max(0.0, (std::log(tau) + mh.fanolc[mmat] - 0.5 * beta2) / mh.zdfano[mmat])));
  }
  const double blccc = z2 * mh.blcc[mmat] * fano;
  mt.fanouc = fano;

  const double gamma = e / m;
  const double c = velocity_factor(beta, gamma);
  mt.efblcc = blccc / (blccrc / c + 1.0);
  double a = 1.0, b = 0.0;
  if (!mh.lmlrgh) {
    b = (d * kOmegaTerm / f) * (m / blccc) * (m / (e * e * e) + 0.25 * blccrc * c / (p * p));
  } else {
    a = e * e * e * blccc;
    b = m * m * kOmegaTerm * d / f;
  }

  // Minimum step: enough elastic collisions over it.
  double tm = 0.0;
  if (b < 0.3 * a) {
    if (!mh.lmlrgh) tm = kOmegaTerm * beta2 / mt.efblcc / (1.0 + b) / f;
    else tm = e * e * e * kOmegaTerm * (blccrc + beta2) / (a + b) / f;
  } else {
    tm = kOmegaTerm * beta2 / mt.efblcc / f;
    if (0.5 * t / d < tm) {
      const double r = std::min(trange, tstep);
      tmxs = tmxsef = r;
      return r;
    }
    // Iterate the minimum step at the mid-step energy, within a bound.
    bool converged = false;
    for (int pass = 0; pass < kMaxMinStepPasses; ++pass) {
      const double ep = e - 0.5 * d * tm;
      const double q = m / ep;
      if (!(q < 1.0)) {
        converged = true;  // the particle would stop within the step: keep the last value
        break;
      }
      const double b2p = (1.0 + q) * (1.0 - q);
      double efp;
      if (!mh.lmlrgh) {
        if (b2p >= 0.9183673469387755) efp = blccc / (blccrc / velocity_factor(std::sqrt(b2p), ep / m) + 1.0);
        else efp = blccc / (1.0 + (blccrc / b2p) * std::sqrt(1.0 - q));
      } else {
        efp = blccc / (blccrc / b2p + 1.0);
      }
      const double tp = kOmegaTerm * b2p / efp / f;
      const bool done = std::fabs(tp - tm) <= 0.03 * tm;
      tm = tp;
      if (done) {
        converged = true;
        break;
      }
    }
    if (!converged && !minstep_warned) {
      minstep_warned = true;
      both({" *** Stepop: minimum step not converged after", kMaxMinStepPasses,
            "passes, the last value is used (warned once), ij, mmat, ekin", ij, mmat, ekin});
    }
  }
  const double tmin = 1.05 * tm;

  // Base step.
  double sbase;
  if (!mh.ltopt[mmat]) {
    sbase = std::max(trange, tmin);
  } else {
    sbase = std::max(std::min(USPLC.tmsopt * tmin, trange), tmin);
    rhalf = 1.0;
    lrhalf = false;
  }

  // Mid-step energy.
  double em = e - 0.5 * d * sbase;
  if (em > 0.9994 * THRSCM.ethrij[ij] + m) {
    if (em < ecut) {
      tmxs = tmxsef = trange;
      return std::min(trange, tstep);
    }
  } else {
    em = e - 0.5 * d * trange;
    sbase = trange;
  }

  const double betam2 = (1.0 + m / em) * (1.0 - m / em);
  const double betam = std::sqrt(std::max(betam2, 0.0));
  mt.efblcc = blccc / (blccrc / velocity_factor(betam, em / m) + 1.0);

  const double tmax = theory_tmax(betam2, em, x, mt.efblcc, f, tmin);
  tmxs = std::min(trange, tmax);

  // Nuclear-size limit.
  double tnuc = 1e30;
  {
    double an, dn;
    const double den = 1.2 * betam * em * mh.ae1o3[mmat];
    if (!mh.lnscrh[mmat]) {
      an = mh.parnsr[mmat] * 0.5 * 0.197327053;
      dn = 1.5 * x;
    } else {
      an = 0.06618550564615557;
      dn = 2.0 * x;
    }
    if (den > 0.0 && an < den) {
      an /= den;
      const double arg = 2.0 * em * betam * std::sqrt(mt.efblcc) * std::asin(an) / dn;
      const double bn = arg > 0.0 ? std::max(4.5, 2.0 * std::log(arg)) : 4.5;
      tnuc = std::exp(bn) * betam2 / (bn * mt.efblcc) / f;
    }
  }

  // Step halving.
  if (rhalf >= 0.6) {
    rhalf = 1.0;
    lrhalf = false;
    tmxsef = tmxs;
  } else if (lrhalf || rhalf < 0.0156) {
    lrhalf = false;
    mt.lmltmp = true;
    const double h = std::max(0.125, omegah(ij, zeffct, em - m, betam * em, tmxs, dpdx0, mmat, sfrhot));
    tmxsef = h * tmxs;
    rhalf = std::min(2.0 * h, 1.0);
    mt.lmltmp = false;
  } else {
    const double h = std::max(0.125, rhalf);
    tmxsef = h * tmxs;
    rhalf = std::min(2.0 * h, 1.0);
  }

  return std::min({sbase, tmxsef, tnuc, tstep, trnabs});
}

double omegah(int ipartj, double zeffct, double ekin, double pla, double ttstep, double dpdx0, int medium,
              double rhof) {
  Mulhd& mh = MULHD;
  Multmp& mt = MULTMP;
  const double m = PAPROP.am[ipartj], e = ekin + m;
  const double d = (pla / e) * dpdx0;
  const double tmid = ekin - 0.5 * ttstep * d;
  const double beta2 = 1.0 - m * m / (e * e);
  const double t = ttstep * rhof;

  if (!mt.lmltmp) {
    const double z2 = zeffct * zeffct;
    const double blccrc = z2 * mh.blccra[medium], blccc = z2 * mh.blcc[medium];
    const double g = mh.lmlrgh ? 1.0 : std::sqrt(1.0 - m / e);
    double efb = blccc / (blccrc / beta2 * g + 1.0);
    double fano = 1.0;
    if (mh.lhfano[medium]) {
      const double tau = fano_tau(medium, m, e, beta2);
      double ff = 1.0;
      if (tau > 0.0 && mh.zdfano[medium] > 0.0)
        ff = std::exp((std::log(tau) + mh.fanolc[medium] - 0.5 * beta2) / mh.zdfano[medium]);
      if (ff < 1.0 && tau > 0.01)
        write_free(15, {" *** Omegah: fanouc,eusplc,taumax,medium,ipartj", ff, e, tau, medium, ipartj});
      fano = std::max(ff, 1.0);
      efb *= fano;
    }
    mt.efblcc = efb;
    mt.fanouc = fano;
    mt.lmltmp = true;
  }

  const double omega0 = t * mt.efblcc / beta2;
  if (omega0 <= USPLC.omemnm) return 1.0;
  const double a = 0.5 * d * ttstep / tmid;
  return std::max((1.0 + a) / (omega0 / USPLC.omemnm + a), 0.010416666666666666);
}

}  // namespace zqora
