// Bremsstrahlung by muons and charged hadrons: the screened radiation
// formula with nuclear and atomic-electron logarithms, a nuclear-size
// factor, an optional Coulomb correction and the dielectric suppression of
// soft photons; heabre gives the loss below and the cross section above a
// material's explicit threshold and prepares the material's constants.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dedx/dedxtab.h"
#include "dedx/radiative.h"
#include "records/atffac.h"
#include "records/brprhv.h"
#include "records/cmpair.h"
#include "records/dpdxcm.h"
#include "records/emfswt.h"
#include "records/paprop.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/units.h"

namespace zqora {

namespace {

// Both integrands carry this factor and heabre divides it out after dgausf, so the three uses must
// stay in step.
constexpr double kScale = 1e10;
constexpr double kSqrtE = 1.6487212707001282;
constexpr double kE = 2.718281828459045;
constexpr const char* kForHadrons = "  ****   for charged hadron and muon bremmstrahlung    ****";

bool reported = false;

// The options of the run, once, at the first call.
void report_options() {
  reported = true;
  static constexpr const char* form[4] = {
      "  **** Nuclear form factor 'a la Sakumoto' selected    ****",
      "  **** Nuclear form factor 'a la Petrukhin' selected   ****",
      "  **** Nuclear form factor 'a la Rozental' selected    ****",
      "  **** Nuclear form factor 'a la Kelner' selected      ****"};
  const Brprhv& b = BRPRHV;
  unit_write(11, "");
  // The range check comes before the lookup because iofnbr - 1 indexes form: option 4 reads
  // form[3].
  if (b.iofnbr < 1 || b.iofnbr > 4) {
    unit_write(11, std::string("  **** Unknown nuclear form factor option selected     ****") + kForHadrons);
    zqstop_error();
  }
  unit_write(11, form[b.iofnbr - 1]);
  // Only 0 and 1 may pass, since prepare_material uses iofcbr as a plain multiplier of the Coulomb
  // term.
  if (b.iofcbr == 1) {
    unit_write(11, "  **** Standard Coulomb correction selected            ****");
  } else if (b.iofcbr == 0) {
    unit_write(11, "  **** No Coulomb correction selected                  ****");
  } else {
    unit_write(11, std::string("  **** Unknown Coulomb correction option selected      ****") + kForHadrons);
    zqstop_error();
  }
  unit_write(11, kForHadrons);
  unit_write(11, "");
}

// The first code of the order -6 .. -3, -1, 0 .. 64 whose slot is ip, or
// 99 when no code has it.
int representative_code(int ip) {
  for (int c = -6; c <= 64; ++c) {
    // The first match supplies the mass and charge for the whole slot, so scan order matters when
    // several codes share one.
    if (c != -2 && DPDXCM.ijdpdx[c] == ip) return c;
  }
  return 99;
}

// For a projectile with the mass of code 10 and z13 = 2, option 2 gives 1/3 and option 3 gives
// 0.75. Option 4 takes the default branch.
double nuclear_size_factor(int option, double mc, double a, double z13) {
  const double mmu = PAPROP.am[10];
  switch (option) {
    case 1: return std::exp(-0.128 * (mc / mmu) * (1.18 * std::cbrt(a) - 0.48));
    case 2: return mmu / (1.5 * mc * z13);
    case 3: return 1.5 * mmu / (mc * z13);
    default: return std::pow(mmu / mc, 0.81) / std::pow(a, 0.27) / 1.54;
  }
}

// The constants of material m, at the first call for it.
void prepare_material(int m) {
  Brprhv& b = BRPRHV;
  const Zqxmat& zm = ZQXMAT;
  const double z = zm.ztar[m];
  // Rounding serves only the table lookups; the formulas keep the unrounded z, so 7.4 reads entry
  // 7 but enters as 7.4.
  const int iz = std::clamp(static_cast<int>(std::lround(z)), 1, 100);
  if (zm.aocmbm[m] < 5e-16) zqstop_error("BREM_AOCMBM");
  // Also the mark of a prepared material: heabre calls here while it is at most 5e-16.
  b.cstbre[m] = zm.aocmbm[m] * 0.003090493642487495 * z * z;
  b.aabrem[m] = std::sqrt(ATFFAC.aagelz[iz]) / EMFSWT.emf2gv;
  b.apbrem[m] = std::sqrt(ATFFAC.apginz[iz]) / EMFSWT.emf2gv;
  b.vcr0br[m] = std::sqrt(z * 1.2566370614359171e25 * zm.aocmbm[m] * 2.2376679937847588e-38 /
                          5.325136196211361e-05 * DPDXCM.rhorfl[m]);
  const double a = zm.amss[m], z13 = std::cbrt(z);
  for (int ip = 1; ip <= 33; ++ip) {
    const int c = representative_code(ip);
    if (c == 99) continue;
    const double mc = PAPROP.am[c];
    b.fnbrem(ip, m) = nuclear_size_factor(b.iofnbr, mc, a, z13);
    // Collects the part of the logarithms that does not depend on v or energy, so brem_density
    // only subtracts its two delta terms. The electron logarithm is divided by z because cstbre
    // already holds z squared.
    b.alrdcs(ip, m) = std::log(kSqrtE * b.aabrem[m] * b.fnbrem(ip, m) * mc) - b.iofcbr * ATFFAC.fclmbz[iz] +
                      std::log(kSqrtE * b.apbrem[m] * mc) / z;
    const double q2 = static_cast<double>(PAPROP.ichrge[c]) * PAPROP.ichrge[c];
    // The loss goes with the fourth power of the charge: charge 2 gives a factor of 16.
    b.pcbrem(ip, m) = -(kPairMe / mc) * (kPairMe / mc) * q2 * q2 * b.cstbre[m] * b.alrdcs(ip, m);
  }
}

// v dsigma / dv at v (unscaled), for the projectile and material of CMPAIR.
double brem_density(double v) {
  Cmpair& c = CMPAIR;
  c.vv = v;
  // Keeps 1 - v, a divisor in delta, away from zero.
  if (v >= 0.999999999999999) return 0.0;
  const Brprhv& b = BRPRHV;
  const int m = c.matbre, ip = c.ipproj;
  const double am = c.amproj, e = c.eproj;
  const double delta = am * am * v / (2.0 * e * (1.0 - v));
  const double vc = b.vcr0br[m] * kPairMe / am;
  // Suppression is one half at v = vc, about 1/101 at vc/10, and fades out well above vc.
  const double g = 1.0 / (1.0 + (vc / v) * (vc / v));
  const double phi = b.alrdcs(ip, m) - std::log(1.0 + kE * b.aabrem[m] * delta) -
                     std::log(1.0 + kE * b.apbrem[m] * delta) / c.z;
  const double q4 = static_cast<double>(c.ichrg2) * c.ichrg2;
  // Near the upper end phi can turn negative; the density is then cut to 0.
  return std::max(q4 * c.amsqrt * b.cstbre[m] * (1.0 - v + 0.75 * v * v) * phi * g, 0.0);
}

}  // namespace

// The v where the nuclear logarithm, without Coulomb correction, runs out: there 1 + kE * aa *
// delta equals kSqrtE * aa * fn * am + 1 - fn, an exact cancellation for fn = 1.
double brem_vmax(double am, double e, double fn, double aa) {
  return 1.0 / (1.0 + (0.5 * kSqrtE * am * am / (e * fn)) / (am - 0.6065306597126334 / aa));
}

// Integrand in ln v: since dv = v d(ln v), integrating v dsigma/dv over ln v gives the cross
// section.
double dsbrdv(double avvv) { return brem_density(std::exp(avvv)) * kScale; }

// Integrand in v itself; the kinetic energy factor turns the fractional loss into an energy loss.
double dksbdv(double vvv) { return brem_density(vvv) * kScale * (CMPAIR.eproj - CMPAIR.amproj); }

// The sign of kprj picks the result: positive gives the loss below ekthre, zero or negative the
// cross section above it. Either is both returned and stored in dedxbr. The integrands read
// CMPAIR, so it must be filled before dgausf runs.
double heabre(int kprj, int mmat, double ekin, double& dedxbr, double ekthre) {
  if (!reported) report_options();
  int kproj = std::abs(kprj);
  // Negative particle codes arrive as 1000 plus their size: 1003 and -1003 both mean code -3.
  if (kproj > 1000) kproj = -(kproj % 1000);
  dedxbr = 0.0;
  if (kproj == -2 || ekin <= 0.0) return 0.0;
  Cmpair& c = CMPAIR;
  const double am = PAPROP.am[kproj], e = ekin + am;
  c.amproj = am;
  c.eproj = e;
  c.amsqrt = (kPairMe / am) * (kPairMe / am);
  c.z = ZQXMAT.ztar[mmat];
  c.ipproj = DPDXCM.ijdpdx[kproj];
  c.matbre = mmat;
  // Must precede brem_vmax, which reads fnbrem and aabrem.
  if (BRPRHV.cstbre[mmat] <= 5e-16) prepare_material(mmat);
  const int ip = c.ipproj;
  if (ip < 1) return 0.0;
  const double vmax = brem_vmax(am, e, BRPRHV.fnbrem(ip, mmat), BRPRHV.aabrem[mmat]);
  // A threshold above the kinematic limit becomes vmax: the loss then covers the whole spectrum
  // and the cross section is 0.
  const double vthres = std::clamp(ekthre / ekin, 0.0, vmax);
  c.vthres = vthres;
  c.ichrg2 = PAPROP.ichrge[kproj] * PAPROP.ichrge[kproj];
  if (kprj <= 0) {
    // The 1e-300 floor keeps the logarithm finite at a zero threshold.
    if (vthres < vmax) dedxbr = dgausf(dsbrdv, std::log(std::max(vthres, 1e-300)), std::log(vmax), 1e-4) / kScale;
  } else if (vthres > 0.0) {
    dedxbr = dgausf(dksbdv, 0.0, vthres, 1e-4) / kScale;
  }
  return dedxbr;
}

// With the flag lowered, the next heabre call checks and prints the options again.
void reset_radiative_state() {
  reported = false;
  reset_pair_state();
}

}  // namespace zqora
