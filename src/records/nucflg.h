// NUCFLG: nuclear model switches (the members the default sets and the
// de-excitation set-up touch).
#pragma once

namespace zqora {

struct Nucflg {
  bool lpreeq = true;  // intranuclear cascade with its pre-equilibrium stage
};
inline Nucflg NUCFLG;

}  // namespace zqora
