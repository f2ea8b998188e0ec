// Elastic collisions of hadrons and ions on nucleons and nuclei: the final
// state of an elastic event (nucrel, nuprel), the hadron-nucleon elastic and
// charge-exchange angular samplers, the elastic amplitude data file
// "elasct.bin" and its integrands, and the two-body completion elsckn.
//
// Angles are centre-of-mass cosines; the samplers return 1 - cos as well,
// so that very forward angles keep full precision. Momenta in GeV/c,
// energies and masses in GeV.
#pragma once

namespace zqora {

// --- Elastic events ----------------------------------------------------------
// Elastic collision of particle ip (ions -6..-2 only on hydrogen) in
// material mimat; the final state goes to GENSTK, the target and recoil to
// RESNUC, the totals to CMBLNC. pproj, ekproj (and for an ion cx, cy, cz)
// receive the scattered projectile's values as the caller expects them.
void nucrel(int ip, double& pproj, double& ekproj, double& cx, double& cy, double& cz, double& cxpol,
            double& cypol, double& czpol, int mimat, double wee);
// Exact two-body elastic collision on a proton at rest, the centre-of-mass
// angle from the hadron-nucleon samplers; two GENSTK entries.
void nuprel(int kproj, double& ekin, double& plab, double ctx, double cty, double ctz, double& cxpol,
            double& cypol, double& czpol, double wee);
// Reserved dedicated nucleon-nucleus elastic model: ends the run.
void elnnuc(int kproj, double ekin, double pla, double sigela, double txx, double tyy, double tzz, double txxpol,
            double tyypol, double tzzpol, double wee, int mmat, bool lelsin);

// --- Hadron-nucleon angular distributions ------------------------------------
// Nucleon-nucleon elastic (kproj, ktarg 1 or 8): returns sin, gives cos and 1 - cos.
double ssncnc(int kproj, int ktarg, double ekin, double pla, double& csncnc, double& omcsnc);
// Pion-nucleon elastic (it > 0) or charge exchange (it < 0), or channel -ip.
// Below the channel threshold returns -10 with omcost = 11.
double pinccs(int ip, int it, double pla, double algpla, double& omcost);
// High-energy elastic from slope and curvature: 1 - cos in omcost; pproj is
// the laboratory momentum when llabfr, the centre-of-mass momentum otherwise.
void scbscr(int kproj, int ktarg, double pproj, bool llabfr, double& omcost);
// Kaon-nucleon elastic (it > 0) or charge exchange (it <= 0).
double cskanc(int ip, int it, double pla, double ekin, double& omcsth);
// Antikaon-nucleon elastic or charge exchange.
double cskbnc(int ip, int it, double pla, double ekin);
// Antikaon-nucleon into the hyperon channel ipo chosen by the caller.
double cskbnh(int ip, int it, double pla, double ekin, bool lchxfl, int ipo);
// Antinucleon-nucleon elastic or charge exchange.
double csannc(int ip, int it, double pla, double ekin);
// Legendre coefficients (5) of the antinucleon-nucleon distribution.
void sgandf(int kproj, int ktarg, double pla, double ekin, double* cflgnd, bool lchexc);

// --- Elastic amplitude data file and two-body completion -----------------------
// Reads "elasct.bin" (ELSSCT, then the slope-rescaling block through bptdrd).
void elsgrd();
double fj0dmp(double x);
double funej0(double x, double xtosin, double almdbr);
double funej1(double x, double xtosin, double almdbr);
// Completes a two-body elastic event from omcost = 1 - cos theta*: the
// projectile's and the target's energy, momentum and direction.
void elsckn(double& ekproj, double& pproj, double& u, double& v, double& w, double amproj, double& ektarg,
            double& ptarg, double& utarg, double& vtarg, double& wtarg, double amtarg, double omcost, bool llabfr);

// An azimuth uniform in [0, 2 pi) from a point drawn in the unit disc; after
// a thousand draws outside it, azimuth 0 with the warning line on units 11
// and 15.
void disc_azimuth(double& cfe, double& sfe, const char* warning);
// ln of a uniform random number, guarded against 0.
double log_uniform(double u);

// Test-only: the nucleon-nucleon tables as at load, the warning count 0.
void reset_nucleon_angles();

}  // namespace zqora
