// MECMAN: the wanted mean centre-of-mass polar angle (rad) of the current
// body of the ion-ion mechanism stage.
#pragma once

namespace zqora {

struct Mecman {
  double themea = 0.0;
};
inline Mecman MECMAN;

}  // namespace zqora
