// The grey nucleons of the high-energy hadron-nucleus set-up: the mixing of
// the multiplicity laws, the grey spectra of protons and neutrons and their
// slopes, the numbers of grey nucleons from a negative binomial law with
// their budgets, and afterwards the excitation left by the holes and the
// counts limited to the nucleons the collisions left.
#include <algorithm>
#include <cmath>

#include "events/corevt_state.h"
#include "events/hadron_nucleus.h"
#include "records/cmblnc.h"
#include "records/corinc.h"
#include "records/nucdat.h"
#include "records/nucold.h"
#include "records/parevt.h"
#include "records/resnuc.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"

namespace zqora {

namespace {

// Energy scales U_1, U_2 of the first upper edges of the grey spectra.
struct Scales {
  double u[3];
};

// Probability of the mixed multiplicity law.
double mixing_probability(const CorevtCall& c) {
  if (!c.multiple) return 0.0;
  Nucold& o = NUCOLD;
  const Parevt& pe = PAREVT;
  const double nb = c.anubar;
  if (o.aseasq < 0.0) {
    // Poisson case: the moments are set from nubar; the mixed law would
    // need the mean power of the distributions, which this case has not, so
    // the multiplicity follows nu with the reference nubar (p_mix = 0).
    const double cr = 1.4 / (1.0 + 2.0 / c.pproj);
    o.aseasq = nb * nb * cr - 2.0 * nb + 1.0;
    return 0.0;
  }
  double c1 = (2.0 * nb + o.aseasq - 1.0) / (nb * nb);
  const int ip = static_cast<int>(std::lround(-pe.dpower));
  if (pe.lpower && (ip == 1 || ip == 8 || ip == 17 || ip > 11)) o.fex0rd *= pe.fsprd0;
  c1 = std::min(c1, 1.4);
  const double cr = std::max(1.0, c1 / (1.0 + 5.0 * (c1 - 1.0) / c.pproj));
  const double a = (nb - 1.0) * (nb - 1.0) * cr, cc = -nb * nb * (c1 - cr);
  const double b = std::abs(nb * nb * c1 - 2.0 * cr * nb * nb + 2.0 * cr * nb - 1.0);
  double r = 0.0;
  if (a - cc > 5e-16) r = (std::sqrt(b * b - 4.0 * a * cc) - b) / (2.0 * a);
  return 1.0 - std::clamp(r, 0.0, 1.0);
}

// The upper edges U_i from the energy scales.
Scales energy_scales(const CorevtCall& c) {
  const Nucdat& n = NUCDAT;
  const double s = NUCOLD.sqrold, e = c.ekeff, fs = NUCOLD.fspred;
  double h[3];
  if (e <= 0.1) {
    h[1] = 0.006 * s, h[2] = 0.009 * s;
  } else if (e < 10.0) {
    const double l = std::log10(e) + 1.0;
    h[1] = 0.0245333 * s * (l * l + 0.5), h[2] = 0.033333 * s * (1.3 * l * l + 0.5);
  } else {
    h[1] = 0.1104 * s, h[2] = 0.19 * s;
  }
  Scales u{};
  for (int i = 1; i <= 2; ++i) {
    const double t = n.fincup[i] / fs, y = e / t, ey = std::exp(-y);
    const double mean = t * (1.0 - (1.0 + y) * ey) / (1.0 - ey);
    u.u[i] = 2.5 * h[i] * fs * mean;
  }
  return u;
}

// The slope x whose exponential truncated to [c, d] has the mean g: zero of
// g - x - (c - d e^(-(d-c)/x)) / (1 - e^(-(d-c)/x)).
double truncated_slope(double c, double d, double g) {
  auto f = [&](double x) {
    const double e = std::exp(-(d - c) / x);
    return g - x - (c - d * e) / (1.0 - e);
  };
  double xa = g, xb = 2.0 * g, fa = f(xa), fb = f(xb);
  double prev = g, xnew = g;
  for (int step = 0; step < 20; ++step) {
    xnew = xa - (xb - xa) * fa / (fb - fa);
    if (std::abs(xnew - prev) <= 0.03) break;
    prev = xnew;
    if (std::abs(fb) > std::abs(fa)) xb = xnew, fb = f(xnew);
    else xa = xnew, fa = f(xnew);
  }
  return xnew;
}

// The spectrum of kind i and its mean energy.
void grey_spectrum(int i, double frac, double ui) {
  Nucdat& n = NUCDAT;
  Nucold& o = NUCOLD;
  o.ekpold[i] = ui;
  const double f = n.fincup[i];
  n.ekupnu[i] = 4.0 * f;
  const double x = truncated_slope(n.ekmnav[i] / f, n.ekupnu[i] / f, n.eswell[i] / f + 1.0);
  o.fincx[i] = x;
  n.eslope[i] = x * f;
  n.exmnav[i] = std::exp(-n.ekmnav[i] / n.eslope[i]);
  n.exmnnu[i] = std::exp(-n.ekmnnu[i] / n.eslope[i]);
  n.exupnu[i] = std::exp(-n.ekupnu[i] / n.eslope[i]);
  n.ekinav[i] = (n.exmnav[i] * n.ekmnav[i] - n.exupnu[i] * n.ekupnu[i]) / (n.exmnav[i] - n.exupnu[i]) + n.eslope[i];
  const double q = std::exp(-ui / f);
  const double mean = f - ui * q / (1.0 - q);
  o.ekpold[i] = ui * frac;
  n.fincup[i] = n.ekinav[i] / mean;
}

// The power k of the multiplicity law and its reference mean.
void multiplicity_law(const CorevtCall& c, double pmix, double& k, double& ref) {
  const Parevt& pe = PAREVT;
  const int nu = CORINC.nsea + 1;
  if (zqrndm() >= pmix) {
    k = nu, ref = c.anubar;
    return;
  }
  ref = c.apower;
  if (!pe.lpower) {
    k = static_cast<double>(nu) * nu;
  } else if (pe.dpower > 0.0) {
    k = std::pow(nu, pe.dpower);
  } else {
    const int ip = static_cast<int>(std::lround(-pe.dpower));
    if (nu == 1) k = ip > 6 ? fpower(ip, 1, c.anubar) : 1.0;
    else if (ip >= 7 && ip <= 10) k = nu * fpower(ip, nu, c.anubar);
    else k = std::pow(nu, fpower(ip, nu, c.anubar));
  }
}

// A count from the negative binomial law of power k and mean ratio
// x, compared with the uniform u, limited to nmax.
int negative_binomial(double x, double k, double u, int nmax, const char* warning) {
  double p = std::pow(1.0 - x, k), cum = p;
  for (int n = 0;; ++n) {
    if (u < cum) return n;
    if (n >= nmax) break;
    p *= x * (k + n) / (n + 1.0);
    cum += p;
  }
  if (NUCOLD.bbold > 12.0) write_free(15, {warning, cum, nmax, CORINC.nsea, x * k});
  return nmax;
}

// The charges of the n grey nucleons drawn again with the proton share.
void redraw_charges(int n, double share, int zmax, int nmax) {
  Cmblnc& b = CMBLNC;
  int np = 0, nn = 0;
  for (int i = 0; i < n; ++i) {
    if (zqrndm() < share && np < zmax) ++np;
    else if (nn < nmax) ++nn;
    else ++np;
  }
  b.ngreyp = np, b.ngreyn = nn;
}

// The excitation left by the holes of kind i for the mean number avn
// of grey nucleons with the budget einc.
double hole_energy(int i, double avn, double einc) {
  const Nucdat& n = NUCDAT;
  const double y = n.ekmnnu[i] / n.eslope[i];
  const double a = NUCOLD.ftvth[i] * y * (1.0 + y / 3.0) / (1.0 - n.exupnu[i]);
  const double depth = n.efrmmx[i] - n.efrmav[i] + n.ebndng[i];
  const double f = 0.3 * avn;
  const double w = avn + f > 0.0 ? NUCOLD.fex0rd * a * avn * (einc + f * n.ekinav[i]) / (avn + f) : 0.0;
  const int full = static_cast<int>(w / depth);
  double e = full * depth;
  if (zqrndm() < (w - full * depth) / depth) {
    const double p = n.pfrmmx[i] * std::max({zqrndm(), zqrndm(), zqrndm()});
    e += n.efrmmx[i] - p * p / (2.0 * n.amnucl[i]) * (1.0 - p * p / (4.0 * n.amnusq[i])) + n.ebndng[i];
  }
  return e;
}

// Grey count g of the kind with mean energy ek above its limit: the
// excess moves to the other kind (count o, mean energy eo).
void move_excess(int& g, int limit, double ek, double& einc, int& o, double eo, double& eoth) {
  if (g <= limit) return;
  const int d = g - limit;
  g = limit;
  einc -= d * ek;
  o += d;
  eoth += d * eo;
}

void cut_count(int& g, int limit, double ek, double& einc) {
  if (g <= limit) return;
  einc -= (g - limit) * ek;
  g = limit;
}

}  // namespace

void corevt_no_grey(CorevtCall& c) {
  Nucdat& n = NUCDAT;
  for (int i = 1; i <= 2; ++i) n.ekupnu[i] = 10.0, n.ekinav[i] = 1e10, n.eslope[i] = 0.0;
  CORINC.frainc = 0.0;
  CMBLNC.eincp = CMBLNC.eincn = 0.0;
  c.trem = 0.0;
  c.frac = 0.0;
}

void corevt_grey_nucleons(CorevtCall& c) {
  Cmblnc& b = CMBLNC;
  Nucdat& n = NUCDAT;
  Parevt& pe = PAREVT;
  const double pmix = mixing_probability(c);
  const Scales u = energy_scales(c);
  for (int i = 1; i <= 2; ++i) grey_spectrum(i, c.frac, u.u[i]);
  b.eincp = c.frac * u.u[1] * n.fincup[1];
  b.eincn = c.frac * u.u[2] * n.fincup[2];
  c.avnp = b.eincp / n.ekinav[1];
  c.avnn = b.eincn / n.ekinav[2];
  double k, ref;
  multiplicity_law(c, pmix, k, ref);
  const int z = static_cast<int>(std::lround(c.z)), nn = static_cast<int>(std::lround(c.a - c.z));
  pe.rn1gsc = zqrndm();
  const int np = negative_binomial(c.avnp / (c.avnp + ref), k, pe.rn1gsc, z, " *** RRPCR,I,NSEA,ANCOSQ*XIXIXI ***");
  pe.rn2gsc = zqrndm();
  const int nnn = negative_binomial(c.avnn / (c.avnn + ref), k, pe.rn2gsc, nn, " *** RRNCR,I,NSEA,ANCOSQ*XIXIXI ***");
  const double tot = c.avnp + c.avnn;
  redraw_charges(np + nnn, tot > 0.0 ? c.avnp / tot : 0.0, z, nn);
  b.eincp = b.ngreyp * n.ekinav[1];
  b.eincn = b.ngreyn * n.ekinav[2];
  c.trem = (CORINC.nsea + 1) * (n.av0wel - n.aefrma);
}

void corevt_excitation(const CorevtCall& c) {
  Cmblnc& b = CMBLNC;
  if (!PAREVT.linctv) {
    b.ngreyp = b.ngreyn = 0;
    b.eincp = b.eincn = 0.0;
    b.tvgrey = b.tvgre0 = 0.0;
    return;
  }
  const Nucdat& n = NUCDAT;
  const Resnuc& r = RESNUC;
  b.tvgre0 = hole_energy(1, c.avnp, b.eincp) + hole_energy(2, c.avnn, b.eincn);
  b.tvgrey = 0.0;
  const int zl = static_cast<int>(std::lround(r.znow)), nl = static_cast<int>(std::lround(r.anow - r.znow));
  if (b.ngreyp > zl) {
    move_excess(b.ngreyp, zl, n.ekinav[1], b.eincp, b.ngreyn, n.ekinav[2], b.eincn);
    cut_count(b.ngreyn, nl, n.ekinav[2], b.eincn);
  } else if (b.ngreyn > nl) {
    move_excess(b.ngreyn, nl, n.ekinav[2], b.eincn, b.ngreyp, n.ekinav[1], b.eincp);
    cut_count(b.ngreyp, zl, n.ekinav[1], b.eincp);
  }
  PAREVT.lmlccr = CORINC.nsea > 0;
}

}  // namespace zqora
