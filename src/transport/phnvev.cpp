// Photonuclear interaction of a muon or charged hadron through a virtual
// photon: the fractional energy transfer v sampled under a three-piece
// power-law envelope of dSigma/dv, one of the four parts of the cross
// section, its Q^2, the scattered projectile, and the virtual photon handed
// to the photon-nucleus event generator or deposited on the spot.
#include <algorithm>
#include <cmath>

#include "dedx/muphot.h"
#include "records/cmblnc.h"
#include "records/cmphnu.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/hvtemp.h"
#include "records/parevt.h"
#include "records/resnuc.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "transport/kaskad_event_services.h"
#include "transport/radiative_events.h"

namespace zqora {

namespace {

// Uniform numbers economised over the tests of the Q^2 samplers: a number
// tested against t is rescaled onto (0, 1) and serves as the next one.
struct Uniforms {
  double u = 0.0;
  bool have = false;
  double take() {
    if (!have) return zqrndm();
    have = false;
    return u;
  }
  bool test(double t) {
    const double x = take();
    const bool pass = x < t;
    u = pass ? x / t : (t < 1.0 ? (x - t) / (1.0 - t) : x);
    have = true;
    return pass;
  }
};

struct Projectile {
  int kproj;
  double pla, ekin, txx, tyy, tzz, txxpol, tyypol, tzzpol;
};

void reset_event() {
  Genstk& g = GENSTK;
  g.np = 0;
  g.tv = g.tvcms = g.tvrecl = g.tvheav = g.tvbind = 0.0;
  FHEAVY.npheav = 0;
  Resnuc& r = RESNUC;
  r.ibtar = r.ichtar = r.ibres = r.icres = r.ismres = r.ihyres = r.istres = 0;
  r.ievneu = r.ievpro = r.ievdeu = r.ievtri = r.ievhe3 = r.ievalp = r.ievaph = 0;
  r.npreqd = r.npreqt = r.npreq3 = r.npreqa = 0;
  r.ichbln = 0;
  r.lrnfss = r.lfragm = false;
  r.ekres = r.ptres = r.ptres2 = r.pxres = r.pyres = r.pzres = 0.0;
  CMBLNC.lresmp = false;
  PAREVT.levfin = PAREVT.lrvkin = false;
}

void write_slot(int n, const Projectile& p, double t, double pl, double u, double v, double w, double xp, double yp,
                double zp, double wee) {
  radiative_write_slot(n, p.kproj, t, pl, u, v, w, xp, yp, zp, wee);
}

void unchanged(const Projectile& p, double wee) {
  write_slot(1, p, p.ekin, p.pla, p.txx, p.tyy, p.tzz, p.txxpol, p.tyypol, p.tzzpol, wee);
  GENSTK.np = GENSTK.np0 = 1;
  RESNUC.ichbln = 0;
}

// The three-piece envelope of dSigma/dv: a v, then a vv1^2.6 v^-1.6, then
// a vv1^2.6 vv2^(e3-1.6) v^-e3.
struct Envelope {
  double vv0, vv1, vv2, vv3, e3, i1, i2, i3, c3, a;
  double value(double v) const {
    if (v <= vv1) return a * v;
    if (v <= vv2) return a * std::pow(vv1, 2.6) * std::pow(v, -1.6);
    return a * c3 * std::pow(v, -e3);
  }
  double sample(double xi) const {
    double u = xi * (i1 + i2 + i3);
    if (u < i1) return std::sqrt(vv0 * vv0 + 2.0 * u);
    u -= i1;
    if (u < i2) return std::pow(std::pow(vv1, -0.6) - 0.6 * u / std::pow(vv1, 2.6), -1.0 / 0.6);
    u -= i2;
    return std::pow(std::pow(vv2, 1.0 - e3) - (e3 - 1.0) * u / c3, 1.0 / (1.0 - e3));
  }
};

Envelope envelope(double sigphn) {
  const Cmphnu& c = CMPHNU;
  const double e = c.eprphn;
  Envelope n{};
  n.vv0 = c.vvphmn;
  n.vv1 = 0.28 / e;
  n.vv2 = std::min(1.75 / e, c.vvphmx);
  n.vv3 = c.vvphmx;
  n.e3 = 0.38 / (e / 100.0 + 1.0) + 1.05;
  const double p26 = std::pow(n.vv1, 2.6);
  n.c3 = p26 * std::pow(n.vv2, n.e3 - 1.6);
  n.i1 = (n.vv1 * n.vv1 - n.vv0 * n.vv0) / 2.0;
  n.i2 = p26 * (std::pow(n.vv1, -0.6) - std::pow(n.vv2, -0.6)) / 0.6;
  n.i3 = n.c3 * (std::pow(n.vv2, 1.0 - n.e3) - std::pow(n.vv3, 1.0 - n.e3)) / (n.e3 - 1.0);
  double f = (2.0 / (e - 0.65) + 1.5) * (0.2 / c.amtphn + 1.0);
  if (n.e3 < 1.030005) f *= (1.030005 - n.e3) / 1e-5 + 1.0;
  n.a = sigphn * f / (n.i1 + n.i2 + n.i3);
  return n;
}

// v by rejection under the envelope; 0 when no trial was accepted.
double sample_v(const Envelope& n, double parts[4]) {
  Hvtemp& h = HVTEMP;
  for (long k = 0; k < kRadiativeTrialLimit; ++k) {
    const double v = n.sample(zqrndm());
    const double ratio = dsphdv(v, parts[0], parts[1], parts[2], parts[3]) / n.value(v);
    ++h.ismpef;
    radiative_record_ratio(ratio, v, 0.0);
    if (zqrndm() < ratio) return v;
  }
  radiative_trials_exhausted("PHNVEV");
  return 0.0;
}

// A variable on [lo, hi] from the envelope 1/x below `brk` and the power
// x^-q above it (q = 1: the logarithmic form as well below), the piece
// chosen by the size of its integral; the acceptance of the density
// against the envelope is left to the caller.
double envelope_variable(Uniforms& r, double lo, double hi, double brk, double cbelow, double q) {
  const double a = std::min(hi, brk), b = std::max(lo, brk);
  const double ilow = lo < brk ? cbelow * std::log(a / lo) : 0.0;
  const double ihigh = hi > brk ? (std::pow(b, 1.0 - q) - std::pow(hi, 1.0 - q)) / (q - 1.0) : 0.0;
  const bool low = ihigh <= 0.0 || (ilow > 0.0 && r.test(ilow / (ilow + ihigh)));
  const double u = r.take();
  if (low) return lo * std::pow(a / lo, u);
  const double s = std::pow(b, 1.0 - q);
  return std::pow(s - u * (s - std::pow(hi, 1.0 - q)), 1.0 / (1.0 - q));
}

// The soft factors of the transverse and longitudinal parts.
struct SoftFactors {
  double c, x, lo, hi;  // phnstr Lambda1^2/(2 nu M), phnexo, 2(1-v)/eps1^2, v^2/eps1^2
  double middle(double z) const { return (lo - x * z / 2.0) / (hi + x * z); }
};

SoftFactors soft_factors(double v) {
  const Cmphnu& c = CMPHNU;
  return {c.phnstr * c.asqph1 / (2.0 * c.enhphn * c.amnphn), c.phnexo, 2.0 * (1.0 - v) / c.epssq1,
          v * v / c.epssq1};
}

bool sample_soft_transverse(Uniforms& r, double v, double& q2) {
  const Cmphnu& c = CMPHNU;
  const SoftFactors s = soft_factors(v);
  const double zmn = c.zphnmn, zmx = c.zphnmx;
  const double fmax = (1.0 - s.c * zmn) * (1.0 - c.arsqp1 / zmx + s.middle(zmn));
  for (long k = 0; k < kRadiativeTrialLimit; ++k) {
    const double z = envelope_variable(r, zmn, zmx, 1.0, 1.0, 3.0);
    const double g = z < 1.0 ? 1.0 / ((1.0 + z) * (1.0 + z)) : z * z / ((1.0 + z) * (1.0 + z));
    if (!r.test(g)) continue;
    const double f = (1.0 - s.c * z) * (1.0 - c.arsqp1 / z + s.middle(z));
    if (!r.test(f / fmax)) continue;
    q2 = z * c.asqph1;
    return true;
  }
  return false;
}

bool sample_soft_longitudinal(Uniforms& r, double v, double& q2) {
  const Cmphnu& c = CMPHNU;
  const SoftFactors s = soft_factors(v);
  const double zmn = c.zphnmn, zmx = c.zphnmx;
  const double gmax = (1.0 - s.c * zmn) * s.middle(zmn);
  for (long k = 0; k < kRadiativeTrialLimit; ++k) {
    const double z = 1.0 / (1.0 / zmn - r.take() * (1.0 / zmn - 1.0 / zmx));
    if (!r.test((1.0 - s.c * z) * s.middle(z) / gmax)) continue;
    q2 = z * c.asqph1;
    return true;
  }
  return false;
}

bool sample_hard_transverse(Uniforms& r, double& q2) {
  const Cmphnu& c = CMPHNU;
  for (long k = 0; k < kRadiativeTrialLimit; ++k) {
    const double w = envelope_variable(r, c.wphnmn, c.wphnmx, 1.0, 1.0, 2.0);
    if (!r.test(w < 1.0 ? 1.0 / (1.0 + w) : w / (1.0 + w))) continue;
    q2 = w * c.asqph2;
    return true;
  }
  return false;
}

double hard_longitudinal_density(double w) {
  if (w <= 1e-5) return (1.0 - (1.0 - w / 2.0) * w / 3.0) / (2.0 * (1.0 + w));
  return (std::log1p(w) * (1.0 + w) - w) / ((1.0 + w) * w * w);
}

bool sample_hard_longitudinal(Uniforms& r, double& q2) {
  const Cmphnu& c = CMPHNU;
  constexpr double kBreak = 8.86981712803881;
  for (long k = 0; k < kRadiativeTrialLimit; ++k) {
    const double w = envelope_variable(r, c.wphnmn, c.wphnmx, kBreak, 0.217, 1.7);
    const double env = w < kBreak ? 0.217 / w : std::pow(w, -1.7);
    if (!r.test(hard_longitudinal_density(w) / env)) continue;
    q2 = w * c.asqph2;
    return true;
  }
  return false;
}

// The part by a uniform number, then its Q^2 with that number
// rescaled as the first one; false when a sampler found no value.
bool sample_q2(double v, const double parts[4], double& q2) {
  const double total = parts[0] + parts[1] + parts[2] + parts[3];
  const double x = zqrndm() * total;
  double below = 0.0;
  int k = 0;
  while (k < 3 && x >= below + parts[k]) below += parts[k++];
  Uniforms r;
  r.u = parts[k] > 0.0 ? std::clamp((x - below) / parts[k], 0.0, 1.0) : zqrndm();
  r.have = true;
  bool ok = false;
  switch (k) {
    case 0: ok = sample_soft_transverse(r, v, q2); break;
    case 1: ok = sample_hard_transverse(r, q2); break;
    case 2: ok = sample_soft_longitudinal(r, v, q2); break;
    default: ok = sample_hard_longitudinal(r, q2); break;
  }
  if (!ok) radiative_trials_exhausted("PHNVEV");
  return ok;
}

// Q^2 kept within [Q^2min, Q^2 of backward scattering].
double bounded_q2(double q2) {
  Cmphnu& c = CMPHNU;
  const double qb = c.qu2phn;
  if (q2 > qb) {
    write_free(15, {" *** Phnvev:Qqsq,Qqmxx", q2, qb});
    q2 = 0.999999999999999 * qb;
  }
  if (q2 < c.qph2mn) {
    write_free(15, {" *** Phnvev:Qqsq,Qph2mn", q2, c.qph2mn});
    q2 = c.qph2mn;
  }
  return q2;
}

// The scattered direction for Q^2 about (tx, ty, tz).
void scattered_direction(double q2, double qb, double tx, double ty, double tz, double& x, double& y, double& z) {
  const double t = (q2 - CMPHNU.qph2mn) / (qb - q2);
  const double cth = (1.0 - t) / (1.0 + t), sth = 2.0 * std::sqrt(t) / (1.0 + t);
  double cphi, sphi;
  radiative_azimuth(cphi, sphi);
  const double a = sth * cphi, b = sth * sphi;
  radiative_turn(a, b, cth, tx, ty, tz, x, y, z);
  const double d = x * x + y * y + z * z - 1.0;
  if (std::fabs(d) > 1e-13) {
    const bool along_z = tx * tx + ty * ty < 2.5e-31;
    write_free(15, {along_z ? " Phnvev: cosine troubles!! 1sm" : " Phnvev: cosine troubles!! 1la"});
    write_free(15, {" TXYZ,TXYZ0,TXYZE,COSTHE", 1.0 + d, tx * tx + ty * ty + tz * tz, a * a + b * b + cth * cth, cth});
  }
  const double f = 1.0 - d / 2.0 + 3.0 * d * d / 8.0;
  x *= f;
  y *= f;
  z *= f;
}

}  // namespace

void phnvev(int kproj, double pla, double ekin, double txx, double tyy, double tzz, double txxpol, double tyypol,
            double tzzpol, double wee, int mmat, double sigphn, double& biaine) {
  const Projectile p{kproj, pla, ekin, txx, tyy, tzz, txxpol, tyypol, tzzpol};
  Genstk& g = GENSTK;
  // Reset and biasing.
  reset_event();
  double wprod = wee;
  g.np0 = 0;
  if (biaine > 5e-16) {
    write_slot(1, p, ekin, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, (1.0 - biaine) * wee);
    g.np0 = 1;
    wprod = biaine * wee;
  } else if (biaine < -5e-16) {
    biaine = std::fabs(biaine);
    wprod = biaine * wee;
    if (zqrndm() >= biaine) {
      write_slot(1, p, ekin, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee);
      g.np0 = 1;
    }
  }
  // Preparation.
  phnprp(kproj, mmat, ekin, pla, "PHNVEV");
  Cmphnu& c = CMPHNU;
  if (c.vvphmn >= c.vvphmx) {
    write_free(11, {" **** Phnvev: impossible phn interaction ****"});
    write_free(15, {" **** Phnvev: impossible phn interaction ****"});
    return unchanged(p, wee);
  }
  if (ekin <= 0.77) return unchanged(p, wee);
  // v under the envelope.
  double parts[4] = {0.0, 0.0, 0.0, 0.0};
  const double v = sample_v(envelope(sigphn), parts);
  if (v <= 0.0) return unchanged(p, wee);
  // The part and its Q^2.
  double q2 = 0.0;
  if (!sample_q2(v, parts, q2)) return unchanged(p, wee);
  const double qb = c.qu2phn;
  q2 = bounded_q2(q2);
  c.qu2phn = q2;
  // The scattered projectile.
  double x, y, z;
  scattered_direction(q2, qb, txx, tyy, tzz, x, y, z);
  const double nu = c.enhphn;
  const double t = ekin - nu;
  const double pout = std::sqrt(t * (t + 2.0 * c.ampphn));
  c.eouphn = t + c.ampphn;
  c.pouphn = pout;
  const int n = ++g.np0;
  const bool keep = std::fabs(txxpol) <= 1.0 && zqrndm() >= nu / ekin;
  if (keep) write_slot(n, p, t, pout, x, y, z, txxpol, tyypol, tzzpol, wprod);
  else write_slot(n, p, t, pout, x, y, z, -2.0, 0.0, 0.0, wprod);
  g.np = n;
  // The virtual photon.
  if (c.jflphn[mmat] == 1) {
    const double kx = pla * txx - pout * x, ky = pla * tyy - pout * y, kz = pla * tzz - pout * z;
    const double k = std::sqrt(kx * kx + ky * ky + kz * kz);
    phncev(7, k, nu, kx / k, ky / k, kz / k, -2.0, 0.0, 0.0, wprod, mmat);
    --g.np0;
    return;
  }
  g.tvrecl = nu;
  RESNUC.ichbln = 0;
  g.np = g.np0;
  --g.np0;
}

}  // namespace zqora
