// The frame of a parent's polarisation, in which the polarised samplers
// work with the spin along +z, and the way back to the laboratory axes.
#include <algorithm>
#include <cmath>

#include "decay/decay_kinematics.h"
#include "records/dcdrbs.h"
#include "runtime/fortfmt.h"

namespace zqora {

PolarisationFrame polarisation_frame(const char* troubles, double& txxpol, double& tyypol, double& tzzpol) {
  const double s = txxpol * txxpol + tyypol * tyypol + tzzpol * tzzpol;
  if (std::fabs(s - 1.0) > 2e-13) write_free(15, {troubles, s, txxpol, tyypol, tzzpol});
  // Second-order normalisation: exact to first order in s - 1.
  const double t = s - 1.0, f = (1.0 - 0.5 * t) + 0.375 * t * t;
  txxpol *= f;
  tyypol *= f;
  tzzpol *= f;
  PolarisationFrame fr;
  fr.tzzpol = tzzpol;
  const double sperp = txxpol * txxpol + tyypol * tyypol;
  if (sperp > 2.5e-31) {
    fr.sinth0 = std::sqrt(sperp);
    fr.costh0 = tzzpol;
    fr.sinph0 = tyypol / fr.sinth0;
    fr.cosph0 = txxpol / fr.sinth0;
  } else {
    fr.lsmpan = true;
  }
  return fr;
}

void axis_into_polarisation_frame(const PolarisationFrame& f) {
  Dcdrbs& d = DCDRBS;
  if (f.lsmpan) {
    // The way back to the laboratory mirrors z when the polarisation points
    // to -z; the axis is mirrored the same way.
    if (f.tzzpol < 0.0) d.cth0dc = -d.cth0dc;
    return;
  }
  const double u = d.cph0dc * d.sth0dc, v = d.sph0dc * d.sth0dc, w = d.cth0dc;
  const double c = f.cosph0 * u + f.sinph0 * v;
  const double x = f.costh0 * c - f.sinth0 * w, y = f.cosph0 * v - f.sinph0 * u;
  d.cth0dc = f.sinth0 * c + f.costh0 * w;
  d.sth0dc = std::sqrt(std::max(0.0, (1.0 - d.cth0dc) * (1.0 + d.cth0dc)));
  if (d.sth0dc > 5e-16) {
    d.sph0dc = y / d.sth0dc;
    d.cph0dc = x / d.sth0dc;
  } else {
    d.sph0dc = 0.0;
    d.cph0dc = 1.0;
  }
}

void turn_to_laboratory(const PolarisationFrame& f, MomentumView p) {
  for (int j = 0; j < p.n; ++j) {
    if (f.lsmpan)
      p.pz[j] *= f.tzzpol;
    else
      rotate(f.sinth0, f.costh0, f.sinph0, f.cosph0, p.px[j], p.py[j], p.pz[j]);
  }
}

}  // namespace zqora
