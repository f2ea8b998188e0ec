// Pre-equilibrium emission of an excited composite system in a fixed
// number of steps: in each step the choice of a light particle (or none)
// from the cumulative emission probabilities scaled by the step's share of
// the multiplicity, its polar angle and energy from the reference system,
// energy and momentum closed with the remaining system, the Coulomb barrier,
// and the update of the emitter (composition, momentum, excitation, spin).
#include <algorithm>
#include <cmath>
#include <string>

#include "ionion/ionion.h"
#include "nuclear/nuclear.h"
#include "records/anensa.h"
#include "records/ionpbm.h"
#include "records/predee.h"
#include "records/prepar.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/random.h"

namespace zqora {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr int kMaxBarrierDraws = 1000;  // draws below the barrier before a step gives up

struct Vec3 {
  double x, y, z;
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(double f) const { return {x * f, y * f, z * f}; }
  double norm2() const { return x * x + y * y + z * z; }
};

double excess(double a, double z) {
  int iz0 = 0;
  return exmsaz(a, z, true, iz0);
}

// The emitter during one call of preequ.
struct Emitter {
  double teemnu;  // total energy (GeV)
  double aco;     // mass number
  Vec3 entry;     // momentum per nucleon at entry (reduced unit)
  Vec3 current;   // momentum per nucleon now
};

// Separation energy of a light particle from the composite; d, t and 3He
// values not above zero become 1 keV with a line on the error log.
double light_separation(double ae, double ze, double ac, double zc, double m, const char* name) {
  const double s = excess(ae, ze) + excess(ac - ae, zc - ze) - m;
  if (name == nullptr || s >= 5e-16) return s;
  write_free(15, {std::string(" BME/PREEQU: ") + name + " separation energy ", ".LE. 0    -> assumed equal to 1 keV"});
  return 0.001;
}

void separation_energies() {
  Prepar& p = PREPAR;
  if (!(p.seneut > 0.0 && p.seprot > 0.0)) return;
  const Ionpbm& b = IONPBM;
  const double ac = b.ialigh + b.iaheav, zc = b.izligh + b.izheav;
  const double m = excess(ac, zc);
  p.sedeut = light_separation(2.0, 1.0, ac, zc, m, "Deuteron");
  p.setrit = light_separation(3.0, 1.0, ac, zc, m, "Triton");
  p.sehel3 = light_separation(3.0, 2.0, ac, zc, m, "3He");
  p.sealph = light_separation(4.0, 2.0, ac, zc, m, nullptr);
}

// Cumulative probabilities over the list entries, normalised when positive.
void cumulative(double* amult) {
  const int n = PREPAR.nppart;
  amult[1] = parpro(n);
  for (int k = 2; k <= n; ++k) amult[k] = amult[k - 1] + parpro(n - k + 1);
  if (amult[n] > 0.0)
    for (int k = 1; k <= n; ++k) amult[k] /= amult[n];
}

// The list index emitted by a step of share sf, or 0.
int particle_choice(const double* amult, double sf) {
  const double xi = zqrndm();
  const Prepar& p = PREPAR;
  for (int k = 1; k <= p.nppart; ++k) {
    if (xi < sf * amult[k]) {
      // The residual must keep more than two neutrons and two protons.
      if (p.innucl[1] - p.nzpart(k, 1) > 2 && p.innucl[2] - p.nzpart(k, 2) > 2) return k;
      return 0;
    }
  }
  return 0;
}

// Polar angle (degrees) from the cumulative distribution, uniform in its 2-degree bin.
double polar_angle() {
  const double xi = zqrndm();
  int jj = 0;
  locate(ANENSA.fthfth.data(), MXRFAN, xi, jj);
  return 2.0 * jj + zqrndm() * 2.0;
}

// The energy bound (MeV) of the spectrum at the chosen angle.
double energy_bound() {
  Anensa& a = ANENSA;
  a.thrmax = 0.5;
  double ratio = 0.0, resid = 0.0;
  dzerof(1.0, 1000.0, ratio, resid, 1e-6, 10000, fddshl);
  return std::max(a.thrmax, a.p0p0p0 / a.p2p2p2) * ratio;
}

// One energy from the spectrum shape by rejection below emax.
double spectrum_energy(double emax) {
  const Anensa& a = ANENSA;
  const double top = fddspe(a.p0p0p0 / a.p2p2p2);
  for (;;) {
    const double e = zqrndm() * emax;
    if (zqrndm() <= fddspe(e) / top) return e;
  }
}

// Try emitting list entry iout at polar angle theta (rad); true when a
// sample passed the barrier and the emitter has been updated.
bool emit(int it, int iout, double theta, double emax, Emitter& em, double& exc) {
  Prepar& p = PREPAR;
  Predee& d = PREDEE;
  const int aej = p.iapart[iout];
  const int nej = p.nzpart(iout, 1), zej = p.nzpart(iout, 2);
  const double mej = aej * kBmeAmu + p.exmaej[iout] * 0.001;
  const int ares_n = p.innucl[1] + p.innucl[2] - aej, zres = p.innucl[2] - zej;
  const double mres0 = ares_n * kBmeAmu + excess(ares_n, zres) * 0.001;
  const double vc = p.axcbar[iout] + p.bxcbar[iout] * zres;
  const double st = std::sin(theta), ct = std::cos(theta);
  for (int tries = 0; tries < kMaxBarrierDraws; ++tries) {
    const double e = spectrum_energy(emax);
    const double phi = 2.0 * kPi * zqrndm();
    const double pp = std::sqrt(2.0 * aej * e);
    const Vec3 plab = em.entry * aej + Vec3{pp * st * std::cos(phi), pp * st * std::sin(phi), pp * ct};
    const Vec3 phelp = Vec3{d.pxresl, d.pyresl, d.pzresl} - plab;
    const double pres = std::sqrt(phelp.norm2()) / kBmeReduced;
    const double teejec = std::sqrt(plab.norm2() / 1000.0 * kBmeAmu + mej * mej);
    const double teresn = em.teemnu - teejec;
    // A residual without a real invariant mass is below its ground state too.
    if (teresn <= pres) return false;
    const double excres = std::sqrt((teresn - pres) * (teresn + pres)) - mres0;
    if (excres < 0.0) return false;
    const Vec3 pcm = plab - em.current * aej;
    const double ares = em.aco - aej;
    const double eps = em.aco * (pcm.norm2() / aej * 0.5) / ares;
    if (eps < vc) continue;
    em.aco = ares;
    d.pxresl = phelp.x, d.pyresl = phelp.y, d.pzresl = phelp.z;
    em.current = phelp * (1.0 / ares);
    exc = excres;
    em.teemnu = teresn;
    d.memopt[it] = iout;
    d.fmelab(it, 1) = plab.x, d.fmelab(it, 2) = plab.y, d.fmelab(it, 3) = plab.z;
    d.fmemcm(it, 1) = pp;
    d.fmemcm(it, 2) = theta;
    momout(iout, eps, ares, vc);
    p.innucl[1] -= nej, p.innucl[2] -= zej;
    p.nenucl[1] += nej, p.nenucl[2] += zej;
    return true;
  }
  return false;
}

// One emission step it of share sf.
void emission_step(int it, const double* amult, double sf, Emitter& em, double& exc) {
  const int iout = particle_choice(amult, sf);
  if (iout == 0) return;
  angdis(PREPAR.nppart + 1 - iout);
  const double deg = polar_angle();
  ddspec(deg);
  if (ANENSA.p0p0p0 < 0.0) zqabrt("BME/PREEQU", "P0 < 0");
  double theta = deg / 180.0 * kPi;
  if (IONPBM.linvpt) theta = kPi - theta;
  const double emax = energy_bound();
  emit(it, iout, theta, emax, em, exc);
}

}  // namespace

void preequ(int ntot, double& exc) {
  Predee& d = PREDEE;
  Prepar& p = PREPAR;
  ANENSA.lsysid = true;
  separation_energies();
  double amult[MXPPAR + 1] = {};
  cumulative(amult);
  Emitter em{};
  em.teemnu = d.eetot0;
  em.aco = p.innucl[1] + p.innucl[2];
  for (int it = 1; it <= ntot; ++it) {
    d.memopt[it] = 0;
    for (int k = 1; k <= 2; ++k) d.fmemcm(it, k) = 0.0;
    for (int k = 1; k <= 3; ++k) d.fmelab(it, k) = 0.0;
  }
  em.entry = em.current = Vec3{d.pxresl, d.pyresl, d.pzresl} * (1.0 / em.aco);
  for (int it = 1; it <= ntot; ++it) emission_step(it, amult, it == ntot ? d.rmulti : d.dmulti, em, exc);
}

void momout(int ipart, double epart, double artemp, double vc) {
  Prepar& p = PREPAR;
  const double aej = p.iapart[ipart];
  const double mu = aej * artemp / (aej + artemp);
  const bool charged = p.nzpart(ipart, 2) > 0;
  double l = 0.0;
  if (epart <= 0.0) {
    l = 0.0;  // an ejectile at rest carries no orbital momentum
  } else if (p.iopzam < 1) {
    l = std::cbrt(artemp) * (p.routam / p.clambd * 2.0 / 3.0) * std::sqrt(mu * epart);
  } else {
    const double lambda = p.clambd / std::sqrt(mu * epart);
    const double r = aej == 1.0 ? std::cbrt(artemp) : std::cbrt(aej) + std::cbrt(artemp);
    double sigma = 0.0;
    if (p.isigin != 0) {
      if (charged) {
        if (p.roxlis[ipart] == 1.0) p.roxlis[ipart] = 1.2 * std::cbrt(aej);
        const double rl = r * p.roxlis[ipart] + lambda;
        sigma = kPi * rl * rl * p.cxinsi[ipart] * (1.0 - vc / epart);
      } else {
        const double rl = r * p.roxlis[ipart];
        sigma = kPi * rl * rl / (std::sqrt(epart) * p.aneuis + p.bneuis);
      }
    } else if (charged) {
      if (p.roxins[ipart] == 1.0) p.roxins[ipart] = 1.2 * std::cbrt(aej);
      sigma = (1.0 - vc / epart) * kPi * r * r * p.roxins[ipart] * p.roxins[ipart] * p.cxinsi[ipart];
    } else {
      sigma = ((2.12 / (r * r) - 0.05) / epart + 2.2 / r + 0.76) * kPi * r * r * p.roxins[ipart] * p.roxins[ipart];
    }
    if (sigma < 0.0) sigma = 0.0;
    l = (std::sqrt(sigma / kPi) / lambda - 1.0) / 1.4142135623730951;
    if (l < 0.0) l = 0.0;
  }
  Predee& d = PREDEE;
  const double jbig = d.ajsajs + l, jsmall = std::fabs(d.ajsajs - l);
  double j = 0.0;
  do {
    j = jsmall + zqrndm() * (jbig - jsmall);
  } while (zqrndm() > (2.0 * j + 1.0) / (2.0 * jbig + 1.0));
  d.ajsajs = j;
}

double fddshl(double x) {
  const Anensa& a = ANENSA;
  const double p0 = a.p0p0p0, p2 = a.p2p2p2, t = a.thrmax;
  if (p0 / p2 <= t) return std::pow(x, p0) * std::exp(p2 * t * (1.0 - x)) - 1e-6;
  return std::pow(x, p0) * std::exp(p0 * (1.0 - x)) - 1e-6;
}

double fddspe(double x) { return std::pow(x, ANENSA.p0p0p0) * std::exp(-x * ANENSA.p2p2p2); }

}  // namespace zqora
