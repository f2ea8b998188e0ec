// CMBLNC: balance of the current interaction (the member the de-excitation
// sets; the interaction dispatcher adds the rest).
#pragma once

namespace zqora {

struct Cmblnc {
  bool lresmp = false;  // the event is to be generated again
};
inline Cmblnc CMBLNC;

}  // namespace zqora
