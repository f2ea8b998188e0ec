// The field step that stays inside its region (mageas), expanded where it
// is called at every step: the in-region mover itself and the transport
// driver's move through a vacuum with a field, where every step of a few
// centimetres is one such call of one sub-step and the call's frame and
// the reloads through its reference arguments cost as much as the helix.
#pragma once

#include <algorithm>
#include <cmath>

#include "geometry/navigation.h"
#include "records/cmemfl.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "records/trackr.h"
#include "transport/field.h"
#include "transport/field_helix.h"
#include "transport/field_substep.h"

namespace zqora::fieldstep {

inline constexpr const char* kInRegionCaller = " MAGEAS,";

// The warning of a vector far from unit length (d its square less one).
[[gnu::cold, gnu::noinline]] void far_from_unit(double d, double u, double v, double w, const char* chmsg1,
                                                const char* chmsg2);

// The renormalisation of mgcsnr.
[[gnu::always_inline]] inline void renormalise_cosines(double& u, double& v, double& w, const char* chmsg1,
                                                       const char* chmsg2) {
  const double d = u * u + v * v + w * w - 1.0;
  if (std::fabs(d) > 2e-13) far_from_unit(d, u, v, w, chmsg1, chmsg2);
  if (std::fabs(d) > 2e-15) {
    const double f = 1.0 - d / 2.0 + 3.0 * d * d / 8.0;
    u *= f;
    v *= f;
    w *= f;
  }
}

// Miss-distance control of the region: off where the geometry gives safety
// distances, otherwise held to the STEPSIZE minimum (a negative one is the
// largest miss distance itself).
[[gnu::always_inline]] inline void miss_control(Motion& m, int nreg) {
  const Cmemfl& f = CMEMFL;
  if (idnear(nreg, LTCLCM.mlattc) >= 1) {
    m.missctl = false;
    m.miss = f.delfld;
    return;
  }
  m.missctl = true;
  const double smin = step_minimum(nreg);
  m.miss = smin < -kTiny ? -smin : std::max(smin, f.delfld);
}

// The sense point is reached: its track point and direction are kept, and
// the auxiliary vectors keep the value they have there.
void at_sense_point(Motion& m, double& tx, double& ty, double& tz);

// The whole in-region step of mageas.
[[gnu::always_inline]] inline void in_region_move(double& x, double& y, double& z, double& tx, double& ty,
                                                  double& tz, double& step, int nreg, double p0, double dpdx,
                                                  double zchrge) {
  Cmemfl& f = CMEMFL;
  if (f.lfmgel) derived_values(false);
  Motion m;  // every field set below, before the sub-steps read it
  m.count = 0;
  m.total = 0;
  m.bounded = false;
  m.aux.select();
  TRACKR.ihspnt = -1;
  Mulbou& mb = MULBOU;
  mb.lnorml = false;
  Ltclcm& c = LTCLCM;
  c.newlat = c.mlatm1 = c.mltsen = c.mltsm1 = c.mlattc;
  f.denelf = 0.0;
  if (!(step > 0.0)) return;
  mb.lmagea = true;
  start_motion(m, nreg, p0, dpdx, zchrge, step);
  // A sense point within the step makes a first leg of its own.
  bool sense_leg = mb.lsense && mb.tsense < step;
  if (mb.lsense) mb.nssens = -1;
  m.target = sense_leg ? mb.tsense : step;
  miss_control(m, nreg);
  double sense_denelf = 0.0;  // the electric field's energy up to the sense point
  for (;;) {
    walk_leg(m, x, y, z, tx, ty, tz, "MAGEAS", kInRegionCaller, buffer_warnings(0));
    if (!sense_leg) break;
    sense_leg = false;
    at_sense_point(m, tx, ty, tz);
    sense_denelf = f.denelf;
  }
  // The caller ends its step at a sense point passed: the energy is that
  // of the path up to there.
  if (mb.lsense && mb.nssens >= 0) f.denelf = sense_denelf;
  step = m.full;
  renormalise_cosines(tx, ty, tz, kInRegionCaller, "TXYZ_FIN");
  if (m.aux.any()) m.aux.renormalise(kInRegionCaller);
  TRACKR.cxtrck = tx;
  TRACKR.cytrck = ty;
  TRACKR.cztrck = tz;
  mb.tslttc[mb.nulttc] += step;
}

}  // namespace zqora::fieldstep
