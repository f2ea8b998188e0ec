// Recovery steps shared by the straight and the field navigation.
#include "geometry/nav_recovery.h"

#include <algorithm>
#include <cmath>

#include "geometry/nav_outside.h"
#include "records/cmmdnr.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/variates.h"

namespace zqora {

// Tracks again from the point already in PAREM.xb, which is not set here, along (a, b, c) up to
// diseps. The tracker takes its input from these shared records, so they must be filled before
// track_line. An irnext below -2 means failure.
bool retry_along(const ZoneTables& t, double& s, int nnreg, double diseps, double a, double b, double c) {
  PAREM.ir = nnreg;
  COMLAT.irlttc = LTCLCM.mlattc;
  PAREM.wb[1] = a;
  PAREM.wb[2] = b;
  PAREM.wb[3] = c;
  PAREM.dist = 0.0;
  PAREM.nasc = -1;
  ORGI.dist0 = diseps;
  track_line(s, t);
  return PAREM.irnext >= -2;
}

// The limit is one percent of nlines, but at least 100: the 101st failure aborts a short run,
// while with kmloop = 0 and kloop = 50000 it takes the 501st. The sum is formed in double because
// 2e9 * kmloop would soon overflow an int.
void count_tracker_failure(int& istop, int& ierrcn, const char* routine) {
  ++istop;
  ++ierrcn;
  const double nlines = 2e9 * PAREM.kmloop + std::fabs(static_cast<double>(PAREM.kloop));
  if (istop > std::max(1e4, nlines) / 100.0) zqabrt(routine, " TOO MANY ERRORS IN GEOMETRY: STOP");
}

namespace {

void saved_message() {
  if (GEODEB.ljomes)
    write_fmt(15, "(1X,'We succeeded in saving the particle: ',' current region is n. ',I5,' (cell #',I5,')')",
              {ORGI.nmedg, COMLAT.irltnw});
}

// After a relocation: the surface of the failed line comes back when the
// location left none (nasc below `below`).
void give_back_surface(int below, int nasave, int lsusav) {
  // Index and surface are restored together so that they keep describing the same crossing. With
  // below = 0 a nasc of 0 is kept; with below = 1 it is replaced too.
  if (PAREM.nasc < below) {
    PAREM.nasc = nasave;
    PAREM.lsurf = lsusav;
  }
}

}  // namespace

void relocate_at_point(double x, double y, double z, int nnreg, const ZoneTables& t) {
  PAREM.ir = nnreg;
  COMLAT.irlttc = LTCLCM.mlattc;
  // Cleared before the search so that a region number from an earlier location cannot be taken for
  // a new answer.
  ORGI.nmedg = -1;
  locate_point(LocateKind::after_failure, x, y, z, t);
}

void enter_located_region(int& newreg, int& idisc, double& ustep, int nasave, int lsusav) {
  saved_message();
  take_located_region(newreg, idisc, ustep, nasave, lsusav);
}

// Needs a successful location first, since it copies nmedg and irltnw. The lattice fields are set
// to the same cell, and the step and the distances restart from zero. idisc is changed only for
// material 1.
void take_located_region(int& newreg, int& idisc, double& ustep, int nasave, int lsusav) {
  Ltclcm& C = LTCLCM;
  newreg = ORGI.nmedg;
  C.newlat = C.mltsen = C.mltsm1 = C.mlatm1 = COMLAT.irltnw;
  ustep = 0.0;
  give_back_surface(0, nasave, lsusav);
  PAREM.dist = 0.0;
  CMMDNR.ddnear = 0.0;
  if (navigation_material(newreg) == 1) idisc = -1;
}

bool crossing_at_point(int nnreg, double x, double y, double z, const ZoneTables& t) {
  // The tests below call the program's own geometry routines, so an outside package gets "no
  // crossing" at once.
  if (outside_geometry()) return false;
  const int cell = LTCLCM.mlattc;
  if (!zqxlcl(nnreg, cell, x, y, z, t, MULBOU.dsmall)) return false;
  auto entered = [&] {
    // The same region number in another lattice cell counts as a crossing. The lambda reads the
    // shared records at each call, so it judges the latest location.
    return ORGI.nmedg > 0 && COMLAT.irltnw >= 0 && (ORGI.nmedg != nnreg || COMLAT.irltnw != cell);
  };
  relocate_at_point(x, y, z, nnreg, t);
  if (entered() && zqxlfx_holds_from_point(x, y, z, t)) return true;
  // Along a direction almost parallel to the face it leaves by, the
  // location may see the point in nnreg alone, or in a region the line from
  // the point does not enter: the region entered is looked for on the line
  // the tracker found leaving nnreg, from the point itself.
  PAREM.ir = nnreg;
  // The first location worked on these same records, so the starting region and cell are put back
  // before the second search.
  COMLAT.irlttc = cell;
  ORGI.nmedg = -1;
  zqxlfx_from_point(x, y, z, t);
  return entered();
}

// The displaced point is not handed back: x, y and z are copies, so a caller that accepts the
// region must move the particle itself.
bool locate_ahead(double x, double y, double z, double u, double v, double w, double step, const ZoneTables& t) {
  if (GEODEB.ljomes)
    write_fmt(15, "(1X,'Try again to establish the current region ',' moving the particle of a',1P,E17.9,' long step')",
              {step});
  // Unlike relocate_at_point, this starts with no region or cell given, as the displaced point may
  // lie elsewhere.
  PAREM.ir = -1;
  COMLAT.irlttc = -1;
  ORGI.nmedg = -1;
  locate_point(LocateKind::after_failure, x + step * u, y + step * v, z + step * w, t);
  if (ORGI.nmedg <= 0) {
    if (GEODEB.ljomes) {
      write_fmt(11, "(1X,'Particle discarded because inside no known region.')");
      write_fmt(15, "(1X,'Particle discarded because inside no known region.')");
    }
    return false;
  }
  MULBOU.lnorml = false;
  saved_message();
  return true;
}

// Counterpart of take_located_region for a displaced point: it has no step to reset, sets newlat
// alone among the lattice fields, and also restores the surface when nasc is 0.
void enter_region_ahead(int& newreg, int& idisc, int nasave, int lsusav) {
  newreg = ORGI.nmedg;
  CMMDNR.ddnear = 0.0;
  LTCLCM.newlat = COMLAT.irltnw;
  if (navigation_material(newreg) == 1) idisc = -1;
  give_back_surface(1, nasave, lsusav);
  PAREM.dist = 0.0;
}

void discard_unlocated(double px, double py, double pz, int& idisc) {
  // Set whether or not messages are on; 1 marks a lost particle, distinct from the -1 used for
  // material 1.
  idisc = 1;
  if (GEODEB.ljomes) {
    const char* f =
        "(1X,'**** Particle in position X = ',1P,E15.8,', Y = ',E15.8,', Z = ',E15.8,/,1X,'**** with energy ',"
        "E13.6,' GeV, discarded ****')";
    write_fmt(11, f, {px, py, pz, TRACKR.etrack});
    write_fmt(15, f, {px, py, pz, TRACKR.etrack});
  }
}

bool locate_nearby(double x, double y, double z, double d, int errcount, int& idisc, const ZoneTables& t) {
  if (GEODEB.ljomes)
    write_fmt(15,
              "(1X,'Region of particle in position',1P,3E17.9,/,1X,'cannot be determined, error count: ',I2,/,1X,"
              "'try again to establish the current region ',' moving the particle of a',1P,E17.9,' long step')",
              {x, y, z, errcount, d});
  double rx, ry, rz;
  raco(rx, ry, rz);
  // The trial point lies d along the direction from raco and stays local. Success leaves idisc
  // untouched; failure is judged by irnext, as in retry_along, and sets idisc through
  // discard_unlocated.
  const double px = x + d * rx, py = y + d * ry, pz = z + d * rz;
  locate_point(LocateKind::plain, px, py, pz, t);
  if (PAREM.irnext < -2) {
    discard_unlocated(px, py, pz, idisc);
    return false;
  }
  if (GEODEB.ljomes)
    write_fmt(15, "(1X,'We succeeded in saving the particle: ',' current region is n. ',I5)", {ORGI.nmedg});
  return true;
}

}  // namespace zqora
