// In-medium cross sections of the intranuclear cascade: the Delta(1232)
// width and Breit-Wigner factors, the nucleon-nucleon elastic cross section
// inside the nucleus (NNXINM), the in-medium pion and photon cross sections
// with their absorption shares (CMPISG sgabsr), the Fermi-averaged channel
// cross sections of the current particle (NUCGE2/NUCGE3), the nucleon
// accounting of a collision and the in-medium nucleon-nucleon angle.
//
// Units: GeV, GeV/c, fm, nucleons/fm3; channel cross sections in mb. The
// Delta and pion functions take particle-table codes (PART), sgnnim and
// sigfer transport codes (PAPROP); the first codes agree.
#pragma once

namespace zqora {

// --- Delta(1232) -------------------------------------------------------------
// (fgamgn, the width at a centre-of-mass pion momentum, is declared in
// cascade/medium.h.)
// Width for a pion of laboratory momentum pla and kinetic energy ekin on its
// partner nucleon at rest; vrsfrm the normalised Breit-Wigner profile.
double fgampi(int ip, double pla, double ekin, double& vrsfrm);
// Resonance cross section of pion ip on nucleon it, times brinou.
double fpirbw(int ip, int it, double pla, double ekin, double brinou);
// Resonance cross section on a nucleon of mean mass.
double fpires(int ip, double pla, double ekewll);
// Width with its factor delfac and the resonance mass amrsdl.
double fgamde(int ip, int it, double ppicms, double& delfac, double& amrsdl);

// --- Nucleon-nucleon elastic inside the nucleus --------------------------------
// Nucleon kp on nucleon kt (1 proton, 8 neutron) at ekin, pla; the densities
// are not used. lpreqc selects the pre-equilibrium formulas.
double sgnnim(int kp, int kt, double ekin, double pla, double rhopro, double rhoneu, bool lpreqc);

// --- Pions and photons in the medium -------------------------------------------
// Total (mb) of pion ip on nucleon it; piprsg[0..5] elastic, charge exchange,
// inelastic, absorption, 0, 0; the absorption channels go to CMPISG sgabsr
// (cumulative shares in direct mode).
double pinusg(int ip, int it, double pprsig, double ekesig, double ekecon, double rhopro, double rhoneu,
              double rhoref, double* piprsg, double ekfsig, double ekfave, bool lfermi);
// Density-weighted two- plus three-nucleon absorption above the resonance;
// sabhe2, sabhe3 per kind (0 proton, 1 neutron).
double piabhe(int ip, double pprsig, double ekesig, double rhopro, double rhoneu, double* sabhe2,
              double* sabhe3);
// The photon counterpart of pinusg; its partial values stay in its own array
// (piprsg is not written).
double phnusg(int ip, int it, double pprsig, double ekesig, double ekecon, double rhopro, double rhoneu,
              double rhoref, double* piprsg, double ekfsig, double ekfave, bool lfermi);
// The six partial values of the last phnusg call.
const double* phnusg_partials();

// --- Fermi-averaged cross sections of the current particle ----------------------
// Cross sections of transport code kp at ekin, poo on the protons and
// neutrons of the current nucleus into NUCGE2 (sigmap, sigman, fexnuc, the
// window) and NUCGE3 (the channels, sigmdc); lfermi gives the majorants
// over the Fermi window. rppipt[k - 1], rnpipt[k - 1]: the proton and
// neutron densities of radial bin k.
void sigfer(int kp, double ekin, double poo, bool lfermi, const double* rppipt, const double* rnpipt, int isfcls,
            int isftrs, bool lrheff, bool lbchck);
// The window of the last sigfer call.
struct SigferWindow {
  double ekemin, ekemax, pprmin, pprmax;
};
SigferWindow sigfer_window();
// The count of high-momentum kaon warnings back to 0 (tests).
void sigfer_reset_warnings();

// --- Nucleon accounting and the in-medium angle ---------------------------------
// Nucleons left once the kncusd[0..nncusd-1] are used, and the Pauli floors.
int nnucac(int& nproac, int& nneuac, const int* kncusd, int nncusd, double& emnabc, double& efmsmn,
           double& efhymn, double& efahmn);
// Sine of the centre-of-mass angle of kproj on ktarg; its cosine and 1 - cosine.
double ssnnim(int kproj, int ktarg, double ekin, double pla, double& csncnc, double& omcsnc);
// Backward (exchange) fraction of a neutron-proton pair at 1 - cosine omcsnc.
double prcxnp(int kproj, double omcsnc, double ekin, double pla);

}  // namespace zqora
