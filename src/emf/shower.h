// The electromagnetic shower engine: the shower stack with its entry from
// the hadron transport (kasemf, declared with the driver's other services in
// transport/kaskad_standins.h, and em2fls), the cloning of the top entry,
// the photon and electron transports, the geometry step, the scoring of
// steps, deposits and ends, and the importance biasing at boundaries.
// Energies inside the engine are in MeV (EMFSWT), lengths in cm.
#pragma once

#include "records/array.h"

namespace zqora {

// Particle code of a shower charge: -1 electron (3), 0 photon (7), +1
// positron (4).
inline int ijemf(int charge) { return charge < 0 ? 3 : charge == 0 ? 7 : 4; }

// Pushes ncopy copies of the top entry with weight wtnew, region irclon and
// lattice cell ltclon; lrsign negates the region of every entry copied from
// (all but the topmost end up marked). Stops the run when they do not fit.
void emnwnp(int ncopy, double wtnew, int irclon, int ltclon, bool lrsign);
// One navigation-history record at lattice cell mlattc for the entries
// npstrt .. npemf of the interaction just sampled.
void premhs(int& ihsint, int mlattc);

// The transports of the top entry (no arguments: they work on EMFSTK).
void photon();
void electr();

// Total macroscopic cross section (per cm at the reference density) of a
// photon (ij 0), electron (< 0) or positron (> 0) of energy eke (MeV; the
// kinetic energy of a charged particle), elke = ln eke, in medium mmat.
double sgttep(int ij, double eke, double elke, int mmat, int lenold, double srhemi, double srhemo);

// The geometry step of the top entry over EMFAUX.ustep.
void emfgeo();

// Scoring of the current step, deposit, crossing or end (codes -1 .. 10)
// and the product list of an interaction for the user dump.
void emfsco(int icode);
void emfusr(int icode);

// The same for the scoring right after an interaction: a deposit, momentum
// or charge (codes 4, 6, 8) of an interaction that left no product is
// scored at the interacting particle's former entry npstrt.
void emfsco_after_event(int icode);

// A zero step that puts the top entry in another region crosses that
// boundary all the same: the crossing from region `from` is scored with no
// track; EMFTRN.irold is given back as it was.
void emfsco_zero_step_crossing(int from);

// Region-importance biasing of the top entry after a step from irold to
// irnew of EMFTRN.
void doeimb();

// Probability that an electron or positron of kinetic energy ekegev (GeV)
// meeting the boundary with cosine dotpro to its normal is reflected;
// zoldmt and znewmt are the effective atomic numbers of the two media.
double peprfl(double ekegev, double dotpro, double zoldmt, double znewmt);

// The photonuclear interactions of a photon (pphemf, pphnev) belong to the
// hadron side: transport/kaskad_services.h.

// Test access: the state kasemf keeps between calls as a pause at depth
// paused_depth leaves it (0: the load value).
void reset_shower_entry(int paused_depth = 0);

}  // namespace zqora
