// Ionisation-loss fluctuations of electrons (Moller kinematics) and
// positrons (Bhabha kinematics) over one sub-step: the mean loss becomes a
// random loss made of close collisions sampled one by one or condensed
// into cumulants, distant collisions on discrete levels at multiples of the
// mean excitation energy, and collisions on the inner atomic shells; in
// materials that ask for it the primary ionisations are listed one by one
// as explicit deposits. One implementation serves both particles: only the
// close-collision weight, its integrals and moments differ.
#include <algorithm>
#include <cmath>

#include "emf/emfloss.h"
#include "records/alldlt.h"
#include "records/dpdxcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfswt.h"
#include "records/rtflgs.h"
#include "runtime/abort.h"
#include "runtime/numerics/kept_value.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kEuler = 0.5772156649015329;
constexpr double kExpEuler = 1.781072417990198;  // exp(Euler's constant)
constexpr double kPi = 3.14159265358979324;
constexpr double kAlmostAll = 0.999999999999999;
constexpr double kWider = 1.000000000000001;
constexpr double kSeries = 1.0e-5;     // ranges narrower than this take the series of ln((1-a)/(1-b))
constexpr double kInversionMax = 500;  // largest mean drawn by inversion with exp(mean)
constexpr int kBlock = 499;            // candidates per vector of 500 uniforms

// exp(H(n-1)), H the harmonic number, and 1/n.
constexpr double exerml[7] = {0.0, 1.0, 2.718281828459045, 4.48168907033806, 6.25470095193633, 8.03119499606726,
                              9.80932371951871};
constexpr double oneovn[7] = {0.0, 1.0, 0.5, 0.3333333333333333, 0.25, 0.2, 0.16666666666666666};

double rndvec[kBlock + 1];

// ln I of each medium, taken again only when I changes (a new set-up).
struct LogOfI {
  double ai = -1.0, log = 0.0;
};
LogOfI log_of_i[MXXMDE + 1];

double log_ai(int medium, double ai) {
  LogOfI& m = log_of_i[medium];
  if (!(m.ai == ai)) m = {ai, std::log(ai)};
  return m.log;
}

// ln(tdmax/avionr) of the explicit road, kept: the ratio comes back from
// call to call where both ends are fixed by the medium or scale together.
KeptValue close_range_log;

double kept_log(double x) {
  return close_range_log(x, [](double v) { return std::log(v); });
}

// x^k - y^k without the cancellation of a narrow range: (x - y) times the
// sum of x^j y^(k-1-j).
double power_difference(double x, double y, int k) {
  double s = 0.0, xp = 1.0;
  for (int j = 0; j < k; ++j) {
    double yp = 1.0;
    for (int i = 0; i < k - 1 - j; ++i) yp *= y;
    s += xp * yp;
    xp *= x;
  }
  return (x - y) * s;
}

// The close-collision kinematics of one call at the mid-step energy E:
// the weight w(x) of a transfer x = T/E, its rejection form f = x^2 w, and
// the integrals F0 = int w dx, F1 = int x w dx over a range of x.
struct Kinematics {
  bool positron = false;
  double e = 0.0, betasq = 0.0, gammsq = 0.0, tau = 0.0;
  double gm1ogs = 0.0, tgm1og = 0.0, gs2gm1 = 0.0;  // Moller
  double ybhabh = 0.0;                              // Bhabha y = 1/(gamma + 1)
  Array<double, 1, 5> cibhbh{};

  void set(bool pos, double ekeff) {
    const double m = EMFSWT.ameemf;
    positron = pos;
    e = ekeff;
    const double r = m / (m + e);
    betasq = (1.0 - r) * (1.0 + r);
    const double gammm1 = e / m, gamma = gammm1 + 1.0;
    tau = gammm1;
    gammsq = gamma * gamma;
    gm1ogs = (gammm1 / gamma) * (gammm1 / gamma);
    tgm1og = (2.0 * gammm1 + 1.0) / gammsq;
    gs2gm1 = tgm1og + 1.0;
    if (!positron) return;
    const double y = 1.0 / (gamma + 1.0), o = 1.0 - 2.0 * y;
    ybhabh = y;
    cibhbh[1] = 1.0;
    cibhbh[2] = -betasq * (2.0 - y * y);
    cibhbh[3] = betasq * o * (3.0 + y * y);
    cibhbh[4] = -betasq * (o * o + o * o * o);
    cibhbh[5] = betasq * o * o * o;
  }
  double temax() const { return positron ? e : 0.5 * e; }
  double f(double x) const {
    if (positron) return 1.0 + x * (cibhbh[2] + x * (cibhbh[3] + x * (cibhbh[4] + x * cibhbh[5])));
    const double q = x / (1.0 - x);
    return 1.0 + q * (q - tgm1og) + gm1ogs * x * x;
  }
  // The largest f on a range ending at x (f is largest at one end); the
  // Bhabha form never exceeds 1.
  double fmax(double x) const { return positron ? 1.0 : std::max(1.0, f(x)); }
  // ln((1-a)/(1-b)), by its two-term series on a narrow range when asked.
  static double log_y(double a, double b, bool series) {
    const double d = b - a;
    if (series && d < kSeries) return d + 0.5 * (b - a) * (b + a);
    return std::log((1.0 - a) / (1.0 - b));
  }
  // F0 and F1 on one range, sharing their logarithms.
  void f01(double a, double b, bool series, double& f0v, double& f1v) const {
    const double d = b - a, lx = std::log(b / a);
    if (positron) {
      const double p2 = power_difference(b, a, 2), p3 = power_difference(b, a, 3);
      f0v = d / (a * b) + cibhbh[2] * lx + cibhbh[3] * d + cibhbh[4] * p2 / 2.0 + cibhbh[5] * p3 / 3.0;
      f1v = lx + cibhbh[2] * d + cibhbh[3] * p2 / 2.0 + cibhbh[4] * p3 / 3.0 + cibhbh[5] * power_difference(b, a, 4) / 4.0;
      return;
    }
    const double ly = log_y(a, b, series), dy = d / ((1.0 - a) * (1.0 - b));
    f0v = d / (a * b) + dy - tgm1og * (lx + ly) + gm1ogs * d;
    f1v = dy + gm1ogs * power_difference(b, a, 2) / 2.0 + lx - gs2gm1 * ly;
  }
  // F0 or F1 alone, by the same expressions as f01.
  double f0(double a, double b, bool series) const {
    double ratio, lx;
    return f0(a, b, series, ratio, lx);
  }
  // F0 with the ratio b/a and the logarithm it took.
  double f0(double a, double b, bool series, double& ratio, double& lx) const {
    ratio = b / a;
    lx = std::log(ratio);
    const double d = b - a;
    if (positron) {
      const double p2 = power_difference(b, a, 2), p3 = power_difference(b, a, 3);
      return d / (a * b) + cibhbh[2] * lx + cibhbh[3] * d + cibhbh[4] * p2 / 2.0 + cibhbh[5] * p3 / 3.0;
    }
    const double ly = log_y(a, b, series), dy = d / ((1.0 - a) * (1.0 - b));
    return d / (a * b) + dy - tgm1og * (lx + ly) + gm1ogs * d;
  }
  double f1(double a, double b, bool series) const { return f1(a, b, series, std::log(b / a)); }
  // F1 with lx = ln(b/a) given.
  double f1(double a, double b, bool series, double lx) const {
    const double d = b - a;
    if (positron) {
      const double p2 = power_difference(b, a, 2), p3 = power_difference(b, a, 3);
      return lx + cibhbh[2] * d + cibhbh[3] * p2 / 2.0 + cibhbh[4] * p3 / 3.0 + cibhbh[5] * power_difference(b, a, 4) / 4.0;
    }
    const double ly = log_y(a, b, series), dy = d / ((1.0 - a) * (1.0 - b));
    return dy + gm1ogs * power_difference(b, a, 2) / 2.0 + lx - gs2gm1 * ly;
  }
};

// The explicit deposit list of one call: the spectrum of the distant
// (primary-ionisation) deposits and its relativistic-rise family. Read
// only when the list is in use; setup_deposits clears it first, so a call
// without the list leaves it unset.
struct Deposits {
  int kind;
  int nalld0, naldcl;
  double frsief, tallmn;
  double avdsds, avedsd;          // mean number and mean lost energy
  double fxprio, fxrsrj;          // family share, candidates per accepted one
  double dersmn, dersmx;          // family range
  double aiaeff, attaia, attmia;  // Lorentzian width and angle range of kinds 3, 4
};

// Everything one call works with.
struct Call {
  const char* name = "EDEDXF";
  Kinematics k;
  int medium = 0, mmat = 0, ilvl = 1, nermlv = 1, nkedge = 0;
  bool list = false;
  double eke0 = 0.0, tstep = 0.0, rededx = 0.0;
  double ai = 0.0, d0dedx = 0.0, d0effc = 0.0;
  double t0dlta = 0.0, tcdlta = 0.0, avionr = 0.0, tdmax = 0.0, tdmin = 0.0, timax = 0.0;
  double frejmx = 1.0, xsixsi = 0.0;
  double dsloss = 0.0, dhloss = 0.0;
  Deposits dep;
};

// The inner shells of the medium at the call's energy (D is the distant
// loss rate before them, scale the share left to them); entries 1 to n
// are set.
struct Shells {
  int n = 0;
  double tk[7], dk[7], avek[7];
  double dhdedx = 0.0;
};

void append_deposit(double listed) {
  Alldlt& a = ALLDLT;
  ++a.nalldl;
  const double gev = listed * EMFSWT.emf2gv;
  if (a.nalldl <= MXALLD) a.talldl[a.nalldl] = gev;
  else a.talldl[MXALLD] += gev;
}

// n candidates in vectors of 500 uniforms, 499 candidates each (the last
// vector holds the rest plus one); with `always` a vector is drawn even for
// no candidate. `draw` turns candidate i's uniform into a transfer and its
// acceptance g (g < 0 drops it); the acceptance is tested against the next
// uniform, which is rescaled onto [0, 1) and serves the next candidate.
template <class Draw, class Accept>
void sample_candidates(int n, bool always, Draw draw, Accept accept) {
  if (n <= 0) {
    if (always) zqrnlp(rndvec, 1);
    return;
  }
  for (int left = n; left > 0; left -= kBlock) {
    const int nb = std::min(left, kBlock);
    zqrnlp(rndvec, nb + 1);
    for (int i = 0; i < nb; ++i) {
      double g = 0.0;
      const double t = draw(rndvec[i], g);
      if (g < 0.0) continue;
      double& v = rndvec[i + 1];
      if (g > v) {
        accept(t);
        v /= g;
      } else {
        v = (v - g) / (1.0 - g);
      }
    }
  }
}

// Poisson number of mean a by cumulative inversion, scaled by exp(a); a
// mean above 500 (where exp(a) nears overflow) is drawn by ipoids.
int poisson_inverse(double a) {
  if (a > kInversionMax) return ipoids(a);
  return poisson_exp_inversion(a, zqrndm());
}

// The number of distant levels and the boundary avionr between
// distant and close collisions.
void distant_levels(Call& c, int nermil) {
  c.nermlv = std::clamp(nermil, 1, 6);
  c.avionr = c.ai * exerml[c.nermlv] / kExpEuler;
  while (c.avionr > c.tcdlta && c.nermlv > 1) {
    --c.nermlv;
    c.avionr = c.ai * exerml[c.nermlv] / kExpEuler;
  }
  c.d0effc = c.d0dedx / c.k.betasq;
}

// The mean loss rate with the cut raised from tcdlta to tpimax, for the
// relativistic-rise deposits.
double raised_cut_rate(const Call& c, double tpimax) {
  const Kinematics& k = c.k;
  const double m = EMFSWT.ameemf, t = k.tau, a = tpimax / m, b = c.tcdlta / m;
  if (k.positron) {
    const double y = k.ybhabh;
    const double br = 2.0 * (a - b) - 1.5 * y * (a - b) * (a + b) -
                      y * y * ((1.0 - a * a / 3.0) * a - (1.0 - b * b / 3.0) * b) -
                      y * y * y * ((a * a / 4.0 + 0.5 - a * t / 3.0) * a * a - (b * b / 4.0 + 0.5 - b * t / 3.0) * b * b);
    return c.rededx + c.d0effc * (std::log(a / b) - (k.betasq / t) * br);
  }
  const double la = std::log((t - a) / (t - b));
  return c.rededx + c.d0effc * (std::log((a / b) * (t - a) / (t - b)) + t / (t - a) - t / (t - b) +
                                (a - b) * (a + b) / (2.0 * k.gammsq) + ((2.0 * t + 1.0) / k.gammsq) * la);
}

// The kind's distant spectrum: frsief, the final tallmn, avedsd and the
// mean number; a spectrum without room gets no deposit.
double kind_spectrum(Call& c, double tmn) {
  Deposits& d = c.dep;
  const double td = c.tdmin;
  const double frstip = EMFSWT.gv2emf * DPDXCM.frstip[c.mmat];
  if (d.kind == 1 || d.kind == 2) {
    d.frsief = d.kind == 1 ? tmn : frstip;
    d.tallmn = tmn;
    if (tmn <= 0.0 || td - tmn <= 0.0) {
      d.avedsd = td;
      return 0.0;
    }
    const double b = td * tmn / (td - tmn), l = std::log(td / tmn);
    d.avedsd = d.kind == 1 ? b * l : b * (l * (1.0 - d.frsief / (td - tmn)) + d.frsief / tmn);
    return c.tstep * c.d0effc * (1.0 / tmn - 1.0 / td);
  }
  if (d.kind != 3 && d.kind != 4) return 0.0;
  d.frsief = frstip;
  const double taud = td - d.frsief;
  const double cc = d.kind == 3 ? kPi / 2.0 : kPi / 4.0;
  const double den = td * td - tmn * d.frsief;
  d.attmia = d.kind == 3 ? 0.0 : kPi / 4.0;
  d.avedsd = d.frsief;
  d.tallmn = 0.0;
  if (taud <= 0.0 || den <= 0.0) return 0.0;
  const double a0 = tmn * cc * taud * taud / den, p = a0 / taud;
  const double a = a0 * (1.0 + p * p - p * p * p / cc);
  if (a <= 0.0) return 0.0;
  d.aiaeff = a;
  d.attaia = std::atan(taud / a);
  const double span = d.attaia - d.attmia, s2 = taud * taud + a * a;
  if (d.kind == 4) d.tallmn = a;
  if (span <= 0.0) return 0.0;
  d.avedsd = d.frsief + (d.kind == 3 ? a * std::log(1.0 + (taud / a) * (taud / a)) : a * std::log(s2 / (2.0 * a * a))) /
                            (2.0 * span);
  return c.tstep * c.d0effc * s2 * span / (a * td * td);
}

// The relativistic-rise family of deposits, added above beta gamma = 3
// with the excess X of the raised-cut loss over 0.9 of the minimum
// ionisation; n is the mean number of the kind's spectrum.
void rise_family(Call& c, double n) {
  Deposits& d = c.dep;
  const Kinematics& k = c.k;
  d.fxprio = 0.0;
  d.avdsds = n;
  if (k.betasq * k.gammsq <= 9.0 || n <= 0.0) return;
  const Dpdxcm& dp = DPDXCM;
  const int ipok = dp.ijdpdx[k.positron ? 4 : 3];
  const double tpicho = EMFSWT.gv2emf * dp.tmxmip(ipok, c.mmat);
  const double dedmip = EMFSWT.gv2emf * dp.dedxmp(ipok, c.mmat);
  const double tpimax = std::min(k.temax(), tpicho);
  if (tpimax <= 0.0) return;
  const double dedxnw = raised_cut_rate(c, tpimax);
  const double x = dedxnw - 0.9 * dedmip / k.betasq;
  if (!(x > 5e-16)) return;
  const double redrrs = std::exp(-5.0 * EMFCMP.pliemf[c.medium] / c.ai);
  static constexpr double kElectron[5] = {0.0, 1.02, 0.88, 0.94, 0.92};
  static constexpr double kPositron[5] = {0.0, 0.91, 0.78, 0.83, 0.81};
  const double factor = (k.positron ? kPositron : kElectron)[d.kind];
  const double den = dedxnw - c.d0effc * std::log(tpimax / c.tdmin) - x;
  const double r = den != 0.0 ? std::max(0.0, d.avedsd * x * n / den * factor) : 0.0;
  d.dersmn = d.kind == 1 ? d.tallmn : d.frsief;
  if (d.dersmn <= 0.0) return;
  d.dersmx = 2.0 * c.tdmin + d.dersmn;
  const double a0 = std::log(d.dersmx / d.dersmn);
  const double br = d.dersmn * d.dersmx / (d.dersmx - d.dersmn - d.dersmn * a0);
  const double h = (d.dersmx - d.dersmn) / d.dersmx;
  const double averrs = (a0 - h) * br;
  d.fxrsrj = br * h / d.dersmn;
  const double dersex =
      d.kind == 1 ? std::max({2e-8 * EMFSWT.gv2emf, d.tallmn, EMFSWT.gv2emf * DPDXCM.frstip[c.mmat]}) - d.tallmn : 0.0;
  d.fxprio = r * redrrs / (dersex + averrs) / n;
  d.avdsds = n * (d.fxprio + 1.0);
  d.avedsd = (d.avedsd + averrs * d.fxprio) / (d.fxprio + 1.0);
}

// The deposit list set up: its start, the lower end of the first
// stage and the distant spectrum of the material's kind.
void setup_deposits(Call& c, int kind) {
  c.dep = Deposits{};
  Deposits& d = c.dep;
  d.nalld0 = d.naldcl = ALLDLT.nalldl;
  c.tdmin = std::min(c.tcdlta, c.avionr);
  const Dpdxcm& dp = DPDXCM;
  if (dp.anpicm[c.mmat] <= 1e-30) {
    d.kind = 0;
    d.avdsds = 0.0;
    d.tallmn = c.avionr;
    d.frsief = 0.0;
    return;
  }
  d.kind = kind;
  double tmn = c.d0dedx / dp.anpicm[c.mmat];
  if (dp.gaspfl[c.mmat] > 1e-30) tmn /= dp.gaspfl[c.mmat];
  tmn = std::min(tmn, c.tdmin);
  d.tallmn = tmn;
  const double n = kind_spectrum(c, tmn);
  rise_family(c, n);
}

// Close collisions above tdmin sampled one by one from 1/T^2 with
// rejection against f, each listed when the list is in use.
void first_stage(Call& c, double avedsc) {
  if (c.tdmax <= c.tdmin) {
    c.timax = c.tdmin = c.tdmax;
    return;
  }
  double avenum = avedsc;
  if (c.avionr > c.tdmin) {
    c.tdmin = c.avionr;
    avenum = c.xsixsi / c.avionr;
  }
  c.timax = c.tdmin;
  const int n = poisson_inverse(avenum);
  const double tdmin = c.tdmin, tdmax = c.tdmax, e = c.k.e, frejmx = c.frejmx;
  Deposits& d = c.dep;
  sample_candidates(
      n, false,
      [&](double u, double& g) {
        const double t = tdmin / (1.0 - u);
        g = t > tdmax ? -1.0 : c.k.f(t / e) / frejmx;
        return t;
      },
      [&](double t) {
        c.dsloss += t;
        if (!c.list) return;
        const double alpred = d.kind == 2 ? 0.0 : (c.tcdlta - t) / (c.tcdlta - tdmin);
        append_deposit(t - alpred * d.frsief);
        d.naldcl = ALLDLT.nalldl;
      });
}

// The second explicit stage: the collisions of [tlo, thi] from 1/T^2
// truncated to the range, with rejection against f; never listed.
void second_stage(Call& c, double tlo, double thi) {
  const double e = c.k.e, fm = c.k.fmax(thi / e);
  const int n = ipoids(fm * c.tstep * c.d0effc * (1.0 / tlo - 1.0 / thi));
  const double w = 1.0 - tlo / thi;
  sample_candidates(
      n, true,
      [&](double u, double& g) {
        const double t = tlo / (1.0 - w * u);
        g = c.k.f(t / e) / fm;
        return t;
      },
      [&](double t) { c.dsloss += t; });
}

// The inner shells' energies, loss rates and mean numbers, with
// the per-shell density correction; D is the distant loss rate before them.
void inner_shells(const Call& c, double D, double scale, Shells& s) {
  const Emfcmp& cm = EMFCMP;
  const Kinematics& k = c.k;
  s.dhdedx = 0.0;
  s.n = std::min(cm.jchemf[c.medium] - 1, 6);
  if (s.n <= 0) return;
  const int j0 = cm.jc0emf[c.medium];
  const double bg2 = k.betasq * k.gammsq;
  const double alnbga = std::log(2.0 * EMFSWT.ameemf * bg2);
  const double ratio = c.ai / cm.pliemf[c.medium];
  const double tautau = cm.pliemf[c.medium] > 0.0 ? 1.0 - ratio * ratio / bg2 : -1.0;
  const double d0extr = D - c.d0effc * (alnbga - log_ai(c.medium, c.ai) - k.betasq - kEuler);
  const double temax = k.temax();
  for (int i = 1; i <= s.n; ++i) {
    const int j = j0 + i;
    const double deltak = tautau > 0.0
                              ? std::min(0.0, -c.d0effc * (std::log(bg2 * tautau / cm.eliemf[j] + 1.0) - k.betasq * tautau))
                              : d0extr;
    const double tk = cm.ehoemf[j];
    s.tk[i] = tk;
    s.dk[i] = s.avek[i] = 0.0;
    if (tk >= temax) continue;
    const double r = (temax - tk) / (temax - 0.5 * tk);
    const double fostef = cm.fosemf[j] * r * r;
    s.dk[i] = std::max(0.0, fostef * ((alnbga - cm.elnhem[j] - k.betasq - kEuler) * c.d0effc + deltak)) * scale;
    s.dhdedx += s.dk[i];
    s.avek[i] = s.dk[i] * c.tstep / tk;
  }
}

// The energy of level 1: the outer-electron slot with inner shells, else I.
double level_one_energy(const Call& c) {
  const Emfcmp& cm = EMFCMP;
  if (c.nkedge >= 1 && cm.jchemf[c.medium] >= 1) return cm.ehoemf[cm.jc0emf[c.medium] + cm.jchemf[c.medium]];
  return c.ai;
}

// Sets the sampled loss s (0 when negative); the whole kinetic energy when
// it reaches it.
void finish(const Call& c, double s, double& eloss, bool& ldextr) {
  s = std::max(s, 0.0);
  if (s >= c.eke0 * kAlmostAll) {
    ldextr = true;
    eloss = c.eke0;
    return;
  }
  eloss = s;
}

// The cumulants of the close range [xmin, xmax] of one particle; returns
// F1 of the range.
double close_cumulants(const Call& c, double xmin, double xmax, double avenum, Array<double, 1, 6>& escumr) {
  const Kinematics& k = c.k;
  const double epseff = c.k.e / c.avionr;
  double f0 = 0.0, f1 = 0.0;
  k.f01(xmin, xmax, !k.positron, f0, f1);
  if (k.positron) {
    Array<double, 1, 9> xxixni{};
    for (int i = 1; i <= 4; ++i) xxixni[i] = power_difference(xmax, xmin, i);
    pdflin(c.ilvl, avenum, k.cibhbh, std::log(xmax / xmin), xmin, xmax, xmin * xmin, xmax * xmax, xxixni, f0, f1,
           epseff, escumr);
    return f1;
  }
  const double ymin = 1.0 - xmax, ymax = 1.0 - xmin;
  edflin(c.ilvl, avenum, k.gm1ogs, k.tgm1og, Kinematics::log_y(xmin, xmax, true), xmin, xmax, ymin, ymax,
         xmax - xmin, power_difference(xmax, xmin, 2), xmin * xmax, ymin * ymax, f0, f1, epseff, escumr);
  return f1;
}

// The close range [avionr, tc], the distant levels and the inner
// shells condensed into cumulants and drawn at once with a Cornish-Fisher
// quantile. Returns false, having drawn nothing, when the total variance
// is not positive.
bool cumulant_road(Call& c, double tc, double avenum, double& eloss, bool& ldextr) {
  const Kinematics& k = c.k;
  const double e = k.e, xmin = c.avionr / e, xmax = tc / e;
  Array<double, 1, 6> escumr{};
  const double didedx = c.d0effc * close_cumulants(c, xmin, xmax, avenum, escumr);
  const double dddedx = xmax < c.tdmax / e ? c.d0effc * k.f1(xmin, c.tdmax / e, true) : didedx;
  const double dsdedx = dddedx - didedx;
  const int nr = c.ilvl + 2;
  double dccumr[7] = {0};
  auto add_poisson = [&](double mean, double energy) {
    const double x = energy / c.avionr;
    double cr = mean * x;
    for (int r = 1; r <= nr; ++r, cr *= x) dccumr[r] += cr;
  };
  double d2dedx = 0.0;
  for (int n = 2; n <= c.nermlv; ++n) {
    const double tn = n * c.ai, dn = c.d0effc * oneovn[n - 1];
    d2dedx += dn;
    add_poisson(dn * c.tstep / tn, tn);
  }
  double dcdedx = c.rededx - didedx - dsdedx - d2dedx;
  Shells s;
  if (c.nkedge >= 1) {
    inner_shells(c, dcdedx, 1.0, s);
    for (int i = 1; i <= s.n; ++i)
      if (s.avek[i] >= 2.0) add_poisson(s.avek[i], s.tk[i]);
    dcdedx -= s.dhdedx;
  }
  const double t1 = level_one_energy(c);
  add_poisson(dcdedx * c.tstep / t1, t1);
  const double aveusr = dccumr[1] + escumr[1];
  const double sigma2 = dccumr[2] + escumr[2];
  if (!(sigma2 > 0.0)) return false;
  // Shells with fewer than 2 mean collisions are sampled directly.
  for (int i = 1; i <= s.n; ++i)
    if (s.avek[i] > 0.0 && s.avek[i] < 2.0) c.dhloss += ipoids(s.avek[i]) * s.tk[i];
  const double sigusr = std::sqrt(sigma2);
  Array<double, 1, 6> elleix{};
  elleix[3] = (dccumr[3] + escumr[3]) / (sigusr * sigma2);
  if (c.ilvl > 1) elleix[4] = (dccumr[4] + escumr[4]) / (sigma2 * sigma2);
  if (c.ilvl > 2) elleix[5] = (dccumr[5] + escumr[5]) / (sigusr * sigma2 * sigma2);
  if (c.ilvl > 3) elleix[6] = (dccumr[6] + escumr[6]) / (sigma2 * sigma2 * sigma2);
  double x = 0.0, limit = 4.5;
  norred(x, limit);
  const double xsampx = xsitox(x, elleix, c.ilvl);
  RTFLGS.lrtcml = true;
  const double diclos = (xsampx * sigusr + aveusr) * c.avionr;
  finish(c, c.dsloss + diclos + c.dhloss, eloss, ldextr);
  return true;
}

// The distant deposits of the Poisson sampling (kinds 1 to 4): their number from the
// share of the distant loss rate they take, drawn one by one and listed.
// dcdedx loses their rate; returns the energy they took.
double distant_deposits(Call& c, double& dcdedx, double& reddst) {
  Deposits& d = c.dep;
  if (d.kind > 4) zqabrt(c.name, "UNKNOWN IFLDST");
  d.naldcl = ALLDLT.nalldl;
  if (dcdedx <= 0.0 || d.avedsd <= 0.0) return 0.0;
  double dadedx = d.avdsds * d.avedsd / c.tstep;
  if (dadedx > 0.8 * dcdedx) {
    dadedx = 0.8 * dcdedx;
    d.avdsds = c.tstep * dadedx / d.avedsd;
  }
  reddst = (dcdedx - dadedx) / dcdedx;
  dcdedx -= dadedx;
  if (d.fxprio > 1e-30) {
    d.avdsds *= (d.fxprio * d.fxrsrj + 1.0) / (d.fxprio + 1.0);
    d.fxprio *= d.fxrsrj;
  } else {
    d.fxprio = 0.0;
  }
  const int n = ipoids(d.avdsds);
  const double p = d.fxprio / (d.fxprio + 1.0), td = c.tdmin;
  double daloss = 0.0;
  bool family = false;
  sample_candidates(
      n, false,
      [&](double u, double& g) {
        family = u < p;
        if (family) {
          const double t = d.dersmn / (1.0 - (u / p) * (d.dersmx - d.dersmn) / d.dersmx);
          g = 1.0 - t / d.dersmx;
          return t;
        }
        g = 1.0;
        const double v = (u - p) / (1.0 - p);
        if (d.kind <= 2) return d.tallmn / (1.0 - v * (td - d.tallmn) / td);
        return d.aiaeff * std::tan(d.attmia + (d.attaia - d.attmia) * v);
      },
      [&](double t) {
        if (family) {
          daloss += t;
          append_deposit(t - d.dersmn);
          return;
        }
        switch (d.kind) {
          case 1: daloss += t, append_deposit(t - d.frsief); break;
          case 2: daloss += t + d.frsief * (td - t) / (td - d.tallmn), append_deposit(t); break;
          default: daloss += t + d.frsief, append_deposit(t); break;
        }
      });
  return daloss;
}

// The end of a call with the list in use: the close entries scattered
// among the distant ones when the deposits are placed, and tallmn in GeV.
void complete_list(const Call& c) {
  const Deposits& d = c.dep;
  Alldlt& a = ALLDLT;
  if (d.naldcl < a.nalldl && d.nalld0 < d.naldcl && a.nalldl <= MXALLD && DPDXCM.liopos[c.mmat]) {
    const int nrfull = a.nalldl - d.nalld0;
    const int nclose = d.naldcl - d.nalld0;
    for (int i = 1; i <= nclose; i += kBlock + 1) {
      const int nb = std::min(nclose - i + 1, kBlock + 1);
      zqrnlp(rndvec, nb);
      for (int b = 0; b < nb; ++b) {
        const int j = std::clamp(static_cast<int>(std::lround(nrfull * rndvec[b] + 0.5)), 1, nrfull);
        std::swap(a.talldl[d.nalld0 + i + b], a.talldl[d.nalld0 + j]);
      }
    }
  }
  a.tallmn = (d.kind == 1 ? d.tallmn - d.frsief : d.tallmn) * EMFSWT.emf2gv;
}

// Every remaining contribution sampled as Poisson numbers, with
// the distant deposits of the list taking their share first.
void explicit_road(Call& c, double& eloss, bool& ldextr) {
  const double e = c.k.e;
  const double a = c.avionr / e, b = c.tdmax / e;
  const double dsdedx = c.d0effc * c.k.f1(a, b, false, kept_log(b / a));
  double dcdedx = c.rededx - dsdedx;
  double daloss = 0.0, reddst = 1.0;
  if (c.list && c.dep.kind >= 1) daloss = distant_deposits(c, dcdedx, reddst);
  double d2dedx = 0.0, d2loss = 0.0;
  for (int n = 2; n <= c.nermlv; ++n) {
    const double tn = n * c.ai;
    d2dedx += c.d0effc / (n - 1);
    const double dn = reddst * c.d0effc / (n - 1);
    d2loss += ipoids(c.tstep * dn / tn) * tn;
  }
  const double dcded0 = c.rededx - dsdedx - d2dedx;
  dcdedx -= d2dedx * reddst;
  if (c.nkedge >= 1) {
    Shells s;
    inner_shells(c, dcded0, reddst, s);
    for (int i = 1; i <= s.n; ++i) c.dhloss += ipoids(s.avek[i]) * s.tk[i];
    dcdedx -= s.dhdedx;
  }
  const double t1 = level_one_energy(c);
  const double dcloss = ipoids(dcdedx * c.tstep / t1) * t1;
  finish(c, c.dsloss + dcloss + d2loss + c.dhloss + daloss, eloss, ldextr);
  if (c.list) complete_list(c);
}

// What becomes of the close range [avionr, timax] left by the
// first stage, and the road that ends the call.
void remaining_close_range(Call& c, double& eloss, bool& ldextr) {
  const Kinematics& k = c.k;
  const double e = k.e, ar = c.avionr;
  if (c.timax <= ar * kWider) return explicit_road(c, eloss, ldextr);
  const double t = c.timax / ar;
  const double xmin = ar / e;
  // The logarithms of t and tp are mostly those F0 took of the same ratios.
  double ratio, lx;
  const double avenu0 = c.tstep * c.d0effc * k.f0(xmin, c.timax / e, true, ratio, lx) / e;
  double tc = 0.0, avenum = 0.0;  // the cumulant part [avionr, tc], none when tc = 0
  if (avenu0 >= 5.0 / (1.0 - 0.5 / t)) {
    const double avemnm = std::max(8.0, 10.5 - c.ilvl - (ratio == t ? lx : std::log(t)) + 0.6 * t);
    if (avenu0 >= avemnm) {
      tc = c.timax, avenum = avenu0;
    } else {
      const double fextra = std::max(1.5, 1.2 * avemnm / avenu0);
      const double delta2 = t * t - 4.0 * fextra * (t - 1.0);
      const double xreduc = delta2 < 0.0 ? 2.0 / t : (t + std::sqrt(delta2)) * 0.5 / fextra / (t - 1.0);
      if (xreduc < kAlmostAll && t * xreduc > kWider) {
        const double tp = t * xreduc;
        const double lower = c.tstep * c.d0effc * k.f0(xmin, ar * tp / e, true, ratio, lx) / e;
        if (std::max(8.0, 10.0 - c.ilvl - (ratio == tp ? lx : std::log(tp)) + 0.5 * tp) <= lower)
          tc = ar * tp, avenum = lower;
      }
    }
  }
  if (tc < c.timax) second_stage(c, tc > 0.0 ? tc : ar, c.timax);
  if (tc > ar * kWider && cumulant_road(c, tc, avenum, eloss, ldextr)) return;
  // A cumulant part without positive variance is sampled one by one.
  if (tc > ar * kWider) {
    c.dhloss = 0.0;
    second_stage(c, ar, tc);
  }
  explicit_road(c, eloss, ldextr);
}

}  // namespace

void sample_ionisation_loss(bool positron, double eke0, double& eloss, double tstep, int mediu0, int ilvl,
                            int nermil, int nkedge, bool& ldextr) {
  RTFLGS.lrtcml = false;
  ldextr = false;
  if (eloss > eke0 * 0.3333333333333333) return;
  Call c;
  c.name = positron ? "PDEDXF" : "EDEDXF";
  const Emfmat& em = EMFMAT;
  c.medium = em.malemf[mediu0] > 0 ? em.malemf[mediu0] : mediu0;
  c.mmat = EMFCMP.metozq[c.medium];
  const int ifldst = DPDXCM.msdpdx[c.mmat] % 10;
  c.list = ifldst > 0;
  ALLDLT.lalldl = c.list;
  c.eke0 = eke0, c.tstep = tstep;
  c.ilvl = std::clamp(ilvl, 1, 4);
  c.nkedge = nkedge;
  // Kinematics at the mid-step energy.
  const double m = EMFSWT.ameemf;
  c.t0dlta = EMFTHR.eepmin[c.medium] - m;
  if (c.t0dlta <= 0.0) c.t0dlta = 1e30;
  c.ai = EMFSWT.gv2emf * 1e-9 * em.aipemf[c.medium];
  c.d0dedx = em.rhoemf[c.medium] * em.d0demf[c.medium];
  c.k.set(positron, eke0 - 0.5 * eloss);
  c.rededx = eloss / tstep;
  const double temax = c.k.temax();
  c.tcdlta = std::min(c.t0dlta, temax);
  distant_levels(c, nermil);
  // The upper end of the close collisions, or the low-energy shortcut.
  if (c.t0dlta < temax) {
    c.tdmax = c.t0dlta;
  } else if (temax <= c.avionr) {
    if (eke0 > 5.0 * c.ai) {
      const double s = ipoids(eloss / c.ai) * c.ai;
      if (s >= eke0 * kAlmostAll) ldextr = true, eloss = eke0;
      else eloss = s;
    }
    return;
  } else {
    c.tdmax = temax;
  }
  c.frejmx = c.k.fmax(c.tdmax / c.k.e);
  c.xsixsi = tstep * c.frejmx * c.d0effc;
  double avedsc = 2.0;
  if (c.list) {
    setup_deposits(c, ifldst);
    avedsc = c.xsixsi / c.tdmin;
  } else {
    c.tdmin = 0.5 * c.xsixsi;
  }
  first_stage(c, avedsc);
  remaining_close_range(c, eloss, ldextr);
}

void edflin(int ilvl, double avenum, double gm1ogs, double tgm1og, double alnyoy, double xmin, double xmax,
            double ymin, double /*ymax*/, double deltax, double /*xx2xn2*/, double /*xmxxmn*/, double ymxymn,
            double f0mllr, double f1mllr, double epseff, Array<double, 1, 6>& escumr) {
  const int nr = std::clamp(ilvl, 1, 4) + 2;
  double p[9] = {0};  // p[k] = xmax^k - xmin^k
  for (int r = 1; r <= nr + 1; ++r) p[r] = power_difference(xmax, xmin, r);
  // S(r) = sum over k >= r of p[k]/k: the logarithm less its first terms,
  // or the short series where the high terms vanish beside 1.
  double xp[9] = {1.0};  // xp[k] = xmax^k
  for (int k = 1; k <= 8; ++k) xp[k] = xp[k - 1] * xmax;
  auto tail = [&](int r) {
    const int q = std::max(r, 3);
    if (xp[q + 2] / (q + 2) > 5e-16) {
      double s = alnyoy;
      for (int j = 1; j < r; ++j) s -= p[j] / j;
      return s;
    }
    if (r == 2) return p[2] / 2.0 + p[3] / 3.0 + p[4] / 4.0;
    return p[r] / r + p[r + 1] / (r + 1);
  };
  escumr[1] = avenum * f1mllr / f0mllr * epseff;
  double epsr = epseff;
  double xr = xmin;  // xmin^r
  for (int r = 2; r <= nr; ++r) {
    epsr *= epseff;
    xr *= xmin;
    const double mr = p[r] / ymin + deltax * xr / ymxymn + p[r - 1] / (r - 1) - (r + tgm1og) * tail(r) +
                      gm1ogs * p[r + 1] / (r + 1);
    escumr[r] = avenum * epsr * mr / f0mllr;
  }
}

void pdflin(int ilvl, double avenum, const Array<double, 1, 5>& cibhbh, double /*alnxox*/, double xmin, double xmax,
            double /*xmn2*/, double /*xmx2*/, Array<double, 1, 9>& xxixni, double f0bhbh, double f1bhbh,
            double epseff, Array<double, 1, 6>& escumr) {
  const int nr = std::clamp(ilvl, 1, 4) + 2;
  for (int k = 5; k <= nr + 3; ++k) xxixni[k] = power_difference(xmax, xmin, k);
  escumr[1] = avenum * f1bhbh / f0bhbh * epseff;
  double epsr = epseff;
  for (int r = 2; r <= nr; ++r) {
    epsr *= epseff;
    double m = 0.0;
    for (int i = 1; i <= 5; ++i) m += cibhbh[i] * xxixni[i + r - 2] / (i + r - 2);
    escumr[r] = avenum * epsr * m / f0bhbh;
  }
}

void ededxf(double eke0, double& eloss, double tstep, int mediu0, int ilvl, int nermil, int nkedge, bool& ldextr) {
  sample_ionisation_loss(false, eke0, eloss, tstep, mediu0, ilvl, nermil, nkedge, ldextr);
}

void pdedxf(double eke0, double& eloss, double tstep, int mediu0, int ilvl, int nermil, int nkedge, bool& ldextr) {
  sample_ionisation_loss(true, eke0, eloss, tstep, mediu0, ilvl, nermil, nkedge, ldextr);
}

}  // namespace zqora
