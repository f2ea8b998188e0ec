// Pieces of the navigation's recovery from tracker and location failures,
// shared by the straight steps (geofar, georeg) and the field steps (geomtr,
// geomag): the tracker position a retry saves and gives back, the retry
// along another direction, the relocation at the point or a little way
// ahead or aside, the run-wide failure count and the messages of a saved or
// a discarded particle.
#pragma once

#include "geometry/navigation.h"
#include "records/geowrk.h"
#include "records/trackr.h"
#include "records/zqxmat.h"

namespace zqora {

// Material of region reg for the transport phase in progress; 0 outside
// the regions.
inline int navigation_material(int reg) {
  if (reg < 1 || reg > MXXRGN) return 0;
  return ZQXMAT.medzqx(reg, TRACKR.iprodc == 2 ? 2 : 1);
}

// The tracker's line starts afresh at (x, y, z) along (u, v, w).
inline void line_from(double x, double y, double z, double u, double v, double w) {
  PAREM.dist = 0.0;
  PAREM.xb[1] = x;
  PAREM.xb[2] = y;
  PAREM.xb[3] = z;
  PAREM.wb[1] = u;
  PAREM.wb[2] = v;
  PAREM.wb[3] = w;
}

// The tracker's position on its line: the region and lattice cell it
// stands in and those beyond the boundary it found, the line (base point,
// direction, distance along it) and the surface of its last crossing.
struct TrackerPosition {
  int ir = 0, irnext = 0;
  int irlttc = 0, irltnw = 0;
  double xb[3] = {}, wb[3] = {};
  double dist = 0.0;
  int nasc = 0, lsurf = 0;

  static TrackerPosition save() {
    const Parem& P = PAREM;
    return {P.ir, P.irnext, COMLAT.irlttc, COMLAT.irltnw, {P.xb[1], P.xb[2], P.xb[3]}, {P.wb[1], P.wb[2], P.wb[3]},
            P.dist, P.nasc, P.lsurf};
  }
  void restore() const {
    restore_line();
    PAREM.irnext = irnext;
    COMLAT.irlttc = irlttc;
    COMLAT.irltnw = irltnw;
    PAREM.nasc = nasc;
    PAREM.lsurf = lsurf;
  }
  // Only the line and its region, as a field step leaves them to the
  // straight steps.
  void restore_line() const {
    PAREM.ir = ir;
    PAREM.dist = dist;
    for (int i = 1; i <= 3; ++i) PAREM.xb[i] = xb[i - 1];
    restore_direction();
  }
  void restore_direction() const {
    for (int i = 1; i <= 3; ++i) PAREM.wb[i] = wb[i - 1];
  }
};

// A retry of the tracker from the start of a fresh line along (a, b, c),
// in region nnreg and the current cell, over the length diseps; s receives
// the distance found. True when the tracker found its way. The line keeps
// the retry's direction.
bool retry_along(const ZoneTables& t, double& s, int nnreg, double diseps, double a, double b, double c);

// Count one hard failure of the tracker (errors in a row, and the run's
// count, which stops the run through routine's abort when it grows beyond a
// hundredth of the lines tracked).
void count_tracker_failure(int& istop, int& ierrcn, const char* routine);

// Locate the point itself after a failure, refusing the region nnreg
// (and the current cell) it was believed in.
void relocate_at_point(double x, double y, double z, int nnreg, const ZoneTables& t);

// The particle takes the region just located at its point: no step, the
// cell of the location, the surface given back when the location lost it.
// enter_located_region says so when the messages are on (a particle saved
// after a failure); take_located_region is silent (a plain crossing).
void enter_located_region(int& newreg, int& idisc, double& ustep, int nasave, int lsusav);
void take_located_region(int& newreg, int& idisc, double& ustep, int nasave, int lsusav);

// A line started at (x, y, z) found no zone of region nnreg ahead. When the
// point lies on a face or an edge of nnreg (seen through the current
// lattice cell) and the point location, refusing nnreg in that cell, finds
// another region or cell, the particle stands on their common boundary
// and its direction enters that one: true, with the location's result in
// ORGI nmedg and COMLAT irltnw, to be taken with a zero step and no error.
// PAREM wb must hold the direction.
bool crossing_at_point(int nnreg, double x, double y, double z, const ZoneTables& t);

// Locate the point a step ahead along (u, v, w) after every other recovery
// failed; false (the particle is to be discarded, said when the messages
// are on) when it lies in no region.
bool locate_ahead(double x, double y, double z, double u, double v, double w, double step, const ZoneTables& t);

// The particle takes the region located ahead, with the surface given back
// when the location lost it.
void enter_region_ahead(int& newreg, int& idisc, int nasave, int lsusav);

// A point whose region cannot be found is tried once more at distance d in
// a random direction (errcount is the failures in a row, for the message);
// false when that fails too, and the particle is discarded.
bool locate_nearby(double x, double y, double z, double d, int errcount, int& idisc, const ZoneTables& t);

// Discard a particle at (px, py, pz) that lies in no known region.
void discard_unlocated(double px, double py, double pz, int& idisc);

}  // namespace zqora
