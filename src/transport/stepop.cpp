// Step-length optimisation of charged hadrons, muons and ions: the limits
// that keep the continuous energy loss and the multiple Coulomb scattering
// theory valid, the distance to the next single scattering, the adaptive
// step halving, and the fraction of a step with enough elastic collisions.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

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

// An upper bound of log(y) for a finite y >= 1 from its binary exponent
// (y < 2^(k+1)), with ln 2 rounded up.
double log_upper_bound(double y) {
  const int k = static_cast<int>((std::bit_cast<std::uint64_t>(y) >> 52) & 0x7ff) - 1023;
  return (k + 1) * 0.6931471805599454;
}

// min(cap, theory_tmax(...)): the logarithm is left out when a bound of
// it already puts the theory's limit clearly above cap. Inline in the step
// optimisation, which asks for it at every charged step.
[[gnu::always_inline]] inline double capped_theory_tmax(double cap, double beta2, double e, double x, double efb,
                                                        double f, double tmin) {
  const double y = e * e * beta2 * efb / (x * x);
  if (y > 2.0 && y < 1e300) {
    const double lower = beta2 * beta2 * e * e / (x * x * log_upper_bound(y)) / f;
    if (lower > 1.000001 * cap) return cap;
  }
  return std::min(cap, theory_tmax(beta2, e, x, efb, f, tmin));
}

void both(std::initializer_list<FItem> items) {
  write_free(11, items);
  write_free(15, items);
}

// The particle and the step as stepop sees them.
struct StepPoint {
  int ij, mmat, jprsec;
  double zeffct, pla, ekin, dpdx0, sfrhot;
  double p, t, m, e, beta, beta2;
  double s, d, f, z;  // dp/dx, dE/dx, the density factor and the charge
};

// A non-positive dp/dx stops the run; a momentum below the threshold is
// reported.
void check_inputs(const StepPoint& q) {
  const Paprop& pp = PAPROP;
  if (q.s <= 0.0) {
    both({" Stepop, dp/dx=<0!!", " ij, z, a, mmat, ekin, pthrmx, dpdx0", q.ij, pp.ichrge[q.ij], pp.ibarch[q.ij],
          q.mmat, q.ekin, DPDXCM.pthrmx, q.dpdx0});
    zqabrt("STEPOP", "dp/dx=<0");
  }
  const double pthr = THRSCM.pthrij[q.ij];
  if (q.p < pthr)
    both({" Stepop, Pla < Pthrij!!", " ij, mmat, ekin, Pla, Pthrij", q.ij, q.mmat, q.ekin, q.pla, pthr});
}

// Energy-loss limit: the step over which the momentum falls by the
// allowed fraction (never below the threshold).
double energy_loss_range(const StepPoint& q) {
  const Mulhd& mh = MULHD;
  const double pthr = THRSCM.pthrij[q.ij];
  const double ef = mh.estepf[q.mmat];
  const double frac = std::min(ef, ef * (2.0 / q.p + 13.33333333333333 + mh.heesli[q.mmat] * q.p) / (20.0 + q.p));
  const double dp = std::min(frac * q.p, q.p - 0.999 * pthr);
  return dp / q.s;
}

// Single-scattering mode: the step ends at the next single scattering.
double single_scattering_step(const StepPoint& q, double trange, double tstep, double x, double& tmxs,
                              double& tmxsef, double& tmxssn, double& sigmlr, double& rhalf, bool& lrhalf) {
  Multmp& mt = MULTMP;
  Mulbou& mb = MULBOU;
  mb.llda = mb.lstnew = mb.lagain = false;
  smlhad(q.ij, q.zeffct, q.mmat, q.e, q.beta2, sigmlr, true);
  const double sf = std::max(sigmlr * q.f, 1e-300);
  tmxssn = -std::log(1.0 - zqrndm()) / sf;
  const double tmin = USPLC.omemnm / (0.8569023337737541 * sf);
  tmxs = capped_theory_tmax(trange, q.beta2, q.e, x, mt.efblcc, q.f, tmin);
  tmxsef = std::min({tmxssn, tstep, trange});
  if (!lrhalf) {
    rhalf = std::min(1.2 * rhalf, 1.0);
  } else {
    lrhalf = false;
    rhalf = omegah(q.ij, q.zeffct, q.ekin, q.pla, tmxs, q.dpdx0, q.mmat, q.sfrhot);
  }
  mt.lmltmp = false;
  return tmxsef;
}

// Screening constant of the particle with its Fano factor (blccc) and its
// velocity coefficient (blccrc).
void screening_of(const StepPoint& q, double& blccc, double& blccrc) {
  const Mulhd& mh = MULHD;
  const double z2 = q.z * q.z;
  blccrc = z2 * mh.blccra[q.mmat];
  double fano = 1.0;
  if (mh.lhfano[q.mmat]) {
    const double tau = fano_tau(q.mmat, q.m, q.e, q.beta2);
    if (tau > 0.0 && mh.zdfano[q.mmat] > 0.0) {
      // exp of a non-positive exponent would be raised to 1 anyway
      const double y = (std::log(tau) + mh.fanolc[q.mmat] - 0.5 * q.beta2) / mh.zdfano[q.mmat];
      if (y > 0.0) fano = std::max(1.0, std::exp(y));
    }
  }
  blccc = z2 * mh.blcc[q.mmat] * fano;
  MULTMP.fanouc = fano;
}

// Minimum step at the mid-step energy, iterated within a bound.
double iterated_minimum_step(const StepPoint& q, double tm, double blccc, double blccrc) {
  const Mulhd& mh = MULHD;
  const double m = q.m;
  bool converged = false;
  for (int pass = 0; pass < kMaxMinStepPasses; ++pass) {
    const double ep = q.e - 0.5 * q.d * tm;
    const double r = m / ep;
    if (!(r < 1.0)) {
      converged = true;  // the particle would stop within the step: keep the last value
      break;
    }
    const double b2p = (1.0 + r) * (1.0 - r);
    double efp;
    if (!mh.lmlrgh) {
      if (b2p >= 0.9183673469387755) efp = blccc / (blccrc / velocity_factor(std::sqrt(b2p), ep / m) + 1.0);
      else efp = blccc / (1.0 + (blccrc / b2p) * std::sqrt(1.0 - r));
    } else {
      efp = blccc / (blccrc / b2p + 1.0);
    }
    const double tp = kOmegaTerm * b2p / efp / q.f;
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
          "passes, the last value is used (warned once), ij, mmat, ekin", q.ij, q.mmat, q.ekin});
  }
  return tm;
}

// Minimum step: enough elastic collisions over it (Omega0 of e^3/3). False
// when the particle would lose half its energy first: the step is then the
// energy-loss one.
bool minimum_step(const StepPoint& q, double blccc, double blccrc, double c, double& tm) {
  const Mulhd& mh = MULHD;
  const Multmp& mt = MULTMP;
  const double m = q.m, e = q.e, p = q.p;
  double a = 1.0, b = 0.0;
  if (!mh.lmlrgh) {
    b = (q.d * kOmegaTerm / q.f) * (m / blccc) * (m / (e * e * e) + 0.25 * blccrc * c / (p * p));
  } else {
    a = e * e * e * blccc;
    b = m * m * kOmegaTerm * q.d / q.f;
  }
  if (b < 0.3 * a) {
    if (!mh.lmlrgh) tm = kOmegaTerm * q.beta2 / mt.efblcc / (1.0 + b) / q.f;
    else tm = e * e * e * kOmegaTerm * (blccrc + q.beta2) / (a + b) / q.f;
    return true;
  }
  tm = kOmegaTerm * q.beta2 / mt.efblcc / q.f;
  if (0.5 * q.t / q.d < tm) return false;
  tm = iterated_minimum_step(q, tm, blccc, blccrc);
  return true;
}

// Largest step over which the nuclear size leaves the scattering theory
// valid, at the mid-step energy em. Where exp(bn) = arg^2 (up to rounding)
// already puts it clearly above floor, the rough value is returned: it
// cannot be the step's minimum.
double nuclear_size_limit(const StepPoint& q, double em, double betam, double betam2, double x, double floor) {
  // libm's value, as for any other bn (kept out of constant folding)
  static const double exp_bn_min = [] {
    volatile double b = 4.5;
    return std::exp(b);
  }();
  const Mulhd& mh = MULHD;
  const Multmp& mt = MULTMP;
  double an, dn;
  const double den = 1.2 * betam * em * mh.ae1o3[q.mmat];
  if (!mh.lnscrh[q.mmat]) {
    an = mh.parnsr[q.mmat] * 0.5 * 0.197327053;
    dn = 1.5 * x;
  } else {
    an = 0.06618550564615557;
    dn = 2.0 * x;
  }
  if (!(den > 0.0 && an < den)) return 1e30;
  an /= den;
  const double lower = nuclear_size_lower_bound(em, betam, betam2, mt.efblcc, an, dn, q.f);
  if (lower > 1.000001 * floor) return lower;
  const double arg = 2.0 * em * betam * std::sqrt(mt.efblcc) * std::asin(an) / dn;
  const double bn = arg > 0.0 ? std::max(4.5, 2.0 * std::log(arg)) : 4.5;
  if (bn == 4.5) return exp_bn_min * betam2 / (bn * mt.efblcc) / q.f;
  const double rough = arg * arg * betam2 / (bn * mt.efblcc) / q.f;
  if (rough > 1.000001 * floor) return rough;
  return std::exp(bn) * betam2 / (bn * mt.efblcc) / q.f;
}

// Step halving: the effective step is a fraction of the theory's limit,
// doubled back step by step, or taken anew from omegah when asked.
void step_halving(const StepPoint& q, double em, double betam, double tmxs, double& tmxsef, double& rhalf,
                  bool& lrhalf) {
  Multmp& mt = MULTMP;
  if (rhalf >= 0.6) {
    rhalf = 1.0;
    lrhalf = false;
    tmxsef = tmxs;
  } else if (lrhalf || rhalf < 0.0156) {
    lrhalf = false;
    mt.lmltmp = true;
    const double h =
        std::max(0.125, omegah(q.ij, q.zeffct, em - q.m, betam * em, tmxs, q.dpdx0, q.mmat, q.sfrhot));
    tmxsef = h * tmxs;
    rhalf = std::min(2.0 * h, 1.0);
    mt.lmltmp = false;
  } else {
    const double h = std::max(0.125, rhalf);
    tmxsef = h * tmxs;
    rhalf = std::min(2.0 * h, 1.0);
  }
}

// Multiple-scattering mode: the step within the limits of the theory.
double multiple_scattering_step(const StepPoint& q, double trange, double trnabs, double tstep, double ecut,
                                double x, double& tmxs, double& tmxsef, double& tmxssn, double& sigmlr,
                                double& rhalf, bool& lrhalf) {
  const Mulhd& mh = MULHD;
  Multmp& mt = MULTMP;
  const double m = q.m, e = q.e;
  sigmlr = 1e-30;
  tmxssn = 1e30;
  double blccc, blccrc;
  screening_of(q, blccc, blccrc);
  const double c = velocity_factor(q.beta, e / m);
  mt.efblcc = blccc / (blccrc / c + 1.0);
  double tm = 0.0;
  if (!minimum_step(q, blccc, blccrc, c, tm)) {
    const double r = std::min(trange, tstep);
    tmxs = tmxsef = r;
    return r;
  }
  const double tmin = 1.05 * tm;

  // Base step.
  double sbase;
  if (!mh.ltopt[q.mmat]) {
    sbase = std::max(trange, tmin);
  } else {
    sbase = std::max(std::min(USPLC.tmsopt * tmin, trange), tmin);
    rhalf = 1.0;
    lrhalf = false;
  }

  // Mid-step energy.
  double em = e - 0.5 * q.d * sbase;
  if (em > 0.9994 * THRSCM.ethrij[q.ij] + m) {
    if (em < ecut) {
      tmxs = tmxsef = trange;
      return std::min(trange, tstep);
    }
  } else {
    em = e - 0.5 * q.d * trange;
    sbase = trange;
  }

  const double betam2 = (1.0 + m / em) * (1.0 - m / em);
  const double betam = std::sqrt(std::max(betam2, 0.0));
  mt.efblcc = blccc / (blccrc / velocity_factor(betam, em / m) + 1.0);
  tmxs = capped_theory_tmax(trange, betam2, em, x, mt.efblcc, q.f, tmin);
  step_halving(q, em, betam, tmxs, tmxsef, rhalf, lrhalf);
  const double tnuc = nuclear_size_limit(q, em, betam, betam2, x, std::min({sbase, tmxsef, tstep, trnabs}));
  return std::min({sbase, tmxsef, tnuc, tstep, trnabs});
}

}  // namespace

// asin(an) >= an gives a lower bound lo of arg; the limit grows with arg
// (as arg^2 / (2 ln arg), never below its value at ln arg = 2.25) and
// log_upper_bound bounds ln lo from above.
double nuclear_size_lower_bound(double em, double betam, double betam2, double efblcc, double an, double dn,
                                double f) {
  const double lo = 2.0 * em * betam * std::sqrt(efblcc) * an / dn;
  if (!(lo >= 1.0 && lo < 1e150)) return 0.0;
  const double bn = std::max(4.5, 2.0 * log_upper_bound(lo));
  return lo * lo * betam2 / (bn * efblcc) / f;
}

double stepop(int ij, double zeffct, int mmat, int jprsec, double pla, double ekin, double dpdx0, double tstep,
              double sfrhot, double& tmxs, double& tmxsef, double& tmxssn, double& sigmlr, double& rhalf,
              bool& lrhalf) {
  const Paprop& pp = PAPROP;
  Mulhd& mh = MULHD;
  Mulbou& mb = MULBOU;
  const double m = pp.am[ij], e = ekin + m, beta = pla / e;
  const StepPoint q{ij,  mmat, jprsec, zeffct, pla,         ekin,  dpdx0, sfrhot,      pla,   ekin,
                    m,   e,    beta,   beta * beta, dpdx0, beta * dpdx0, sfrhot, zeffct};
  check_inputs(q);

  // Energy-loss limit and one third of the momentum range.
  const double trange = energy_loss_range(q);
  const double trnabs = (q.p / 3.0) / q.s;
  if (trange <= 0.0) {
    both({" *** Stepop: Trange < 0, Ij,Pla,Pthr", ij, pla, THRSCM.pthrij[ij]});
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

  const double x = std::fabs(zeffct) * mh.xcc[mmat];
  if (mb.lsnsct) return single_scattering_step(q, trange, tstep, x, tmxs, tmxsef, tmxssn, sigmlr, rhalf, lrhalf);
  return multiple_scattering_step(q, trange, trnabs, tstep, ecut, x, tmxs, tmxsef, tmxssn, sigmlr, rhalf, lrhalf);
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
