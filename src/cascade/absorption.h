// The pieces the absorption and break-up routines (pioabs, piabth,
// muoabs, deustr) share: the boost of the collision system, the well of a
// partner nucleon, new product slots and their start points, the
// re-solved two-body kinematics, the collision record with its holes, the
// closing steps of the shared placement block for an accepted absorption. Energies in GeV, momenta in GeV/c, lengths in fm.
#pragma once

#include "cascade/placement.h"
#include "cascade/vec3.h"

namespace zqora {

// Magnitude (GeV/c) of the internal momentum of a bound pair of binding
// ebndng and mass factor amcmps, drawn from the density p^2/(p^2 + a^2)^2,
// a = sqrt(ebndng amcmps).
double pincmp(double ebndng, double amcmps);

namespace absorb {

using incoll::V3;

// The rest frame of the collision system of energy e, momentum p, mass m:
// gamma = e/m, eta = p/m, etaeta = |eta|.
struct Boost {
  double gam = 1, etaeta = 0;
  V3 eta;
  // The system-frame four-momentum (e, q) in the nucleus frame.
  double energy(double e, V3 q) const { return gam * e + incoll::dot(eta, q); }
  V3 momentum(double e, V3 q) const { return q + (e + incoll::dot(eta, q) / (gam + 1)) * eta; }
};
// The frame of the system (e, p); m its invariant mass.
Boost boost_of(double e, V3 p, double m);
// RESNUC pxres, pyres, pzres as a vector.
V3 system_momentum();

// Radial-shape value of nucleon kind `kind` at bin `bin`: 1 beyond the
// potential table.
double radial_shape(int bin, int kind);
// vponuc of nucleon kind `kind` at energy efab above the Fermi level, local
// Fermi energy ekf, with the Coulomb and radial-shape values of bin `bin`
// (0 on a single free nucleon, which has no tables).
double potential(int kind, double efab, double ekf, int bin);
// The well depth of partner j: its ekfexj less the potential at its level.
double partner_well(int j);

// The first partner must take the pion's charge: a proton for a negative
// pion, a neutron for a positive one (radiative capture, npartners 1, is
// pi- p only). Otherwise the absorption would break charge conservation.
bool pion_charge_allowed(int npartners);
// The kinds (1 proton, 2 neutron) of the first partner before (itfrmi) and
// after (iofrmi) it takes the pion's charge, and the Fermi energy ekfout
// the outgoing nucleon sees at the partner's bin.
struct FirstRole {
  int itfrmi = 1, iofrmi = 1;
  double ekfout = 0;
};
FirstRole first_role();
// Local Fermi energy of kind `kind` at bin `bin` (0 on a free nucleon).
double fermi_energy(int bin, int kind);
// An isotropic direction (raco).
V3 isotropic();

// Room for `slots` more PARNUC slots after npnuc, one more collision
// record and `holes` more holes; false marks the event.
bool room_for(int slots, int holes);
// Slot k as a new product of code kp of generation krflin + 1 with
// energy e (momentum and place are set later).
void new_product(int k, int kp, int krflin, double e);
void set_momentum(int k, V3 p);
V3 momentum_of(int k);
// Scale the momentum of slot k (and its modulus) by f.
void scale_momentum(int k, double f);
// Start of slot k at the place of partner j of the current collision.
void start_at_partner(int k, int j);

// The two-body kinematics solved again for slots k1 and k2 (masses m1, m2)
// keeping their energies and the system momentum: the first keeps as much
// of its direction as it can (the part transverse to the system momentum,
// an isotropic one when that part vanishes). False when the pair mass is
// not above m1 + m2 or the first energy lies outside its window.
bool resolve_pair(int k1, int k2, double m1, double m2);

// Capture on one proton (the first partner) at rest: the system decays
// into a neutron and a massless product, back to back and isotropic in its
// rest frame; the product takes a share of the captured particle's
// potential, the neutron its own potential and the Pauli test; the
// momenta are rescaled (INCPOT linvpi) or re-solved.
struct ProtonCapture {
  int light = 7;            // code of the massless product: photon 7, muon neutrino 27
  double recoil_share = -1;  // sign of that product's potential share in the recoil test
  double qcaptr = 0;        // energy set free by the change of the nucleus, taken from the neutron
  double vtrwll = 0;        // well depth of the proton
};
// False when refused (recoil, Pauli, re-solve); the frame of the system
// comes back for the transport attributes. The record is the caller's,
// with capture_mass_change() for NUCGEO amcrea.
bool capture_on_proton(const ProtonCapture& k, int krflin, bool lbimpc, Boost& frame);
// What a capture on a proton adds to the created mass: the neutron for the
// proton and the captured particle, less the bindings.
double capture_mass_change();

// The formation path (block policy hook) of product slot kp, place jp:
// the formation length at rhonow of a product of the absorption (the first
// product with its code, the others negated; transverse momentum
// s.ptttra[jp]) over the product's velocity.
double formation_path(const BlockState& s, int kp, int jp, double rhonow);
// The record and the transport attributes of an accepted absorption
// through the shared block: the record r (step 27), the transverse momenta
// about eta, the attributes with the densities of the first ndens partners
// (step 28), then the correlation switches crrpap, crrpan of every product.
void record_and_attributes(const BlockPolicy& p, BlockState& s, CollisionArgs& a, const RecordEntry& r, int ndens,
                           double crrpap, double crrpan, V3 eta);
// Correlation switch against nucleons of code `code`: 0 when one of the
// first n partners is of that code, else 100.
double correlation_switch(int code, int n);
// The end of an accepted absorption: exciton counts (step 29) and the
// configuration update with decay factor decftc (step 30).
void finish(const BlockPolicy& p, BlockState& s, CollisionArgs& a, double decftc);

}  // namespace absorb
}  // namespace zqora
