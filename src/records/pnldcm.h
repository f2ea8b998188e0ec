// PNLDCM: mass number and charge of the previous target and projectile
// nuclei; cleared so that the next interaction reloads its nuclei.
#pragma once

namespace zqora {

struct Pnldcm {
  int ibtold = 0, ictold = 0;  // previous target
  int ibpold = 0, icpold = 0;  // previous projectile
};
inline Pnldcm PNLDCM;

}  // namespace zqora
