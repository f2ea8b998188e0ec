// Navigation of the combinatorial geometry: the door through which every
// transport reaches the geometry (straight steps, the region of a point,
// new tracks, safety-distance modes), the boundary tracker behind it, point
// location and recovery, boundary normals, the field-step entries and the
// consistency scan.
//
// Inside a lattice cell the tracker, point location, the normals and the
// consistency scan work in the frame of the cell's prototype (the user
// routines lattic and latnor map into it and back). In a voxel geometry
// the tracker, point location and the consistency scan move the boxes of
// the voxel regions onto the voxels around the point (setvxl) before they
// test the zones of the voxel cage.
#pragma once

#include <algorithm>
#include <cstdint>

#include "records/blnkcm.h"
#include "records/global.h"
#include "records/gomloc.h"
#include "run/geo_services.h"
#include "run/outside.h"

namespace zqora {

using IntTable = WorkTable<std::int32_t>;
using RealTable = WorkTable<double>;

// The geometry tables located through GOMLOC and GLTLOC.
struct ZoneTables {
  IntTable ma;
  RealTable fpd;
  IntTable locreg, numbod, iror, ir1, ir2, nsor, mrdn, irlt;
};
ZoneTables zone_tables();

// --- Navigation interface ------------------------------------------------
void geofar(double& x, double& y, double& z, double& u, double& v, double& w, int& nnreg,
            double& ustep, int& idisc, int& newreg, int& nsurf, int& nfrom);
void georeg(double x, double y, double z, int& nreg, int& idisc);
void geocrs(double txx, double tyy, double tzz);
void lzcrst(double txx, double tyy, double tzz);
void georst();
// The safety-distance mode of region nreg: inline, since the field step
// and the electron step ask at every step.
inline int idnror(int nreg, int /*mlat*/) {
  if (nreg < 1 || nreg > GOMLOC.irtru) return 0;
  // The one table needed, not all of zone_tables().
  const std::int32_t k = GOMLOC.krdn;
  const IntTable mrdn{k > 0 ? BLNKCM.word_ptr(k) : nullptr, k > 0 ? GOMLOC.irtru : 0};
  return mrdn[nreg];
}
inline int idnear(int nreg, int mlat) {
  if (GLOBAL.kfldnr != 0) return std::max(GLOBAL.kfldnr, 0);
  // An outside geometry package answers for itself (GLOBAL lflgeo false).
  if (!GLOBAL.lflgeo) return idnrwr(nreg, mlat);
  return idnror(nreg, mlat);
}
void geohsm(int& ihpntr, int ihincr, int iflag, int ilttc);
// mlattc of LTCLCM: the lattice cell of the current point.
int geo_lattice_cell();

// --- Core boundary tracker ----------------------------------------------
// One tracker call along the current line; t: the tables of zone_tables().
void zqxag1(double& s, const ZoneTables& t);
void g1rst();
void g1pos(double& xu, double& yu, double& zu, double& distu);

// --- Point location and recovery ----------------------------------------
void zqxlkz(double x, double y, double z, IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod,
            IntTable iror, IntTable nsor, IntTable irlt);
void zqxlfx(double x, double y, double z, IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod,
            IntTable iror, IntTable nsor, IntTable irlt);
void zqxlmg(double x, double y, double z, IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod,
            IntTable iror, IntTable ir1, IntTable ir2, IntTable irlt);

// zqxlfx's test line starts 10 cm behind the point: along a direction
// almost parallel to a face, the rounding of that start moves the face
// along the line by the rounding over the direction cosine, which can pass
// the tolerance, and the point is then seen on the wrong side of the face.
// zqxlfx_holds_from_point: does the zone zqxlfx just found (PAREM irp, in
// the cell COMLAT irltnw) hold the point to within MULBOU dsmall on a test
// line that starts at the point itself, as the tracker's line from the
// point does; the location's results are kept. zqxlfx_from_point: zqxlfx
// with its zones tested on that line; the surface nearest to the point is
// named as by zqxlfx, and a failure is not reported.
bool zqxlfx_holds_from_point(double x, double y, double z, const ZoneTables& t);
void zqxlfx_from_point(double x, double y, double z, const ZoneTables& t);

// Does a zone of region reg, seen through lattice cell `cell` (0: none),
// hold the point (x, y, z), to within t, on a test line along the reverse
// of PAREM wb or along one of the axes: a point on a face or on an edge of
// the region, which the line along wb leaves at once. For a voxel region
// the voxel each test line starts in is loaded first. PAREM wb and ir are
// kept; the line is set at the point.
bool zqxlcl(int reg, int cell, double x, double y, double z, const ZoneTables& tab, double t);

// Advance the tracker's line counter: every cached body intersection of
// earlier lines becomes stale.
void advance_line_counter();

// --- Boundary normals ----------------------------------------------------
// The normal of the boundary just crossed from iolreg into nreg, pointing
// out of the region entered.
void geonor(double xa, double ya, double za, double u, double v, double w, int nreg, int iolreg, int nsurf,
            double& unor, double& vnor, double& wnor);
// Cached once per crossing: true when (unow, vnow, wnow) leads back into
// the region left.
bool lbxrfl(int newreg, int nreg, double unow, double vnow, double wnow);
bool lgtnor(double& unrml, double& vnrml, double& wnrml);
void zqxnrm(IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod, IntTable ir1, IntTable ir2,
            IntTable irlt);
void zqnrfx(const double* xp);

// --- Magnetic-field step entries ---------------------------------------
// A straight chord of a curved step; iflag in: 0 allows the retries; out:
// 0 normal, 1 retried along the field-step direction, 2 along the old
// direction, -1 recovered by relocation.
void geomtr(double& x, double& y, double& z, double& u, double& v, double& w, int& nnreg, double& ustep,
            int& idisc, int& newreg, int& nsurf, int& nfrom, int& iflag);
// The region at the end (x, y, z) of a curved step begun in nrold, with the
// direction (tx, ty, tz) there.
void geomag(double& x, double& y, double& z, double& tx, double& ty, double& tz, int& nreg, int& nrold,
            int& idisc);

// --- Consistency scan ----------------------------------------------------
// Test one point: report it when it lies in no region or in more than one;
// mxerlm is the number of errors still allowed (the run stops when it is
// used up).
void zqxldb(double x, double y, double z, IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod,
            IntTable iror, IntTable irlt, const char* rgnm, const char* ltnm, int& mxerlm);
// The GEOEND DEBUG grid scan of the box [xmn, xmx] x [ymn, ymx] x [zmn, zmx]
// with nx, ny, nz intervals and an allowance of mxerlm errors.
void geodbg(double xmn, double ymn, double zmn, double xmx, double ymx, double zmx, int nx, int ny, int nz,
            int mxerlm);

}  // namespace zqora
