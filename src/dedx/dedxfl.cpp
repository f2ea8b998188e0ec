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

}  // namespace

void dflrin(int ilvl, double endldf, double betasq, double epsfmx, double alnepx, double epsmax, double* escumr,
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
    aeptor[4] = e * (e * e + e + 1.0) / 3.0;
    aeptor[5] = e * (e + 1.0) * (e * e + 1.0) / 4.0;
    aeptor[6] = e * (((e + 1.0) * e + 1.0) * e * e + e + 1.0) / 5.0;
  } else {
    const double b = betasq / epsmax;
    const double den = (1.0 - 1.0 / e) - b * alnepx;
    aeptor[1] = (alnepx - b * (e - 1.0)) / den;
    double en1 = e;  // e^(n-1)
    for (int n = 2; n <= nmax; ++n) {
      const double en = en1 * e;
      aeptor[n] = ((en1 - 1.0) / (n - 1) - b * (en - 1.0) / n) / den;
      en1 = en;
    }
  }
  for (int n = 1; n <= nmax; ++n) escumr[n] = endldf * aeptor[n];
}

void dedxfl(int ij, double zeff, double eke0, double& eloss, double tstep, int imat, int ilvl, int /*nermil*/,
            int nkedge, bool& ldextr) {
  ldextr = false;
  RTFLGS.lrtcml = false;
  // Nothing to sample for a particle without kinetic energy.
  if (eloss > eke0 / 3.0 || eke0 <= 0.0) return;
  Dpdxcm& d = DPDXCM;
  Alldlt& al = ALLDLT;
  const Paprop& pp = PAPROP;
  const int mm = d.maltmt[imat] > 0 ? d.maltmt[imat] : imat;
  int mode = d.msdpdx[mm] % 10;
  if (mode > 4) zqabrt("DEDXFL", "UNKNOWN IFLDST");
  al.lalldl = mode >= 1;
  const bool lalldl = al.lalldl;
  advance_call_counter();
  // Kinematics at the middle of the sub-step.
  const double m = pp.am[ij];
  const int z = pp.ichrge[ij];
  const double ekeff = eke0 - eloss / 2.0;
  const double e = ekeff + m;
  const double p2 = ekeff * (ekeff + 2.0 * m);
  const double b2 = p2 / (e * e);
  const double g2 = (e * e) / (m * m);
  const double tmax = 2.0 * p2 / (kMe + m * m / kMe + 2.0 * e);
  const double rededx = eloss / tstep;
  const double tdelta = d.t0dpdx[mm] > 0.0 ? d.t0dpdx[mm] : 1e30;
  const double tcdlta = std::min(tmax, tdelta);
  const int spin = pp.jspinp[ij] > 0 ? 1 : 0;
  const double ai = d.avionp[mm] * 1e-9;
  ilvl = std::max(1, std::min(ilvl, 6));
  // Levels.
  int nermlv = ilvl;
  double avionr = exerml[nermlv] * ai / kExpEuler;
  while (tcdlta < avionr && nermlv > 1) {
    --nermlv;
    avionr = exerml[nermlv] * ai / kExpEuler;
  }
  if (nermlv < 2 && tmax < 2.0 * ai) {
    avionr = ai;
    if (ai < tmax) avionr = (ai - ai / kExpEuler) * (2.0 * ai - tmax) / ai + ai / kExpEuler;
  }
  const double etadst = std::min(avionr, ai);
  // Charge.
  const double charge2 = (std::abs(z) < 2 || m <= kDeuteron) ? double(z) * z : zeff * zeff;
  const double dconst = d.d0dpdx[mm] * ZQXMAT.rho[mm];
  const double d0effc = dconst * charge2 / b2;
  double fcdide = 1.0, fcdidn = 1.0;
  const double tdmax = std::min(tmax, tdelta);
  const double beta = std::sqrt(b2);
  const int izabs = std::min(std::abs(z), 100);
  // Mott correction of heavy ions in place of the velocity and spin terms.
  const bool lmottc = DPDXCM.lhmott && z > 2;
  auto spin_term = [&](double lo, double hi) { return spin ? (hi - lo) * (hi + lo) / (4.0 * e * e) : 0.0; };
  auto log_band = [&](double lo, double hi) {
    if (lmottc) return tsdmtc(lo, hi, tmax, beta, izabs, true, true) + std::log(hi / lo);
    return std::log(hi / lo) - b2 * (hi - lo) / tmax + spin_term(lo, hi);
  };
  // Charge-state fluctuations of ions along the sub-step.
  ChargeSteps cs;
  if (std::abs(z) >= 2 && m > kDeuteron && std::fabs(zeff - z) >= 0.002 * std::abs(z)) {
    cs.on = true;
    cs.zffsig = zffsgm(std::abs(z), std::fabs(zeff), cs.zeffav, cs.zsgmax);
    cs.zeffmx = std::min(cs.zsgmax, 4.0) * cs.zffsig + cs.zeffav;
    const double trezff = std::min(50.0 * ai, tmax);
    const double hldedx = rededx + d0effc * (std::log(trezff / tcdlta) - b2 * (trezff - tcdlta) / tmax);
    const double t0zeff = t0zffc(std::abs(z), std::fabs(zeff), hldedx, b2, mm);
    // A charge without spread, or a loss rate that leaves no charge-changing
    // length, does not fluctuate.
    cs.on = cs.zffsig > 0.0 && t0zeff > 0.0 && std::isfinite(t0zeff);
    if (cs.on) {
      cs.savera = tstep / t0zeff;
      cs.nrsubs = ipoids(cs.savera) + 1;
      cs.charge(1);
    }
  }
  const double zffrat = cs.on ? cs.zeffmx * cs.zeffmx / charge2 : 1.0;
  double dsloss = 0.0, dhloss = 0.0, daloss = 0.0, dcloss = 0.0, d2loss = 0.0;
  auto finish = [&](double loss) {
    if (loss < 0.999999999999999 * eke0) {
      eloss = loss;
    } else {
      eloss = eke0;
      ldextr = true;
    }
  };
  // Low velocity: no band.
  bool no_band_road = false;
  if (tmax <= tdelta && tmax <= avionr) {
    if (eke0 > 20.0 * ai) {
      no_band_road = true;
    } else if (eke0 <= 5.0 * ai) {
      return;
    } else {
      finish(ipoids(eloss / ai) * ai);
      return;
    }
  }
  if (!no_band_road && tmax <= tdelta && tmax > avionr && 2.0 * kMe * b2 < 5.0 * (ai + 2e-7)) {
    const double dstlss = (std::log(2.0 * kMe * b2 * g2 * etadst / (ai * ai)) - b2) * d0effc;
    const double dcllss = log_band(etadst, tmax) * d0effc;
    const double h = std::max(dstlss, 0.4 * dcllss);
    if (h + dcllss - rededx > 0.1 * (h + dcllss)) fcdide = 1.1 * rededx / (h + dcllss);
    fcdidn = fcdide;
    if ((nermlv + 0.5) * ai > tmax) fcdidn = fcdide * std::log(tmax / etadst) / std::log((nermlv + 0.5) * ai / etadst);
  }
  // Largest Mott ratio at this velocity, with a margin, for the rejection.
  double frejmx = 1.0;
  if (lmottc) {
    const Mttbjk& mt = MTTBJK;
    const double bb = std::max(std::min(beta, 0.997), mt.bmnbjk[izabs]);
    const double xb = bb / 0.024925;
    const int j = std::clamp(static_cast<int>(xb), 1, 39);
    const double h = xb - j;
    frejmx = std::max((1.0 - h) * mt.cmttmx(j, izabs) + h * mt.cmttmx(j + 1, izabs), 1.0);
    frejmx = std::max(1.1 * frejmx, 1.0);
  }
  auto acceptance = [&](double t) {
    if (lmottc) return emottc(beta, std::sqrt(t / tmax), izabs, true, true) / frejmx;
    double f = 1.0 - b2 * t / tmax;
    if (spin) f += (t / e) * (t / e) / 2.0;
    return f;
  };
  const double xsixsi = frejmx * d0effc * tstep;
  double tdmin, avedsc;
  // Primary-ionisation clusters of the sub-step.
  double frsief = 0.0, np = 0.0, avedsd = 0.0, fxprio = 0.0, fxrsrj = 0.0, w = 0.0, f_ion = 0.0;
  double aiaeff = 0.0, thmin = 0.0, thmax = 0.0, ra = 0.0, rb = 0.0;
  int naldcl = al.nalldl;  // last close-collision deposit
  const int nalld0 = al.nalldl;
  if (!no_band_road && !lalldl) {
    tdmin = xsixsi / 2.0;
    avedsc = 2.0;
  } else {
    tdmin = std::min(avionr, tcdlta);
    avedsc = xsixsi / tdmin;
  }
  if (lalldl && !no_band_road) {
    if (d.anpicm[mm] <= 1e-30) {
      mode = 0;
      al.tallmn = avionr;
    } else {
      w = dconst / d.anpicm[mm];
      if (d.gaspfl[mm] > 1e-30) w /= d.gaspfl[mm];
      w = std::min(w, tdmin);
      al.tallmn = w;
      f_ion = d.frstip[mm];
      // Relativistic rise above beta*gamma = 3.
      double rise = 0.0, redrrs = 0.0, dedxnw = 0.0, t1 = 0.0;
      if (b2 * g2 > 9.0) {
        const int slot = d.ijdpdx[ij];
        t1 = std::min(d.tmxmip(slot, mm), tmax);
        double dedmip = d.dedxmp(slot, mm);
        if (ij == -2) dedmip *= charge2 / 4.0;
        dedxnw = rededx + d0effc * log_band(tcdlta, t1);
        rise = dedxnw - (0.9 / b2) * dedmip;
        redrrs = std::exp(-5.0 * ZQXCMP.plizqo[mm] / ai);
      }
      const double td = tdmin;
      const double np0 = xsixsi / frejmx * fcdide;
      if (td - w <= 1e-12 * td) {
        // No room for clusters below the close collisions.
        np = 0.0;
        avedsd = w;
        frsief = mode == 1 ? w : f_ion;
      } else if (mode == 1 || mode == 2) {
        np = np0 * (1.0 / w - 1.0 / td);
        if (mode == 1) {
          frsief = w;
          avedsd = std::log(td / w) * w * td / (td - w);
        } else {
          frsief = f_ion;
          avedsd = (std::log(td / w) * (1.0 - f_ion / (td - w)) + f_ion / w) * w * td / (td - w);
        }
      } else {
        frsief = f_ion;
        const double c = mode == 3 ? kPi / 2.0 : kPi / 4.0;
        const double tf = td - f_ion;
        const double a = c * w * tf * tf / (td * td - w * f_ion);
        const double q = a / tf;
        aiaeff = a * (1.0 + q * q - q * q * q / c);
        thmax = std::atan(tf / aiaeff);
        thmin = mode == 3 ? 0.0 : kPi / 4.0;
        const double span = thmax - thmin;
        if (mode == 3) {
          avedsd = (aiaeff / 2.0) / span * std::log(1.0 + (tf / aiaeff) * (tf / aiaeff)) + f_ion;
          al.tallmn = 0.0;
        } else {
          avedsd = (aiaeff / 2.0) / span * std::log((tf * tf + aiaeff * aiaeff) / (2.0 * aiaeff * aiaeff)) + f_ion;
          al.tallmn = aiaeff;
        }
        np = (aiaeff * aiaeff + tf * tf) * xsixsi / (td * td) / frejmx / aiaeff * span * fcdide;
      }
      if (rise > 5e-16 && np > 0.0) {
        const double kk[5] = {0.0, 0.91, 0.78, 0.83, 0.81};
        const double x = std::max(0.0, kk[mode] * rise * np * avedsd / (dedxnw - d0effc * std::log(t1 / td) - rise));
        const double dedxid = x * redrrs;
        ra = mode == 1 ? w : f_ion;
        rb = ra + 2.0 * td;
        const double lba = std::log(rb / ra);
        const double denr = (rb - ra) - ra * lba;
        const double averrs = (lba - (rb - ra) / rb) * ra * rb / denr;
        fxrsrj = ra * rb / denr * ((rb - ra) / rb) / ra;
        const double dersex = mode == 1 ? std::max(std::max(std::max(w, 2e-8), f_ion) - w, 0.0) : 0.0;
        fxprio = dedxid / (dersex + averrs) / np;
        np *= 1.0 + fxprio;
        avedsd = (averrs * fxprio + avedsd) / (1.0 + fxprio);
      }
    }
  }
  // Close collisions.
  double timax;
  int nclose = 0;
  bool ltcdmx = false;
  if (no_band_road || tdmax <= tdmin) {
    tdmin = timax = tdmax;
  } else {
    double avenum;
    if (avionr <= tdmin) {
      avenum = avedsc * zffrat;
      if (lalldl && avenum > 20.0 && tcdlta < 0.1 * xsixsi) {
        ltcdmx = true;
        avedsc = (tcdlta - tdmin) * xsixsi / (tcdlta * tdmin);
        avenum = avedsc * zffrat;
      }
    } else {
      tdmin = avionr;
      avenum = xsixsi / avionr * zffrat;
    }
    timax = tdmin;
    nclose = poisson_by_inversion(avenum);
    const double tlo = tdmin;
    sample_batches(
        nclose,
        [&](double u) {
          const double t = ltcdmx ? tlo / (1.0 - (1.0 - tlo / tcdlta) * u) : tlo / (1.0 - u);
          return t > tdmax ? -1.0 : t;
        },
        [&](double t) { return acceptance(t) * cs.factor() * fcdide; },
        [&](double t) {
          dsloss += t;
          if (lalldl) {
            const double alpred = mode == 2 ? 0.0 : (tcdlta - t) / (tcdlta - tlo);
            add_deposit(t - alpred * frsief);
          }
        });
    naldcl = al.nalldl;
  }
  // The band [avionr, timax].
  auto sample_band = [&](double lo, double hi) {
    const int n = ipoids(d0effc * tstep * (1.0 / lo - 1.0 / hi) * frejmx * fcdide * zffrat);
    sample_batches(
        n, [&](double u) { return lo / (1.0 - (1.0 - lo / hi) * u); },
        [&](double t) { return acceptance(t) * cs.factor(); },
        [&](double t) { dsloss += t; });
  };
  bool cumulant = false;
  double epsfmx = 1.0, alnepx = 0.0, avenu0 = 0.0;
  if (!no_band_road && avionr * 1.000000000000001 < timax) {
    epsfmx = timax / avionr;
    alnepx = std::log(epsfmx);
    auto band_number = [&]() {
      if (lmottc) return sgdmtc(avionr, timax, tmax, beta, izabs, true, true) * d0effc * tstep / avionr * fcdide;
      return d0effc * tstep * ((1.0 / avionr - 1.0 / timax) - (b2 / tmax) * alnepx) * fcdide;
    };
    avenu0 = band_number();
    if (avenu0 < 5.0 / (1.0 - 0.5 / epsfmx)) {
      sample_band(avionr, timax);
      timax = avionr;
    } else {
      const double avemnm = std::max(((10.5 - ilvl - alnepx) / epsfmx + 0.6) * epsfmx, 8.0);
      if (avenu0 >= avemnm) {
        cumulant = true;
      } else {
        const double t0max = timax;
        const double fextra = std::max(1.2 * avemnm / avenu0, 1.5);
        const double delta = epsfmx * epsfmx - 4.0 * fextra * (epsfmx - 1.0);
        const double xreduc = delta >= 0.0 ? ((std::sqrt(delta) + epsfmx) / 2.0 / fextra) / (epsfmx - 1.0) : 2.0 / epsfmx;
        if (xreduc < 0.999999999999999) {
          epsfmx *= xreduc;
          if (epsfmx <= 1.000000000000001) {
            sample_band(avionr, t0max);
            timax = avionr;
          } else {
            alnepx = std::log(epsfmx);
            timax = epsfmx * avionr;
            avenu0 = band_number();
            sample_band(timax, t0max);
            cumulant = true;
          }
        } else {
          cumulant = true;
        }
      }
    }
  }
  // Distant collisions: the K shells of the material.
  const int j0 = ZQXCMP.jc0zqo[mm];
  const int nk = nkedge >= 1 ? std::min(std::max(ZQXCMP.jchzqo[mm] - 1, 0), 6) : 0;
  const double quantum = nk > 0 ? ZQXCMP.ehozqo[j0 + nk + 1] : ai;
  const double ln2 = std::log(2.0 * kMe * b2 * g2);
  auto kshell_rate = [&](int k, double d0extr, double scale) {
    const double ek = ZQXCMP.ehozqo[j0 + k];
    if (ek >= tmax) return 0.0;
    const double fk = std::pow((tmax - ek) / (tmax - ek / 2.0), 2) * ZQXCMP.foszqo[j0 + k];
    const double tau = 1.0 - std::pow(ai / ZQXCMP.plizqo[mm], 2) / (b2 * g2);
    double dk;
    if (tau > 0.0) dk = std::min(-d0effc * (std::log(1.0 + b2 * g2 * tau / ZQXCMP.elizqo[j0 + k]) - b2 * tau), 0.0);
    else dk = d0extr;
    return std::max(((ln2 - ZQXCMP.elnhzq[j0 + k] - b2 - kEuler) * d0effc + dk) * fk * scale, 0.0);
  };
  if (cumulant) {
    const double epsmax = tmax / avionr;
    const bool lbeta2 = b2 * (timax + avionr) / (2.0 * tmax) > 0.02;
    const double plain = alnepx - b2 * (timax - avionr) / tmax;
    const double didedx = lmottc ? d0effc * fcdide * log_band(avionr, timax)
                                 : fcdide * d0effc * (plain + spin_term(avionr, timax));
    const double number = (spin && !lmottc) ? avenu0 * (plain + spin_term(avionr, timax)) / plain : avenu0;
    const double dsdedx = d0effc * fcdide * log_band(avionr, tdmax) - didedx;
    double escumr[7] = {0}, dccumr[7] = {0};
    // The Mott set-up of the band for the moments.
    if (lmottc) tsdmtc(avionr, timax, tmax, beta, izabs, true, true);
    dflrin(ilvl, number, b2, epsfmx, alnepx, epsmax, escumr, izabs, lbeta2, lmottc, false);
    double rem = rededx - didedx - dsdedx;
    const int nj = std::min(ilvl + 2, 6);
    auto add_excitation = [&](double mean, double energy) {
      double r = energy / avionr, rp = r;
      for (int j = 1; j <= nj; ++j, rp *= r) dccumr[j] += mean * rp;
    };
    for (int n = 2; n <= nermlv; ++n) {
      const double sp = d0effc * oneovn[n - 1] * fcdidn;
      add_excitation(sp * tstep / (n * ai), n * ai);
      rem -= sp;
    }
    const double d0extr = rem - (ln2 - log_ai(ai) - b2 - kEuler) * d0effc;
    for (int k = 1; k <= nk; ++k) {
      const double sp = kshell_rate(k, d0extr, 1.0);
      const double ek = ZQXCMP.ehozqo[j0 + k];
      const double mean = sp * tstep / ek;
      if (mean < 2.0) dhloss += ipoids(mean * cs.mean_square(mean, charge2)) * ek;
      else add_excitation(mean, ek);
      rem -= sp;
    }
    add_excitation(std::max(rem, 0.0) * tstep / quantum, quantum);
    const double aveusr = escumr[1] + dccumr[1];
    double sigma2 = escumr[2] + dccumr[2];
    if (cs.on) sigma2 += charge_variance(cs, z, zeff, aveusr, sigma2);
    const double sigma = std::sqrt(sigma2);
    Array<double, 1, 6> elleix{};
    for (int j = 3; j <= std::min(ilvl + 2, 6); ++j) elleix[j] = (escumr[j] + dccumr[j]) / std::pow(sigma, j);
    double x;
    do zqnrrn(x);
    while (std::fabs(x) > 4.5);
    const double y = xsitox(x, elleix, std::min(ilvl, 4));
    const double diclos = (y * sigma + aveusr) * avionr;
    RTFLGS.lrtcml = true;
    finish(std::max(dsloss + diclos + dhloss + daloss, 0.0));
    return;
  }
  // Poisson road.
  const double dsdedx = no_band_road ? 0.0 : d0effc * fcdide * log_band(avionr, tdmax);
  const double remainder = rededx - dsdedx;
  double reddst = 1.0, dadedx = 0.0;
  int nclus = 0;
  const bool clusters = lalldl && mode >= 1 && np > 0.0 && !no_band_road;
  if (clusters) {
    dadedx = std::min(0.8 * remainder, np * avedsd / tstep);
    if (0.8 * remainder < np * avedsd / tstep) np = 0.8 * remainder * tstep / avedsd;
    if (dadedx < 0.0) dadedx = 0.0, np = 0.0;
    reddst = remainder > 0.0 ? (remainder - dadedx) / remainder : 1.0;
    if (fxprio > 1e-30) {
      const double f0 = fxprio;
      fxprio = f0 * fxrsrj;
      np = (f0 * fxrsrj + 1.0) * np / (f0 + 1.0);
    } else {
      fxprio = 0.0;
    }
    const double prise = fxprio / (fxprio + 1.0);
    nclus = ipoids(np * zffrat);
    const double td = tdmin;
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
  }
  double rem = remainder - dadedx;
  for (int n = 2; n <= nermlv; ++n) {
    const double sp = d0effc * oneovn[n - 1] * fcdidn * reddst;
    const double mean = sp * tstep / (n * ai);
    d2loss += ipoids(mean * cs.mean_square(mean, charge2)) * n * ai;
    rem -= sp;
  }
  if (nk > 0) {
    const double d0extr = rem - (ln2 - log_ai(ai) - b2 - kEuler) * d0effc;
    for (int k = 1; k <= nk; ++k) {
      const double sp = kshell_rate(k, d0extr, reddst);
      const double ek = ZQXCMP.ehozqo[j0 + k];
      const double mean = sp * tstep / ek;
      dhloss += ipoids(mean * cs.mean_square(mean, charge2)) * ek;
      rem -= sp;
    }
  }
  const double mean = std::max(rem, 0.0) * tstep / quantum;
  dcloss = ipoids(mean * cs.mean_square(mean, charge2)) * quantum;
  finish(dsloss + dcloss + d2loss + dhloss + daloss);
  // Close-collision deposits mixed among the clusters, so that the order of
  // the deposits along the sub-step carries no trace of their kind.
  if (lalldl && naldcl > nalld0 && al.nalldl > naldcl && al.nalldl <= MXALLD && d.liopos[mm]) {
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
  if (lalldl && mode == 1) al.tallmn -= frsief;
}

}  // namespace zqora
