// GENTHR: energy thresholds of the outside event generators (members used
// so far).
#pragma once

namespace zqora {

struct Genthr {
  double vqjhdt = 0.0;  // VORTAN, hadron projectiles
  double vqjiot = 0.0;  // VORTAN, ion projectiles
  double qmdiot = 0.0;  // RQMD, ion projectiles
  double qmmiot = 0.0;  // MYQMD, ion projectiles
};
inline Genthr GENTHR;

}  // namespace zqora
