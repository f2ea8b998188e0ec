// Point functions of the stored density profiles, the folding kernels and
// the integrands of the set-up of one nucleus.
#include <bit>
#include <cmath>
#include <cstdint>

#include "cascade/density.h"
#include "records/currpt.h"
#include "records/ncdnvp.h"
#include "records/nucgeo.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

constexpr double kPim32 = 0.17958712212516656;   // pi^-3/2
constexpr double kP2m32 = 0.3591742442503331;    // 2 pi^-3/2
constexpr double kP23 = 0.11972474808344435;     // 2/(3 pi^3/2)
constexpr double kFourPi5 = 1256637.0614359172;  // 4 pi 1e5
constexpr double kHbarc = 0.197327053;
constexpr double kMsq = 0.8815688322258609;
const double kPfConst = kHbarc * std::cbrt(14.804406601634037);  // hbar c (3 pi^2/2)^(1/3)
constexpr double kMass = 0.93891897;
constexpr double kThreePi2Half = 14.804406601634037;
constexpr double kTiny = 5e-16;

// The shell-model parameters of kind j under definition d.
struct Shell {
  double bs, bp, ap, ns, np;
};
Shell shell(int j, int d) {
  const Ncdnvp& n = NCDNVP;
  return {n.rhapsf(j, d), n.rhcpsf(j, d), n.rh0psf(j, d), n.sshlnc[j], n.pshlnc[j]};
}

// Symmetrised Fermi values of kind j, definition d at x = r/a.
struct Fermi {
  double a, rho0, ch, sh;  // cosh(c/a), sinh(c/a)
};

// The hyperbolics of c/a of each kind and definition, kept with the a and
// c they were computed from: the quadratures call the point functions
// hundreds of thousands of times per nucleus with the same shape, and four
// of the six exponentials of a density value depend on the shape alone.
struct Hyperbolics {
  std::uint64_t a_bits = 0, c_bits = 0;
  bool set = false;
  double ch = 0.0, sh = 0.0;
};
Hyperbolics g_hyperbolics[2][8];

std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }

[[gnu::noinline]] void refresh(Hyperbolics& h, double a, double c) {
  const double g = c / a;
  h.ch = zcosh(g);
  h.sh = zsinh(g);
  h.a_bits = bits_of(a);
  h.c_bits = bits_of(c);
  h.set = true;
}

inline const Hyperbolics& hyperbolics(int j, int d, double a, double c) {
  Hyperbolics& h = g_hyperbolics[j - 1][d - 1];
  if (!h.set || h.a_bits != bits_of(a) || h.c_bits != bits_of(c)) [[unlikely]]
    refresh(h, a, c);
  return h;
}

// The central density of each kind of the shell model, kept with the
// definition and the five shape members it came from.
struct Centre {
  bool set = false;
  int d = 0;
  std::uint64_t bits[5] = {};
  double value = 0.0;
};
Centre g_centre[2];

inline Fermi fermi(int j, int d) {
  const Ncdnvp& n = NCDNVP;
  const double a = n.rhapsf(j, d);
  const Hyperbolics& h = hyperbolics(j, d, a, n.rhcpsf(j, d));
  return {a, n.rh0psf(j, d), h.ch, h.sh};
}

double ekf(double rho) {
  const double pf = kHbarc * std::cbrt(kThreePi2Half * rho);
  return std::sqrt(pf * pf + kMsq) - kMass;
}

// The volume weight of the integrands, or 1e5 without it (CMWS lexphl).
double weight(double r) { return CMWS.lexphl ? 1e5 : kFourPi5 * r * r; }

// Kernel rms radius of the folding integrands: definitions jrhodn, jrhofl.
double kernel_rms() {
  const Ncdnvp& n = NCDNVP;
  return std::sqrt(std::fabs(n.rrmssf(n.jnrhvp, n.jrhodn) - n.rrmssf(n.jnrhvp, n.jrhofl)));
}

}  // namespace

double zcosh(double x) { return 0.5 * (std::exp(x) + std::exp(-x)); }
double zsinh(double x) { return 0.5 * (std::exp(x) - std::exp(-x)); }

void guarded_cosh_sinh(double gamma, double& ch, double& sh) {
  if (gamma > 69.07755278982137) {
    ch = sh = 1e30;
    return;
  }
  ch = zcosh(gamma);
  sh = zsinh(gamma);
}

double sf_radius_from_sharp(double rsharp, double gamma) {
  double ch, sh;
  guarded_cosh_sinh(gamma, ch, sh);
  const double pg = 9.869604401089358 / (gamma * gamma);
  return rsharp * std::cbrt(sh / (ch + 1.0) / (pg + 1.0));
}

double sm_msr(double bs, double bp, double ap, double np, double n) {
  return 1.5 * bs * bs + (np / n) * (ap * ap + 1.5 * (bp * bp - bs * bs));
}

namespace {

// The shell-model density of kind j under definition d, out of the line of
// the symmetrised Fermi density that the integrands call most.
[[gnu::noinline]] double shell_density(double r, int j, int d) {
  const Shell s = shell(j, d);
  const double xs = r / s.bs;
  const double gs = std::exp(-xs * xs);
  double rho = s.ns * kPim32 / (s.bs * s.bs * s.bs) * gs;
  if (s.np > kTiny) {
    const double bp2 = s.bp * s.bp, xp = r / s.bp, t = r * s.ap / bp2;
    // Equal widths give the same Gaussian.
    const double gp = s.bp == s.bs ? gs : std::exp(-xp * xp);
    rho += s.np * kP23 / (bp2 * s.bp) * (1.5 * (s.bp + s.ap) * (s.bp - s.ap) / bp2 + t * t) * gp;
  }
  return rho;
}

}  // namespace

double frhopn(double r, int j) {
  const Ncdnvp& n = NCDNVP;
  const int d = n.jrhodn;
  if (n.lshmdu) return shell_density(r, j, d);
  const double a = n.rhapsf(j, d), x = r / a;
  const Hyperbolics& h = hyperbolics(j, d, a, n.rhcpsf(j, d));
  return n.rh0psf(j, d) * h.sh / (density_cosh(x) + h.ch);
}

DensityShape::DensityShape(int j, int d) : shell_(NCDNVP.lshmdu) {
  const Ncdnvp& n = NCDNVP;
  if (!shell_) {
    a_ = n.rhapsf(j, d);
    const Hyperbolics& h = hyperbolics(j, d, a_, n.rhcpsf(j, d));
    scale_ = n.rh0psf(j, d) * h.sh;
    ch_ = h.ch;
    return;
  }
  // The factors of shell_density, formed as it forms them.
  const Shell s = shell(j, d);
  bs_ = s.bs;
  s_factor_ = s.ns * kPim32 / (s.bs * s.bs * s.bs);
  p_shell_ = s.np > kTiny;
  if (!p_shell_) return;
  bp_ = s.bp, ap_ = s.ap;
  bp2_ = s.bp * s.bp;
  p_factor_ = s.np * kP23 / (bp2_ * s.bp);
  p_const_ = 1.5 * (s.bp + s.ap) * (s.bp - s.ap) / bp2_;
  same_width_ = s.bp == s.bs;
}

double DensityShape::shell_value(double r) const {
  const double xs = r / bs_;
  const double gs = std::exp(-xs * xs);
  double rho = s_factor_ * gs;
  if (p_shell_) {
    const double xp = r / bp_, t = r * ap_ / bp2_;
    rho += p_factor_ * (p_const_ + t * t) * (same_width_ ? gs : std::exp(-xp * xp));
  }
  return rho;
}

WeightedDensity::WeightedDensity() : rho_(NCDNVP.jnrhvp, NCDNVP.jrhodn) {}
MomentDensity::MomentDensity() : rho_(NCDNVP.jnrhvp, NCDNVP.jrhodn) {}
FoldedDensity::FoldedDensity() : rho_(NCDNVP.jnrhvp, NCDNVP.jrhodn) {
  r0_ = kernel_rms() / 3.4641016151377544;
  norm_ = 8.0 * 3.141592653589793 * r0_ * r0_ * r0_;
}

WsDensity::WsDensity() : rho0_(CMWS.rhofws), c_(NUCGEO.cparws[CURRPT.iptcur]), a_(CMWS.aparws) {}
WsMoment::WsMoment() : abtar_(CMWS.abtar) {}

double frhopn_centre(int j) {
  const Ncdnvp& n = NCDNVP;
  const int d = n.jrhodn;
  if (!n.lshmdu) {
    // cosh(0 / a) is 1 exactly for any a but 0 and NaN.
    const double a = n.rhapsf(j, d);
    if (!(a == a && a != 0.0)) return frhopn(0.0, j);
    const Hyperbolics& h = hyperbolics(j, d, a, n.rhcpsf(j, d));
    return n.rh0psf(j, d) * h.sh / (1.0 + h.ch);
  }
  const std::uint64_t key[5] = {bits_of(n.rhapsf(j, d)), bits_of(n.rhcpsf(j, d)), bits_of(n.rh0psf(j, d)),
                                bits_of(n.sshlnc[j]), bits_of(n.pshlnc[j])};
  Centre& c = g_centre[j - 1];
  const std::uint64_t differ = (c.bits[0] ^ key[0]) | (c.bits[1] ^ key[1]) | (c.bits[2] ^ key[2]) |
                               (c.bits[3] ^ key[3]) | (c.bits[4] ^ key[4]);
  if (c.set && c.d == d && differ == 0) return c.value;
  c.value = frhopn(0.0, j);
  c.set = true, c.d = d;
  for (int i = 0; i < 5; ++i) c.bits[i] = key[i];
  return c.value;
}

double frhosf(double r) { return frhopn(r, 1) + frhopn(r, 2); }

double frhppn(double r, int j) {
  const int d = NCDNVP.jrhodn;
  if (!NCDNVP.lshmdu) {
    const Fermi f = fermi(j, d);
    const double x = r / f.a, den = zcosh(x) + f.ch;
    return -f.rho0 * f.sh * zsinh(x) / (f.a * den * den);
  }
  const Shell s = shell(j, d);
  const double bs5 = std::pow(s.bs, 5), xs = r / s.bs;
  double v = -kP2m32 * s.ns * r / bs5 * std::exp(-xs * xs);
  if (s.np > kTiny) {
    // p part: K (u + w r^2) e^(-r^2/bp^2), K = Np 2/(3 pi^3/2) bp^-3.
    const double bp2 = s.bp * s.bp, k = s.np * kP23 / (bp2 * s.bp);
    const double u = 1.5 * (bp2 - s.ap * s.ap) / bp2, w = s.ap * s.ap / (bp2 * bp2);
    const double e = std::exp(-r * r / bp2);
    v += k * e * (2.0 * w * r - (2.0 * r / bp2) * (u + w * r * r));
  }
  return v;
}

double frhspn(double r, int j) {
  const int d = NCDNVP.jrhodn;
  if (!NCDNVP.lshmdu) {
    const Fermi f = fermi(j, d);
    const double x = r / f.a, ch = zcosh(x), sh = zsinh(x), den = ch + f.ch;
    return -f.rho0 * f.sh * (f.ch * ch + 1.0 - sh * sh) / (f.a * f.a * den * den * den);
  }
  const Shell s = shell(j, d);
  const double bs2 = s.bs * s.bs, bs5 = std::pow(s.bs, 5);
  double v = kP2m32 * s.ns / bs5 * (2.0 * r * r / bs2 - 1.0) * std::exp(-r * r / bs2);
  if (s.np > kTiny) {
    const double bp2 = s.bp * s.bp, k = s.np * kP23 / (bp2 * s.bp);
    const double u = 1.5 * (bp2 - s.ap * s.ap) / bp2, w = s.ap * s.ap / (bp2 * bp2);
    const double e = std::exp(-r * r / bp2), q = 1.0 / bp2;
    // d2/dr2 of (u + w r^2) e^(-q r^2).
    const double poly = 2.0 * w - 2.0 * q * u - 10.0 * q * w * r * r + 4.0 * q * q * r * r * (u + w * r * r);
    v += k * e * poly;
  }
  return v;
}

double flappn(double r, int j) {
  const Ncdnvp& n = NCDNVP;
  const int d = n.jrhodn;
  if (r / n.rhapsf(j, d) >= kTiny) return frhspn(r, j) + 2.0 * frhppn(r, j) / r;
  if (!n.lshmdu) {
    const Fermi f = fermi(j, d);
    return frhspn(r, j) - 2.0 * f.rho0 * f.sh / (f.a * f.a * (f.ch + 1.0) * (f.ch + 1.0));
  }
  const Shell s = shell(j, d);
  const double ps = -kP2m32 * s.ns / std::pow(s.bs, 5) * std::exp(-(r / s.bs) * (r / s.bs));
  double pp = 0.0;
  if (s.np > kTiny) {
    const double t = r * s.ap / s.bp;
    pp = s.np * kP23 / std::pow(s.bp, 7) * (5.0 * s.ap * s.ap - 3.0 * s.bp * s.bp - 2.0 * t * t) *
         std::exp(-(r / s.bp) * (r / s.bp));
  }
  return frhspn(r, j) + 2.0 * (ps + pp);
}

double flapsf(double r) { return flappn(r, 1) + flappn(r, 2); }

double flpspn(double r, int j) {
  const int k = 3 - j;
  const double rj = frhopn(r, j), rk = frhopn(r, k), lj = flappn(r, j), lk = flappn(r, k);
  const double pj = frhppn(r, j), pk = frhppn(r, k);
  return 2.0 * rj * lj + 2.0 * pj * pj + rj * lk + rk * lj + 2.0 * pj * pk;
}

double flpssf(double r) { return flpspn(r, 1) + flpspn(r, 2); }

double frhonc(double r) {
  const int t = CURRPT.iptcur;
  double v = 0.0;
  for (int j = 1; j <= 2; ++j)
    if (r <= NUCGEO.rdttnc(j, t)) v += frhopn(r, j);
  return v;
}

double frhinc(double r) {
  // The truncated density vanishes beyond radtot: the count stays there.
  const double rr = std::fmin(r, NUCGEO.radtot[CURRPT.iptcur]);
  return 1e-5 * dgausf(frrhnc, 0.0, rr, 1e-10);
}

double fparff(double r, double s) {
  const double r0 = s / 3.4641016151377544;
  return std::exp(-r / r0) / (8.0 * 3.141592653589793 * r0 * r0 * r0);
}

double frvyuk(double r, double s) {
  const double r0 = s / 2.449489742783178;
  return std::exp(-r / r0) / (4.0 * 3.141592653589793 * r0 * r0);
}

// --- Integrands ---

namespace {
double ws_density(double r) {
  return CMWS.rhofws / (1.0 + std::exp((r - NUCGEO.cparws[CURRPT.iptcur]) / CMWS.aparws));
}
}  // namespace

double frrhws(double r) { return kFourPi5 * r * r * ws_density(r); }
double frmsws(double r) { return kFourPi5 * r * r * r * r * ws_density(r) / CMWS.abtar; }
double frrhsf(double r) { return kFourPi5 * r * r * frhosf(r); }
double frrhpn(double r) { return kFourPi5 * r * r * frhopn(r, NCDNVP.jnrhvp); }
double frrhnc(double r) { return kFourPi5 * r * r * frhonc(r); }
double fcolsf(double r) { return 1e5 * frhosf(r); }
double frhave(double r) {
  const double rho = frhosf(r);
  return kFourPi5 * r * r * rho * rho / CMWS.abtar;
}
double fpfrav(double r) {
  const double rho = frhosf(r);
  return kFourPi5 * r * r * kPfConst * std::pow(rho, 4.0 / 3.0) / CMWS.abtar;
}
double fekfav(double r) {
  const double rho = frhosf(r);
  return kFourPi5 * r * r * rho * ekf(rho) / CMWS.abtar;
}
double fpfcav(double r) {
  return 19732.7053 * std::cbrt(kThreePi2Half * frhosf(r)) / NUCGEO.radtot[CURRPT.iptcur];
}
double fefcav(double r) { return 1e5 * ekf(frhosf(r)) / NUCGEO.radtot[CURRPT.iptcur]; }
double fllppn(double r) { return weight(r) * flappn(r, NCDNVP.jnrhvp); }
double fllspn(double r) { return weight(r) * flpspn(r, NCDNVP.jnrhvp); }

double frhrpn(double r) { return 1e5 * r * frhopn(r, NCDNVP.jnrhvp); }
double frhflr(double r) { return kFourPi5 * r * r * frhopn(r, NCDNVP.jnrhvp) * fparff(r, kernel_rms()); }
double frhfly(double r) {
  return 4.0 * 3.141592653589793 * 1e5 * r * frhopn(r, NCDNVP.jnrhvp) * frvyuk(r, kernel_rms());
}

}  // namespace zqora
