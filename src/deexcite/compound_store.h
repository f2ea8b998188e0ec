// The surviving nucleus of a fusion or of a cascade fragment as a new
// FHEAVY kind (shared by cmfusn and hvfrev).
#pragma once

namespace zqora {

// Ground-state nuclear and atomic masses (GeV) of (A, Z).
void ground_state_masses(int a, int z, double& amn, double& amm);

// Stores the residual of RESNUC (its excitation tvcms counted in the
// momentum) as one entry of the next kind after those in use, named `name`,
// with weight we; returns the kind. When FHEAVY is full it writes the two
// lines on the error log, asks for the event to be generated again and
// returns 0; an inconsistent kind list stops the run under `routine`.
int store_compound(double we, const char* name, const char* routine);

}  // namespace zqora
