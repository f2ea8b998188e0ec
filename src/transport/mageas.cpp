// The field step that stays inside its region: helix sub-steps (or
// integrated ones under an electric field) over the whole step, with an
// optional stop at a sense point on the way, and the renormalisation of
// direction cosines shared by both field movers. The step itself is
// expanded from field_in_region.h.
#include "runtime/fortfmt.h"
#include "transport/field_in_region.h"

namespace zqora {

namespace fieldstep {

void at_sense_point(Motion& m, double& tx, double& ty, double& tz) {
  Mulbou& mb = MULBOU;
  m.target = m.full;
  mb.nssens = TRACKR.ntrack;
  mgcsnr(tx, ty, tz, kInRegionCaller, "TXYZ_STD");
  mb.usense = tx;
  mb.vsense = ty;
  mb.wsense = tz;
  m.aux.renormalise(kInRegionCaller);
  m.aux = Auxiliary{};
}

void far_from_unit(double d, double u, double v, double w, const char* chmsg1, const char* chmsg2) {
  write_fmt(15, "(A,A,':',1P,G22.14,/,' U,V,W',3(1P,G22.14))", {chmsg1, chmsg2, d + 1.0, u, v, w});
}

}  // namespace fieldstep

void mgcsnr(double& ucrrnt, double& vcrrnt, double& wcrrnt, const char* chmsg1, const char* chmsg2) {
  fieldstep::renormalise_cosines(ucrrnt, vcrrnt, wcrrnt, chmsg1, chmsg2);
}

void mageas(double& x, double& y, double& z, double& tx, double& ty, double& tz, double& step, int nreg,
            double p0, double dpdx, double zchrge) {
  fieldstep::in_region_move(x, y, z, tx, ty, tz, step, nreg, p0, dpdx, zchrge);
}

}  // namespace zqora
