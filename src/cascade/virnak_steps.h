// The steps of the cascade driver virnak that its files share (entry and
// start in virnak.cpp, the collision loop in virnak_loop.cpp) and the
// stand-in that ends the event where the cascade stages after the first
// collision are not built yet (virnak_stub.cpp).
#pragma once

#include "cascade/virnak_state.h"

namespace zqora {

// Nuclear mass of (A, Z) as the cascade forms it (GeV), 0 for A < 1.
double cascade_nuclear_mass(int a, int z);

// Step 16 for a photon: the absorption mode drawn from the weights of
// PHNCCM into jphflg (aborts "VIRNAK_PHOTON_DELTA" for the Delta region).
void photon_mode(VirnakState& s);

// The explicit cascade: reset and entrance (steps 19-24), then on a
// single-nucleon target the collision loop until ponfin has written the
// final state; on a nucleus the knock-out stand-in takes over at the first
// collision.
void explicit_cascade(VirnakState& s);

// Section E: the start without explicit cascade, the projectile absorbed
// into an initial exciton configuration handed to the final stage.
void exciton_start(VirnakState& s);

// Step 23: the whole system fused into one compound nucleus in RESNUC,
// handed to the final stage.
void complete_fusion(VirnakState& s);

// The entrance angular momentum (LBRCTR) given to the residual in RESNUC
// and to CMBLNC, with the partial wave of NUCPWI.
void entrance_angular_momentum();

// Step 27: the collision routine for the family of the current particle
// and its channel flag (aborts "VIRNAK" when none applies); false when a
// neutrino event was paused and the event is left.
bool dispatch_collision(VirnakState& s);

// Step 31, after a performed collision: the channel flags cleared; on a
// single-nucleon target ponfin writes the final state; else the
// intermediate coalescence pass (with coalescence on) and the per-particle
// counters reset. True when the next particle is to be chosen, false when
// the event is finished or given back.
bool after_collision(VirnakState& s);

// The event is given up: ievpre lowered once per call.
void abandon_event(VirnakState& s);

// Stand-ins of the stages after the start (virnak_stub.cpp): the event
// ends as one quasi-elastic knock-out; the final stage after complete
// fusion or an exciton start de-excites the whole initial state as one
// compound nucleus.
void virnak_knock_out(int kproj, double eke, double pproj, double cxx, double cyy, double czz, double wee);
void virnak_final_stage(double wee);

}  // namespace zqora
