// CMMDNR: the safety distance valid after a navigation step.
#pragma once

namespace zqora {

struct Cmmdnr {
  double ddnear = 0.0;  // distance the particle can move in any direction without a boundary, cm (0 after a recovery)
};
inline Cmmdnr CMMDNR;

}  // namespace zqora
