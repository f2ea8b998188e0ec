// The high-energy hadron-nucleus model: the collision-number shapes, the
// x-fractions and flavours of the sea pairs, the set-up helpers of corevt
// and the event of the chains (nucevv). corevt, nudisv and the event
// assembly are declared in events/events.h.
#pragma once

#include <span>

#include "records/array.h"

namespace zqora {

// ---- Collision numbers (nudisv.cpp) ----
// Shape value of the grey-multiplicity power for selector ipower (1..32;
// any other gives 2), collision number nu and mean number of collisions a.
double fpower(int ipower, int nu, double a);
// Lets the next call of nudisv build its tables again, as the first call of
// a run does (for tests).
void nudisv_reset();

// ---- Sea-quark x-fractions and flavours (hdxfrc.cpp) ----
using SeaFractions = Array<double, 1, 30>;
// The light-cone x of the valence quark (xquark), the valence antiquark or
// diquark (xqbdiq) and of the quark and antiquark of each of the nseaqq sea
// pairs, summing to 1; pairs that do not fit are removed (nseaqq lowered).
// xcutff holds one common cut-off (inmxct = 1) or one per pair followed by
// the valence cut-off (inmxct = nseaqq + 1; a removed pair's entry is set
// to 0); any other inmxct aborts the run. lsqgsm is not used.
void hdxfrc(int& nseaqq, double gam, double uno, double gamsea, double unosea, double xmtrmn, bool lsqgsm,
            std::span<double> xcutff, double xminim, double& xquark, SeaFractions& xsea, SeaFractions& xasea,
            double& xqbdiq, int inmax, int inmxct);
// Probability that a sea pair of energy em and momentum pm is c cbar.
double gccbar(double em, double pm, double unused = 0.0);
// The charm slope gccbar fixed at its first call (0 before it).
double gccbar_charm_slope();

// ---- High-energy set-up (corevt.cpp) ----
// Average Fermi momentum (GeV/c) of a nucleus of mass number ia (2..260).
double pfrmav(int ia);

// ---- Collisions on a Fermi-moving nucleon (ferevv.cpp, ferevv_frame.cpp) ----
// The valence collision (ivvflg > 0) of projectile kpp of momentum pm,
// kinetic energy eekm and direction (txx, tyy, tzz), or the stored sea pair
// -ivvflg of CORINC (ivvflg <= 0, kpp its pair code), on the nucleon ktt
// (1 proton, 8 neutron) bound in a nucleus that keeps atemp nucleons and
// ztemp protons: nhad products in HADPAR in the laboratory, the Fermi
// motion booked in CMBLNC. pm and the direction may come back changed; a
// resonance-model collision of code 26 returns kpp = 23. CMBLNC lresmp:
// generate the interaction again.
void ferevv(int& nhad, int& kpp, int ktt, double& pm, double eekm, double& txx, double& tyy, double& tzz, double atemp,
            double ztemp, int ivvflg);
// A sea collision of the pair kpp (23 u ubar, 26 d dbar, 29 s sbar, 122 c
// cbar) of quark and antiquark energies eeqsea, eeqbse on the nucleon ktt:
// the projectile's remnant had energy eprold and momentum pprold and keeps
// eprim, pprim; on return (txx, tyy, tzz) is the remnant's new direction.
// ppqsea, ppqbse and kprim are not used.
void fersea(int& nhad, int kpp, int ktt, double eeqsea, double eeqbse, double ppqsea, double ppqbse, double& txx,
            double& tyy, double& tzz, double atemp, double ztemp, int kprim, double eprim, double pprim, double eprold,
            double pprold);

// ---- The chains of the high-energy event (nucevv.cpp) ----
// The hadrons of the collisions set up in CORINC into NUCPAR 1..nnhad, with
// their sums in CMBLNC; ekproj is the projectile's kinetic energy, on
// return what was left for the valence chains; (txi, tyi, tzi) its
// direction. CMBLNC lresmp: generate the interaction again.
void nucevv(int& nnhad, int kproj, double ppproj, double& ekproj, double txi, double tyi, double tzi);

}  // namespace zqora
