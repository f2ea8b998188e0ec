// Low-energy neutron multigroup library: the reader and printout of the
// group library, the set-up at START, and the look-ups of the transport
// (group of an energy, group cross sections, residual energy).
#pragma once

namespace zqora {

// Read the group library from logical unit `itape` into the work area
// (records LOWNEU, LOWNPT, CHLWNT) and hand the point-wise requests on.
void xsread(int itape);
// Print the library as read, at the level kprlow of LOW-NEUT.
void xsprnt();
// The set-up at START (lowset, nthset) is declared in run/setup_services.h.

// A single-precision value of a data file as a double with its six
// significant decimal digits (0.1f gives 0.1).
double wrea8(float rea4);

// Group (1..nmgp) of kinetic energy ekin (GeV): engmax[g - 1] is the upper
// limit of group g, decreasing; the upper limit belongs to its group, every
// energy below the last limit to the last group. Above the top the message
// goes to the error log and the main output and the result is 1.
int igsttn(double ekin, int ingmin, int nmgp, const double* engmax);
// Total cross section per atom (barn) and non-absorption probability of
// group ig of library medium jmed; lcnmed = the medium has point-wise data.
void xtlwnt(int ig, double ekneu, bool lcnene, int jmed, double& xstot, double& prnabs, bool& lcnmed);
// Energy left by a neutron of group ig that stops (noutgo < 0) in it.
void lowres(int ig, int nreg, int noutgo, double& ekerma, double& ewbind, double& delage);

// Maxwellian group functions at reduced speeds xa < xb (edges as speeds in
// units of the thermal speed): F the share of the density in the group,
// Phi the share of the flux, V = Phi / (sqrt(pi)/2) / F the mean speed of
// the group's neutrons, G with G/F the mean squared speed.
double maxwell_density_share(double xa, double xb);
double maxwell_flux_share(double xa, double xb);
double maxwell_mean_speed(double xa, double xb);
double maxwell_square_share(double xa, double xb);

// Services of later subsystems (stand-ins in *_stub.cpp).
// Fission-yield library.
void xnloan();
// Point-wise data of one isotope and temperature for medium kmedpw; kpwxs
// returns 1000 x the index of the data set loaded, 0 when none.
void pwxsrd(int kazpwx, int ktempw, int kmedpw, int& kpwxs);
// Built-in point-wise media (hydrogen-1, lithium-6); kpwxs in-out.
void pwxsst(int kazpwx, int ktempw, int kboupw, int kmedpw, int krctpw, int& kpwxs);

}  // namespace zqora
