// Pair production and bremsstrahlung of muons, charged hadrons and ions:
// the integrands behind heapai and heabre (declared in dedx/dedxtab.h) and
// the functions the event samplers of the transport share with them.
// Every integrand reads the projectile, material and kinematic point of
// CMPAIR; integrands handed to a quadrature are scaled by 1e10.
#pragma once

namespace zqora {

inline constexpr double kPairMe = 0.00051099906;  // electron mass of these formulas (GeV)

// --- Muon and hadron pair production -------------------------------------------
// Load CMPAIR for projectile kproj of kinetic energy ekin on a target of
// charge zmat (z2pai = Z(Z+1), z13pai = Z^(1/3)) at density ddens and atomic
// weight amss. Returns pi (unused).
double dsvrin(int kproj, double ekin, double zmat, double z2pai, double z13pai, double ddens, double amss);
// d2 sigma / dv drho (1/cm): both terms, the electron term, the muon term.
double dsdvdr(double vvv, double rrr);
double ds2vre(double vvv, double rrr);
double ds2vrp(double vvv, double rrr);
// Screening functions and logarithms at the point stored in CMPAIR.
double phepai();
double phppai();
double alphe();
double alphp();
double ypaire();
double ypairp();
// Kinematic limits of v for total energy e, mass am, Z^(1/3) z13, and of rho at v.
double pair_vmin(double e);
double pair_vmax(double e, double am, double z13);
double pair_rhomax(double v, double e, double am);
// Quadrature integrands (x 1e10).
double dsdvzz(double zzz);   // rho integrand in ln(1 - rho) at the v of CMPAIR
double dssvfx(double avvv);  // dsigma / dln v
double dsdvfx(double avvv);  // v E dsigma / dln v
double dsdvrr(double rrr);   // rho integrand in rho
double dsdvvv(double vvv);   // energy-weighted dsigma / dv by adaptive quadrature
// Tabulated forms of dsdvfx (dsdvvi) and dssvfx (dssvvi) on min(n, 100)
// points in ln v over [a, b]; dsdvvt interpolates in the last table filled.
void dsdvvi(double a, double b, int n, double eps);
void dssvvi(double a, double b, int n, double eps);
double dsdvvt(double avvv);

// --- Heavy-ion pair production by equivalent photons -----------------------------
// Total unscreened pair cross section of a photon of energy w (electron
// masses), in units of Z^2 alpha re^2.
double hippsw(double w);
// The equivalent-photon spectrum of Lorentz factor gamma scaled by s: in ln w
// (dsdwhl) and in w (dsdwhi).
void dsdhli(double gamma, double s);
double dsdwhl(double alw);
void dsdhii(double gamma, double s);
double dsdwhi(double w);
// Heavy-ion pair cross section per unit (Z1 Z2 alpha re)^2 / pi and its two
// halves, from the table built at the first call.
void hvipps(double ggamma, double xracah, double& sigpai, double& sgpslw, double& sgpfst);

// --- Bremsstrahlung -------------------------------------------------------------------
// v dsigma / dv (x 1e10) at ln v, and v T dsigma / dv (x 1e10) at v, for
// the projectile and material of CMPAIR.
double dsbrdv(double avvv);
double dksbdv(double vvv);
// Upper limit of v of bremsstrahlung by mass am at total energy e with
// nuclear-size factor fn and nuclear screening constant aa.
double brem_vmax(double am, double e, double fn, double aa);

// Test-only: forget the first-call state (option report, heavy-ion table,
// diagnostic counts), as at load.
void reset_radiative_state();
void reset_pair_state();  // the pair module's share of it

}  // namespace zqora
