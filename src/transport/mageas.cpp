// The field step that stays inside its region: helix sub-steps (or
// integrated ones under an electric field) over the whole step, with an
// optional stop at a sense point on the way, and the renormalisation of
// direction cosines shared by both field movers.
#include <cmath>

#include "geometry/navigation.h"
#include "records/cmemfl.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "records/trackr.h"
#include "runtime/fortfmt.h"
#include "transport/field.h"
#include "transport/field_helix.h"
#include "transport/field_substep.h"

namespace zqora {

namespace {

using fieldstep::Motion;

constexpr const char* kCaller = " MAGEAS,";

// Miss-distance control of the region: off where the geometry gives safety
// distances, otherwise held to the STEPSIZE minimum (a negative one is the
// largest miss distance itself).
void miss_control(Motion& m, int nreg) {
  const Cmemfl& f = CMEMFL;
  if (idnear(nreg, LTCLCM.mlattc) >= 1) {
    m.missctl = false;
    m.miss = f.delfld;
    return;
  }
  m.missctl = true;
  const double smin = fieldstep::step_minimum(nreg);
  m.miss = smin < -fieldstep::kTiny ? -smin : std::max(smin, f.delfld);
}

// The sense point is reached: its track point and direction are kept, and
// the auxiliary vectors keep the value they have there.
void at_sense_point(Motion& m, double& tx, double& ty, double& tz) {
  Mulbou& mb = MULBOU;
  m.target = m.full;
  mb.nssens = TRACKR.ntrack;
  mgcsnr(tx, ty, tz, kCaller, "TXYZ_STD");
  mb.usense = tx;
  mb.vsense = ty;
  mb.wsense = tz;
  m.aux.renormalise(kCaller);
  m.aux = fieldstep::Auxiliary{};
}

// The warning of a vector far from unit length (d its square less one).
[[gnu::cold, gnu::noinline]] void far_from_unit(double d, double u, double v, double w, const char* chmsg1,
                                                const char* chmsg2) {
  write_fmt(15, "(A,A,':',1P,G22.14,/,' U,V,W',3(1P,G22.14))", {chmsg1, chmsg2, d + 1.0, u, v, w});
}

}  // namespace

void mgcsnr(double& ucrrnt, double& vcrrnt, double& wcrrnt, const char* chmsg1, const char* chmsg2) {
  const double d = ucrrnt * ucrrnt + vcrrnt * vcrrnt + wcrrnt * wcrrnt - 1.0;
  if (std::fabs(d) > 2e-13) far_from_unit(d, ucrrnt, vcrrnt, wcrrnt, chmsg1, chmsg2);
  if (std::fabs(d) > 2e-15) {
    const double f = 1.0 - d / 2.0 + 3.0 * d * d / 8.0;
    ucrrnt *= f;
    vcrrnt *= f;
    wcrrnt *= f;
  }
}

void mageas(double& x, double& y, double& z, double& tx, double& ty, double& tz, double& step, int nreg,
            double p0, double dpdx, double zchrge) {
  Cmemfl& f = CMEMFL;
  if (f.lfmgel) fieldstep::derived_values(false);
  Motion m;
  m.aux.select();
  TRACKR.ihspnt = -1;
  Mulbou& mb = MULBOU;
  mb.lnorml = false;
  Ltclcm& c = LTCLCM;
  c.newlat = c.mlatm1 = c.mltsen = c.mltsm1 = c.mlattc;
  f.denelf = 0.0;
  if (!(step > 0.0)) return;
  mb.lmagea = true;
  fieldstep::start_motion(m, nreg, p0, dpdx, zchrge, step);
  // A sense point within the step makes a first leg of its own.
  bool sense_leg = mb.lsense && mb.tsense < step;
  if (mb.lsense) mb.nssens = -1;
  m.target = sense_leg ? mb.tsense : step;
  miss_control(m, nreg);
  for (;;) {
    fieldstep::walk_leg(m, x, y, z, tx, ty, tz, "MAGEAS", kCaller, fieldstep::buffer_warnings(0));
    if (!sense_leg) break;
    sense_leg = false;
    at_sense_point(m, tx, ty, tz);
  }
  step = m.full;
  mgcsnr(tx, ty, tz, kCaller, "TXYZ_FIN");
  if (m.aux.any()) m.aux.renormalise(kCaller);
  TRACKR.cxtrck = tx;
  TRACKR.cytrck = ty;
  TRACKR.cztrck = tz;
  mb.tslttc[mb.nulttc] += step;
}

}  // namespace zqora
