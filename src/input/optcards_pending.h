// Members that the option-card readers write in records whose headers
// other modules are adding now (the field record and the beam record). Each struct mirrors, under the record's own name in
// namespace `pending`, only the members these readers use, with their load
// values. When the owner's header is in, the readers name the record itself
// (pending::CMEMFL -> CMEMFL, ...) and this header goes away.
#pragma once

#include "records/array.h"

namespace zqora::pending {

// CMEMFL: tracking parameters in fields and the uniform fields.
struct Cmemfl {
  double delfld = 0.05;  // precision of the field tracking
  double anglmg = 1.0;   // largest turning angle per step (rad)
  double dstpmg = 0.1;   // smallest step (cm)
  double bifuni = 0.0;   // uniform magnetic field (T)
  double umgfld = 0.0, vmgfld = 0.0, wmgfld = 0.0;  // its direction cosines
  double elfuni = 0.0;   // uniform electric field (GV/cm)
  double uelfld = 0.0, velfld = 0.0, welfld = 0.0;  // its direction cosines
};
inline Cmemfl CMEMFL;

// BEAMCM: neutrino interaction channels and the forcing of neutrino primaries.
struct Beamcm {
  int nucdbm = 3333;
  bool lnufin = true;
};
inline Beamcm BEAMCM;

}  // namespace zqora::pending
