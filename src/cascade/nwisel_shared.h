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

// Mean Fermi momentum of nucleon kind `kind` over the radial bins between
// radii r1 and r2 (that of bin `bin` when the radii coincide).
double radial_mean_fermi_momentum(double r1, double r2, int kind, int bin);

// The correlation radius harcrr of a hole grown along the radial walk from
// the hole's bin `from` to the partner's bin `to` (radii r1 and r2, distance
// dist apart): each bin's share of the straight line is taken from what is
// left of the radius, which is rescaled by (rho_old / rho)^(1/3) at every new
// bin (densities at least rhomin, rho_from that of the hole's bin); the
// radius walked plus what is left at the partner's bin is returned.
double grown_correlation_radius(double harcrr, int from, int to, double r1, double r2, double dist, double rho_from,
                                double rhomin);

// True when the nh holes of collision list `list` of the current nucleus
// all lie within their correlation radii harcrr[1..nh] of their barycentre
// and the point (x, y, z) is no farther from it than the cube root of the
// sum of the cubed radii.
bool inside_hole_cluster(int list, int nh, const double* harcrr, double x, double y, double z);

// The channel flag of an accepted collision with ntargt partners: two
// partners labrst (iswave 2) or labsrp, three labsth; one partner of kind
// itfrmi (1 proton, 2 neutron) elastic (llpsct for a charged lepton),
// charge exchange, strangeness exchange, annihilation or inelastic by one
// uniform number over the NUCGE3 channels; sigmap or sigman becomes the
// non-absorption sum (fm^2).
void collision_channel_flags(int ntargt, int itfrmi, int iswave);

}  // namespace zqora
