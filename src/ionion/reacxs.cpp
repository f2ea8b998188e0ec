// Reaction cross section of two nuclei with overlapping Gaussian densities,
// an in-medium nucleon-nucleon cross section and a Coulomb-barrier factor;
// its distribution over impact parameter; the critical angular momentum and
// the complete-fusion cross section; and the integrands and root functions
// of the mechanism stage.
#include <cmath>

#include "ionion/ionion.h"
#include "nuclear/nuclear.h"
#include "records/denove.h"
#include "records/ionpbm.h"
#include "records/kawixs.h"
#include "records/mecman.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

// Derives the collision parameters of one projectile-target pair and evaluates cross sections from
// them. sgpbme turns the nuclei and energies in IONPBM and DENOVE into the KAWIXS values that
// sigmrn, dsirdb, dsrdbm and gbrecf read, so it must run before them for each new pair. critlw and
// sigmcf work from IONPBM and DENOVE alone. The one-argument functions at the end are integrands
// and root functions, which take any further parameters from the shared records.
constexpr double kPi = 3.141592653589793;
constexpr double kEuler = 0.5772156649015329;
constexpr double kHbarC = 0.197327053;  // GeV fm

double last_signn = 0.0, last_pauli = 0.0;  // of the last sgpbme call

// A plain stop after a fatal condition, its message on standard output.
[[noreturn]] void fatal(const char* text) {
  write_free(6, {text});
  zqstop_error();
}

double excess(double a, double z) {
  int iz0 = 0;
  return exmsaz(a, z, true, iz0);
}

// Neutron and proton separation energies of nucleus (a, z) (MeV).
double neutron_separation(double a, double z) { return excess(a - 1.0, z) + excess(1.0, 0.0) - excess(a, z); }
double proton_separation(double a, double z) {
  return excess(a - 1.0, z - 1.0) + excess(1.0, 1.0) - excess(a, z);
}

// Free pp and np cross sections (mb) at speed beta and energy e (GeV per mass unit).
void free_nn(double beta, double e, double& spp, double& snp) {
  spp = 13.73 - 15.04 / beta + 8.76 / (beta * beta) + 68.67 * std::pow(beta, 4);
  snp = -70.67 - 18.18 / beta + 25.26 / (beta * beta) + 113.85 * beta;
  // Above 0.04 GeV both fits in beta stand. From 0.02 to 0.04 only snp is replaced by the
  // low-energy form; below 0.02 spp becomes a third of it as well.
  if (e > 0.04) return;
  const double q1 = -1.86 + 94.15 * e + 130.6 * e * e, q2 = 0.4223 + 130.0 * e;
  snp = 9424.77796076938 / (q1 * q1 + 1206.0 * e) + 3141.592653589793 / (1206.0 * e + q2 * q2);
  if (e < 0.02) spp = snp / 3.0;
}

// Pauli blocking factor at the projectile energy, from the mean separation energy.
double pauli_factor(double elabpn, double sepsum) {
  const double ef = 8.0 + 20.7 * std::exp(-0.06 * elabpn);
  const double v = ef + sepsum / 4.0;
  const double x = ef / (v + elabpn);
  if (x <= 0.5) return 1.0 - 1.4 * x;
  // At x = 0.5 the added term vanishes and both branches give 0.3, so the factor is continuous.
  // Below 0.5 the base 2 - 1/x is negative and its 2.5th power would be NaN, hence the separate
  // branch.
  return 1.0 - 1.4 * x + 0.4 * x * std::pow(2.0 - 1.0 / x, 2.5);
}

// Gaussian width a^2 and central value rho(0) of the density of mass number a.
void gaussian_density(double a, double r0, double t, double rho0, double& a2, double& rhog) {
  const double c = std::cbrt(a) * r0;
  // Matches the Gaussian to the nuclear surface: it equals rho0/2 at radius c and rho0/10 at c +
  // t/2, and that ratio of 5 is the source of log(5).
  a2 = (4.0 * c + t) * t / (4.0 * std::log(5.0));
  rhog = 0.5 * rho0 * std::exp(c * c / a2);
}

// Coulomb factor of every cross section (10 turns fm^2 into mb).
double coulomb_factor() {
  const Kawixs& k = KAWIXS;
  const double v = 1000.0 * 0.0014399651731164017 * k.zprztg / (k.arparp + k.artart + 3.2) -
                   k.arparp * k.artart / (k.arparp + k.artart);
  return v < k.ecmecm ? 10.0 * (1.0 - v / k.ecmecm) : 0.0;
}

double chi_at(double b) { return KAWIXS.chichi * std::exp(-b * b / (KAWIXS.apnapn + KAWIXS.atnatn)); }

// The exponential integral from chi to 10 chi + 100.
double e1(double chi) { return zqgaus(e1inte, chi, 10.0 * chi + 100.0, 1e-4, 3, 0); }

double fermi(double r, double rhalf, double a) {
  const double u = (r - rhalf) / a;
  return u > 700.0 ? 0.0 : 1.0 / (std::exp(u) + 1.0);
}

}  // namespace

void sgpbme() {
  const Ionpbm& p = IONPBM;
  Kawixs& k = KAWIXS;
  const double ap = p.aapbme, zp = p.zzpbme, at = p.aatbme, zt = p.zztbme;
  const double sepsum = neutron_separation(ap, zp) + proton_separation(ap, zp) + neutron_separation(at, zt) +
                        proton_separation(at, zt);
  double spp = 0.0, snp = 0.0;
  free_nn(p.betala, p.tlanmu, spp, snp);
  const double pauli = pauli_factor(p.elabpn, sepsum);
  last_pauli = pauli;
  if (pauli <= 0.0) fatal("Pauli factor <=0 !");
  const double np = ap - zp, nt = at - zt;
  // Average over all ap * at nucleon pairs, with nn pairs given the pp value. For N = Z in both
  // nuclei it reduces to pauli * (spp + snp) / 2.
  const double signn = pauli * (spp * (np * nt + zp * zt) + snp * (zp * nt + np * zt)) / (ap * at);
  last_signn = signn;
  double rhop = 0.0, rhot = 0.0;
  gaussian_density(ap, p.r0proj, DENOVE.sstpro, DENOVE.rho0pr, k.apnapn, rhop);
  gaussian_density(at, p.r0targ, DENOVE.ssttar, DENOVE.rho0tg, k.atnatn, rhot);
  // This is chi at b = 0; the 10 turns signn from mb into fm^2. It must be positive because its
  // logarithm is taken later.
  k.chichi = signn * kPi * kPi * rhop * rhot * std::pow(k.apnapn * k.atnatn, 1.5) / (10.0 * (k.apnapn + k.atnatn));
  if (k.chichi <= 0.0) fatal("chi <=0 !");
  k.arparp = 1.12 * std::cbrt(ap) - 0.94 / std::cbrt(ap);
  k.artart = 1.12 * std::cbrt(at) - 0.94 / std::cbrt(at);
  k.zprztg = zp * zt;
  k.ecmecm = p.elabpn * ap * at / (ap + at);
}

void sgpbme_last(double& signn, double& pauli) {
  signn = last_signn;
  pauli = last_pauli;
}

double sigmrn(int isw, double b1, double b2) {
  const Kawixs& k = KAWIXS;
  const double area = kPi * (k.apnapn + k.atnatn);
  double sigma = 0.0;
  if (isw != 1) {
    sigma = area * (std::log(k.chichi) + e1(k.chichi) + kEuler);
  } else {
    const double chi1 = chi_at(b1), chi2 = chi_at(b2);
    // At large b the exponential in chi_at can underflow to zero, where the logarithm and the
    // exponential integral below are undefined.
    if (chi1 <= 0.0) fatal("CHI1 <=0 !");
    if (chi2 <= 0.0) fatal("CHI2 <=0 !");
    sigma = area * (std::log(chi1) + e1(chi1) - std::log(chi2) - e1(chi2));
  }
  return sigma * coulomb_factor();
}

void dsirdb(double bip, double& sigmar) {
  const double chi = chi_at(bip);
  if (chi <= 0.0) fatal("CHI(B) <=0 !");
  sigmar = 2.0 * kPi * bip * (1.0 - std::exp(-chi)) * coulomb_factor();
}

void dsrdbm(double& bmax) {
  double z0 = 0.0, chim = 0.0, resid = 0.0;
  dzerof(0.1, 1.0, z0, resid, 1e-6, 10000, fnctf1);
  // fnctf2 vanishes where dsirdb peaks in b, but also at x = 0. z0 is its stationary point between
  // the two, so starting at z0/2 keeps the search away from the trivial root.
  dzerof(z0 / 2.0, KAWIXS.chichi, chim, resid, 1e-4, 10000, fnctf2);
  bmax = std::sqrt(-std::log(chim / KAWIXS.chichi) * (KAWIXS.apnapn + KAWIXS.atnatn));
}

void critlw(double& alcrit) {
  const Ionpbm& p = IONPBM;
  const double c1 = DENOVE.hdrpro, c2 = DENOVE.hdrtar;
  const double cbar = c1 * c2 / (c1 + c2);
  const double s = c1 + c2 + 0.3;
  const double a = p.aapbme + p.aatbme, z = p.zzpbme + p.zztbme;
  const double asym = (a - 2.0 * z) / a;
  const double gamma = 0.9517 * (1.0 - 1.7826 * asym * asym);
  const double mu = 931.238906936212 * p.aapbme * p.aatbme / a;
  const double a1 = -mu * s * s * s / (197.327053 * 197.327053);
  const double a2 = -0.96 * 4.0 * kPi * gamma * cbar;
  const double a3 = 1.4399651731164018 * p.zzpbme * p.zztbme / (s * s);
  // a2 is the nuclear attraction and a3 the Coulomb repulsion at separation s. With a1 negative,
  // the root is real only while attraction prevails; otherwise -1 reports that no critical value
  // exists.
  alcrit = a2 + a3 <= 0.0 ? 1.4 * std::sqrt(a1 * (a2 + a3)) : -1.0;
}

void sigmcf(int isw, double& alal, double& sigsig) {
  const Ionpbm& p = IONPBM;
  const double red = p.aapbme * p.aatbme / (p.aapbme + p.aatbme);
  const double m = kBmeAmu * red, e = 0.001 * p.elabpn * red;
  const double k2 = 2.0 * m * e / (kHbarC * kHbarC);
  // The two branches are inverses: isw 0 gets the cross section (mb) from alal, any other value
  // gets alal back. An alal of -1, as critlw may return, gives zero.
  if (isw == 0) {
    sigsig = 31.41592653589793 * (alal + 1.0) * (alal + 1.0) / k2;
  } else {
    alal = std::sqrt(k2 * (sigsig / 10.0) / kPi) - 1.0;
  }
}

// Its root is the impact parameter inside which the reaction cross section adds up to cofucs.
double gbrecf(double b) { return sigmrn(1, 0.0, b) - KAWIXS.cofucs; }

double e1inte(double x) { return std::exp(-x) / x; }

double fnctf1(double x) { return std::log(x / KAWIXS.chichi) * (x - 1.0) - 1.5; }

double fnctf2(double x) {
  return 1.0 - std::exp(-x) + 2.0 * x * std::exp(-x) * std::log(x / KAWIXS.chichi);
}

double pangcm(double xx) {
  const double u = kPi * xx;
  const double first = u > 700.0 ? 0.0 : kPi / (std::exp(u) + 1.0);
  return first + 2.0 * xx / (xx * xx + 1.0) - MECMAN.themea;
}

double fnctnx(double x) {
  const Denove& d = DENOVE;
  const double r2 = d.bimpar * d.bimpar + d.yyyyyy * d.yyyyyy - 2.0 * d.bimpar * d.yyyyyy * x;
  return fermi(std::sqrt(r2 > 0.0 ? r2 : 0.0), d.hdrhdr, d.adiffu);
}

double fnctny(double y) {
  Denove& d = DENOVE;
  // Must be stored before the quadrature, since fnctnx receives only the cosine and reads the
  // radius from DENOVE.
  d.yyyyyy = y;
  const double x0 = d.lilcon ? -1.0 : d.bbibbi / y;
  return y * y * zqgau2(fnctnx, x0, 1.0, 1e-4, 3, 0);
}

// Spherical-cap weight of the part of a sphere of radius z beyond a plane at distance bbibbi,
// without the factor 2 pi; it vanishes at z = bbibbi.
double fncton(double z) {
  const Denove& d = DENOVE;
  return z * (z - d.bbibbi) * fermi(z, d.hdrhdr, d.adiffu);
}

}  // namespace zqora
