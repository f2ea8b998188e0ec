// CORINC: the cross sections of the special projectile of index 30 that the
// intranuclear cascade sets before it asks for that projectile's elastic
// slope. Only the members the cross-section routines read are declared.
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
};
inline Corinc CORINC;

}  // namespace zqora
