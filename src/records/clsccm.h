// CLSCCM: coalescence of emitted nucleons into light clusters.
#pragma once

namespace zqora {

struct Clsccm {
  bool lclscn = false;  // coalescence on
  bool laclsc = false;  // its companion switch
  int ndclsc = 100;
};
inline Clsccm CLSCCM;

}  // namespace zqora
