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

// The explicit cascade on a single-nucleon target: entrance (steps 19-24),
// then the collision loop until ponfin has written the final state.
void single_nucleon_cascade(VirnakState& s);

// Step 27: the collision routine for the family of the current particle
// and its channel flag (aborts "VIRNAK" when none applies); false when a
// neutrino event was paused and the event is left.
bool dispatch_collision(VirnakState& s);

// The event is given up: ievpre lowered once per call.
void abandon_event(VirnakState& s);

// Stand-ins of the stages after the start (virnak_stub.cpp): the event
// ends as one quasi-elastic knock-out, and complete fusion makes the
// compound nucleus of the whole initial state and de-excites it.
void virnak_knock_out(int kproj, double eke, double pproj, double cxx, double cyy, double czz, double wee);
void virnak_fusion(double wee);

}  // namespace zqora
