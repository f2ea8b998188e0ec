// NUCFLG: nuclear model switches (members written by the default sets only).
#pragma once

namespace zqora {

struct Nucflg {
  bool lpreeq = false;  // pre-equilibrium stage on
};
inline Nucflg NUCFLG;

}  // namespace zqora
