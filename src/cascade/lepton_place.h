// How the neutrino-nucleon and charged-lepton-nucleon collisions run the
// shared product-placement block once their final state stands boosted in
// NUCPAR: production point, products into PARNUC with their jet-axis
// transverse momenta, the too-slow test, the conservation line, the
// removal-energy transfer, binding, placement and Pauli test, record,
// transport attributes and configuration update.
#pragma once

#include "cascade/lepton_steps.h"
#include "cascade/placement.h"

namespace zqora {

// The block settings the two lepton collisions share: no light-target,
// potential-option, energy-dependent or deuteron steps, no feasibility
// test, separate Coulomb accounting always, a too-slow product refuses the
// collision, no resonances, no struck-nucleon frame (the jet-axis
// transverse momenta instead), no quasi-elastic-only refusal, the lepton
// form of the formation time; the routine adds its name, flag, texts,
// families, flavour test and formation-time hook.
BlockPolicy lepton_policy();

struct LeptonPlacement {
  const BlockPolicy* policy = nullptr;
  // A too-slow product (lrshnc): with coulomb_balance the Coulomb balance
  // runs and the whole saved copy is restored (charged leptons), otherwise
  // only the saved momentum of the nuclear system (neutrinos).
  bool coulomb_balance = false;
};

// The collision-point quantities: projectile family and binding, the
// first-collision memory, the potentials before the collision, and the
// removal-energy correction armed from the struck nucleon's.
void lepton_collision_point(const BlockPolicy& p, BlockState& s, LeptonEvent& e, CollisionArgs& a);

// The momentum of the nuclear system saved before the products are
// entered.
struct SavedMomentum {
  double px = 0, py = 0, pz = 0, pt = 0;
};
SavedMomentum save_momentum();

// The block from the production point to the configuration update. False:
// refused (PARNUC as on entry, ltrnxt true); the caller adds its own
// refusal records.
bool place_lepton_products(const LeptonPlacement& r, BlockState& s, LeptonEvent& e, CollisionArgs& a,
                           const SavedMomentum& saved);

// The removal-energy transfer of the last collision that made one (for the
// probe): energy changes of the nucleon and of the lepton.
struct RemovalTrace {
  double nucleon = 0, lepton = 0;
  bool applied = false;
};
const RemovalTrace& last_removal_transfer();

}  // namespace zqora
