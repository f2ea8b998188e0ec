// Pieces of the tracking to the next collision (cascade/nwisel.cpp) that
// the projectile entry (cascade/bimsel.cpp) runs at its first collision as
// well: the exchange of two partner slots, the local quantities of a
// partner, the averaged Pauli factor of the locate-only mode and the flags
// of the collision channel.
#pragma once

namespace zqora {

// Partner slots a and b of the current nucleus exchange every per-partner
// quantity (code, bin, position, densities, Fermi quantities, level
// momentum, momentum vector and energies, level energy efabun).
void swap_partner_slots(int a, int b);

// The proton and neutron densities (point tables), their sum and the Fermi
// momentum and energy of kind `kind` at the bin of partner slot j.
void partner_local_quantities(int j, int kind);

// Averaged Pauli factor of a collision in bin `bin` of a particle of
// kinetic energy ekewll in the well on a partner of Fermi energy ekfimj:
// with zeta = (E_F + ekfimj)/(2 ekewll), E_F the Fermi energy of the
// particle's kind at the bin (at least 5e-16), 1 - 1.4 zeta up to
// zeta = 1/2, then 1 - 1.4 zeta + 0.4 zeta (2 - 1/zeta)^2.5; for an
// unlike pair one minus the n-p share outside the window [-p, p].
double averaged_pauli_factor(double ekewll, double ekfimj, int bin, bool like);

// The channel flag of an accepted collision with ntargt partners: two
// partners labrst (iswave 2) or labsrp, three labsth; one partner of kind
// itfrmi (1 proton, 2 neutron) elastic (llpsct for a charged lepton),
// charge exchange, strangeness exchange, annihilation or inelastic by one
// uniform number over the NUCGE3 channels; sigmap or sigman becomes the
// non-absorption sum (fm^2).
void collision_channel_flags(int ntargt, int itfrmi, int iswave);

}  // namespace zqora
