// Geometry entries the sources call (defined with the navigation in
// geometry/geofar.cpp).
#pragma once

namespace zqora {

// Direction used by the next region search.
void geocrs(double txx, double tyy, double tzz);
// Region of a point; idisc = 1 when none is found. Leaves the lattice cell
// in geo_lattice_cell().
void georeg(double x, double y, double z, int& nreg, int& idisc);
// Navigation-history hook of the outside geometry.
void geohsm(int& pointer, int count, int mode, int lattice);
// mlattc of LTCLCM: lattice cell of the current point.
int geo_lattice_cell();

}  // namespace zqora
