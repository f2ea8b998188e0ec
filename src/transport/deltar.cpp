// Delta-ray events of charged hadrons, muons and ions in the transport: the
// knock-on energy from the spin-dependent 1/T^2 spectrum (Mott-corrected for
// heavy ions), the charge-state and form-factor thinning, the kinematics of
// the electron and the projectile, and both written to GENSTK.
#include <algorithm>
#include <cmath>
#include <string>

#include "dedx/dedx.h"
#include "records/dpdxcm.h"
#include "records/genstk.h"
#include "records/mttbjk.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "records/zqxmat.h"
#include "runtime/fortfmt.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "transport/delta_rays.h"
#include "transport/kaskad_event_services.h"
#include "transport/radiative_events.h"

namespace zqora {

namespace {

// Upper limit for callers that want no cap: delr01 takes min(tmax, tfdlta), so the kinematic
// maximum then sets the end of the range.
constexpr double kNone = 1e30;

// Shared by both samplers and every routine name, so only the first exhaustion is reported.
bool warned_trials = false;

void trials_exhausted(const char* routine) {
  if (warned_trials) return;
  warned_trials = true;
  unit_write(15, std::string(" *** ") + routine +
                     ": no delta-ray energy accepted in 1000000 trials: the event is rejected ***");
}

// The Mott-corrected spectrum of a heavy ion of charge z (3..100) at
// velocity beta, with the tabulated maximum of the correction as envelope.
double sample_mott(double t1, double t2, double tmax, double beta, int z) {
  // The table step is 0.024925 in velocity, linearly interpolated between columns i and i+1. Beta
  // 0.5 gives b = 20.06, so i = 20 and w = 0.06; the cap 0.997 gives b = 40, and the clamp to 39
  // keeps column i+1 at 40.
  const Mttbjk& mt = MTTBJK;
  const double b = std::max(std::min(beta, 0.997), mt.bmnbjk[z]) / 0.024925;
  const int i = std::clamp(static_cast<int>(b), 1, 39);
  const double w = b - i;
  // The envelope is at least 1.05; the 5 per cent margin allows for the correction exceeding the
  // interpolated maximum.
  const double fmax = 1.05 * std::max(1.0, (1.0 - w) * mt.cmttmx(i, z) + w * mt.cmttmx(i + 1, z));
  for (long n = 0; n < kRadiativeTrialLimit; ++n) {
    const double xi = zqrndm();
    // Inverts the 1/T^2 distribution: 1/T is uniform between 1/t1 and 1/t2. With t1 = 1, t2 = 4
    // and xi = 0.5, T = 4/2.5 = 1.6.
    const double t = t1 * t2 / ((1.0 - xi) * t2 + xi * t1);
    if (zqrndm() <= emottc(beta, std::sqrt(t / tmax), z, true, n == 0) / fmax) return t;
  }
  trials_exhausted("DELTAR");
  return -1.0;
}

// Elastic form factor of the projectile at Q^2 = 2 me T: a dipole for
// hadrons of baryon number up to 1, a nuclear charge distribution above.
double form_factor(int ij, double t) {
  const double q2 = 2.0 * PAPROP.am[3] * t;
  const int a = std::abs(PAPROP.ibarch[ij]);
  if (a <= 1) {
    const double h = 1.0 + 1.63855717543696 * q2;
    return 1.0 / (h * h);
  }
  if (!DPDXCM.lhvnff) return 1.0;
  // For a = 12, c is about 2.216, r2 about 7.09 and rms about 6.68; a larger a makes the factor
  // fall faster with T.
  const double c = 1.23 * std::cbrt(static_cast<double>(a)) - 0.6;
  const double r2 = c * c + 6.227062403460647 - 4.050000000000001;
  const double rms = 0.6 * r2 + 2.43;
  return std::exp(-rms * q2 / (0.03893796584566481 * 3.0));
}

// A rejected event still fills GENSTK, with the unchanged projectile as its single entry. ichbln
// is 0 here and 1 after an accepted event.
void reject(int ij, double eke, double pla, double txx, double tyy, double tzz, double txxpol, double tyypol,
            double tzzpol, double wee, bool& lrejec) {
  Genstk& g = GENSTK;
  g.np = 1;
  radiative_write_slot(1, ij, eke, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee);
  g.tv = g.tvrecl = 0.0;
  lrejec = true;
  RESNUC.ichbln = 0;
}

// Renormalise (x, y, z) to second order; a deviation above 1e-13 is
// reported first.
void renormalise(double& x, double& y, double& z, int which, DeltaReport rep, double tx, double ty, double tz) {
  // d is the excess of the squared length over 1; deviations up to 2e-15 are left as rounding.
  const double d = x * x + y * y + z * z - 1.0;
  if (std::fabs(d) <= 2e-15) return;
  if (std::fabs(d) > 1e-13) {
    const double s2 = tx * tx + ty * ty;
    if (rep == DeltaReport::deltar) {
      write_fmt(15, "(A,1P,G22.15,/,1X,3G22.15)",
                {which == 1 ? " Deltar-1 TXYZ:" : " Deltar-2 TXYZ:", std::sqrt(1.0 + d), tx, ty, tz});
      write_fmt(15, "(A,1P,G22.15)", {"    Sinps2", s2});
    } else {
      write_free(15, {which == 1 ? " DELTHR-1 TXYZ:" : " DELTHR-2 TXYZ:", std::sqrt(1.0 + d), x, y, z});
      write_free(15, {"    Sinps2", s2});
    }
  }
  // Series of 1/sqrt(1 + d), adequate because d is tiny.
  const double f = 1.0 - d / 2.0 + 3.0 * d * d / 8.0;
  x *= f;
  y *= f;
  z *= f;
}

}  // namespace

// z must not be zero, since it divides q. With z = 2 and q = 1.8, g = 0.81 and about 19 per cent
// of events are rejected. For a practically bare ion the first test fails and no random number is
// consumed.
bool delta_charge_thinning(int z, double m, double p, int mat) {
  const int az = std::abs(z);
  const double zeff = zffctv(az, p / m, ZQXMAT.ztar[mat]);
  const double q = zffcrt(az, zeff);
  const double g = (q / z) * (q / z);
  return g < 0.999999999999999 && zqrndm() >= g;
}

double delta_sample_plain(double t1, double t2, double tmax, double b2, double e, bool spin_half,
                          const char* routine) {
  const double c = spin_half ? tmax / (2.0 * e * e) : 0.0;
  // The value at the lower limit is the acceptance ceiling. With tmax = 10, b2 = 0.5, t1 = 1 and
  // no spin term, f1 = 9.5, and a trial at T = 5 passes with probability 7.5/9.5, about 0.79.
  const double f1 = tmax - b2 * t1 + c * t1 * t1;
  for (long n = 0; n < kRadiativeTrialLimit; ++n) {
    const double xi = zqrndm();
    const double t = t1 * t2 / ((1.0 - xi) * t2 + xi * t1);
    if (zqrndm() * f1 <= tmax - b2 * t + c * t * t) return t;
  }
  trials_exhausted(routine);
  return -1.0;
}

// Requires t above zero and below t0, because pel and ppr are divisors.
void delta_kinematics(double m, double t0, double p0, double t, double tx, double ty, double tz, DeltaReport rep,
                      DeltaKick& k) {
  const double me = PAPROP.am[3];
  const double e = t0 + m;
  k.tpr = t0 - t;
  k.ppr = std::sqrt(k.tpr * (k.tpr + 2.0 * m));
  k.pel = std::sqrt(t * (t + 2.0 * me));
  // Energy and momentum conservation fix the electron angle once T is known. At T = tmax the
  // cosine reaches 1, and the cap stops rounding from making the square root below negative.
  const double ce = std::min(t * (me + e) / (p0 * k.pel), 1.0);
  const double se = std::sqrt((1.0 - ce) * (1.0 + ce));
  k.costh = std::min((p0 - k.pel * ce) / k.ppr, 1.0);
  // The projectile takes the electron's transverse momentum with opposite sign, hence the shared
  // azimuth and the minus signs in its turn.
  const double sh = k.pel * se / k.ppr;
  double cphi, sphi;
  radiative_azimuth(cphi, sphi);
  radiative_turn(-sh * cphi, -sh * sphi, k.costh, tx, ty, tz, k.upr, k.vpr, k.wpr);
  radiative_turn(se * cphi, se * sphi, ce, tx, ty, tz, k.uel, k.vel, k.wel);
  renormalise(k.upr, k.vpr, k.wpr, 1, rep, tx, ty, tz);
  renormalise(k.uel, k.vel, k.wel, 2, rep, tx, ty, tz);
}

void delr01(int ij, double& eke, double& pla, double& txx, double& tyy, double& tzz, double& txxpol,
            double& tyypol, double& tzzpol, double wee, int imat, double tidlta, double tfdlta, bool& lrejec) {
  lrejec = false;
  const Paprop& pp = PAPROP;
  const int mat = DPDXCM.maltmt[imat] > 0 ? DPDXCM.maltmt[imat] : imat;
  const double m = pp.am[ij];
  const int z = pp.ichrge[ij];
  // Captures by reference and is used only before the arguments are modified, so a rejection hands
  // back the incoming state.
  auto rejected = [&]() { reject(ij, eke, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee, lrejec); };
  // Charge-state thinning of helium and heavier ions.
  if (std::abs(z) > 1 && m > 1.87561339 && delta_charge_thinning(z, m, pla, mat)) return rejected();
  // Energy limits.
  const double e = m + eke;
  const double tmax = delta_tmax(m, pla, e);
  // The range is empty when the threshold reaches the kinematic maximum; the samplers need t1
  // below t2.
  const double t2 = std::min(tmax, tfdlta), t1 = tidlta;
  if (t2 <= t1) return rejected();
  // Electron energy.
  const double beta = pla / e;
  // Needs code -2, the option switched on and a charge above 2; everything else takes the plain
  // spectrum. The charge is capped at 100 to stay within the sampler's range.
  const bool mott = ij == -2 && DPDXCM.lhmott && pp.ichrge[-2] > 2;
  const double t = mott ? sample_mott(t1, t2, tmax, beta, std::min(z, 100))
                        : delta_sample_plain(t1, t2, tmax, beta * beta, e, delta_spin_half(ij), "DELTAR");
  if (t < 0.0) return rejected();
  // Form-factor thinning of hadrons and light ions.
  if (pp.lhadro[ij] && ij != -2 && zqrndm() >= form_factor(ij, t)) return rejected();
  // Kinematics.
  DeltaKick k;
  delta_kinematics(m, eke, pla, t, txx, tyy, tzz, DeltaReport::deltar, k);
  // Output.
  if (std::fabs(txxpol) <= 1.0 && zqrndm() >= k.costh) {
    txxpol = -2.0;
    tyypol = tzzpol = 0.0;
  }
  Genstk& g = GENSTK;
  g.np = 2;
  radiative_write_slot(1, ij, k.tpr, k.ppr, k.upr, k.vpr, k.wpr, txxpol, tyypol, tzzpol, wee);
  radiative_write_slot(2, 3, t, k.pel, k.uel, k.vel, k.wel, -2.0, 0.0, 0.0, wee);
  g.tv = g.tvrecl = 0.0;
  Resnuc& r = RESNUC;
  r.ichbln = 1;
  r.pxres = r.pyres = r.pzres = 0.0;
  // The caller's projectile is updated last, matching entry 1.
  eke = k.tpr;
  pla = k.ppr;
  txx = k.upr;
  tyy = k.vpr;
  tzz = k.wpr;
}

void deltrt(int ij, double& eke, double& pla, double& txx, double& tyy, double& tzz, double& txxpol,
            double& tyypol, double& tzzpol, double wee, int imat, double tidlta, bool& lrejec) {
  delr01(ij, eke, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee, imat, tidlta, kNone, lrejec);
}

void deltar(int ij, double& eke, double& pla, double& txx, double& tyy, double& tzz, double& txxpol,
            double& tyypol, double& tzzpol, double wee, int imat, bool& lrejec) {
  // The threshold comes from the alternate material when one is set; delr01 receives the original
  // imat and repeats the mapping itself.
  const int mat = DPDXCM.maltmt[imat] > 0 ? DPDXCM.maltmt[imat] : imat;
  delr01(ij, eke, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee, imat, DPDXCM.t0dpdx[mat], kNone, lrejec);
}

}  // namespace zqora
