// Steps of the electromagnetic set-up that its files share: the unit
// conversion of user energies, the lattice-cell test of a region and the
// printouts that close emfini.
#pragma once

#include <vector>

#include "input/optcards_util.h"
#include "records/emfswt.h"

namespace zqora {

// A user energy in GeV in the shower's unit; a value too large for the
// conversion stays at the largest double (the overflow trap is on).
inline double emf_units(double gev) { return opt::capped_product(gev, EMFSWT.gv2emf); }

// Whether region r is a lattice cell (of the program's own geometry or of
// an outside one).
bool emf_lattice_cell(int r);

// Per-medium summary: limits, user thresholds, fluctuations and the
// interaction-length biasing (which may stop the run); fraction[j] is the
// largest fractional energy loss per step that the step tables of medium j
// were built with.
void emfini_media_summary(const std::vector<double>& fraction);

// Region-to-medium table with the cut and option flags of each region;
// loads the Compton profiles when a region asks for them.
void emfini_region_table(bool lcut, bool& lxflfi, bool& lcmdpi);

}  // namespace zqora
