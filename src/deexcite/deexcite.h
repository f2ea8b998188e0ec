// The de-excitation entries besides evevap (declared with the interaction
// models in events/events.h): gamma de-excitation, the per-event model
// variants, the refused old model and the cascade fragments.
#pragma once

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

// Coalescence of the cascade's emitted nucleons into light clusters (mode
// 0 during the cascade, 1 at its end), and the random displacement of
// candidate mpclsc.
void clscst(double wee, int mode);
void clscsm(int mpclsc);

// Polarisation of GENSTK entry kp from the projectile kproj (particle-table
// code).
void fixpol(int kp, int kproj);

}  // namespace zqora
