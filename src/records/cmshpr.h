// CMSHPR: shell, pairing and level-density parameters (only the member the
// PHYSICS card sets; the nuclear-data subsystem adds the tables).
#pragma once

namespace zqora {

struct Cmshpr {
  double gamfss = -15.21;
};
inline Cmshpr CMSHPR;

}  // namespace zqora
