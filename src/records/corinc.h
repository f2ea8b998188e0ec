// CORINC: the cross sections of the special projectile of index 30 (the
// vector meson of a photonuclear event) that the photonuclear channel sets
// before the event, and the collision counts of the dispatcher. Only the
// members written or read so far are declared.
#pragma once

namespace zqora {

struct Corinc {
  double sivmdp = 0;  // inelastic cross section on a proton, mb
  double sivmdn = 0;  // inelastic cross section on a neutron, mb
  double stvmdp = 0;  // total cross section on a proton, mb
  double stvmdn = 0;  // total cross section on a neutron, mb
  // The members the interaction dispatcher clears per attempt.
  int nsea = 0, nsebdf = 0;
  double frainc = 0, anuav = 0;
  // The photonuclear channel's vector meson on the target nucleus:
  // inelastic and total cross sections, mb (-1e30 after each event).
  double sgivmd = 0, sgtvmd = 0;
};
inline Corinc CORINC;

}  // namespace zqora
