// Single diffraction of a hadron-nucleon collision: the cross sections and
// shape parameters of the collision (sdfxsc.cpp), the probability that
// prepares them for the event (difpro.cpp), the diffractive event
// (difevv.cpp, declared with the other generators in hadnuc.h) and the
// differential densities of the same model (dsdfdm.cpp). Cross sections in
// mb, masses and momenta in GeV and GeV/c, slopes in GeV^-2.
#pragma once

namespace zqora {

// Cross sections of one collision, its real-to-imaginary ratio and elastic
// slope (before any curvature correction); pla the laboratory momentum.
struct Elastic {
  double pla = 0, sigi = 0, sigt = 0, sige = 0, rho = 0, bslo = 0;
};
// The proton-proton values at laboratory momentum pprot (umopp its sqrt(s)).
Elastic pp_elastic(double pprot, double umopp);
// The values of kproj (transport index ij) on the nucleon ktarg (8 neutron,
// otherwise proton); code 30 takes the cross sections of CORINC.
Elastic hn_elastic(int kproj, int ktarg, int ij, double pproj, double umo);
// An elastic slope with the curvature correction of DIFSCT crvesc.
double curved_slope(double b);
// The parametrised proton-proton total cross section at pprot (mb).
double stppbr(double pprot);
// The weight of the high-energy rescaling of the normalisation (umo > 10).
double high_energy_weight(double umo);

// The digits of the option word iflgdf: j scaling of the target side, k
// slope shift, l masses above the ground state, m mass model.
struct DiffOptions {
  int j = 0, k = 0, l = 0, m = 0;
};
DiffOptions diff_options(int iflgdf);

// The single-diffraction cross section of iproj (a generator code, or
// 10000 + transport index) on the nucleon itarg at sqrt(s) umo, with every
// per-collision field of DIFSCT and DFXSTB; prbdff its share of the
// inelastic cross section. omxdmx < 1 caps the momentum the intact hadron
// may lose.
double sdfxsc(int iproj, int itarg, double umo, double omxdmx, double& prbdff);

// The densities of the current (class, side) of DIFSCT at x = (M^2 - m0^2)/s:
// dsigma/dx, the same per unit of ln(M^2 - m0^2) scaled by 1e5, and
// d2sigma/dx dt at -t = ttrans. They overwrite amdfxs, amdifx, bsldif.
double dsdfdm(double xapprx);
double dsdfmi(double alnmsq);
double dsdftm(double xapprx, double ttrans);

}  // namespace zqora
