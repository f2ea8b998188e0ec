// The nucleus as the transport stand-in sees it, shared with the collision
// stand-in: a uniform sphere of the target's nucleons, each kind a Fermi
// gas. Goes with both stand-ins.
#pragma once

namespace zqora {

struct StandinNucleus {
  double radius = 0;           // fm
  double rhop = 0, rhon = 0;   // proton and neutron densities (fm^-3)
  double pfp = 0, pfn = 0;     // Fermi momenta (GeV/c)
  double efp = 0, efn = 0;     // Fermi kinetic energies (GeV)
};

// The sphere of the current target (RESNUC ibtar, ichtar).
const StandinNucleus& standin_nucleus();

}  // namespace zqora
