// One explicit bremsstrahlung event of a muon or charged hadron: the photon
// energy from the screened and dielectrically suppressed spectrum above the
// material's threshold, its direction, the projectile after the event and
// the recoil, written to GENSTK and RESNUC.
#include <algorithm>
#include <cmath>

#include "dedx/radiative.h"
#include "records/brprhv.h"
#include "records/dpdxcm.h"
#include "records/genstk.h"
#include "records/hvtemp.h"
#include "records/paprop.h"
#include "records/resnuc.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "transport/kaskad_event_services.h"
#include "transport/radiative_events.h"

namespace zqora {

namespace {

constexpr double kE = 2.718281828459045;

// The sampling constants of one event.
struct BremEvent {
  int ip = 0, mmat = 0;
  double z = 0.0, vcimat = 0.0, dfac = 0.0, vthres = 0.0, vmax = 0.0;
  double screening(double v) const {
    const Brprhv& b = BRPRHV;
    const double delta = dfac * v / (1.0 - v);
    return b.alrdcs(ip, mmat) - std::log(1.0 + kE * b.aabrem[mmat] * delta) -
           std::log(1.0 + kE * b.apbrem[mmat] * delta) / z;
  }
};

// The photon fraction v, or a value <= 0 when no photon is made.
double sample_fraction(const BremEvent& ev) {
  const double alrd = BRPRHV.alrdcs(ev.ip, ev.mmat);
  int negative = 0;
  for (long trial = 0; trial < kRadiativeTrialLimit; ++trial) {
    ++HVTEMP.ismpef;
    const double v = ev.vthres * std::pow(ev.vmax / ev.vthres, zqrndm());
    const double f = 1.0 - v + 0.75 * v * v;
    const double xi = zqrndm();
    if (xi >= f) continue;
    const double r = xi / f;
    const double s = ev.screening(v) / alrd;
    if (s < 0.0) {
      if (++negative <= 5) continue;
      if (ev.screening(ev.vthres) <= 0.0) return 0.0;
      negative = 0;
      continue;
    }
    const double ratio = s / (1.0 + (ev.vcimat / v) * (ev.vcimat / v));
    radiative_record_ratio(ratio, v, 0.0);
    if (r < ratio) return v;
  }
  radiative_trials_exhausted("HVBREM");
  return 0.0;
}

// Polar angle of the photon about the projectile, from (1 - beta cos)^-2.
void photon_angle(double am, double e, double p, double k, double& cth, double& sth) {
  const double x = (am / e) * (am / e);
  const double delta = x < 0.001 ? e * x / 2.0 * (1.0 + (x / 4.0) * (1.0 + (x / 2.0) * (1.0 + 0.625 * x))) : e - p;
  const double ximin = delta / (e + p);
  if (k <= 0.0) zqabrt("HVBREM", "SCREENED PHOTON ANG. DISTR. NOT YET IMPLEMENTED");
  double eta = 0.0;
  do {
    const double xi = zqrndm();
    eta = 1.0 / (xi / (1.0 - xi) + 1.0);
  } while (eta <= ximin);
  const double c = (e - delta / eta) / p;
  if (c <= 0.9999) {
    cth = c;
    sth = std::sqrt((1.0 - c) * (1.0 + c));
    return;
  }
  const double s2 = (delta / p) * ((1.0 - eta) / (eta * eta)) * (eta * (e / p + 1.0) - delta / p);
  sth = std::sqrt(std::max(s2, 0.0));
  cth = std::sqrt((1.0 - sth) * (1.0 + sth));
}

}  // namespace

void hvbrem(int ij, double ekin, double pla, double txx, double tyy, double tzz, double txxpol, double tyypol,
            double tzzpol, double wee, int mmat, int imat) {
  radiative_clear();
  const double am = PAPROP.am[ij];
  const double eth2 = std::max(am * am * 2000.0 / ZQXMAT.ztar[mmat], 0.4121116559023781);
  auto alone = [&] { radiative_projectile_alone(ij, ekin, pla, txx, tyy, tzz, txxpol, tyypol, tzzpol, wee); };
  if (ekin * ekin < eth2) return alone();
  if (!BRPRHV.lhbrem[mmat]) {
    GENSTK.np = 0;
    zqstop_error("HVBREM");
  }
  BremEvent ev;
  ev.ip = DPDXCM.ijdpdx[ij];
  ev.mmat = mmat;
  ev.z = ZQXMAT.ztar[mmat];
  const double e = ekin + am;
  ev.vcimat = BRPRHV.vcr0br[imat] * kPairMe / am;
  ev.dfac = am * am / (2.0 * e);
  ev.vthres = std::max(BRPRHV.t0brem[mmat], 0.0) / ekin;
  ev.vmax = brem_vmax(am, e, BRPRHV.fnbrem(ev.ip, mmat), BRPRHV.aabrem[mmat]);
  // No photon fits between a zero threshold ratio (the log-uniform draw
  // divides by it), or one at the upper limit, and that limit.
  if (ev.ip < 1 || ev.vmax <= 0.0 || ev.vthres <= 0.0 || ev.vthres >= ev.vmax) return alone();
  const double v = sample_fraction(ev);
  if (v <= 0.0) return alone();
  const double k = v * ekin;
  radiative_projectile_after(ij, ekin, k, txx, tyy, tzz, wee);
  Genstk& g = GENSTK;
  g.np = 2;
  g.kpart[2] = 7;
  g.tki[2] = g.plr[2] = k;
  g.wei[2] = wee;
  g.cxrpol[2] = -2.0;
  g.cyrpol[2] = g.czrpol[2] = 0.0;
  g.agesec[2] = 0.0;
  double cth = 1.0, sth = 0.0, cphi = 1.0, sphi = 0.0;
  photon_angle(am, e, pla, k, cth, sth);
  radiative_azimuth(cphi, sphi);
  radiative_rotate(2, sth * cphi, sth * sphi, cth, txx, tyy, tzz, 1e-13, " Hvbrem TXYZ:");
  radiative_polarisation(txxpol, tyypol, tzzpol, k / ekin);
  const double pl = pla - g.plr[1];
  Resnuc& r = RESNUC;
  r.pxres = pl * txx - k * g.cxr[2];
  r.pyres = pl * tyy - k * g.cyr[2];
  r.pzres = pl * tzz - k * g.czr[2];
}

}  // namespace zqora
