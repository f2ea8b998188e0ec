// The shared skeleton of the in-nucleus collision routines and the
// services they call around a collision: the configuration module
// (light save, keep/undo/defer, restore of the deferred collision), the
// momentum kick of a nucleon whose potential changes and the share of an
// energy amount between two outgoing nucleons. Energies in GeV, momenta in
// GeV/c, lengths in fm.
#pragma once

#include "records/array.h"

namespace zqora {

// ---- Configuration around a collision (TMPNUC, TMPLEV) ----
// svcnfg and prcnfg are declared in cascade.h.
// Put the light save back: the undo step (lowers NUCGII nuscin by one).
void rscnfg(int& icycl, int& nhole);
// After a collision applied to the nucleus: let it stand, undo it, or store
// it as the pending deferred collision and undo it (NUCFLG lftcac set in
// the last two cases). taucms: the collision's five formation factors.
void crcnfg(int& icycl, int& nhole, double crrftc, double delftc, double decftc, double harftc,
            const Array<double, 1, 5>& taucms);
// Test-only: the saved state of the module as at load.
void reset_configuration_for_tests();

// ---- The collision skeleton ----
// The copy of PARNUC slot npncld that a rejection writes back.
struct SlotCopy {
  int kpnucl = 0, isfnuc = 0;
  double pxnucl = 0, pynucl = 0, pznucl = 0, pnucl = 0, ennuc = 0, ekfnuc = 0;
  double xstnuc = 0, ystnuc = 0, zstnuc = 0, rstnuc = 0, bstnuc = 0, rhnucp = 0, rhnucn = 0;
};

// What a collision routine keeps from its entry to its end.
struct CollisionFrame {
  int npncld = 0;  // PARNUC npnuc on entry
  int isfsav = 0;  // NUCGE3 isfcol on entry
  SlotCopy saved;
};

// Entry: the debug hook, ltrnxt false, npncld/isfsav and the slot copy, the
// channel flag checked and cleared (abort routine/message when it is not
// set), and when lbimpc the medium of the first collision in NUCGE2.
void collision_entry(CollisionFrame& c, bool& flag, const char* routine, const char* message, bool lbimpc,
                     bool& ltrnxt);
// Rejection: the list back to npncld with the saved slot, ltrnxt true.
void collision_reject(const CollisionFrame& c, bool& ltrnxt);
// The history fields of new slot kp after a two-body collision on a partner
// of code kpartner: last-collision point, cross section, age, correlation
// length and switches, collision record, formation state. The formation
// path taufpa is the caller's.
void collision_slot_history(int kp, int kpartner, double age, double freepa);
// The formation-zone factors a routine hands to crcnfg.
struct DeferFactors {
  double crrftc = 0, delftc = 0, decftc = 0, harftc = 0;
};
// Acceptance end: npro0/nneu0 raised, crcnfg when the formation-zone
// treatment is on (returns false with ltrnxt true and isfcol restored when
// it deferred or undid the collision), else the holes booked in the shell
// levels and lbimpc cleared. taucms(1..5) the collision's factors.
bool collision_accept(const CollisionFrame& c, int& icycl, int& nhole, int nprot, int nneut, int& npro0,
                      int& nneu0, bool& lbimpc, bool& ltrnxt, const DeferFactors& f,
                      const Array<double, 1, 5>& taucms);

// ---- Momentum matching and energy shares ----
// Change the momentum (pnucl, px, py, pz) of a nucleon at (x, y, z), radius
// rst, to pratio times its magnitude by a kick along the direction jopt
// selects (centre, pair direction t, nucleon or projectile direction s),
// turning the momentum or the kick first when no kick can reach it.
void cptmch(double pratio, double pfract, double& pnucl, double& pxnucl, double& pynucl, double& pznucl,
            double rstnuc, double xstnuc, double ystnuc, double zstnuc, double uptot, double vptot, double wptot,
            double uproj, double vproj, double wproj, int jopt);
// Test-only: the rotation decision cptmch keeps between calls.
void set_cptmch_rotation_for_tests(double prorot, double rndrot);
// The part of vexfrm that goes to a nucleon at energy efabnn relative to
// the Fermi level, between the start values efabpi (first) and efabti.
double vexfnn(bool ltargt, int nitedv, double efabnn, double efabpi, double efabti, double vexfrm, double vexmns);

}  // namespace zqora
