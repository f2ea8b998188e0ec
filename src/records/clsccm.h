// CLSCCM: coalescence of emitted nucleons into light clusters. The window
// tables are indexed (order 1..3, cluster code -6 4-HELIUM, -5 3-HELIUM,
// -4 TRITON, -3 DEUTERON).
#pragma once

#include "records/array.h"

namespace zqora {

struct Clsccm {
  bool lclscn = false;  // coalescence on
  bool laclsc = false;  // its companion switch
  int ndclsc = 100;
  Array2<double, 1, 3, -6, -3> pclscn{{0.37, 0.2, 0.37, 0.25, 0.2, 0.25, 0.25, 0.2, 0.25, 0.26, 0.26, 0.26}};  // momentum windows
  Array2<double, 1, 3, -6, -3> rclscn{{6.0, 4.0, 6.0, 6.0, 4.0, 6.0, 6.0, 4.0, 8.0, 10.0, 8.0, 8.0}};  // radius windows
  Array<double, -6, -3> bnclmx{{3.0, 3.0, 3.0, 8.0}};
  double dsclcy = 4.0, ddscly = 0.7, ftscly = 1.5;
  int iclflg = 1233;
  // The per-event bookkeeping the cascade driver sets.
  bool l121cl = false, lfclsc = false;  // candidates follow GENSTK one to one; its companion
  int n0clsc = 0, npclsc = 0, nsclsc = 0, icycls = 0;
  double astkcl = 0;
};
inline Clsccm CLSCCM;

}  // namespace zqora
