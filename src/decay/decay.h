// Decays of the unstable particles met in transport: the driver, the
// phase-space decay, the decay-direction biasing and the specialised
// generators of muon, tau, pion and kaon decays. Every routine appends its
// products to GENSTK after entry np0 and advances np.
#pragma once

#include "decay/decay_kinematics.h"

namespace zqora {

// Decay of particle ijij (transport code) with momentum poo, kinetic energy
// eke (at rest below 5e-16), direction, polarisation (txxpol -2: none) and
// weight we. biadec is the decay biasing: > 0 keeps a surviving copy of the
// parent of weight (1 - biadec) we in entry 1, < 0 plays Russian roulette
// with the parent; it comes back as its absolute value.
void dcayev(int ijij, double poo, double eke, double txi, double tyi, double tzi, double txxpol, double tyypol,
            double tzzpol, double we, double& biadec);

// Phase-space decay of a particle of mass umo, kinetic energy ekin and
// direction (txx, tyy, tzz) into npdcy products of masses amdcy: laboratory
// kinetic energies, momenta and directions; with ldaltz the Dalitz form
// factor weights the phase space. pla is not used.
void gnbdcy(double umo, double pla, double ekin, double txx, double tyy, double tzz, int npdcy, const double* amdcy,
            double* ekdcy, double* ptdcy, double* cxdcy, double* cydcy, double* czdcy, bool ldaltz);

// Decay-direction biasing: prepare one decay of parent kpa into kp1, kp2,
// kp3 (kp3 < 1 for two bodies) whose parent moves with momentum over mass
// (etax, etay, etaz) and Lorentz factor gamcms, or is at rest; then draw the
// rest-frame direction of the biased product and the weight correction.
void stdcdb(int kpa, int kp1, int kp2, int kp3, double etax, double etay, double etaz, double gamcms, bool ldcrst);
void dodcdb(double& cxcms, double& cycms, double& czcms, double& wcrrtn);

// Leptonic decays of muons (10, 11) and taus (41, 42), polarised when
// |txxpol| <= 1 (the polarisation is normalised in place). pla is not used.
void muodcy(int ij, double pla, double ekin, double txx, double tyy, double tzz, double& txxpol, double& tyypol,
            double& tzzpol, double we);
void taldcy(int ij, double pla, double ekin, double txx, double tyy, double tzz, double& txxpol, double& tyypol,
            double& tzzpol, double we);

// Rest-frame samplers of the V-A leptonic decay of a parent of mass ama into
// the charged lepton, the neutrino of the parent's flavour and the neutrino
// of the lepton's flavour (products 1, 2, 3 of p), unpolarised or with the
// spin projection pol along +z; wcrrtn is the weight correction of biasing.
void lepdcy(double ama, double aml, double amb, double amn, DecayProducts& p, double& wcrrtn);
void lepdcp(double ama, double aml, double amb, double amn, double pol, DecayProducts& p, double& wcrrtn);

// Two-body leptonic decays of charged pions and kaons into the charged
// lepton kp1 and the neutrino kp2, with the lepton's polarisation.
void pikdcy(int ij, double pla, double ekin, double txx, double tyy, double tzz, double we, int kp1, int kp2);

// Semileptonic decays of charged kaons and of the K-long into the pion kp1,
// the charged lepton kp2 and the neutrino kp3.
void kl3dcy(int ij, double pla, double ekin, double txx, double tyy, double tzz, double we, int kp1, int kp2,
            int kp3);

// Hadronic tau decays and charmed-hadron decays.
void tahdcy(int ij, double pla, double ekin, double txx, double tyy, double tzz, double& txxpol, double& tyypol,
            double& tzzpol, double we);
void chddcy(int ij, double pla, double ekin, double txx, double tyy, double tzz, double& txxpol, double& tyypol,
            double& tzzpol, double we);

// Test-only: the run's count of dcayev warnings back to 0.
void reset_dcayev_warnings();

}  // namespace zqora
