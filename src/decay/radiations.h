// Decay radiations of one radioactive decay: the conversion electrons,
// gamma lines and beta pair of a nuclide's emission tables, the beta
// spectra they sample, and the break-up of 8Li and 8B. Every product is
// appended to GENSTK.
#pragma once

namespace zqora {

// The radiations of one decay of nuclide (ia, iz, is) of table index kindx,
// with age tdelay and weight wee; lbcmcr selects the full beta spectrum.
void slgmbt(int ia, int iz, int is, int kindx, double tdelay, double wee, bool lbcmcr);

// Kinetic energy (GeV) and momentum (GeV/c) of the lepton of an allowed
// beta decay of endpoint endpnt (GeV) from ekmin up: the full spectrum with
// the Fermi function (relativistic with lrltvs), screening (lscrcr) and the
// recoil-order correction of 8B and 8Li (lrclcr); izdgh is the daughter's
// charge signed as the lepton's, iadgh its mass number. lcheck scans the
// spectrum against the majorant and reports a majorant found too small.
void smbtpm(double& ekine, double& pmome, double endpnt, double ekmin, int izdgh, int iadgh, bool lrltvs,
            bool lscrcr, bool lrclcr, bool lcheck);
// The same from the statistical shape alone.
void smbnai(double& ekine, double& pmome, double endpnt);
// Fermi function at total energy encrme and momentum pmcrme (electron-mass
// units) for a daughter of signed charge izdgh and mass number iadgh.
double frfunc(double encrme, double pmcrme, int izdgh, int iadgh, bool lrltvs);
// Recoil-order correction of the 8B and 8Li spectra (1 for any other
// decay) at lepton kinetic energy ekine of a spectrum of endpoint endpnt.
double rccrbt(double ekine, double pmome, double endpnt, int izdgh, int iadgh);

// Decay of an 8Li or 8B ground state (ia 8, iz 3 or 5, is 0) of momentum pla,
// kinetic energy ekin and direction (txi, tyi, tzi) into its lepton,
// neutrino and two alpha particles, with weight we and age tdelay.
void spdcev(int ia, int iz, int is, double pla, double ekin, double txi, double tyi, double tzi, double we,
            double tdelay);

// Test access: forget the saved majorant of smbtpm; the number of
// majorants built since.
void smbtpm_reset();
int smbtpm_majorants();

}  // namespace zqora
