// Shared procedures of the ion-ion mechanisms: kinematics, draws, energy
// sharing, laboratory conversion, printed table and record entries.
#include <algorithm>
#include <cmath>

#include "ionion/ionion.h"
#include "ionion/percol.h"
#include "nuclear/nuclear.h"
#include "records/array.h"
#include "records/dtevt.h"
#include "records/excsha.h"
#include "records/ionpbm.h"
#include "records/mecman.h"
#include "records/outmer.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kDegrees = 180.0 / kPi;
// 89 degrees in radians, the substitute for mean angles of 90 degrees or more.
constexpr double kTheta89 = 1.5533430342749535;
// Rejection loops end because their acceptance is positive; a draw that
// still has not ended after this many trials means broken parameters.
constexpr long kMaxTrials = 1000000;

double excess(int a, int z) {
  int iz0 = 0;
  return exmsaz(a, z, true, iz0);
}

[[noreturn]] void no_convergence() { zqabrt("BME/PERCOL", "DRAW DOES NOT CONVERGE"); }

// Mean of theta, in radians, for the density sin(theta) exp(-k theta) between 0 and pi. It is pi/2
// at k = 0 and falls to about 0.198, or 11 degrees, at k = 10.
double mean_angle_f(double k) { return kPi / (std::exp(kPi * k) + 1.0) + 2.0 * k / (k * k + 1.0); }

const char* tag_text(BmeTag t) {
  switch (t) {
    case BmeTag::PF: return " deg   (for PF)";
    case BmeTag::RE: return " deg   (for RE)";
    case BmeTag::CF: return " deg   (for CF)";
    case BmeTag::PL: return " deg   (for PL)";
    case BmeTag::TL: return " deg   (for TL)";
  }
  return "";
}

// Zero of f between 0 and xend. f receives only the unknown, so its other inputs travel in shared
// records that must be filled beforehand: MECMAN for pangcm and EXCSHA for enecon.
double root(double xend, NumFunc f) {
  double x0 = 0.0, resid = 0.0;
  dzerof(0.0, xend, x0, resid, 1e-6, 10000, f);
  return x0;
}

void resampling_message(int kind) {
  const Outmer& o = OUTMER;
  if (!o.lprbme) return;
  const Ionpbm& p = IONPBM;
  if (kind == 0) {
    write_free(o.lunbme, {" RESAMPLING! fscal < 0.1 ", "(4He+12C at ", p.elabpn, " MeV/n)"});
  } else if (kind == 1) {
    write_free(o.lunbme,
               {" RESAMPLING! fscal < 0.3 ", "(4He+^{", p.iatbme, "}", p.iztbme, " at ", p.elabpn, " MeV/n)"});
  } else {
    write_free(o.lunbme, {" RESAMPLING! fscal < 0.5 "});
  }
}

}  // namespace

BmeCm bme_cm_kinematics() {
  const Ionpbm& p = IONPBM;
  BmeCm cm;
  const double gamlab = (p.tlanmu + kBmeAmu) / kBmeAmu;
  cm.betacm = p.fmproj * gamlab / (p.fmproj * gamlab + p.fmtarg) * p.betala;
  cm.gamcm = 1.0 / std::sqrt(1.0 - cm.betacm * cm.betacm);
  // The target is at rest in the laboratory, so in the centre of mass it moves with betacm, and
  // its momentum equals that of the projectile.
  cm.pipt = cm.gamcm * p.fmtarg * cm.betacm;
  cm.etotcm = p.fmtarg * cm.gamcm + std::sqrt(p.fmproj * p.fmproj + cm.pipt * cm.pipt);
  // The energy balance reads this total, so this function has to run before a mechanism shares
  // excitation energy.
  EXCSHA.etotcm = cm.etotcm;
  return cm;
}

int bme_stochastic_int(double x) {
  const double whole = std::floor(x);
  int n = static_cast<int>(whole);
  // Keeps the mean of x: 2.6 becomes 3 in 60% of the draws and 2 in the rest. One uniform is used
  // even when x is whole.
  if (zqrndm() < x - whole) ++n;
  return n;
}

// The mass excess is in MeV and the factor 0.001 brings it to GeV.
double bme_ground_mass(int a, int z) { return a * kBmeAmu + 0.001 * excess(a, z); }

double bme_k0(double ka, double kb) { return ka * std::pow(IONPBM.elabpn, kb) + 1.5; }

double bme_angle_slope(double k0, int ax, int a0, BmeTag tag) {
  const double themea1 = mean_angle_f(k0);
  // The wanted angle grows by 30 degrees times the fraction of nucleons removed: a spectator of 30
  // from a parent of 40 adds 7.5 degrees to the mean angle at k0.
  double themea = (30.0 * (1.0 - static_cast<double>(ax) / a0) + themea1 * kDegrees) / kDegrees;
  if (themea >= kPi / 2.0) {
    themea = kTheta89;
    write_free(15, {"BME/PERCOL: THEMEA = ", 89.0, tag_text(tag)});
  }
  MECMAN.themea = themea;
  return root(35.0, pangcm);
}

// Rejection method: a trial angle is kept with probability sin(theta)/theta, which is at least
// 2/pi on the allowed range. Trials beyond pi/2 are drawn again, and tiny angles return early to
// avoid 0/0.
double bme_polar_draw(double k) {
  for (long n = 0; n < kMaxTrials; ++n) {
    const double theta = zqrnxn(1) / k;
    if (theta > kPi / 2.0) continue;
    if (theta <= 1e-30) return theta;
    if (zqrndm() < std::sin(theta) / theta) return theta;
  }
  no_convergence();
}

double bme_truncated_momentum(double p0, double pmax, double sigl, double sigr, double cut) {
  const double ul = p0 / sigl, ur = (pmax - p0) / sigr;
  // In units of sigl this is the distance from p0 down to cut times p0.
  const double lo = -(1.0 - cut) * ul;
  for (long n = 0; n < kMaxTrials; ++n) {
    double g = 0.0;
    // A window of two widths or more takes normal draws. In a narrower one these would seldom
    // land, so a uniform draw is weighted with the Gaussian instead.
    if (ul + ur >= 2.0) {
      zqnrrn(g);
      if (!(g > lo && g < ur)) continue;
    } else {
      g = lo + (ur - lo) * zqrndm();
      if (!(zqrndm() < std::exp(-0.5 * g * g))) continue;
    }
    return g < 0.0 ? p0 + g * sigl : p0 + g * sigr;
  }
  no_convergence();
}

double bme_mean_momentum(const BmeCm& cm, int a0, int ax, double theta, int option, double& pmax) {
  pmax = ax * cm.pipt / a0;
  // feloss acts as a factor on energy, hence the root: 0.81 gives a mean momentum of 0.9 pmax.
  return std::sqrt(feloss(a0, ax, IONPBM.elabpn, theta, option)) * pmax;
}

int bme_charge_draw(int ax, int a0, int z0) {
  Array<double, 0, 100> excmas{};
  const int zmax = std::min({ax, z0, 100});
  int imin = 0;
  for (int z = 0; z <= zmax; ++z) {
    excmas[z] = excess(ax, z);
    // The lowest mass excess among the possible charges becomes the reference, for which the
    // weight below is 1.
    if (excmas[z] < excmas[imin]) imin = z;
  }
  const double exmami = excmas[imin];
  const double tlanmu = IONPBM.tlanmu;
  for (long n = 0; n < kMaxTrials; ++n) {
    int protons = z0, left = a0, z = 0;
    // Draws ax nucleons from the parent without replacement, so the charge exceeds neither ax nor
    // z0, and the whole parent gives exactly z0.
    for (int k = 0; k < ax; ++k, --left) {
      if (zqrndm() < static_cast<double>(protons) / left) ++z, --protons;
    }
    // Charges with a higher mass excess are accepted less often: 50 MeV above the minimum at
    // tlanmu = 0.05 gives 0.05/0.05 = 1 in the denominator's second term and a weight of 0.5.
    const double w = 1.0 / (1.0 + 0.001 * (excmas[z] - exmami) / tlanmu);
    if (zqrndm() < w) return z;
  }
  no_convergence();
}

bool bme_share_excitation(BmeBody* b, int n, bool he4, double& exctot) {
  const Ionpbm& p = IONPBM;
  double fscal = 0.995;
  int limit = 22, kind = 2;
  if (he4 && p.iapbme == 4 && p.izpbme == 2 && p.elabpn < 20.0) {
    fscal = 0.95;
    const bool carbon = p.iatbme == 12 && p.iztbme == 6;
    // With the factor 0.95, 45 steps bring the momenta to about 0.099 of their start and 24 steps
    // to about 0.292, the limits named in the messages.
    limit = carbon ? 45 : 24;
    kind = carbon ? 0 : 1;
  }
  Excsha& s = EXCSHA;
  for (int k = 0;; ++k) {
    // A positive balance at zero excitation means energy is left to share. Momenta that pass at
    // the first test are not scaled.
    if (enecon(0.0) > 0.0) break;
    if (k == limit) {
      resampling_message(kind);
      return false;
    }
    for (int i = 0; i < n; ++i)
      for (double& c : b[i].p) c *= fscal;
    const double f2 = fscal * fscal;
    // The squared momenta in EXCSHA must follow the bodies by the square of the factor, or the
    // next test would see the old values.
    s.p2firs *= f2, s.p2seco *= f2, s.p2thir *= f2;
  }
  double m0 = 0.0;
  for (int i = 0; i < n; ++i) m0 += b[i].m0;
  // The upper end is the excitation energy that would remain if no body had kinetic energy.
  exctot = root(s.etotcm - m0, enecon);
  return true;
}

void bme_to_lab(BmeBody& b, const BmeCm& cm) {
  const double m = b.mass();
  const double px = b.p[0], py = b.p[1], pz = b.p[2];
  const double ecm = std::sqrt(m * m + px * px + py * py + pz * pz);
  // The boost is along the beam, so px and py carry over unchanged.
  const double pzl = cm.gamcm * (pz + cm.betacm * ecm);
  const double etot = std::sqrt(m * m + px * px + py * py + pzl * pzl);
  b.lab[0] = px, b.lab[1] = py, b.lab[2] = pzl, b.lab[3] = etot;
  b.tlab = etot - m;
  const double pt = std::sqrt(px * px + py * py);
  if (pzl > 0.0) {
    b.thlab = std::atan(pt / pzl);
  } else if (pzl < 0.0) {
    // atan gives a negative angle for backward motion and adding pi brings it into the range above
    // pi/2: pt = 1 and pzl = -1 give 135 degrees.
    b.thlab = std::atan(pt / pzl) + kPi;
  } else {
    b.thlab = pt != 0.0 ? kPi / 2.0 : 2.0 * kPi;
  }
}

void bme_table_header() {
  const Outmer& o = OUTMER;
  if (o.lprbme) write_free(o.lunbme, {" A   Z      Estar           T           theta"});
}

void bme_table_line(const BmeBody& b, double exc_column) {
  const Outmer& o = OUTMER;
  if (!o.lprbme) return;
  // Kinetic energy is printed per atomic mass unit: 0.24 GeV for a mass of 12 units shows as 0.02.
  write_free(o.lunbme, {b.a, b.z, exc_column, b.tlab * kBmeAmu / b.mass(), b.thlab * kDegrees});
}

void bme_write_entry(int i, const BmeBody& b, bool nucleon_if_single) {
  Dtevt1& e = DTEVT1;
  const bool nucleon = nucleon_if_single && b.a == 1;
  if (nucleon) {
    e.isthkk[i] = 1;
    // Particle codes of the proton and the neutron.
    e.idhkk[i] = b.z == 1 ? 2212 : 2112;
    e.jmohkk(1, i) = 0;
    e.jmohkk(2, i) = 0;
  } else {
    e.isthkk[i] = 1001;
    // For a fragment the two mother fields carry its nucleon number and charge, while a free
    // nucleon has zeros there.
    e.jmohkk(1, i) = b.a;
    e.jmohkk(2, i) = b.z;
    DTEVT2.idres[i] = b.a;
    DTEVT2.idxres[i] = b.z;
  }
  // Needs bme_to_lab to have run for this body, since the laboratory values are copied as they
  // stand.
  for (int k = 0; k < 4; ++k) e.phkk(k + 1, i) = b.lab[k];
  e.phkk(5, i) = b.mass();
}

}  // namespace zqora
