// The electromagnetic set-up: the start-up reset of the shower records, the
// EMFCUT and EMF-BIAS readers, the work-area allocation of the shower
// tables, and the initialisation at START that turns materials into media.
#pragma once

#include <bitset>
#include <string_view>

#include "records/array.h"

namespace zqora {

// Start-up reset of every electromagnetic record (once, before the first card).
void zeremf();

// EMFCUT and EMF-BIAS: WHAT(4..6) are defaulted in place.
void emfcts(Array<double, 1, 6>& what, std::string_view sdum);
void emfbss(Array<double, 1, 6>& what, std::string_view sdum);
// Whether the range in WHAT(4..6) of an EMFCUT or EMF-BIAS card with this
// SDUM is one of materials (the other SDUMs give regions; an SDUM that
// EMF-BIAS does not know is neither).
bool emfcts_names_materials(std::string_view sdum);
bool emfbss_names_materials(std::string_view sdum);
bool emfbss_names_regions(std::string_view sdum);

// Work-area tables of the shower: a permanent table of mxtaba + 1 doubles
// (result: its first index of the double view), a permanent table of
// mxtaba + 1 four-byte words (result: its first word), a temporary table of
// mxtaba doubles at the top (result p: the table is doubles p + 1 .. p + mxtaba).
int maletb(int mxtaba);
int malets(int mxtaba);
int malett(int mxtaba);

// Initialisation at START: materials to media and the Rayleigh option (every
// run), then the constants, cuts, options and printouts of the media (when
// the shower is on).
void emfmnb();
void emfini();
// The stop for a request of the old medium-data files.
[[noreturn]] void emfret();
// Constants, limits and composition of every medium, and its tables.
void emfstp();
// Builds the pair-production screening tables during the set-up.
void paistp();

// The data library: atomic form factors (permanent tables) and the photon
// cross sections of the elements (temporary tables, with the permanent
// photoelectric edge tables of the elements in use).
// Elements by atomic number (bit z for Z = z, 1 to 100).
using ElementSet = std::bitset<101>;
// The form-factor tables of every element; the grid values only for the
// elements of `wanted` (by default all).
void rdatff(const ElementSet& wanted = ElementSet().set());
void rdgmxs();
// Macroscopic cross sections (per cm) of the medium mdpmf at photon energy
// egam (MeV) from the element tables of rdgmxs: coherent scattering, pair
// production in the nuclear and in the electron field, photoelectric
// absorption. Valid until the temporary area is given back.
double xsrayl(double egam);
double xsprnc(double egam);
double xsprel(double egam);
double xsphel(double egam);

// The e+/e- (iflag != 0) and photon (iflag <= 0) tables of medium mdpmf.
void zqlemf(int iflag);
// Analytic cross sections: Klein-Nishina per atom (mb) and the Compton mean
// free path (g/cm2) of photons of e GeV in material mmat; Heitler
// annihilation in flight per atom and its mean free path for positrons of
// kinetic energy eke GeV; elastic and impact ionisation (0, recording the
// charge in lposit); muon-pair production by photons of egam MeV in the
// medium mdpmf (per cm).
void xscmpt(double e, int mmat, double& sigmmb, double& cmpmfp);
void xsifan(double eke, int mmat, double& sigmmb, double& annmfp);
double xselst(int iq, double eke);
double xsimpi(int iq, double eke);
double xsprmu(double egam);

// Routines of the bremsstrahlung data, the pair-production sampler and the
// shower transport that the set-up calls (the step tables, shell oscillators
// and Compton profiles have stand-ins in the *_stub.cpp files of this
// directory until they are built).
void bersel();                 // bremsstrahlung data
void bersel_element(int z);    // element z's bremsstrahlung data rounded for use, once
void brmset();                 // bremsstrahlung sampling tables of medium mdpmf
void brmmem();                 // and their move into the work area
void brmmem_reset();           // forget the moves of an earlier run (start-up reset)
double brdedx(int iq, double e);  // radiative loss below the photon cut (per cm), e total energy
double bremsg(int iq, double e);  // bremsstrahlung cross section above the photon cut (per cm)
double prsuex(double ephot, double ufrac, int iz, double uu);  // pair-production screening correction
void fixtmx(double& estep1, int mmat, bool lprint);  // e+/e- step tables of a medium
void hosuem(bool& lxflfi);     // atomic-shell oscillators of every medium
void cmpdin(bool lrdzqo, int lout);  // atomic Compton profiles

}  // namespace zqora
