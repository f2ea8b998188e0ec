// Ionisation energy-loss fluctuations of one sub-step: close collisions
// sampled one by one from the 1/T^2 spectrum, the band just above the mean
// excitation energy sampled or described by its cumulants, the distant
// collisions as Poisson numbers of excitation levels, K-shell and outer
// quanta, and in primary-ionisation materials the clusters recorded as
// explicit deposits.
#include <algorithm>
#include <cmath>
#include <limits>

#include "dedx/dedx.h"
#include "dedx/dedxtab.h"
#include "records/alldlt.h"
#include "records/dpdxcm.h"
#include "records/mttbjk.h"
#include "records/paprop.h"
#include "records/rtflgs.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kMe = 0.00051099906;
constexpr double kEuler = 0.5772156649015329;
constexpr double kExpEuler = 1.781072417990198;
constexpr double kDeuteron = 1.87561339;
constexpr double kPi = 3.14159265358979324;
// exp(1 + 1/2 + ... + 1/(n-1)) and 1/n.
constexpr double exerml[7] = {0.0, 1.0, 2.718281828459045, 4.4816890703380645, 6.0496474644129465,
                              7.7679011603977935, 9.487735836358526};
constexpr double oneovn[7] = {0.0, 1.0, 0.5, 1.0 / 3.0, 0.25, 0.2, 1.0 / 6.0};

double rvec[500];

// Charge-state fluctuations of ions along a sub-step: the call counter and
// the charges of the sub-step's charge intervals, each valid only in the
// call that drew it.
constexpr int kCharges = 500;
int ievflc = 0;
double zffsub[kCharges + 1];
int izffsu[kCharges + 1];

// The charge states of one sub-step: the mean charge, the spread and its
// limit, the largest charge of the envelope, the number of intervals and
// the mean free path they come from.
struct ChargeSteps {
  bool on = false;
  double zeffav = 0.0, zffsig = 0.0, zsgmax = 0.0, zeffmx = 0.0, savera = 0.0;
  int nrsubs = 1;
  double charge(int k) const {
    if (nrsubs > kCharges) return zffrnd(zeffav, zffsig, zsgmax);
    if (izffsu[k] != ievflc) {
      zffsub[k] = zffrnd(zeffav, zffsig, zsgmax);
      izffsu[k] = ievflc;
    }
    return zffsub[k];
  }
  // (z_k/zeffmx)^2 of the interval of a uniform number.
  double factor() const {
    if (!on) return 1.0;
    const int k = std::min(static_cast<int>(nrsubs * zqrndm()) + 1, kCharges);
    const double r = charge(k) / zeffmx;
    return r * r;
  }
  // The mean of z_k^2 over the intervals that a mean number `mean` of
  // collisions samples, over charge2.
  double mean_square(double mean, double charge2) const {
    if (!on) return 1.0;
    if (nrsubs > kCharges) {
      const double z = zffrnd(zeffav, zffsig, zsgmax);
      const double q = zeffav + (z - zeffav) / std::sqrt(static_cast<double>(nrsubs));
      return q * q / charge2;
    }
    const int step = mean > 1.0 ? std::max(1, static_cast<int>(std::lround(nrsubs / mean))) : nrsubs;
    double sum = 0.0;
    int n = 0;
    for (int k = 1; k <= nrsubs; k += step, ++n) sum += charge(k) * charge(k);
    return sum / n / charge2;
  }
};

void advance_call_counter() {
  if (ievflc % 2000000000 == 0) {
    ievflc = 0;
    for (int k = 1; k <= kCharges; ++k) {
      zffsub[k] = -1e30;
      izffsu[k] = 0;
    }
  }
  ++ievflc;
}

// The logarithm of the mean excitation energy, the same for every sub-step
// in one material: taken again only when the value changes.
double last_ai = std::numeric_limits<double>::quiet_NaN();
double last_log_ai = 0.0;

double log_ai(double ai) {
  if (!(ai == last_ai)) {
    last_ai = ai;
    last_log_ai = std::log(ai);
  }
  return last_log_ai;
}

void add_deposit(double t) {
  Alldlt& a = ALLDLT;
  ++a.nalldl;
  if (a.nalldl <= MXALLD) a.talldl[a.nalldl] = t;
  else a.talldl[MXALLD] += t;
}

// Smallest n with 1 + a + ... + a^n/n! >= U e^a, the inversion of a
// Poisson distribution of mean a. Where e^a would overflow the terms are
// taken scaled by e^-a, which is the same inversion.
int poisson_by_inversion(double a) {
  const double u = zqrndm();
  if (a <= 700.0) return poisson_exp_inversion(a, u);
  double lterm = -a, sum = std::exp(lterm);
  int n = 0;
  const double la = std::log(a);
  while (sum < u && n < 10000000) {
    ++n;
    lterm += la - std::log(static_cast<double>(n));
    sum += std::exp(lterm);
  }
  return n;
}

// Collisions drawn one by one in batches of 499 with 500 uniforms: the
// transfer from the current uniform, acceptance by the next one, which is
// rescaled onto (0, 1) and serves the following collision. `transfer`
// maps a uniform to T (or a value < 0 to drop it); `accept` gives the
// acceptance of T; `use` receives each accepted T.
template <class Transfer, class Accept, class Use>
void sample_batches(int n, Transfer transfer, Accept accept, Use use) {
  int left = n;
  while (left > 0) {
    const int nb = std::min(left, 499);
    zqrnlp(rvec, nb + 1);
    double u = rvec[0];
    for (int k = 1; k <= nb; ++k) {
      const double t = transfer(u);
      double un = rvec[k];
      if (t >= 0.0) {
        const double f = accept(t);
        if (un < f) {
          use(t);
          un = un / f;
        } else {
          un = f < 1.0 ? (un - f) / (1.0 - f) : un;
        }
      }
      u = un;
    }
    left -= nb;
  }
}

// The variance the charge-state fluctuations add on the cumulant road to
// a loss of mean aveusr and variance sigma2 (in units of the band's edge).
double charge_variance(const ChargeSteps& cs, int z, double zeff, double aveusr, double sigma2) {
  double crs2zf = 1.0;
  if (cs.zsgmax < 3.0) {
    for (double s : {(std::abs(z) - cs.zeffav) / cs.zffsig, (cs.zeffav - 1.0) / cs.zffsig})
      if (s < 3.0) crs2zf -= 0.5 * erfcfn(s / std::sqrt(2.0)) + s * std::exp(-s * s / 2.0) / std::sqrt(2.0 * kPi);
  }
  const double s2 = cs.zffsig * cs.zffsig * crs2zf;
  const double z4 = zeff * zeff * zeff * zeff;
  const double relvar = 2.0 * s2 * (2.0 * cs.zeffav * cs.zeffav + s2) / z4;
  const double v = std::min(aveusr * aveusr / cs.savera, 5.0 * sigma2);
  return (v + sigma2) * relvar;
}

// The band's moments of dflrin; inline in the sampler, which forms them at
// every sub-step on the cumulant road.
[[gnu::always_inline]] inline void band_moments(int ilvl, double endldf, double betasq, double epsfmx, double alnepx,
                                                double epsmax, double* escumr, int izproj, bool lbeta2, bool lmottc,
                                                bool lmttsu);

}  // namespace

void dflrin(int ilvl, double endldf, double betasq, double epsfmx, double alnepx, double epsmax, double* escumr,
            int izproj, bool lbeta2, bool lmottc, bool lmttsu) {
  band_moments(ilvl, endldf, betasq, epsfmx, alnepx, epsmax, escumr, izproj, lbeta2, lmottc, lmttsu);
}

namespace {

void band_moments(int ilvl, double endldf, double betasq, double epsfmx, double alnepx, double epsmax, double* escumr,
                  int izproj, bool lbeta2, bool lmottc, bool lmttsu) {
  const double e = epsfmx;
  const int nmax = std::min(ilvl + 2, 6);
  double aeptor[7] = {0};
  if (lmottc) {
    // Moments of the Mott-corrected spectrum on the band, in units of its
    // lower edge (the set-up of MTTBJK is that of the band).
    const Mttbjk& mt = MTTBJK;
    const double beta = std::sqrt(betasq);
    const double gmottp = sgdmtc(1.0, e, epsmax, beta, izproj, true, lmttsu);
    aeptor[1] = (tsdmtc(1.0, e, epsmax, beta, izproj, true, false) + alnepx) / gmottp;
    double scale = epsmax / 2.0;
    for (int n = 2; n <= nmax; ++n, scale *= epsmax / 2.0) {
      double sum = 0.0;
      for (int j = 0; j <= 4; ++j) {
        const int k = j + 2 * n - 2;
        sum += mt.acfbjk[j] * 2.0 / k * (std::pow(mt.sqrtt1, k) - std::pow(mt.sqrtt0, k));
      }
      aeptor[n] = scale * sum / gmottp;
    }
  } else if (!lbeta2) {
    aeptor[1] = e * alnepx / (e - 1.0);
    aeptor[2] = e;
    aeptor[3] = e * (e + 1.0) / 2.0;
    if (nmax > 3) {  // the higher moments only where they are read
      aeptor[4] = e * (e * e + e + 1.0) / 3.0;
      aeptor[5] = e * (e + 1.0) * (e * e + 1.0) / 4.0;
      aeptor[6] = e * (((e + 1.0) * e + 1.0) * e * e + e + 1.0) / 5.0;
    }
  } else {
    const double b = betasq / epsmax;
    const double den = (1.0 - 1.0 / e) - b * alnepx;
    aeptor[1] = (alnepx - b * (e - 1.0)) / den;
    double en1 = e;  // e^(n-1)
    if (nmax == 3) {
      // The loop below for n = 2 and 3, written out.
      const double e2 = en1 * e, e3 = e2 * e;
      aeptor[2] = ((en1 - 1.0) / 1.0 - b * (e2 - 1.0) / 2.0) / den;
      aeptor[3] = ((e2 - 1.0) / 2.0 - b * (e3 - 1.0) / 3.0) / den;
      for (int n = 1; n <= 3; ++n) escumr[n] = endldf * aeptor[n];
      return;
    }
    for (int n = 2; n <= nmax; ++n) {
      const double en = en1 * e;
      aeptor[n] = ((en1 - 1.0) / (n - 1) - b * (en - 1.0) / n) / den;
      en1 = en;
    }
  }
  for (int n = 1; n <= nmax; ++n) escumr[n] = endldf * aeptor[n];
}

// The sub-step as the sampler's steps see it: the particle at its middle,
// the material's constants, the edges of the energy ranges and the losses
// sampled so far.
struct SubStep {
  int ij, mm, ilvl, nkedge;
  double zeff, eke0, tstep;
  int mode;
  bool lalldl;
  // Kinematics at the middle of the sub-step.
  double m;
  int z;
  double ekeff, e, e2x4, p2, b2, g2, tmax, rededx, tdelta, tcdlta;  // e2x4 = 4 E^2, the spin term's scale
  int spin;
  double ai, beta;
  int izabs;
  bool lmottc;  // Mott correction of heavy ions in place of the velocity and spin terms
  // Excitation levels and the band's lower edge.
  int nermlv;
  double avionr, etadst;
  // Charge and rate corrections.
  double charge2, dconst, d0effc;
  double fcdide = 1.0, fcdidn = 1.0;
  double tdmax;
  ChargeSteps cs;
  double zffrat = 1.0;
  bool no_band_road = false;  // low velocity: no close collisions and no band
  // Close collisions.
  double frejmx = 1.0, xsixsi = 0.0, tdmin = 0.0, avedsc = 0.0, timax = 0.0;
  bool ltcdmx = false;
  // Primary-ionisation clusters of the sub-step.
  double frsief = 0.0, np = 0.0, avedsd = 0.0, fxprio = 0.0, fxrsrj = 0.0, w = 0.0, f_ion = 0.0;
  double aiaeff = 0.0, thmin = 0.0, thmax = 0.0, ra = 0.0, rb = 0.0;
  int nalld0 = 0, naldcl = 0;  // deposits before the call, last close-collision deposit
  // The band [avionr, timax].
  bool cumulant = false;
  double epsfmx = 1.0, alnepx = 0.0, avenu0 = 0.0;
  double dsloss = 0.0, dhloss = 0.0, daloss = 0.0;

  double spin_term(double lo, double hi) const { return spin ? (hi - lo) * (hi + lo) / e2x4 : 0.0; }
  // The logarithmic stopping-power term of the transfers between lo and hi.
  double log_band(double lo, double hi) const {
    if (lmottc) return tsdmtc(lo, hi, tmax, beta, izabs, true, true) + std::log(hi / lo);
    return std::log(hi / lo) - b2 * (hi - lo) / tmax + spin_term(lo, hi);
  }
  // Acceptance of a transfer t drawn from the 1/T^2 spectrum.
  double acceptance(double t) const {
    if (lmottc) return emottc(beta, std::sqrt(t / tmax), izabs, true, true) / frejmx;
    double f = 1.0 - b2 * t / tmax;
    if (spin) f += (t / e) * (t / e) / 2.0;
    return f;
  }
};

// The sampled loss, or the whole kinetic energy and the stop flag when it
// would take (nearly) all of it.
void finish_loss(double loss, double eke0, double& eloss, bool& ldextr) {
  if (loss < 0.999999999999999 * eke0) {
    eloss = loss;
  } else {
    eloss = eke0;
    ldextr = true;
  }
}

// The particle at the middle of the sub-step, with the largest transfer to
// a free electron and the cut of the close collisions.
void mid_step_kinematics(SubStep& s, double eloss) {
  const Dpdxcm& d = DPDXCM;
  const Paprop& pp = PAPROP;
  const double m = pp.am[s.ij];
  s.m = m;
  s.z = pp.ichrge[s.ij];
  s.ekeff = s.eke0 - eloss / 2.0;
  s.e = s.ekeff + m;
  s.e2x4 = 4.0 * s.e * s.e;
  s.p2 = s.ekeff * (s.ekeff + 2.0 * m);
  s.b2 = s.p2 / (s.e * s.e);
  s.g2 = (s.e * s.e) / (m * m);
  s.tmax = 2.0 * s.p2 / (kMe + m * m / kMe + 2.0 * s.e);
  s.rededx = eloss / s.tstep;
  s.tdelta = d.t0dpdx[s.mm] > 0.0 ? d.t0dpdx[s.mm] : 1e30;
  s.tcdlta = std::min(s.tmax, s.tdelta);
  s.spin = pp.jspinp[s.ij] > 0 ? 1 : 0;
  s.ai = d.avionp[s.mm] * 1e-9;
}

// The discrete excitation levels the cut leaves, and the band's lower edge
// avionr; at low velocity the edge moves between I/e^gamma and I.
void excitation_levels(SubStep& s) {
  const double ai = s.ai, tmax = s.tmax;
  s.nermlv = s.ilvl;
  s.avionr = exerml[s.nermlv] * ai / kExpEuler;
  while (s.tcdlta < s.avionr && s.nermlv > 1) {
    --s.nermlv;
    s.avionr = exerml[s.nermlv] * ai / kExpEuler;
  }
  if (s.nermlv < 2 && tmax < 2.0 * ai) {
    s.avionr = ai;
    if (ai < tmax) s.avionr = (ai - ai / kExpEuler) * (2.0 * ai - tmax) / ai + ai / kExpEuler;
  }
  s.etadst = std::min(s.avionr, ai);
}

// The charge squared (the effective one for ions heavier than a
// deuteron) and the constant of the stopping-power formula per cm.
void projectile_charge(SubStep& s) {
  const Dpdxcm& d = DPDXCM;
  s.charge2 = (std::abs(s.z) < 2 || s.m <= kDeuteron) ? double(s.z) * s.z : s.zeff * s.zeff;
  s.dconst = d.d0dpdx[s.mm] * ZQXMAT.rho[s.mm];
  s.d0effc = s.dconst * s.charge2 / s.b2;
  s.tdmax = std::min(s.tmax, s.tdelta);
  s.beta = std::sqrt(s.b2);
  s.izabs = std::min(std::abs(s.z), 100);
  s.lmottc = DPDXCM.lhmott && s.z > 2;
}

// Charge-state fluctuations of ions along the sub-step: the charge
// intervals of the sub-step from the charge-changing length, and the
// first charge.
void charge_fluctuations(SubStep& s) {
  ChargeSteps& cs = s.cs;
  const int z = s.z;
  if (std::abs(z) >= 2 && s.m > kDeuteron && std::fabs(s.zeff - z) >= 0.002 * std::abs(z)) {
    cs.on = true;
    cs.zffsig = zffsgm(std::abs(z), std::fabs(s.zeff), cs.zeffav, cs.zsgmax);
    cs.zeffmx = std::min(cs.zsgmax, 4.0) * cs.zffsig + cs.zeffav;
    const double trezff = std::min(50.0 * s.ai, s.tmax);
    const double hldedx = s.rededx + s.d0effc * (std::log(trezff / s.tcdlta) - s.b2 * (trezff - s.tcdlta) / s.tmax);
    const double t0zeff = t0zffc(std::abs(z), std::fabs(s.zeff), hldedx, s.b2, s.mm);
    // A charge without spread, or a loss rate that leaves no charge-changing
    // length, does not fluctuate.
    cs.on = cs.zffsig > 0.0 && t0zeff > 0.0 && std::isfinite(t0zeff);
    if (cs.on) {
      cs.savera = s.tstep / t0zeff;
      cs.nrsubs = ipoids(cs.savera) + 1;
      cs.charge(1);
    }
  }
  s.zffrat = cs.on ? cs.zeffmx * cs.zeffmx / s.charge2 : 1.0;
}

// Low velocity, with no band: true when it ends the call (the mean loss
// unchanged, or a Poisson number of quanta I), else the sub-step may go on
// without close collisions and band.
bool low_velocity(SubStep& s, double& eloss, bool& ldextr) {
  const double ai = s.ai;
  if (!(s.tmax <= s.tdelta && s.tmax <= s.avionr)) return false;
  if (s.eke0 > 20.0 * ai) {
    s.no_band_road = true;
    return false;
  }
  if (s.eke0 <= 5.0 * ai) return true;
  finish_loss(ipoids(eloss / ai) * ai, s.eke0, eloss, ldextr);
  return true;
}

// Slow particles: the close and distant rates scaled down where their sum
// would exceed the mean loss of the tables.
void low_velocity_rates(SubStep& s) {
  const double ai = s.ai, tmax = s.tmax, b2 = s.b2, d0effc = s.d0effc, etadst = s.etadst;
  if (s.no_band_road || !(s.tmax <= s.tdelta && tmax > s.avionr && 2.0 * kMe * b2 < 5.0 * (ai + 2e-7))) return;
  const double dstlss = (std::log(2.0 * kMe * b2 * s.g2 * etadst / (ai * ai)) - b2) * d0effc;
  const double dcllss = s.log_band(etadst, tmax) * d0effc;
  const double h = std::max(dstlss, 0.4 * dcllss);
  if (h + dcllss - s.rededx > 0.1 * (h + dcllss)) s.fcdide = 1.1 * s.rededx / (h + dcllss);
  s.fcdidn = s.fcdide;
  if ((s.nermlv + 0.5) * ai > tmax)
    s.fcdidn = s.fcdide * std::log(tmax / etadst) / std::log((s.nermlv + 0.5) * ai / etadst);
}

// Largest Mott ratio at this velocity, with a margin, for the rejection.
void mott_rejection_bound(SubStep& s) {
  if (!s.lmottc) return;
  const Mttbjk& mt = MTTBJK;
  const double bb = std::max(std::min(s.beta, 0.997), mt.bmnbjk[s.izabs]);
  const double xb = bb / 0.024925;
  const int j = std::clamp(static_cast<int>(xb), 1, 39);
  const double h = xb - j;
  s.frejmx = std::max((1.0 - h) * mt.cmttmx(j, s.izabs) + h * mt.cmttmx(j + 1, s.izabs), 1.0);
  s.frejmx = std::max(1.1 * s.frejmx, 1.0);
}

// Lower edge of the close collisions: two expected collisions, or the
// band's edge in a primary-ionisation material.
void close_band_edge(SubStep& s) {
  s.xsixsi = s.frejmx * s.d0effc * s.tstep;
  if (!s.no_band_road && !s.lalldl) {
    s.tdmin = s.xsixsi / 2.0;
    s.avedsc = 2.0;
  } else {
    s.tdmin = std::min(s.avionr, s.tcdlta);
    s.avedsc = s.xsixsi / s.tdmin;
  }
}

// The clusters' spectrum of the material's mode between w and td: their
// number np, mean energy avedsd and the energy frsief each carries off.
void cluster_spectrum(SubStep& s, Alldlt& al, double td, double np0) {
  const double w = s.w, f_ion = s.f_ion;
  if (td - w <= 1e-12 * td) {
    // No room for clusters below the close collisions.
    s.np = 0.0;
    s.avedsd = w;
    s.frsief = s.mode == 1 ? w : f_ion;
  } else if (s.mode == 1 || s.mode == 2) {
    s.np = np0 * (1.0 / w - 1.0 / td);
    if (s.mode == 1) {
      s.frsief = w;
      s.avedsd = std::log(td / w) * w * td / (td - w);
    } else {
      s.frsief = f_ion;
      s.avedsd = (std::log(td / w) * (1.0 - f_ion / (td - w)) + f_ion / w) * w * td / (td - w);
    }
  } else {
    s.frsief = f_ion;
    const double c = s.mode == 3 ? kPi / 2.0 : kPi / 4.0;
    const double tf = td - f_ion;
    const double a = c * w * tf * tf / (td * td - w * f_ion);
    const double q = a / tf;
    s.aiaeff = a * (1.0 + q * q - q * q * q / c);
    s.thmax = std::atan(tf / s.aiaeff);
    s.thmin = s.mode == 3 ? 0.0 : kPi / 4.0;
    const double span = s.thmax - s.thmin;
    if (s.mode == 3) {
      s.avedsd = (s.aiaeff / 2.0) / span * std::log(1.0 + (tf / s.aiaeff) * (tf / s.aiaeff)) + f_ion;
      al.tallmn = 0.0;
    } else {
      s.avedsd = (s.aiaeff / 2.0) / span * std::log((tf * tf + s.aiaeff * s.aiaeff) / (2.0 * s.aiaeff * s.aiaeff)) +
                 f_ion;
      al.tallmn = s.aiaeff;
    }
    s.np = (s.aiaeff * s.aiaeff + tf * tf) * s.xsixsi / (td * td) / s.frejmx / s.aiaeff * span * s.fcdide;
  }
}

// Above beta gamma = 3 the relativistic rise of the loss is carried by
// extra clusters of a 1/T^2 spectrum between ra and rb.
void relativistic_rise_clusters(SubStep& s, double td, double rise, double dedxnw, double t1, double redrrs) {
  if (!(rise > 5e-16 && s.np > 0.0)) return;
  const double kk[5] = {0.0, 0.91, 0.78, 0.83, 0.81};
  const double x =
      std::max(0.0, kk[s.mode] * rise * s.np * s.avedsd / (dedxnw - s.d0effc * std::log(t1 / td) - rise));
  const double dedxid = x * redrrs;
  s.ra = s.mode == 1 ? s.w : s.f_ion;
  s.rb = s.ra + 2.0 * td;
  const double ra = s.ra, rb = s.rb;
  const double lba = std::log(rb / ra);
  const double denr = (rb - ra) - ra * lba;
  const double averrs = (lba - (rb - ra) / rb) * ra * rb / denr;
  s.fxrsrj = ra * rb / denr * ((rb - ra) / rb) / ra;
  const double dersex = s.mode == 1 ? std::max(std::max(std::max(s.w, 2e-8), s.f_ion) - s.w, 0.0) : 0.0;
  s.fxprio = dedxid / (dersex + averrs) / s.np;
  s.np *= 1.0 + s.fxprio;
  s.avedsd = (averrs * s.fxprio + s.avedsd) / (1.0 + s.fxprio);
}

// Primary-ionisation preparation: the lowest deposit energy, the clusters'
// spectrum and their share of the relativistic rise. A material without
// primary ionisations is treated in mode 0.
void primary_ionisation_set_up(SubStep& s, Alldlt& al) {
  if (!s.lalldl || s.no_band_road) return;
  const Dpdxcm& d = DPDXCM;
  const int mm = s.mm;
  if (d.anpicm[mm] <= 1e-30) {
    s.mode = 0;
    al.tallmn = s.avionr;
    return;
  }
  s.w = s.dconst / d.anpicm[mm];
  if (d.gaspfl[mm] > 1e-30) s.w /= d.gaspfl[mm];
  s.w = std::min(s.w, s.tdmin);
  al.tallmn = s.w;
  s.f_ion = d.frstip[mm];
  // Relativistic rise above beta*gamma = 3.
  double rise = 0.0, redrrs = 0.0, dedxnw = 0.0, t1 = 0.0;
  if (s.b2 * s.g2 > 9.0) {
    const int slot = d.ijdpdx[s.ij];
    t1 = std::min(d.tmxmip(slot, mm), s.tmax);
    double dedmip = d.dedxmp(slot, mm);
    if (s.ij == -2) dedmip *= s.charge2 / 4.0;
    dedxnw = s.rededx + s.d0effc * s.log_band(s.tcdlta, t1);
    rise = dedxnw - (0.9 / s.b2) * dedmip;
    redrrs = std::exp(-5.0 * ZQXCMP.plizqo[mm] / s.ai);
  }
  const double td = s.tdmin;
  const double np0 = s.xsixsi / s.frejmx * s.fcdide;
  cluster_spectrum(s, al, td, np0);
  relativistic_rise_clusters(s, td, rise, dedxnw, t1, redrrs);
}

// Close collisions between tdmin and tdmax: a Poisson number drawn by
// inversion, each transfer accepted against the corrected spectrum and,
// in a primary-ionisation material, recorded as a deposit less its share
// of the clusters' energy.
void close_collisions(SubStep& s, Alldlt& al) {
  if (s.no_band_road || s.tdmax <= s.tdmin) {
    s.tdmin = s.timax = s.tdmax;
    return;
  }
  double avenum;
  if (s.avionr <= s.tdmin) {
    avenum = s.avedsc * s.zffrat;
    if (s.lalldl && avenum > 20.0 && s.tcdlta < 0.1 * s.xsixsi) {
      s.ltcdmx = true;
      s.avedsc = (s.tcdlta - s.tdmin) * s.xsixsi / (s.tcdlta * s.tdmin);
      avenum = s.avedsc * s.zffrat;
    }
  } else {
    s.tdmin = s.avionr;
    avenum = s.xsixsi / s.avionr * s.zffrat;
  }
  s.timax = s.tdmin;
  const int nclose = poisson_by_inversion(avenum);
  const double tlo = s.tdmin, tcdlta = s.tcdlta, tdmax = s.tdmax, fcdide = s.fcdide, frsief = s.frsief;
  const bool ltcdmx = s.ltcdmx, lalldl = s.lalldl;
  const int mode = s.mode;
  const ChargeSteps& cs = s.cs;
  double dsloss = s.dsloss;
  sample_batches(
      nclose,
      [&](double u) {
        const double t = ltcdmx ? tlo / (1.0 - (1.0 - tlo / tcdlta) * u) : tlo / (1.0 - u);
        return t > tdmax ? -1.0 : t;
      },
      [&](double t) { return s.acceptance(t) * cs.factor() * fcdide; },
      [&](double t) {
        dsloss += t;
        if (lalldl) {
          const double alpred = mode == 2 ? 0.0 : (tcdlta - t) / (tcdlta - tlo);
          add_deposit(t - alpred * frsief);
        }
      });
  s.dsloss = dsloss;
  s.naldcl = al.nalldl;
}

// Collisions of the band between lo and hi sampled one by one.
void sample_band(SubStep& s, double lo, double hi) {
  const int n = ipoids(s.d0effc * s.tstep * (1.0 / lo - 1.0 / hi) * s.frejmx * s.fcdide * s.zffrat);
  const ChargeSteps& cs = s.cs;
  double dsloss = s.dsloss;
  sample_batches(
      n, [&](double u) { return lo / (1.0 - (1.0 - lo / hi) * u); },
      [&](double t) { return s.acceptance(t) * cs.factor(); }, [&](double t) { dsloss += t; });
  s.dsloss = dsloss;
}

// Mean number of collisions in the band [avionr, timax].
[[gnu::always_inline]] inline double band_number(const SubStep& s) {
  if (s.lmottc)
    return sgdmtc(s.avionr, s.timax, s.tmax, s.beta, s.izabs, true, true) * s.d0effc * s.tstep / s.avionr * s.fcdide;
  return s.d0effc * s.tstep * ((1.0 / s.avionr - 1.0 / s.timax) - (s.b2 / s.tmax) * s.alnepx) * s.fcdide;
}

// The band [avionr, timax]: sampled one by one when it holds few
// collisions, otherwise left to the cumulants, its upper part split off
// and sampled when the band holds too few for them.
void band(SubStep& s) {
  if (s.no_band_road || !(s.avionr * 1.000000000000001 < s.timax)) return;
  const double avionr = s.avionr;
  s.epsfmx = s.timax / avionr;
  s.alnepx = std::log(s.epsfmx);
  s.avenu0 = band_number(s);
  if (s.avenu0 < 5.0 / (1.0 - 0.5 / s.epsfmx)) {
    sample_band(s, avionr, s.timax);
    s.timax = avionr;
    return;
  }
  const double avemnm = std::max(((10.5 - s.ilvl - s.alnepx) / s.epsfmx + 0.6) * s.epsfmx, 8.0);
  if (s.avenu0 >= avemnm) {
    s.cumulant = true;
    return;
  }
  const double t0max = s.timax;
  const double epsfmx = s.epsfmx;
  const double fextra = std::max(1.2 * avemnm / s.avenu0, 1.5);
  const double delta = epsfmx * epsfmx - 4.0 * fextra * (epsfmx - 1.0);
  const double xreduc = delta >= 0.0 ? ((std::sqrt(delta) + epsfmx) / 2.0 / fextra) / (epsfmx - 1.0) : 2.0 / epsfmx;
  if (!(xreduc < 0.999999999999999)) {
    s.cumulant = true;
    return;
  }
  s.epsfmx *= xreduc;
  if (s.epsfmx <= 1.000000000000001) {
    sample_band(s, avionr, t0max);
    s.timax = avionr;
    return;
  }
  s.alnepx = std::log(s.epsfmx);
  s.timax = s.epsfmx * avionr;
  s.avenu0 = band_number(s);
  sample_band(s, s.timax, t0max);
  s.cumulant = true;
}

// The K shells of the material's elements (up to six) and the quantum of
// the outer shells that carries the rest of the distant loss.
struct Shells {
  int j0, nk;
  double quantum, ln2;
};

Shells distant_shells(const SubStep& s) {
  Shells k;
  k.j0 = ZQXCMP.jc0zqo[s.mm];
  k.nk = s.nkedge >= 1 ? std::min(std::max(ZQXCMP.jchzqo[s.mm] - 1, 0), 6) : 0;
  k.quantum = k.nk > 0 ? ZQXCMP.ehozqo[k.j0 + k.nk + 1] : s.ai;
  // Read only by the K shells' rates: a material without K shells skips it.
  k.ln2 = k.nk > 0 ? std::log(2.0 * kMe * s.b2 * s.g2) : 0.0;
  return k;
}

// Stopping power of K shell k, with its density term (d0extr where the
// shell's term is not defined), times scale.
[[gnu::always_inline]] inline double kshell_rate(const SubStep& s, const Shells& sh, int k, double d0extr,
                                                 double scale) {
  const double b2 = s.b2, g2 = s.g2, tmax = s.tmax, d0effc = s.d0effc;
  const double ek = ZQXCMP.ehozqo[sh.j0 + k];
  if (ek >= tmax) return 0.0;
  const double fk = std::pow((tmax - ek) / (tmax - ek / 2.0), 2) * ZQXCMP.foszqo[sh.j0 + k];
  const double tau = 1.0 - std::pow(s.ai / ZQXCMP.plizqo[s.mm], 2) / (b2 * g2);
  double dk;
  if (tau > 0.0) dk = std::min(-d0effc * (std::log(1.0 + b2 * g2 * tau / ZQXCMP.elizqo[sh.j0 + k]) - b2 * tau), 0.0);
  else dk = d0extr;
  return std::max(((sh.ln2 - ZQXCMP.elnhzq[sh.j0 + k] - b2 - kEuler) * d0effc + dk) * fk * scale, 0.0);
}

// Cumulant road: the band and the distant collisions as one distribution
// of up to six cumulants (in units of avionr), sampled through a
// Cornish-Fisher expansion; the shells with few excitations are sampled
// apart. The loss of the sub-step.
[[gnu::always_inline]] inline double cumulant_road(SubStep& s, const Shells& sh) {
  const double avionr = s.avionr, timax = s.timax, tmax = s.tmax, b2 = s.b2, d0effc = s.d0effc;
  const double fcdide = s.fcdide, tstep = s.tstep, ai = s.ai;
  const ChargeSteps& cs = s.cs;
  const double epsmax = tmax / avionr;
  const bool lbeta2 = b2 * (timax + avionr) / (2.0 * tmax) > 0.02;
  const double plain = s.alnepx - b2 * (timax - avionr) / tmax;
  const double didedx = s.lmottc ? d0effc * fcdide * s.log_band(avionr, timax)
                                 : fcdide * d0effc * (plain + s.spin_term(avionr, timax));
  const double number = (s.spin && !s.lmottc) ? s.avenu0 * (plain + s.spin_term(avionr, timax)) / plain : s.avenu0;
  // Where the band reaches the close-collision limit, its logarithm is the one the band took.
  const double ratio = s.tdmax / avionr;
  const double dsdedx =
      (!s.lmottc && ratio == s.epsfmx
           ? d0effc * fcdide * (s.alnepx - b2 * (s.tdmax - avionr) / tmax + s.spin_term(avionr, s.tdmax))
           : d0effc * fcdide * s.log_band(avionr, s.tdmax)) -
      didedx;
  double escumr[7] = {0}, dccumr[7] = {0};
  // The Mott set-up of the band for the moments.
  if (s.lmottc) tsdmtc(avionr, timax, tmax, s.beta, s.izabs, true, true);
  band_moments(s.ilvl, number, b2, s.epsfmx, s.alnepx, epsmax, escumr, s.izabs, lbeta2, s.lmottc, false);
  // The distant collisions carry what the band and the close collisions
  // leave of the mean loss. The plain 1/T^2 moments give the band a mean
  // above its stopping power didedx (whose velocity term they leave out),
  // so there the rest is taken from the band's own mean: the sampled loss
  // then keeps the mean of the tables (250 MeV protons in lead lost 0.2 %
  // too much, and stopped 0.2 % short).
  const double band_rate = (!lbeta2 && !s.lmottc) ? escumr[1] * avionr / tstep : didedx;
  double rem = s.rededx - band_rate - dsdedx;
  const int nj = std::min(s.ilvl + 2, 6);
  // mean * (energy/avionr)^j added to cumulant j; the three cumulants of
  // the lowest level written out (the same products in the same order).
  auto add_excitation = [&](double mean, double energy) {
    double r = energy / avionr, rp = r;
    if (nj == 3) {
      const double r2 = r * r;
      dccumr[1] += mean * r;
      dccumr[2] += mean * r2;
      dccumr[3] += mean * (r2 * r);
      return;
    }
    for (int j = 1; j <= nj; ++j, rp *= r) dccumr[j] += mean * rp;
  };
  for (int n = 2; n <= s.nermlv; ++n) {
    const double sp = d0effc * oneovn[n - 1] * s.fcdidn;
    add_excitation(sp * tstep / (n * ai), n * ai);
    rem -= sp;
  }
  const double d0extr = rem - (sh.ln2 - log_ai(ai) - b2 - kEuler) * d0effc;
  for (int k = 1; k <= sh.nk; ++k) {
    const double sp = kshell_rate(s, sh, k, d0extr, 1.0);
    const double ek = ZQXCMP.ehozqo[sh.j0 + k];
    const double mean = sp * tstep / ek;
    if (mean < 2.0) s.dhloss += ipoids(mean * cs.mean_square(mean, s.charge2)) * ek;
    else add_excitation(mean, ek);
    rem -= sp;
  }
  add_excitation(std::max(rem, 0.0) * tstep / sh.quantum, sh.quantum);
  const double aveusr = escumr[1] + dccumr[1];
  double sigma2 = escumr[2] + dccumr[2];
  if (cs.on) sigma2 += charge_variance(cs, s.z, s.zeff, aveusr, sigma2);
  const double sigma = std::sqrt(sigma2);
  Array<double, 1, 6> elleix{};
  for (int j = 3; j <= std::min(s.ilvl + 2, 6); ++j) elleix[j] = (escumr[j] + dccumr[j]) / std::pow(sigma, j);
  double x;
  do zqnrrn(x);
  while (std::fabs(x) > 4.5);
  const double y = xsitox(x, elleix, std::min(s.ilvl, 4));
  const double diclos = (y * sigma + aveusr) * avionr;
  RTFLGS.lrtcml = true;
  return std::max(s.dsloss + diclos + s.dhloss + s.daloss, 0.0);
}

// Primary-ionisation clusters on the Poisson road: their share dadedx of
// the distant loss (at most 0.8 of it) and the factor reddst it leaves the
// other distant collisions; the clusters drawn from the mode's spectrum or
// from the rise's, each recorded as a deposit.
void sample_clusters(SubStep& s, double remainder, double& dadedx, double& reddst) {
  const double tstep = s.tstep;
  dadedx = std::min(0.8 * remainder, s.np * s.avedsd / tstep);
  if (0.8 * remainder < s.np * s.avedsd / tstep) s.np = 0.8 * remainder * tstep / s.avedsd;
  if (dadedx < 0.0) dadedx = 0.0, s.np = 0.0;
  reddst = remainder > 0.0 ? (remainder - dadedx) / remainder : 1.0;
  if (s.fxprio > 1e-30) {
    const double f0 = s.fxprio;
    s.fxprio = f0 * s.fxrsrj;
    s.np = (f0 * s.fxrsrj + 1.0) * s.np / (f0 + 1.0);
  } else {
    s.fxprio = 0.0;
  }
  const double prise = s.fxprio / (s.fxprio + 1.0);
  const int nclus = ipoids(s.np * s.zffrat);
  const double td = s.tdmin, ra = s.ra, rb = s.rb, w = s.w, f_ion = s.f_ion;
  const double aiaeff = s.aiaeff, thmin = s.thmin, thmax = s.thmax;
  const int mode = s.mode;
  double daloss = s.daloss;
  int kind = 0;  // 1 rise cluster, 0 mode cluster of the current uniform
  sample_batches(
      nclus,
      [&](double u) {
        if (u < prise) {
          kind = 1;
          const double up = u / prise;
          return ra / (1.0 - (1.0 - ra / rb) * up);
        }
        kind = 0;
        const double up = (u - prise) / (1.0 - prise);
        if (mode <= 2) return w / (1.0 - (1.0 - w / td) * up);
        return aiaeff * std::tan(thmin + (thmax - thmin) * up);
      },
      [&](double t) { return kind == 1 ? 1.0 - t / rb : 1.0; },
      [&](double t) {
        if (kind == 1) {
          daloss += t;
          add_deposit(t - ra);
        } else if (mode == 1) {
          daloss += t;
          add_deposit(t - w);
        } else if (mode == 2) {
          daloss += t + f_ion * (td - t) / (td - w);
          add_deposit(t);
        } else {
          daloss += t + f_ion;
          add_deposit(t);
        }
      });
  s.daloss = daloss;
}

// Poisson road: the close collisions' mean stopping power, the clusters,
// then Poisson numbers of level excitations, K-shell excitations and outer
// quanta for the rest of the mean loss. The loss of the sub-step.
double poisson_road(SubStep& s, const Shells& sh) {
  const double ai = s.ai, tstep = s.tstep, d0effc = s.d0effc;
  const ChargeSteps& cs = s.cs;
  const double dsdedx = s.no_band_road ? 0.0 : d0effc * s.fcdide * s.log_band(s.avionr, s.tdmax);
  const double remainder = s.rededx - dsdedx;
  double reddst = 1.0, dadedx = 0.0;
  const bool clusters = s.lalldl && s.mode >= 1 && s.np > 0.0 && !s.no_band_road;
  if (clusters) sample_clusters(s, remainder, dadedx, reddst);
  double rem = remainder - dadedx;
  double d2loss = 0.0;
  for (int n = 2; n <= s.nermlv; ++n) {
    const double sp = d0effc * oneovn[n - 1] * s.fcdidn * reddst;
    const double mean = sp * tstep / (n * ai);
    d2loss += ipoids(mean * cs.mean_square(mean, s.charge2)) * n * ai;
    rem -= sp;
  }
  if (sh.nk > 0) {
    const double d0extr = rem - (sh.ln2 - log_ai(ai) - s.b2 - kEuler) * d0effc;
    for (int k = 1; k <= sh.nk; ++k) {
      const double sp = kshell_rate(s, sh, k, d0extr, reddst);
      const double ek = ZQXCMP.ehozqo[sh.j0 + k];
      const double mean = sp * tstep / ek;
      s.dhloss += ipoids(mean * cs.mean_square(mean, s.charge2)) * ek;
      rem -= sp;
    }
  }
  const double mean = std::max(rem, 0.0) * tstep / sh.quantum;
  const double dcloss = ipoids(mean * cs.mean_square(mean, s.charge2)) * sh.quantum;
  return s.dsloss + dcloss + d2loss + s.dhloss + s.daloss;
}

// Close-collision deposits mixed among the clusters, so that the order of
// the deposits along the sub-step carries no trace of their kind.
void mix_deposits(const SubStep& s, Alldlt& al) {
  const int nalld0 = s.nalld0, naldcl = s.naldcl;
  if (!(s.lalldl && naldcl > nalld0 && al.nalldl > naldcl && al.nalldl <= MXALLD && DPDXCM.liopos[s.mm])) return;
  const int nrfull = al.nalldl - nalld0;
  int left = naldcl - nalld0, k = nalld0 + 1;
  while (left > 0) {
    const int nb = std::min(left, 500);
    zqrnlp(rvec, nb);
    for (int i = 0; i < nb; ++i, ++k) {
      const int j = nalld0 + static_cast<int>(nrfull * rvec[i]) + 1;
      std::swap(al.talldl[k], al.talldl[j]);
    }
    left -= nb;
  }
}

}  // namespace

void dedxfl(int ij, double zeff, double eke0, double& eloss, double tstep, int imat, int ilvl, int /*nermil*/,
            int nkedge, bool& ldextr) {
  ldextr = false;
  RTFLGS.lrtcml = false;
  // Nothing to sample for a particle without kinetic energy.
  if (eloss > eke0 / 3.0 || eke0 <= 0.0) return;
  const Dpdxcm& d = DPDXCM;
  Alldlt& al = ALLDLT;
  SubStep s;
  s.ij = ij;
  s.zeff = zeff;
  s.eke0 = eke0;
  s.tstep = tstep;
  s.mm = d.maltmt[imat] > 0 ? d.maltmt[imat] : imat;
  s.nkedge = nkedge;
  s.mode = d.msdpdx[s.mm] % 10;
  if (s.mode > 4) zqabrt("DEDXFL", "UNKNOWN IFLDST");
  al.lalldl = s.mode >= 1;
  s.lalldl = al.lalldl;
  advance_call_counter();
  mid_step_kinematics(s, eloss);
  s.ilvl = std::max(1, std::min(ilvl, 6));
  excitation_levels(s);
  projectile_charge(s);
  charge_fluctuations(s);
  if (low_velocity(s, eloss, ldextr)) return;
  low_velocity_rates(s);
  mott_rejection_bound(s);
  s.nalld0 = s.naldcl = al.nalldl;
  close_band_edge(s);
  primary_ionisation_set_up(s, al);
  close_collisions(s, al);
  band(s);
  const Shells sh = distant_shells(s);
  if (s.cumulant) {
    finish_loss(cumulant_road(s, sh), eke0, eloss, ldextr);
    return;
  }
  finish_loss(poisson_road(s, sh), eke0, eloss, ldextr);
  mix_deposits(s, al);
  if (s.lalldl && s.mode == 1) al.tallmn -= s.frsief;
}

}  // namespace zqora
