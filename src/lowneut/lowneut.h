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

// --- Transport of one neutron and its collisions -------------------------------

// Transport of one neutron below the group threshold, handed over by the
// hadron transport, from flight to flight until it is absorbed, escapes, is
// cut off, killed or asked to decay (ldcynt, at the returned position in
// region mmreg); ierr = 4 when the main stack had no room for a secondary.
// ekin, wate, the direction, the position and llo come back updated.
void kasneu(double& ekin, double pla, double& wate, double& txx, double& tyy, double& tzz, double& xx, double& yy,
            double& zz, int& llo, int& mmreg, bool& ldcynt, int& ierr);

// Importance biasing of a low-energy neutron moving from region mreg into
// newreg (or along a step inside mreg with user biasing): splitting into
// copies on the main stack or Russian roulette; wee in-out.
void donimb(double ekin, int mreg, int newreg, double xx, double yy, double zz, double txx, double tyy, double tzz,
            double& wee);

// The argument list of a low-energy neutron collision (group and point-wise).
// In: the medium imed, material imat and region nreg, the run phase iprodc;
// in-out: the neutron (group ig, energy, momentum, direction, weight), the
// weight-factor product wratio, the reference weight weiref of the
// non-analogue absorption and lrsncs (in: residual nuclei are scored; out: a
// residual of this collision is to be scored); out: the rest. igsec[n] is
// the group of secondary n of GENSTK (0 for other than neutrons), one slot
// per GENSTK entry (index 1..MXP).
struct LowCollision {
  int ig = 0;
  double ekneu = 0, planeu = 0;
  double u = 0, v = 0, w = 0;
  double wate = 0;
  int imed = 0, imat = 0, nreg = 0;
  int* igsec = nullptr;
  double wratio = 1, weiref = 1e30;
  double wninou = 0, wcinou = 0, wfiss = 0, wrsnc = 0;
  double tkniel = 0, tkrnie = 0, tkedpa = 0;
  int iprodc = 1;
  bool lfsslw = false, lrsncs = false, lexplc = false, lcnene = false, lcnint = false;
};

// One collision from the group library; media with point-wise data go to
// evepwn first.
void eveneu(LowCollision& c);
// The residual nucleus and the emitted light particles of a collision in
// group ig of medium imat, drawn from its residual-nuclei block.
void lnrsnc(int ig, int imat, bool& lrsncs);
// Local energy per elastic, fission, (n,xn) and other non-elastic collision
// of group ig of a fissile medium, and its delayed neutrons per fission.
void stfspr(int ig, double ekneu, double planeu, bool lcnene, int iatrgt, int iztrgt, int imed, double trsclf,
            double& probel, double pronel, double probxn, double profis, double tv, double tvelsc, double& tvfiss,
            double& tvnxn, double& tvoine, double anuprm, double& anudly, double* cstdly, int& ncsdly);
// Kinetic energy of a fission neutron from the Watt spectrum of the nucleus
// (iz, ia) at incident energy e (fisspc, which stores the spectrum), and of
// a further one from the stored spectrum (fisdum).
double fisspc(double e, int iz, int ia);
double fisdum(double e);

// Point-wise collision of a medium with point-wise data (pointwise/
// evpwxs.cpp); leaves lcnint false when the data do not cover the energy.
void evepwn(LowCollision& c);
// Fission fragments of a low-energy neutron fission as residual nuclei.
void lnfrnc(int ig, double ekneu, int imed, int iztrgt, int iatrgt, bool& lrsncs);
// Capture-gamma cascades of xenon and of cadmium-113, on GENSTK with weight
// wgout (igsec of each entry filled).
void xengam(double ekneu, double planeu, double u, double v, double w, double wgout, int* igsec, int iatrgt);
void cd113a(double ekneu, double planeu, double u, double v, double w, double wgout, int* igsec);
// Fission-yield library.
void xnloan();
// The point-wise readers (pwxsrd, pwxsst) are declared in pointwise/pointwise.h.

}  // namespace zqora
