// Coalescence candidates of the explicit cascade. With coalescence on, every
// nucleon the cascade emits becomes a candidate of CLSCCM with the position,
// momentum, energy and age it has where it leaves the nucleus:
// - the tracking prepares the next candidate entry (npclsc + 1) from the
//   particle it carries out: at its start when the particle already stands
//   beyond the potential region (inside it the entry is marked free), at the
//   edge of the potential region for a charged particle on its way out, and
//   at the exit;
// - a tracked particle written to GENSTK takes the prepared entry;
// - a particle emitted at once, one moved out with the last live particles
//   and a residual of one nucleon are registered on the spot.
// Any other particle leaves the candidate list alone; its GENSTK entry gets
// the age of the last particle the tracking carried (astkcl) or its own.
#pragma once

namespace zqora {

// Start of a tracking of PARNUC slot k (nwisel).
void clscn_track_start(int k);
// A charged particle of slot k that has just left the last potential bin
// on its way out: the current track state.
void clscn_track_edge(int k);
// The particle of slot k leaves the tracking: from the stepping loop or the
// outside placement (far false), or on its asymptotic path (far true, the
// entry taken only when bimpct >= radout and the entry is still free).
void clscn_track_exit(int k, bool far, double radout);

// GENSTK entry np, of generator code kp, is the tracked particle of slot k.
void clscn_link_emitted(int k, int np, int kp);
// GENSTK entry np, of generator code kp, is the particle of slot k emitted
// at once, with its position, momentum, energy and age in PARNUC.
void clscn_register_direct(int k, int np, int kp);
// GENSTK entry np, of generator code kp, is the particle of slot k moved out
// with the last live particles: at the surface at time age, position
// (x, y, z), total energy e and momentum (px, py, pz).
void clscn_register_moved(int k, int np, int kp, double age, const double pos[3], double e, const double p[3]);
// GENSTK entry np is the residual of one nucleon (slot k, 0 for none, of
// the particle closed with it): a time after the latest nucleon or light
// ion emitted before it, a point inside the nucleus.
void clscn_register_residual_nucleon(int k, int np);

}  // namespace zqora
