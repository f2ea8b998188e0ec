// Elastic scattering of a neutron on a nucleus of a free gas at the
// temperature of the point-wise data: the target's energy drawn from four
// pieces weighted by the relative speed (fadpla, fadplb), its direction
// about the neutron's, isotropic scattering in the centre-of-mass frame.
#include <cmath>

#include "pointwise/pointwise.h"
#include "pointwise/pw_kin.h"
#include "records/cmblnc.h"
#include "records/lowneu.h"
#include "records/lwnpwx.h"
#include "records/resnuc.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

using namespace pwkin;

namespace {

constexpr double kLn1e60 = 138.15510557964274;
constexpr double kTwoOverSqrtPi = 1.1283791670955126;

// x from the density x^p e^-x on [0, xn] by uniform proposals (bound fmax),
// the first proposal u given; a rejected number is re-used.
double rejection(double xn, double power, double fmax, double u) {
  for (;;) {
    const double x = xn * u;
    const double q = std::pow(x, power) * std::exp(-x) / fmax;
    const double xi = zqrndm();
    if (xi < q) return x;
    u = q < 1.0 ? (xi - q) / (1.0 - q) : zqrndm();
  }
}

// x of a gamma variate of order n + 1/2 below xn.
double gamma_below(int n, double xn) {
  for (;;) {
    const double x = zqrnxe(n);
    if (x < xn) return x;
  }
}

// The target energy in units of kT.
double target_energy(double xn, double alpha) {
  double a1, a2, b1, b2;
  fadpla(xn, alpha, a1, a2);
  fadplb(1e30, alpha, b1, b2);
  const double t = zqrndm() * (a1 + a2 + b1 + b2);
  if (t < a1) {
    if (a1 >= 0.5) return gamma_below(1, xn);
    const double fmax = xn >= 0.5 ? 0.4288819424803534 : std::sqrt(xn) * std::exp(-xn);
    return rejection(xn, 0.5, fmax, t / a1);
  }
  if (t < a1 + a2) {
    if (a2 >= alpha / 4.0) return gamma_below(2, xn);
    const double fmax = xn >= 1.5 ? std::pow(0.5518191617571635, 1.5) : std::pow(xn, 1.5) * std::exp(-xn);
    return rejection(xn, 1.5, fmax, (t - a1) / a2);
  }
  if (t < a1 + a2 + b1) return xn - std::log(1.0 - (t - a1 - a2) / b1);
  const double u = (t - a1 - a2 - b1) / b2;
  return xn - std::log((1.0 - zqrndm()) * (1.0 - u));
}

}  // namespace

double fadpla(double xxx, double alpha, double& fadpa1, double& fadpa2) {
  if (xxx > kLn1e60) {
    fadpa1 = 1.0;
    fadpa2 = alpha / 2.0;
  } else {
    const double s = std::sqrt(xxx), e = erffun(s);
    const double d = kTwoOverSqrtPi * s * std::exp(-xxx);
    fadpa1 = e - d;
    fadpa2 = (alpha / 2.0) * (e - d * (2.0 * xxx / 3.0 + 1.0));
  }
  return fadpa1 + fadpa2;
}

double fadplb(double xxx, double alpha, double& fadpb1, double& fadpb2) {
  // Only the unlimited form is used: the weights above x_n = 1/alpha up to
  // infinity. Above x_n the density is sqrt(alpha) x e^-x + e^-x/(3
  // sqrt(alpha)); x e^-x = x_n e^-x + (x - x_n) e^-x, so the exponential
  // piece (fadpb1) carries h (1 + 1/3) and the gamma-2 piece (fadpb2) h alpha.
  (void)xxx;
  if (alpha < 0.007238241365054197) {
    fadpb1 = fadpb2 = 0.0;
  } else {
    const double h = kTwoOverSqrtPi * std::exp(-1.0 / alpha) / std::sqrt(alpha);
    fadpb2 = h * alpha;
    fadpb1 = h * 4.0 / 3.0;
  }
  return fadpb1 + fadpb2;
}

void nthrsc(double& ekneu, double& planeu, double& u, double& v, double& w, int imed, double tempcr, double& ekthrm) {
  const int k = LOWNEU.icnmed[imed] / 1000;
  if (k < 1 || k > LWNPWX.nmpwxs) zqabrt("NTHRSC", "KPWXS=<0 OR >NMPWXS");
  Resnuc& r = RESNUC;
  Cmblnc& b = CMBLNC;
  const double big = r.amntar;
  const double kt = tempcr * kBoltz;
  const double alpha = kt * kMn / (big * ekneu), xn = 1.0 / alpha;
  const double x = target_energy(xn, alpha);
  // The angle between neutron and target, cosine weighted by the
  // relative speed.
  const double beta = 2.0 * std::sqrt(x * alpha) / (x * alpha + 1.0);
  const double xi = zqrndm();
  const double y = 1.0 - std::pow(std::pow(1.0 - beta, 1.5) * xi + std::pow(1.0 + beta, 1.5) * (1.0 - xi), 2.0 / 3.0);
  const double ct = std::max(-1.0, std::min(1.0, y / beta));
  ekthrm = kt * x;
  double a, c;
  do {
    a = 2.0 * zqrndm() - 1.0;
    c = 2.0 * zqrndm() - 1.0;
  } while (a * a + c * c > 1.0 || a * a + c * c <= 0.0);
  const double sf = 2.0 * a * c / (a * a + c * c), cf = (a * a - c * c) / (a * a + c * c);
  const double pt = std::sqrt(ekthrm * (ekthrm + 2.0 * big));
  const Vec dt = rotate({u, v, w}, ct, cf, sf);
  b.pxttot += pt * dt[0];
  b.pyttot += pt * dt[1];
  b.pzttot += pt * dt[2];
  b.ettot += ekthrm;
  b.pttot = std::sqrt(b.pxttot * b.pxttot + b.pyttot * b.pyttot + b.pzttot * b.pzttot);
  // The scattering in the centre-of-mass frame.
  const double rs = std::sqrt((b.ettot - b.pttot) * (b.ettot + b.pttot));
  const Frame fr(b.ettot, {b.pxttot, b.pyttot, b.pzttot}, rs);
  const double xx = big * ekneu + ekthrm * kMn + ekthrm * ekneu - ct * pt * planeu;
  const double ps = std::sqrt(xx * (xx + 2.0 * big * kMn)) / rs;
  const double es = ekin(ps, kMn) + kMn;
  Vec d;
  raco(d[0], d[1], d[2]);
  const Vec pstar{ps * d[0], ps * d[1], ps * d[2]};
  const Vec pl = fr.lab(pstar, es);
  planeu = norm(pl);
  u = pl[0] / planeu, v = pl[1] / planeu, w = pl[2] / planeu;
  ekneu = ekin(planeu, kMn);
  const double er = std::max(rs - es, big + ekin(ps, big));
  const Vec pr = fr.partner(pstar, er);
  r.pxres = pr[0], r.pyres = pr[1], r.pzres = pr[2];
  r.ptres = norm(pr);
  r.ptres2 = r.ptres * r.ptres;
  r.ekres = ekin(r.ptres, big);
  r.eres = big + r.ekres;
  r.ibres = r.ibtar;
  r.icres = r.ichtar;
}

}  // namespace zqora
