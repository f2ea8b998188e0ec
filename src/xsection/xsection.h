// Hadron-nucleon cross sections: total, elastic and inelastic cross
// sections of every hadron on a proton, a neutron or a deuteron; the
// nucleon-nucleon and pion-nucleon channel cross sections; the antinucleon,
// kaon and antikaon partial-wave models below the fits; the elastic slope
// and real part; and the general hadron-nucleus inelastic parametrisation.
//
// Particle codes are the transport codes (1 proton, 8 neutron, 13 pi+, ...);
// momenta are laboratory momenta in GeV/c, kinetic energies and masses in
// GeV, cross sections in mb. A target given as a particle code is 1 for a
// proton and 8 for a neutron.
#pragma once

#include <complex>

namespace zqora {

// --- Hadron-nucleon total and elastic cross sections ------------------------
double shptot(int ip, double pla);  // on a proton
double shntot(int ip, double pla);  // on a neutron
double shdtot(int ip, double pla);  // on a deuteron
double shpela(int ip, double pla);  // elastic on a proton
double shnela(int ip, double pla);  // elastic on a neutron
double shdela(int ip, double pla);  // elastic on a deuteron: 0
// Start-up set-up of the module (called once by zeroin); returns 0.
double shxini(int ipdum);
// High-momentum treatment: 0 momentum-dependent blends on; 1 blends off and
// no Regge continuation on nucleon targets; 2 blends off and the fit rows
// capped at 40 (baryons) or 20 GeV/c (other hadrons). Returns 0.
double shslft(int iflag);

// --- Nucleon-nucleon and pion-nucleon inelastic ------------------------------
// Nucleon (ip 1 or 8) - proton elastic cross section at kinetic energy ekin.
void sinnel(int ip, double ekin, double pla, double& sigma);
double sppine(double ekin);  // p p inelastic at the proton's kinetic energy
double snnine(double ekin);  // n n inelastic
double snpine(double ekin);  // n p inelastic (neutron on a proton)
double spnine(double ekin);  // p n inelastic (proton on a neutron)
double snpidf(double ekin);  // previous minus current n p table, never below 0
double shpine(int ip, double pla);  // shptot - shpela
double shnine(int ip, double pla);  // shntot - shnela
// Regge total X s^eps + Y s^eta of a parameter set of 12 values.
double stregg(double s, const double* set);
// Pion-nucleon inelastic (pion production); it the nucleon code.
double piinsg(int ip, int it, double pla, double algpla);
// One exclusive nucleon-nucleon channel ir (ip, it: 1 proton, 2 neutron).
double fnnine(double e, int ip, int it, int ir, bool lisfrc);

// --- Pion-nucleon tables -------------------------------------------------------
// Reads "sigmapi.bin" into CMPISG, CHPISG, CMKBSG and KAXSCM.
void pisgrd();
// Total pion-nucleon cross section; piprsg[0..5] receive elastic, charge
// exchange, inelastic and three zeros (piprsg[6] is left alone).
double pincsg(int ip, int it, double pla, double algpla, double* piprsg);
// Cross section of pion-nucleon channel ir (1..10).
double piresg(int ir, double pla, double algpla);
// Regge elastic cross section of a parameter set of 12 values.
double seregg(double s, const double* set);

// --- Antinucleon and kaon partial-wave models --------------------------------
void sapnpn(int jp, int ktarg, double plab, double& st, double& sela, double& sr, double& scx, double& sine,
            double& san);
void sgkaon(int kproj, int ktarg, double pla, double ekin, double& stotal, double& sinel, double& selas,
            double& scx);
// Legendre coefficients P0..P4 (cflgnd[0..4]) of the elastic or charge-exchange dsigma/dOmega.
void sgkadf(int kproj, int ktarg, double pla, double ekin, double* cflgnd, bool lchexc);

// --- Antikaon-nucleon from phase shifts ------------------------------------------
void sgkbar(int kproj, int ktarg, double pla, double ekin, double& stotal, double& sinel, double& selas,
            double& scx, double& ssigm, double& ssigmc, double& ssigm0, double& slambd);
// Legendre coefficients P0..P10 (cflgnd[0..10]) of final channel ipo.
void sgkbdf(int kproj, int ktarg, double pla, double ekin, double* cflgnd, bool lchexc, int ipo);
// The S-wave K-matrix amplitudes (fm) at antikaon-nucleon momentum k and
// channel momenta qk (antikaon-nucleon), qs (pion-sigma), ql (pion-lambda),
// all in fm^-1: t0 = (KK, K-pi-sigma) of isospin 0, t1 = (KK, K-pi-sigma,
// K-pi-lambda) of isospin 1 (the pion-sigma element with its sign changed).
void kbar_swave(double k, double qk, double qs, double ql, std::complex<double>* t0, std::complex<double>* t1);

// --- Elastic slope and real part ----------------------------------------------
double rhoapx(int kp, int kt, double pla, double umo, double sigthn);
void bslcrv(int kproj, int ktarg, double pproj, double& bslohn, double& curvhn, double& rhofhn);

// --- Hadron-nucleus parametrisation -----------------------------------------------
// Inelastic cross section si (mb) of particle it on mass number aaa and the
// interaction length zl at unit density (g/cm2).
void nizl(int it, double aaa, double eke, double po, double& si, double& zl);

}  // namespace zqora
