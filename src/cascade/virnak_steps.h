// The steps of the cascade driver virnak that its files share (entry and
// start in virnak.cpp, the collision loop in virnak_loop.cpp, the choice
// of the next particle, the surface and the end of the cascade).
#pragma once

#include "cascade/virnak_state.h"

namespace zqora {

// Nuclear mass of (A, Z) as the cascade forms it (GeV), 0 for A < 1.
double cascade_nuclear_mass(int a, int z);

// For a photon: the absorption mode drawn from the weights of
// PHNCCM into jphflg (aborts "VIRNAK_PHOTON_DELTA" for the Delta region).
void photon_mode(VirnakState& s);

// The explicit cascade: reset and entrance, then on a
// single-nucleon target the collision loop until ponfin has written the
// final state; on a nucleus the cascade until no particle is left.
void explicit_cascade(VirnakState& s);

// The start without explicit cascade, the projectile absorbed
// into an initial exciton configuration handed to the exciton stage.
void exciton_start(VirnakState& s);

// The whole system fused into one compound nucleus in RESNUC,
// handed to the final stage.
void complete_fusion(VirnakState& s);

// The entrance angular momentum (LBRCTR) given to the residual in RESNUC
// and to CMBLNC, with the partial wave of NUCPWI.
void entrance_angular_momentum();

// The collision routine for the family of the current particle
// and its channel flag (aborts "VIRNAK" when none applies); false when a
// neutrino event was paused and the event is left.
bool dispatch_collision(VirnakState& s);

// After a performed collision: the channel flags cleared; on a
// single-nucleon target ponfin writes the final state; else the
// intermediate coalescence pass (with coalescence on) and the per-particle
// counters reset. True when the next particle is to be chosen, false when
// the event is finished or given back.
bool after_collision(VirnakState& s);

// The event is given up: ievpre lowered once per call.
void abandon_event(VirnakState& s);

// The outcome of one step of the cascade on a nucleus.
enum class Step { collide, ended, search, end_cascade, done };

// The next particle chosen from the list, given its energy inside the
// nucleus, and emitted, captured or tracked (virnak_next.cpp): collide at
// the new point, the step ended, the search to be repeated, the cascade
// ended or the event left.
Step next_particle(VirnakState& s);
// The tracking of slot ikpmx judged (virnak_surface.cpp): leave, reflect,
// capture or collide.
Step surface_outcome(VirnakState& s);
// Slot k written to GENSTK (the polarisation, the weight wee) and booked
// as emitted: accounts, counts, the residual's angular momentum; the slot
// is freed.
void emit_slot(VirnakState& s, int k);
// The particle that the tracking found trapped when it moved it on after a
// refused collision: the rules for a particle trapped by its tracking.
Step trapped_in_tracking(VirnakState& s);
// A particle that cannot interact now stays in the list and the search is
// repeated, its penalty raised (or the energy allowance widened) so that
// the repetitions end.
Step hold_back(VirnakState& s);
// Absorption of the particle that the tracking found trapped below its
// re-interaction limit (the rules of the search).
Step absorb_current(VirnakState& s);

// The end of the cascade (virnak_end.cpp): closing, hand-over to the
// exciton stage and the final stage; the hand-over and final stage also
// end the start without cascade, the final stage complete fusion.
void end_of_cascade(VirnakState& s);
void preequilibrium_handover(VirnakState& s);
void final_stage(VirnakState& s);

// Residual masses (amnres, ammres) of (A, Z), with pions making up a
// charge outside 0..A.
void residual_masses(int a, int z, double& amn, double& amm);

}  // namespace zqora
