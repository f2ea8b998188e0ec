// Helpers of the radiative event samplers of muons, hadrons and ions
// (hvpair, hvbrem): the empty event, the projectile left alone, the
// azimuth, the rotation of a local direction into the laboratory frame and
// the bound on the trial loops.
#pragma once

#include <string_view>

namespace zqora {

// GENSTK and RESNUC before an event: no energy sums, no residual, no recoil.
void radiative_clear();
// Secondary n of GENSTK: code, kinetic energy, momentum, direction,
// polarisation and weight, at the age of the event.
void radiative_write_slot(int n, int kp, double t, double p, double u, double v, double w, double xp, double yp,
                          double zp, double wee);
// The projectile alone and unchanged as secondary 1 (np = 1).
void radiative_projectile_alone(int ij, double ekin, double pla, double txx, double tyy, double tzz,
                                double txxpol, double tyypol, double tzzpol, double wee);
// The projectile after giving up energy de as secondary 1, unpolarised
// (np unchanged).
void radiative_projectile_after(int ij, double ekin, double de, double txx, double tyy, double tzz, double wee);
// Secondary 1 keeps the polarisation passed in (a component outside [-1, 1]:
// none) except with probability `lost`.
void radiative_polarisation(double txxpol, double tyypol, double tzzpol, double lost);
// cos and sin of an azimuth uniform in [0, 2 pi), from a point uniform in the unit disk.
void radiative_azimuth(double& cphi, double& sphi);
// The local direction (a, b, c) about (u, v, w) in the laboratory frame, not
// renormalised (along z, u^2 + v^2 < 2.5e-31: (a, b, c w)).
void radiative_turn(double a, double b, double c, double u, double v, double w, double& x, double& y, double& z);
// Secondary `slot` gets the local direction (a, b, c) about (u, v, w) in the
// laboratory frame, renormalised to second order; a deviation above `report`
// writes `label` with the norm and the projectile direction on unit 15.
void radiative_rotate(int slot, double a, double b, double c, double u, double v, double w, double report,
                      std::string_view label);
// The acceptance ratio of a trial at (v, rho) into the counters of HVTEMP.
void radiative_record_ratio(double ratio, double v, double rho);
// The trial loops of the samplers end after this many trials; the first
// such end of the run writes one warning on unit 15.
inline constexpr long kRadiativeTrialLimit = 1000000;
void radiative_trials_exhausted(std::string_view routine);

}  // namespace zqora
