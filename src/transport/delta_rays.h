// Delta-ray production by charged hadrons, muons, ions and heavy fragments:
// the cross sections over chosen energy limits and the steps the events of
// the transport (deltar) and of the heavy-fragment transport (delthr) share.
// deltas is declared in transport/kaskad_services.h, deltar in
// transport/kaskad_event_services.h, mxsgdl, delths and delthr in
// dedx/dedxtab.h.
#pragma once

namespace zqora {

// Largest energy transfer to a free electron of a projectile of mass m,
// momentum p and total energy e.
double delta_tmax(double m, double p, double e);
// The spin-1/2 spectrum applies to particle code ij (odd spin index).
bool delta_spin_half(int ij);
// (1/t1 - 1/t2) - (b2/tmax) ln(t2/t1), plus (t2 - t1)/(2 e^2) for spin 1/2:
// the spectrum 1/T^2 (1 - b2 T/tmax [+ T^2/(2 e^2)]) integrated over [t1, t2].
double delta_spectrum_integral(double t1, double t2, double tmax, double b2, double e, bool spin_half);

// Cross section (1/cm) above tidlta, and between tidlta and tfdlta, in
// material imat as given (no alternate material).
double deltsg(int ij, double eke, double pla, int imat, double tidlta);
double dlts01(int ij, double eke, double pla, int imat, double tidlta, double tfdlta);

// One delta-ray event above tidlta (deltrt) or between tidlta and tfdlta
// (delr01); deltar takes the material's threshold.
void deltrt(int ij, double& eke, double& pla, double& txx, double& tyy, double& tzz, double& txxpol,
            double& tyypol, double& tzzpol, double wee, int imat, double tidlta, bool& lrejec);
void delr01(int ij, double& eke, double& pla, double& txx, double& tyy, double& tzz, double& txxpol,
            double& tyypol, double& tzzpol, double wee, int imat, double tidlta, double tfdlta, bool& lrejec);

// The charge-state thinning of helium and heavier ions: true when the
// sampled charge state q of a projectile of charge z, mass m, momentum p in
// material mat rejects the event ((q/z)^2 against a uniform number).
bool delta_charge_thinning(int z, double m, double p, int mat);
// The electron energy from 1/T^2 on [t1, t2] accepted against f(T)/f(t1),
// f = tmax - b2 T (+ tmax T^2/(2 e^2) for spin 1/2); a negative value when
// 1,000,000 trials found none (`routine` names the warning on unit 15).
double delta_sample_plain(double t1, double t2, double tmax, double b2, double e, bool spin_half,
                          const char* routine);

// The two particles after a knock-on of energy t by a projectile of mass m,
// kinetic energy t0 and momentum p0 moving along (tx, ty, tz).
struct DeltaKick {
  double tpr = 0, ppr = 0, costh = 1;  // projectile: kinetic energy, momentum, cosine of its deflection
  double pel = 0;                      // electron momentum
  double upr = 0, vpr = 0, wpr = 0;    // projectile direction
  double uel = 0, vel = 0, wel = 0;    // electron direction
};
// The report of a direction renormalised by more than 1e-13: the formatted
// lines of deltar (with the projectile's old direction) or the free-form
// lines of delthr (with the vector before renormalisation).
enum class DeltaReport { deltar, delthr };
void delta_kinematics(double m, double t0, double p0, double t, double tx, double ty, double tz, DeltaReport rep,
                      DeltaKick& k);

}  // namespace zqora
