// The entering projectile as the projectile entry of the intranuclear
// transport sets it up, for the test driver and the benchmarks of the
// curved-path stepping: its potential tables in the current nucleus, its
// direction and impact parameter, and the reset of the stepwise-potential
// corrections before the first trajectory call.
#pragma once

#include <cmath>

#include "cascade/potentials.h"
#include "records/currpt.h"
#include "records/lbrctr.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucsft.h"
#include "records/part.h"
#include "records/potart.h"

namespace zqora {

// Hadron kp of kinetic energy t (GeV) entering table set 2.
inline void projectile_tables(int kp, double t) {
  NUCFLG.lpnncl[1] = true;  // a hadron projectile: no projectile nucleus
  NUCGE3.kprin = kp;
  NUCGE2.ekecon = t;
  double vbarmx = 0;
  bool lblwbr = false, lbrblw = false;
  setvpi(kp, vbarmx, {}, lblwbr, lbrblw, PART.iptype[PART.kptoip[kp]], true);
}

// Its direction dir and the direction ub of its impact parameter b (fm).
inline void aim_projectile(const double (&dir)[3], const double (&ub)[3], double b) {
  const double m = PART.am[NUCGE3.kprin], t = NUCGE2.ekecon;
  NUCGE2.pnucco = std::sqrt(t * (t + 2.0 * m));
  NUCGE2.cximpc = dir[0], NUCGE2.cyimpc = dir[1], NUCGE2.czimpc = dir[2];
  NUCGE3.ubimpc = ub[0], NUCGE3.vbimpc = ub[1], NUCGE3.wbimpc = ub[2];
  LBRCTR.biat00 = b;
  NUCGE2.radpro = 0.0;  // a hadron: no radius of its own, no margin
  NUCGE3.debrlm = 0.0;
}

// The corrections reset for a new track of the projectile, and the bins it
// may visit opened wide.
inline void reset_track_corrections() {
  Potart& a = POTART;
  a.nsfart = a.nsfpen = 0;
  a.lrlbar = a.lpoart = a.ltrart = a.lbrpen = a.lbimmn = false;
  a.angact = LBRCTR.angmom;
  a.angasq = LBRCTR.angmom * LBRCTR.angmom;
  a.rdvvpo = 0.0;
  NUCSFT.ibsfmn = 0;
  NUCSFT.ibsfmx = NCSFTA.mcsfbn[CURRPT.iptcur] + 1;
}

}  // namespace zqora
