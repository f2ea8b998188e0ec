// MGDDCM: settings of the user dump (members used so far).
#pragma once

namespace zqora {

struct Mgddcm {
  bool lsdraw = false;  // source records of the user dump requested
};
inline Mgddcm MGDDCM;

}  // namespace zqora
