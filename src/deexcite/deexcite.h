// The de-excitation entries besides evevap (declared with the interaction
// models in events/events.h): gamma de-excitation, the per-event model
// variants, the refused old model and the cascade fragments.
#pragma once

#include "records/genstk.h"

namespace zqora {

// Gamma de-excitation of the residual nucleus of RESNUC: the excitation
// tvcms of GENSTK is carried away by photons appended to GENSTK, each in an
// exact two-body decay of the moving nucleus. The photons get the weight
// wee; ideexg of RESNUC returns their number.
void evdeex(double wee);

// lagoes, lfprdc and iafflg of HIGFIS from the model of the event, the
// coalescence and the heavy-fragment switches.
void staefl();

// The old evaporation model: stops the run.
[[noreturn]] void erup();

// De-excitation of the fragment that entry kp of GENSTK holds (code 0 or
// -2): the entry is removed, the fragment evaporates as a residual would,
// and what is left becomes a new FHEAVY kind, returned in kp. RESNUC and
// the mass convention are left as they were.
void hvfrev(int& kp, double we);

// Coalescence of the emitted nucleons and light fragments into light
// clusters: mode 0 an intermediate call during the cascade, otherwise a
// final call (end of the cascade, exciton stage). A conservation failure
// sets CMBLNC lresmp: the caller gives the interaction back. clscsm
// displaces the registered position of candidate mpclsc at random.
void clscst(double wee, int mode);
void clscsm(int mpclsc);

// Polarisation of GENSTK entry kp from the projectile kproj (particle-table
// code).
void fixpol(int kp, int kproj);

}  // namespace zqora

// --- Coalescence: registration, cluster rewrite -----------------------------
namespace zqora {

// A coalescence candidate as its caller registers it: GENSTK index kpp
// (<= 0 for a nucleon still counted in the residual), generator code,
// PARNUC slot (0 none), origin code, four-momentum and position where it
// left the nucleus, age (not above 0: relative to the latest age seen).
struct ClsCandidate {
  int kpp = 0, code = 0, slot = 0, origin = 0;
  double px = 0, py = 0, pz = 0, e = 0;
  double x = 0, y = 0, z = 0, age = 0;
};
// Registers the candidate (entry npclsc + 1), smears its position
// (clscsm) and links its GENSTK entry both ways; returns its index. A full
// list registers nothing: the GENSTK entry gets the age astkcl and no
// candidate, and " *** Clscst: coalescence lists full" goes on the error
// log once per run; 0 is returned.
int register_candidate(const ClsCandidate& c);
// Entry i of column col (1 neutrons, 2 protons) of CMCYCL npcycl, unless
// beyond the table (the same once-per-run line).
void set_emission_cycle(int i, int col, int value);

// Rewrites GENSTK for one formed cluster of kind kfasth and four-momentum
// (efasth, pxfash, pyfash, pzfash): constituents kprmvd(1..nprmvd)
// (candidate indices ascending, their GENSTK indices kpprmv at enumeration)
// replaced by the cluster, the index maps kpldnw/kpnwld kept in step;
// kppnew returns the cluster's GENSTK index.
void fncrst(int kfasth, double pxfash, double pyfash, double pzfash, double efasth, const int* kprmvd,
            const int* kpprmv, int nprmvd, BulkArray<int, 1, MXP>& kpldnw, BulkArray<int, 1, MXP>& kpnwld,
            int& kppnew);

}  // namespace zqora
