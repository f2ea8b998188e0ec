// The ion-ion (BME) model of low-energy nucleus-nucleus reactions: set-up
// and event record, radii and reaction cross sections, the overlap of the
// two nuclei and the mechanism parameterisations, the reference-system
// distributions, the pre-equilibrium multiplicity and emission steps, and
// the de-excitation of a composite system into the event record.
//
// Units inside the model: masses and energies of particles in GeV, the
// projectile energy per nucleon in MeV, lengths in fm, cross sections in
// mb. Tables passed as pointers address their element 1.
#pragma once

#include <string_view>

#include "records/array.h"

namespace zqora {

// Atomic mass unit of the model's masses (GeV).
constexpr double kBmeAmu = 0.9312389069362119;
// A momentum in GeV/c times this is the reduced momentum of the emission
// stage, in which p^2/(2A) is a kinetic energy in MeV.
constexpr double kBmeReduced = 32.76947199656066;

// Nearest integer, halves away from zero; values beyond the integer range
// are held at its ends.
inline int bme_nint(double x) {
  if (!(x > -2.0e9)) return -2000000000;
  if (x > 2.0e9) return 2000000000;
  return static_cast<int>(x < 0.0 ? x - 0.5 : x + 0.5);
}

// --- Set-up and event record -------------------------------------------------
// Run set-up from the BME card: threshold and print units.
void evbmei(const Array<double, 1, 6>& what, std::string_view sdum);
// Clear the part of the event record that the previous event may have used.
void zrbmcm();

// --- Radii and reaction cross sections ---------------------------------------
// Density parameters of mass number iaaa (4..240): r0, q, rho0, t.
void readr0(int iaaa, double& redrad, double& grohdr, double& rho0, double& ttt);
// Cross-section parameters of the current pair into KAWIXS.
void sgpbme();
// The mean in-medium nucleon-nucleon cross section (mb) and the Pauli
// blocking factor of the last sgpbme call.
void sgpbme_last(double& signn, double& pauli);
// Reaction cross section (mb): total (isw != 1) or between b1 and b2 (isw = 1).
double sigmrn(int isw, double b1, double b2);
// Differential reaction cross section at impact parameter bip (mb/fm).
void dsirdb(double bip, double& sigmar);
// Impact parameter of the largest differential cross section (fm).
void dsrdbm(double& bmax);
// Critical angular momentum (hbar), -1 when there is none.
void critlw(double& alcrit);
// Fusion cross section from an angular momentum (isw = 0) or back.
void sigmcf(int isw, double& alal, double& sigsig);
double gbrecf(double b);
double e1inte(double x);
double fnctf1(double x);
double fnctf2(double x);
double pangcm(double xx);
double fnctnx(double x);
double fnctny(double y);
double fncton(double z);

// --- Middle source and mechanism parameterisations ---------------------------
// Nucleons of projectile and target in the overlap at bimpar, into DENOVE.
void midsou();
double feloss(double ap, double af, double elabpn, double thetpl, int imech);
double fsigma(double ap, double af, double at, double elabpn, int itest);
double enecon(double exc);
void ontpro(double a, double& bupro);
void oninfu(double elabpn, double a, double& fifpro);
void msinfu(double elabpn, double a1, double a2, double& fifpr1, double& fifpr2);

// --- Reference-system distributions -------------------------------------------
// Bisection in the table xx(1..n): the number of entries strictly below x
// of an ascending table.
void locate(const double* xx, int n, double x, int& j);
// Cumulative polar-angle distribution of data index ip into ANENSA.
void angdis(int ip);
// Spectrum parameters at a polar angle (degrees) into ANENSA.
void ddspec(double angle);

// --- Multiplicity and emission probabilities ----------------------------------
void totmul(double& tomu);
double parpro(int ip);

// --- Pre-equilibrium emission --------------------------------------------------
void preequ(int ntot, double& exc);
void momout(int ipart, double epart, double artemp, double vc);
double fddshl(double x);
double fddspe(double x);

// --- Event steering ---------------------------------------------------------------
// One event of projectile (iap, izp) on target (iat, izt) at epernu GeV per
// mass unit into the event record; lbmerj is always false.
void runbme(double epernu, int iap, int izp, int iat, int izt, bool& lbmerj);
void minima();
// The pair of IONPBM (A, Z and tlanmu) described: masses, energy per
// nucleon, speed, geometry into DENOVE and the cross-section parameters.
// Stops the run below the lightest system.
void bme_describe_pair();
// Complete-fusion cross section (mb) into KAWIXS, lcrit the critical
// angular momentum.
double bme_fusion_cross_section(double& lcrit);
// The light (ialigh, izligh) and heavy (iaheav, izheav) partner: the
// projectile is the heavy one when linvpt.
void bme_order_partners(bool linvpt);
// The complete-fusion composite of the pair in PREDEE and the partners
// ordered: 0 ready, 1 too heavy, 2 not excited.
int bme_fusion_composite();

// --- Event interface -------------------------------------------------------------
// The steps of evebme for projectile ijij moving along (txi, tyi, tzi):
// with run_model one event of the steering, otherwise the event record as
// it stands, filed on GENSTK and FHEAVY with weight we.
void bme_file_event(int ijij, double txi, double tyi, double tzi, double we, bool run_model);

// --- Reaction mechanisms ---------------------------------------------------------
// One peripheral collision at DENOVE's bimpar into the event record;
// lresampl asks for a new impact parameter; lms2buf lets a qualifying
// middle source go to pre-equilibrium emission.
void percol(bool& lresampl, bool lms2buf);

// --- Composite-system de-excitation --------------------------------------------
void buffal();
// The emission steps of total multiplicity tomu: steps of PREDEE's dmulti
// and a last one of the rest, whose share goes to rmulti.
int buffal_steps(double tomu);
void comfus(double ajsm);

}  // namespace zqora
