// The Delta(1232) of a pion-nucleon collision followed through the radial
// bins of the current nucleus over its decay length, in its own potential:
// refracted at every bin edge by the change of its radial momentum at fixed
// energy and angular momentum, reflected where the radial momentum would be
// imaginary. Energies in GeV, momenta in GeV/c, lengths in fm.
#pragma once

#include "cascade/vec3.h"

namespace zqora {

// Where the tracking starts and what it carries.
struct DeltaStart {
  incoll::V3 x;     // interaction point
  int bin = 1;      // its radial bin
  incoll::V3 p;     // Delta momentum
  double edelta = 0, vdlwll = 0;  // Delta energy and its potential at the start
  double declen = 0;              // length to travel (fm)
  int kind = 1;                   // partner nucleon kind (1 proton, 2 neutron)
  int charge = 0;                 // charge of the incoming pion
};

// Where it ends.
struct DeltaEnd {
  bool left = false;   // it crossed the outer edge of the last bin
  incoll::V3 x;        // final position, radius r, bin
  double r = 0;
  int bin = 0;
  incoll::V3 p;        // final momentum, length delpoo
  double delpoo = 0;
  double pfsum = 0;    // Fermi momentum of each bin times the path in it (GeV/c fm)
};

// At most this many steps per tracking; the Delta then decays where it is.
constexpr int kDeltaTrackSteps = 10000;

DeltaEnd track_delta(const DeltaStart& s);
// The Delta potential of bin is: its share of the partner kind's Fermi
// energy, the pion's Coulomb energy and the partner's excess energy.
double delta_potential(int is, int kind, int charge);
// Reflections since the start of the run.
int delta_reflections();

// What the last pion-nucleon collision did (for the test drivers).
struct PionucLast {
  int attempts = 0;     // attempts of the decay loop
  bool delta = false;   // it went through a Delta
  double declen = 0;    // the Delta's decay length (fm)
};
PionucLast pionuc_last();

}  // namespace zqora
