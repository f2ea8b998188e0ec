// The steps that the neutrino-nucleon (nuncln) and the charged-lepton-
// nucleon (lpncln) collisions inside the nucleus share around the product
// placement: the struck nucleon's frame, the copy of the NDNICM final state
// into NUCPAR, the hadron-jet axis, the classification of the final state,
// the change of the nuclear mass at the lepton vertex, the removal-energy
// correction of a quasi-elastic nucleon, the boost into the nucleus frame
// and the formation-time input of the products; and the neutrino-only
// pieces (Delta decay, events from the external file, the lepton's
// polarisation). Energies in GeV, momenta in GeV/c, lengths in fm.
#pragma once

#include "records/ndnicm.h"

namespace zqora {

// The struck nucleon (entry 1 of the current table set): code, mass, Fermi
// kinetic energy and momentum, and its motion in the nucleus frame.
struct StruckFrame {
  int code = 1;
  double m = 0, tf = 0, px = 0, py = 0, pz = 0;
  double gamcms = 1, etax = 0, etay = 0, etaz = 0;
};
StruckFrame struck_frame();
// Four-momentum (e, p) of the nucleus frame into the struck nucleon's rest
// frame, and back (the boost of every product).
void to_rest_frame(const StruckFrame& f, double& e, double& px, double& py, double& pz);
void from_rest_frame(const StruckFrame& f, double& e, double& px, double& py, double& pz);

// RESNUC set to the pair of the incoming particle (NUCGE3 kprin with NUCGE2
// ekewll, pxproj, pyproj, pzproj) and the struck nucleon with its free mass
// and Fermi kinetic energy; returned: the particle's total energy, momentum
// and direction in the struck nucleon's rest frame.
struct RestProjectile {
  double e = 0, p = 0, tx = 0, ty = 0, tz = 1;
};
RestProjectile pair_in_rest_frame(const StruckFrame& f);

// The final state of one lepton-nucleon event as the shared steps see it.
struct LeptonEvent {
  StruckFrame nucleon;
  int kleptn = 0;  // NUCPAR entry of the first lepton, 0 if none
  int izaft = 0, iaaft = 0;  // charge and mass number after the lepton vertex
  double enhdrn = 0, pxhdrn = 0, pyhdrn = 0, pzhdrn = 0;  // non-lepton sums
  double cxrjet = 0, cyrjet = 0, czrjet = 0;              // their direction
  double ptndni[MXNDNI + 1] = {};  // momentum transverse to the jet axis; [0] the file neutrino's
  bool lqelst = false, lresnc = false;
  int knucln = 0, klepnu = 0;  // NUCPAR entries, later PARNUC slots, of a quasi-elastic pair
  double qtrns0 = 0, qtrnsx = 0, qtrnsy = 0, qtrnsz = 0, anuncl = 0, anulen = 0;
  double qnusct = 0;  // nuclear mass before minus after the lepton vertex
  bool lrmnow = false;  // removal-energy correction armed
  double dvtdet = 0;
  int nhadrn = 0;
};

// Rotation of a file event (given along z) onto the neutrino's direction
// (cx, cy, cz) in the nucleus: lsmpan when that direction is along z.
struct FileRotation {
  bool lsmpan = true;
  double sinth0 = 0, costh0 = 1, cosph0 = 1, sinph0 = 0, czimpc = 1;
};
FileRotation file_rotation(double cx, double cy, double cz);

// How the final state is copied into NUCPAR: a nucleon or pion above
// ekin_limit of kinetic energy refuses the collision; rotation (file
// events) turns each momentum into the frame whose z axis is the neutrino;
// mothers copies the mother-resonance tags irndni into ichnnu(3, k).
struct CopyRule {
  double ekin_limit = 0;
  const FileRotation* rotation = nullptr;
  bool mothers = false;
};
// NDNICM entries 1..ncdcsc into NUCPAR, kprin the incoming lepton: the
// charge and mass number after the vertex, the first lepton, the hadronic
// sums. False: refused.
bool copy_final_state(LeptonEvent& e, int kprin, const CopyRule& r);
// The direction of the summed hadronic momentum and every product's
// momentum transverse to it (0 when the sum vanishes).
void jet_axis(LeptonEvent& e);
// Two products are quasi-elastic (nucleon, lepton and the transfers), three
// resonance-like. False: the energy transfer exceeds qtrns_limit (refused).
bool classify_final_state(LeptonEvent& e, double qtrns_limit);
// Nuclear mass of the target minus that after the lepton vertex; 0 on a
// free nucleon.
double nuclear_mass_change(const LeptonEvent& e);
// The removal-energy correction armed when INCPOT lrmlpn is set, the
// nucleus is not a free nucleon and the final state is quasi-elastic: the
// slope of the struck nucleon's potential with its energy, from the
// incoming potentials (efabtr, vtrwll, ekfloc, vcoloc, rtmloc, kind inchlp).
struct IncomingTarget {
  int inchlp = 1;
  double efabtr = 0, vtrwll = 0, ekfloc = 0, vcoloc = 0, rtmloc = 0;
};
void arm_removal_energy(LeptonEvent& e, const IncomingTarget& t);
// The correction applied to the PARNUC slots knucln (nucleon) and klepnu
// (lepton): the nucleon's energy above the local Fermi level scaled by
// 1/(1 + dvtdet), the difference given to the lepton.
void transfer_removal_energy(const LeptonEvent& e);
// A lepton whose energy the correction changed, back on its mass shell
// (momentum rescaled, direction kept); slots from..to of PARNUC.
void leptons_on_shell(const LeptonEvent& e, int from, int to);
// Every NUCPAR entry 1..nhadrn boosted into the nucleus frame.
void boost_products(const LeptonEvent& e);

// Formation-time input of PARNUC slot kp, the jp-th product entered: the
// code passed to rtaufr (negated where the formation counts from the
// previous product), the scale taucms and the mass. A quasi-elastic pair
// takes the scales of its transfers; any other final state counts from
// the previous product unless the mother resonance (CMSRES index, 0 for
// none) differs.
struct FormationInput {
  int code = 0;
  double taucms = -1;
  double amkp = 0;
};
FormationInput formation_input(const LeptonEvent& e, int kp, int jp, int mother);
// taufpa of slot kp: from the rtaufr formation length (tautau) or, with a
// positive decay length decfre, from that; times PARNUC texnut.
double lepton_taufpa(int kp, double tautau, double decfre);
// Both, with rtaufr at local density rhonow and transverse momentum ptttra
// (PARNUC amrsft as it stands).
double lepton_formation(const LeptonEvent& e, int kp, int jp, int mother, double rhonow, double ptttra,
                        double decfre);

// HADFLG: no resonances in the event (a lepton brings no baryon number).
void clear_resonances();

// ---- Neutrino only ----
// The Delta of a resonance event (entry 2) decayed into entries 2 and 3
// by one random number; HADFLG slot 1 carries it. Aborts "UNKNOWN DELTA"
// for an anti-Delta.
void decay_delta();
// The products of the two outgoing channels of a Delta for a draw r.
struct DeltaChannel {
  int nucleon, pion;
};
DeltaChannel delta_channel(int kdelta, double r);
// The flavour count issu changed by the struck quark's flavour before and
// after the vertex (NIKNCM npfink, npfonk; antiquarks above 6); true when a
// charm quark took part.
bool struck_quark_flavour(int& issu);
// The lepton kleptn of a file event (rotated frame) given full helicity of
// the sign of its charge in NDNICM po0lpt, pollpt (0 for a massless one).
void file_lepton_helicity(const LeptonEvent& e);
// NDNICM polprl: the longitudinal polarisation of the lepton kleptn after
// the boost (its polarisation four-vector boosted the same way).
void longitudinal_polarisation(const LeptonEvent& e);

}  // namespace zqora
