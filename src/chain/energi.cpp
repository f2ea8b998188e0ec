// The energy of a hadron split off a chain end: the fraction eta = 1 - z of
// the remaining energy (or light-cone momentum) left to the chain is drawn
// from a flat-plus-power mixture between kinematic limits, weighted by the
// fragmentation function's acceptance, and the hadron's energy and momentum
// and the energy left on its side follow. A rejected sample may change the
// hadron to another candidate or ask the caller to start the step again.
#include "chain/energi.h"

#include <algorithm>
#include <cmath>

#include "records/finpar.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kExpFloor = -69.07755278982137;  // -ln 1e30
constexpr int kMaxRejections = 10000;  // rejections of one call before the step is started again

// Vertex kinds 1..10: the meson parameters apply; the popcorn weight applies.
constexpr bool kLmsvrt[11] = {false, true, false, false, true, true, true, false, false, true, true};
constexpr bool kLvxpop[11] = {false, false, false, false, true, true, false, false, false, true, true};

int digit(int word, int n) {
  for (int k = 1; k < n; ++k) word /= 10;
  return word % 10;
}

// The options of the word F and the parameters of the vertex.
struct Options {
  bool lnwhkl, lpzfrc, lepzfr, lepzth, lpt2in, lptbef, lptsca, resample, unnormalised;
  int ifr6ll, weight_mode;
  double a1, an, bzz, amt;
  bool popcorn;
};

Options options(const EnergiArgs& a, int ivy) {
  Options o{};
  const int f = a.ifrflg;
  const bool meson = kLmsvrt[ivy];
  o.a1 = meson ? a.a1m : a.a1b;
  o.an = meson ? a.anm : a.anb;
  o.bzz = meson ? a.bzm : a.bzb;
  o.amt = (o.an <= kTiny || o.an >= 10000.0) ? 2.0 : o.an;
  o.popcorn = kLvxpop[ivy];
  o.lnwhkl = f % 100 > 0 || o.bzz > kTiny;
  const int ifr2ll = digit(f, 3), ifr3ll = digit(f, 4);
  o.ifr6ll = digit(f, 7);
  o.lpzfrc = ifr2ll == 1;
  o.lepzfr = ifr2ll == 2 || ifr2ll == 3 || a.lctsqs;
  o.lepzth = ifr2ll == 3 || (ifr2ll == 2 && a.lctsqs);
  o.lpt2in = ifr3ll == 0;
  o.lptbef = ifr3ll > 1 && o.lnwhkl;
  o.lptsca = ifr3ll > 5 && o.lnwhkl;
  o.weight_mode = f % 10;
  o.resample = digit(f, 2) > 0;
  o.unnormalised = f / 10000 == 1;
  return o;
}

// Working values of one call.
struct Sample {
  double rx = 0, s = 0;            // energy scale, squared system mass (light cone)
  double hmatr = 0, hmrtr = 0;     // transverse masses of the hadron and the remainder
  double pmax = 0, clight = 0;     // largest momentum; the light-cone component
  double zzmin = 0, zzmax = 0, etamin = 0, etamax = 0;
  double proflt = 0, propow = 0;
  double eta = 0, z = 0;
  double hesmpl = 0, rxrsdl = 0, psmpld = 0, pzsmpl = 0;
  bool lptscp = false;
};

void take_hadron(EnergiArgs& a, const Options& o, Sample& s) {
  const Finpar& f = FINPAR;
  const int i = a.it;
  a.hma = f.amf[i];
  if (o.lptbef) {
    a.hpx = f.pxf[i], a.hpy = f.pyf[i];
    a.hps = std::hypot(a.hpx, a.hpy);
    a.hpz = f.pzf[i];
    s.hmatr = f.hef[i];  // the driver keeps the transverse mass there until the energy is known
  } else {
    s.hmatr = f.amf[i];
    a.hps = a.hpx = a.hpy = a.hpz = 0.0;
  }
  s.lptscp = false;
}

void light_cone_limits(const EnergiArgs& a, const Options& o, Sample& s) {
  if (!o.lptbef) {
    s.hmrtr = a.rxmnm;
  } else if (std::fabs(a.cxlght) + std::fabs(a.cylght) <= kTiny) {
    s.hmrtr = std::hypot(a.rxmnm, a.hps);
  } else {
    const double c = std::hypot(a.cxlght, a.cylght);
    const double cx = std::fabs(a.cxlght) - std::fabs(a.cxlght * a.hps) / c;
    const double cy = std::fabs(a.cylght) - std::fabs(a.cylght * a.hps) / c;
    s.hmrtr = std::sqrt(a.rxmnm * a.rxmnm + cx * cx + cy * cy);
  }
  const double m2 = s.hmatr * s.hmatr;
  const double h = m2 - s.hmrtr * s.hmrtr + s.s;
  const double d = std::max(0.0, h * h - 4.0 * s.s * m2);
  s.zzmax = (h + std::sqrt(d)) / (2.0 * s.s);
  s.zzmin = m2 / (s.s * s.zzmax);
  const int llhlp = a.hpz < 0.0 ? 1 - a.ll : a.ll;
  s.clight = a.ie00 == llhlp ? a.cplght : a.cmlght;
  if (o.ifr6ll != 2) return;
  const double t = m2 + 0.09;
  const double eprev = (*a.re)(a.it - 1, llhlp);
  double e = std::sqrt(t), p = 0.3;
  if (eprev * eprev >= t) e = eprev, p = std::sqrt(eprev * eprev - m2);
  const double zm = (p + e) / s.clight;
  if (s.zzmin < zm && zm < s.zzmax) s.zzmax = std::max(s.zzmin + 0.2 * (s.zzmax - s.zzmin), zm);
}

void fraction_limits(const EnergiArgs& a, const Options& o, Sample& s) {
  if (!a.lctsqs) {
    s.zzmax = 1.0;
    if (o.lepzfr || o.lpzfrc) s.pmax = std::sqrt((s.rx + s.hmatr) * (s.rx - s.hmatr));
    if (o.lepzfr) s.zzmin = s.hmatr / (s.rx + s.pmax);
    else if (o.lpzfrc) s.zzmin = 0.0;
    else s.zzmin = s.hmatr / s.rx;
  } else {
    light_cone_limits(a, o, s);
  }
  if (o.lnwhkl && !o.lpt2in) {
    const double q = o.bzz * s.hmatr * s.hmatr;
    s.zzmin = std::max(s.zzmin, s.zzmax * q / (15.0 * s.zzmax + q));
  }
  s.etamin = 1.0 - s.zzmax;
  s.etamax = 1.0 - s.zzmin;
}

void mixture(const Options& o, Sample& s) {
  if (o.a1 < kTiny || o.an < kTiny) {
    s.proflt = 1.0, s.propow = 0.0;
  } else if (o.a1 >= 0.999999999999999) {
    s.proflt = 0.0, s.propow = 1.0;
  } else if (o.unnormalised) {
    s.proflt = 1.0 - o.a1, s.propow = o.a1;
  } else {
    const double pf = (s.etamax - s.etamin) * (1.0 - o.a1);
    const double pp = (std::pow(s.etamax, o.an + 1.0) - std::pow(s.etamin, o.an + 1.0)) * o.a1;
    s.proflt = pf / (pf + pp), s.propow = pp / (pf + pp);
  }
}

void draw_eta(double u, int ivy, const Options& o, Sample& s) {
  if (u < s.proflt) {
    s.eta = s.etamin + (s.etamax - s.etamin) * u / s.proflt;
  } else {
    const double n1 = o.an + 1.0;
    const double lo = std::pow(s.etamin, n1), hi = std::pow(s.etamax, n1);
    s.eta = std::pow(lo + (u - s.proflt) / s.propow * (hi - lo), 1.0 / n1);
  }
  if (s.eta < s.etamin || s.eta > s.etamax) write_free(15, {" **** ENERGI:", s.eta, s.etamin, s.etamax, ivy, " ****"});
  s.z = 1.0 - s.eta;
}

void energies(const EnergiArgs& a, const Options& o, Sample& s) {
  const double m = s.hmatr;
  if (a.lctsqs) {
    const double k = s.z * s.clight, x = m / k;
    s.pzsmpl = k * (1.0 - x * x) / 2.0;
    s.hesmpl = k * (1.0 + x * x) / 2.0;
    s.psmpld = std::sqrt(std::max(0.0, s.hesmpl * s.hesmpl - m * m));
    s.rxrsdl = (*a.re)(a.it - 1, a.ll) - s.hesmpl;
  } else if (o.lepzfr) {
    const double epp = (s.rx + s.pmax) * s.z;
    s.psmpld = (epp + m) * (epp - m) / (2.0 * epp);
    s.hesmpl = std::hypot(m, s.psmpld);
    s.rxrsdl = s.rx - s.hesmpl;
  } else if (o.lpzfrc) {
    s.psmpld = s.z * s.pmax;
    s.hesmpl = std::hypot(m, s.psmpld);
    s.rxrsdl = s.rx - s.hesmpl;
  } else {
    s.hesmpl = s.z * s.rx;
    s.rxrsdl = s.eta * s.rx;
    s.psmpld = std::sqrt(s.hesmpl * s.hesmpl - m * m);
  }
}

// A new polar angle from the slope tables, the azimuth kept.
void rescale_direction(EnergiArgs& a, Sample& s) {
  const double alpha = s.psmpld * a.b3ptbf * a.q3ptbf, beta = a.b3ptbf * a.hma;
  const double eps = epsbpt(a.rnptbf, alpha, beta);
  const double t = std::sqrt(eps / (2.0 - eps));
  const double sth = 2.0 * t / (1.0 + t * t), cth = (1.0 - t * t) / (1.0 + t * t);
  const double old_eps = 1.0 - a.hpz / std::max(std::hypot(a.hps, a.hpz), 1e-300);
  const double pt = s.psmpld * sth;
  // A hadron without transverse momentum keeps its new one along x.
  if (a.hps > 0.0) a.hpx = a.hpx / a.hps * pt, a.hpy = a.hpy / a.hps * pt;
  else a.hpx = pt, a.hpy = 0.0;
  a.hps = pt;
  a.hpz = s.psmpld * cth;
  s.hmatr = std::hypot(a.hma, a.hps);
  Finpar& f = FINPAR;
  f.pxf[a.it] = a.hpx, f.pyf[a.it] = a.hpy, f.pzf[a.it] = a.hpz;
  s.lptscp = true;
  if (!a.lctsqs) return;
  const bool flipped = (old_eps > 1.0) != (eps > 1.0);
  const double sign = (s.pzsmpl < 0.0) != flipped ? -1.0 : 1.0;
  s.pzsmpl = sign * std::fabs(a.hpz);
}

double exp_or_zero(double x) { return x <= kExpFloor ? 0.0 : std::exp(x); }

// The (z0/z) exp(...) weight of the z distribution with its peak at z0.
double peak_weight(double z, double z0, double q) { return z0 / z * exp_or_zero(q * (z - z0) / (z * z0)); }

double weight(const EnergiArgs& a, const Options& o, const Sample& s) {
  const double m2 = s.hmatr * s.hmatr, q = m2 * o.bzz;
  if (o.weight_mode == 0) return o.bzz <= kTiny ? 1.0 : peak_weight(s.z, std::min(1.0, q), q);
  double f = 1.0;
  if (o.bzz > kTiny && !o.lpt2in) {
    f = peak_weight(s.z, std::min(s.zzmax, q), q);
  } else if (o.bzz > kTiny) {
    const double x = a.lctsqs ? ((m2 - s.hmrtr * s.hmrtr) / s.rx + s.rx) / 2.0 : s.rx;
    const double ex = -s.psmpld * s.psmpld * o.bzz / s.z;
    double d = ex <= kExpFloor ? 1.0 : 1.0 - std::exp(ex);
    const double en = -(x * x - m2) * o.bzz;
    if (en > kExpFloor) d /= 1.0 - std::exp(en);
    f = exp_or_zero(-s.eta * o.bzz * m2 / s.z) * d;
  }
  if (o.weight_mode >= 3) {
    const double y = a.lctsqs ? s.zzmax : m2 / (s.rx * s.rx);
    double r;
    if (!a.lctsqs) r = o.lepzth ? m2 / (s.rx * s.rx) / s.z : m2 / (s.rx * s.hesmpl);
    else r = o.lepzth ? m2 / (s.s * s.z) : s.zzmax;
    r = std::min(r, 1.0);
    f = r <= 0.999999999999999 ? f * std::pow((1.0 - r) / (1.0 - y), o.amt) : 0.0;
  }
  if (o.popcorn && a.epc > kTiny) {
    // Without a normalisation the popcorn factor is taken as it is.
    const double pop = exp_or_zero(-a.epc * a.hma);
    f *= a.rmxpop > kTiny ? pop / a.rmxpop : pop;
  }
  return f;
}

// A rejected sample changes the hadron: true when the new one needs the
// limits again (another quark number, or a rescaled direction).
bool change_hadron(EnergiArgs& a, const Sample& s) {
  Finpar& f = FINPAR;
  const int nhelp = f.noqrk[a.it];
  bool lmnmss = false;
  hdsmpl(a.it, a.lt, 1, lmnmss);
  if (f.noqrk[a.it] == nhelp && !s.lptscp) return false;
  if (f.amf[a.it] > s.rx || lmnmss)
    write_free(15, {" *** ENERGI:AMF(I),RX,IFRFLG,NHELP,NREF(I),LMNMSS", f.amf[a.it], s.rx, a.ifrflg, nhelp,
                    f.nref[a.it], lmnmss});
  return true;
}

}  // namespace

void energi(EnergiArgs& a) {
  a.lirsmp = a.lvrsmp = false;
  const int ivy = (*a.iv)(a.it, a.ll);
  const Options o = options(a, ivy);
  Sample s;
  if (a.lctsqs) {
    s.rx = a.crsqrs;
    s.s = o.lptbef ? a.cmlght * a.cplght : a.crsqrs * a.crsqrs;
  } else {
    s.rx = (*a.re)(a.it - 1, a.ll) - a.rxmnm;
  }
  int rejections = 0;
  bool new_limits = true;
  double u = 0.0;
  for (;;) {
    if (new_limits) {
      take_hadron(a, o, s);
      fraction_limits(a, o, s);
      mixture(o, s);
      u = zqrndm();
      new_limits = false;
    }
    draw_eta(u, ivy, o, s);
    energies(a, o, s);
    if (o.lptsca && (!a.lctsqs || std::fabs(a.cxlght) + std::fabs(a.cylght) < kTiny)) rescale_direction(a, s);
    if (!o.lnwhkl) break;
    const double f = weight(a, o, s);
    const double u2 = zqrndm();
    if (u2 < f) break;
    if ((o.weight_mode >= 1 && o.resample) || ++rejections >= kMaxRejections) {
      a.lirsmp = true;
      return;
    }
    if (o.weight_mode >= 1) {
      if (change_hadron(a, s)) {
        new_limits = true;
        continue;
      }
      // The new hadron keeps the limits, but its energy follows from its
      // own mass: with the old one it could fall below that mass.
      take_hadron(a, o, s);
    }
    u = (u2 - f) / (1.0 - f);
  }
  if (a.lctsqs) {
    FINPAR.pzf[a.it] = s.pzsmpl;
    (*a.re)(a.it, a.ll) = s.rxrsdl;
  } else {
    (*a.re)(a.it, a.ll) = s.rxrsdl + a.rxmnm;
  }
  a.he = s.hesmpl;
  FINPAR.hef[a.it] = s.hesmpl;
}

}  // namespace zqora
