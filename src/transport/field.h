// Transport of charged particles in magnetic and electric fields: the step
// known to stay inside its region (mageas), the step that searches for the
// boundary it may cross (magnew), and the renormalisation of the direction
// cosines they carry along (mgcsnr). Every transport of charged particles
// calls them with the same protocol: the field routines only for a charged
// particle in a region with a field flag, mageas when the safety distance
// exceeds the step, magnew otherwise.
//
// Units: cm, GeV/c, tesla for the magnetic field, GV/cm for the electric
// field, charge in units of the elementary charge. The energy gained from an
// electric field over the step is left in denelf of CMEMFL.
#pragma once

namespace zqora {

// Moves the particle at (x, y, z) with direction (tx, ty, tz) over the path
// length `step` in region nreg, which it does not leave; p0 is the momentum
// at the start, dpdx the momentum lost per cm, zchrge the charge. A step of
// zero or less returns at once.
void mageas(double& x, double& y, double& z, double& tx, double& ty, double& tz, double& step, int nreg,
            double p0, double dpdx, double zchrge);

// The same over a step that may cross a boundary: on return `step` is the
// path length travelled, `newreg` the region at the end point (nreg when no
// boundary was crossed) and idisc 1 when nreg is a black hole (nothing
// moved), -1 when the region entered is one. nfrom names the caller in the
// diagnostics.
void magnew(double& x, double& y, double& z, double& tx, double& ty, double& tz, double& step, int nreg,
            int& idisc, int& newreg, double p0, double dpdx, double zchrge, int nfrom);

// Brings (u, v, w) back to unit length; chmsg1 names the caller and chmsg2
// the vector in the warning written when it was far from it.
void mgcsnr(double& ucrrnt, double& vcrrnt, double& wcrrnt, const char* chmsg1, const char* chmsg2);

// Test access: forget the run's warning counts of the field movers.
void reset_field_step_counts();

}  // namespace zqora
