// The interaction dispatcher's own services (final balance, virtual-photon
// conversion, captures at rest on hydrogen, muon capture rates) and the
// event models it calls, built or standing in.
#pragma once

#include "events/hadnuc.h"  // the hadron-nucleon event models

namespace zqora {

// Mass (GeV) of a GENSTK entry of transport code `code`.
double secondary_mass(int code);

// Nuclear mass (GeV) of the nucleus (A, Z): the nucleon itself for A = 1.
double nuclear_mass(int a, int z);

// Appends a product of generator code kp, mass m, total energy e and
// momentum (px, py, pz) to GENSTK in the common form (transport code, kinetic
// energy, unit direction, weight we, no polarisation, age 0); returns its
// index, or 0 when it was not stacked because its kinetic energy is
// negative. A code without transport code is stored as it is, with the
// warning `charm_label` on the error log. The run stops when the list is
// full.
int stack_product(int kp, double m, double e, double px, double py, double pz, double we, const char* charm_label);
// Appends a secondary of transport code kpart with kinetic energy tki,
// momentum plr along (cx, cy, cz) and weight we in the common form; returns
// its index. The run stops when the list is full.
int stack_secondary(int kpart, double tki, double plr, double cx, double cy, double cz, double we);

// The whole initial state of CMBLNC as one excited residual nucleus
// (A, Z) in RESNUC, its excitation in GENSTK.tvcms and its recoil in
// tvrecl; false (nothing changed) when (A, Z) is no nucleus or is heavier
// than the initial state's invariant mass.
bool fuse_to_residual(int a, int z);

// Projectile ion ijij and target fused into one excited residual, which
// then goes to de-excitation; a pair that cannot fuse passes through.
void fuse_or_pass(int ijij, double pooo, double ekee, double txi, double tyi, double tzi, double we);

// The target left as it was: the residual is the target nucleus at rest in
// its ground state (energy amntar).
void target_as_residual();

// Target isotope of element z of material imat for projectile ijij, by
// inelastic cross section times abundance (at most 20 isotopes): sets
// RESNUC.ibtar and the target table slot NCSFTA.icriso(2).
void sample_target_isotope(int ijij, int z, double eke, double poo, int imat);

// The fragment kind of a residual (A, Z) appended to FHEAVY after an event
// in another frame: the light kind of the same nucleus (a nucleon up to
// helium-4), else one above every kind in use (at least 7).
int residual_kind(int a, int z, int isomer, int hyperons);

// The secondary-list overflow stop of the dispatcher.
[[noreturn]] void genstk_overflow();

// Brings the products of the current interaction (GENSTK after np0,
// FHEAVY, the residual of RESNUC) to the energy and momentum of the initial
// state of CMBLNC; sets lresmp when they are too heavy.
void fixkin();

// Virtual-photon conversion: replaces a photon of energy e and momentum p
// by a particle of squared mass avmdsq with the same invariant mass on the
// target RESNUC.amntar, in its target rest frame (arguments overwritten);
// xx2vph transforms the products back, sm12xx drops the last conversion,
// rst2xx clears them all.
void vph2xx(double& e, double& p, double avmdsq, double& ttx, double& tty, double& ttz);
void xx2vph();
void sm12xx();
void rst2xx();

// Captures at rest on a proton: mu- p -> n nu and pi- p -> pi0 n or n gamma.
void muprab(int kproj, double ekin, double pproj, double txx, double tyy, double tzz, double wee);
void pmprab(int kproj, double ekin, double pproj, double txx, double tyy, double tzz, double wee);

// Nuclear capture rate (1/s) of a negative muon on the nucleus (Z, A).
double gprmkf(int iz, int ia);

// The quasi-elastic two-body final state of the model stand-ins: the
// system (e, p) of invariant mass w into masses m1 and m2, the first
// scattered about the axis (ax, ay, az) with the momentum transfer t drawn
// from exp(-8 |t|) (GeV^-2) up to |t| = 4 p*^2 (hnmodels_stub.cpp).
struct FourMomentum {
  double e, x, y, z;
};
void quasi_elastic_pair(const FourMomentum& sys, double w, double m1, double m2, double ax, double ay, double az,
                        FourMomentum& q1, FourMomentum& q2);

// Hadron-nucleus models of the dispatcher.
void corrin(double zztar, double bbtar, int ij, double poo, double eke);
void voskev(int kproj, double elab, double txi, double tyi, double tzi, double bbtar, double zztar, double rho);
// The high-energy set-up of projectile ij (generator code, momentum poo,
// kinetic energy eke) on the nucleus (zztar, bbtar) of RESNUC.
void corevt(double zztar, double bbtar, int ij, double poo, double eke);
// The number of collisions nu for the mean anu (expanu = exp(-(anu - 1)),
// frmrdc the Fermi reduction input), with the moments of its distribution,
// the uniform number that chose it and the Fermi reduction parameter. The
// first call of the run builds the tables with apower = the grey-particle
// power and returns -1.
int nudisv(double anu, int ibproj, double expanu, double& aseasq, double& apower, double& przero, double& rndbim,
           double frmrdc, double& frmfct);
void precll(int ijij, double pooo, double ekee, double txx, double tyy, double tzz, double we, int imat);

// Coherent photoproduction of the vector meson of generator code ij
// (slope bslope of dsigma/dt, GeV^-2) on the target of RESNUC, with the
// photon plus the target in the CMBLNC totals.
void bselsc(int ij, double bslope, double wee);

// Intranuclear cascade, de-excitation, fusion and the ion-ion model.
void virnak(int kproj, double eke, double pproj, double cxx, double cyy, double czz, double wee);
// Restores the entries of the generator particle table that the cascade
// changed for its use inside the nucleus (idpart 0: all).
void rstppr(int idpart);
void evevap(double we);
void cmfusn(int ijij, double pooo, double ekee, double txi, double tyi, double tzi, double we, int imat);
void evebme(int ijij, double pooo, double ekee, double txi, double tyi, double tzi, double we, int imat);

// Set-up of the neutrino generators.
void nuevin(int iflag);

// In-flight interaction of projectile kproj (transport code, momentum
// pxprj..pzprj GeV/c) with a moving target (A iatarg, Z iztarg, momentum
// pxtar..pztar): products on GENSTK with weight wee, fragments on FHEAVY,
// the residual on RESNUC, the kind of event in EVTFLG; sigrea returns the
// reaction cross section (mb). inflag selects the kind of interaction.
void evflgt(int kproj, double pxprj, double pyprj, double pzprj, int iatarg, int iztarg, double pxtar, double pytar,
            double pztar, double wee, int inflag, double& sigrea);

}  // namespace zqora
