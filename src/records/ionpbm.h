// IONPBM: projectile and target of the current ion-ion (BME) event.
#pragma once

namespace zqora {

struct Ionpbm {
  double tlanmu = 0.0;                                     // lab kinetic energy per mass unit (GeV)
  double aapbme = 0.0, zzpbme = 0.0, aatbme = 0.0, zztbme = 0.0;  // A, Z of projectile and target
  double fmproj = 0.0, fmtarg = 0.0;                       // nuclear ground-state masses (GeV)
  double r0proj = 0.0, r0targ = 0.0;                       // radius parameters (fm)
  double elabpn = 0.0;                                     // lab kinetic energy per nucleon (MeV)
  double betala = 0.0;                                     // lab speed of the projectile (c)
  int iapbme = 0, izpbme = 0, iatbme = 0, iztbme = 0;
  int ialigh = 0, izligh = 0, iaheav = 0, izheav = 0;      // lighter and heavier partner
  bool linvpt = false;                                     // projectile heavier than target
};
inline Ionpbm IONPBM;

}  // namespace zqora
