// The navigation entries of the magnetic-field transport: geomtr tracks one
// straight chord of a curved step (always a new line, with retries along
// the field-step and the old directions), geomag finds the region at the
// end of a curved step from the region at its start, leaving the straight-
// line memory of geofar as it was.
#include <algorithm>
#include <cmath>

#include "geometry/nav_outside.h"
#include "geometry/nav_recovery.h"
#include "geometry/navigation.h"
#include "records/cmmdnr.h"
#include "records/geowrk.h"
#include "records/global.h"
#include "records/gomloc.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {
namespace {

int ierrcn_mtr = 0;
int istop_mtr = -20;
int ierrcn_mag = 0;

// The arguments of one geomtr call, and the length of the chord the
// tracker found.
struct Chord {
  double &x, &y, &z, &u, &v, &w;
  int& nnreg;
  double& ustep;
  int& idisc;
  int& newreg;
  int& nsurf;
  const int& nfrom;
  int& iflag;
  double s = 0.0;
};

// The direction is brought back to unit length (reported when it was far
// from it).
void renormalise_chord(Chord& c) {
  const double t = c.u * c.u + c.v * c.v + c.w * c.w - 1.0;
  if (!(std::fabs(t) > 2e-15)) return;
  if (std::fabs(t) > 1e-13) {
    write_free(15, {" GEOMTR, TXYZ:", std::sqrt(t + 1.0), c.u, c.v, c.w});
    write_free(15, {"    Nfrom, Nreg, X, Y, Z"});
    write_free(15, {c.nfrom, c.nnreg, c.x, c.y, c.z});
  }
  const double f = 1.0 - t / 2.0 + 3.0 * t * t / 8.0;
  c.u *= f;
  c.v *= f;
  c.w *= f;
}

// The printout of the chord's result above its threshold.
void chord_printout(const Chord& c) {
  if (GEODEB.igprfl > 0 && GEODEB.linegm > GEODEB.igprfl)
    write_fmt(11,
              "(1X,I5,I10,E15.7,2I5,I10,I5,' Lmgnor: ',L3,/,' S:',1P,E16.8,'  DIST:',E16.8,/,1X,"
              "' Final pos.:',3(1X,E16.8),/,/)",
              {c.nnreg, LTCLCM.mlatld, c.ustep, c.idisc, c.newreg, LTCLCM.newlat, c.nsurf, MULBOU.lmgnor, c.s,
               PAREM.dist, c.x + c.s * c.u, c.y + c.s * c.v, c.z + c.s * c.w});
}

// The region bookkeeping after the tracker found its way along the chord:
// at a boundary, the chord ends there and the crossing point is kept for
// the normal.
void chord_bookkeeping(Chord& c) {
  Ltclcm& C = LTCLCM;
  c.newreg = PAREM.irnext;
  C.newlat = C.mlattc = COMLAT.irltnw;
  if (c.newreg != c.nnreg) {
    c.ustep = c.s;
    const int n = COMLAT.nrltgg;
    C.mlatm1 = (n > 0 && COMLAT.sltchn[n] * 1.000000000000001 >= c.s) ? COMLAT.jrltgg[n - 1] : COMLAT.irltnw;
    MULBOU.xnorml = c.x + c.s * c.u;
    MULBOU.ynorml = c.y + c.s * c.v;
    MULBOU.znorml = c.z + c.s * c.w;
    if (navigation_material(c.newreg) == 1) c.idisc = -1;
  } else {
    C.mlatm1 = COMLAT.irltnw;
  }
  CMMDNR.ddnear = GLOBAL.kfldnr < -1 ? 0.0 : CMNEAR.dsnear;
}

// What a failed chord leaves to the recovery: the surfaces and the distance
// of the line, the size of its base point, and the length of a retry.
struct ChordFailure {
  int nasave, lsusav;
  double disave, sumxb, diseps;
  int code;  // the tracker's failure code on the chord itself
};

// Retries of a failed chord along the field-step direction (iflag 1), then
// along the old direction (iflag 2): half the way found is taken. False
// when both fail.
bool retry_chord(Chord& c, const ZoneTables& tab, const ChordFailure& f) {
  Mulbou& M = MULBOU;
  int got = 0;
  if (retry_along(tab, c.s, c.nnreg, f.diseps, M.umag, M.vmag, M.wmag)) got = 1;
  else if (M.llda && retry_along(tab, c.s, c.nnreg, f.diseps, M.uold, M.vold, M.wold)) got = 2;
  if (!got) {
    c.s = 0.0;
    return false;
  }
  if (got == 2) M.lartef = true;
  c.iflag = got;
  PAREM.wb[1] = c.u;
  PAREM.wb[2] = c.v;
  PAREM.wb[3] = c.w;
  c.s *= 0.5;
  c.ustep = c.s;
  PAREM.nasc = f.nasave;
  PAREM.lsurf = -f.lsusav;
  PAREM.dist = f.disave;
  CMNEAR.dsnear = 0.0;
  c.nsurf = 0;
  chord_bookkeeping(c);
  return true;
}

void chord_failure_report(const Chord& c) {
  if (!GEODEB.ljomes) return;
  const Mulbou& M = MULBOU;
  const double x = c.x, y = c.y, z = c.z, u = c.u, v = c.v, w = c.w;
  const double r2 = std::sqrt(x * x + y * y), r3 = std::sqrt(x * x + y * y + z * z);
  write_fmt(15,
            "(1X,'Geomtr:',1X,'Particle in region ',I5,' (cell #',I5,') in position',1P,3E17.9,/,1X,"
            "' is now causing trouble, requesting a step of',E17.9,' cm',/,1X,' to direction',3E17.9,"
            "', error count: ',I2,/,1X,' R2:',E17.9,' R3:',E17.9,' cm',/,1X,' X*U   (2D):',E17.9,"
            "' X*U   (3D):',E17.9,' cm',/,1X,' X*UOLD(2D):',E17.9,' X*UOLD(3D):',E17.9,' cm',/,1X,"
            "' Kloop: ',I10,', error code: ',I3,' Nfrom: ',I5,' Ntrack: ',I5,/,1X,' old direction',3E17.9,"
            "', lagain, lstnew, lsense',3L3,/,1X,' Particle index',I5,' total energy ',E17.9,' GeV')",
            {c.nnreg, LTCLCM.mlattc, x, y, z, c.ustep, u, v, w, ierrcn_mtr, r2, r3, x * u + y * v,
             x * u + y * v + z * w, x * M.uold + y * M.vold, x * M.uold + y * M.vold + z * M.wold, PAREM.kloop,
             PAREM.irnext, c.nfrom, TRACKR.ntrack, M.uold, M.vold, M.wold, M.lagain, M.lstnew, M.lsense,
             TRACKR.jtrack, TRACKR.etrack});
}

// A chord that failed at its very start, from a point on a face or an
// edge of its region, with a direction that leaves the region there: the
// particle crosses on the spot into the region its direction enters (a
// zero step, no error), as a straight step does.
bool chord_crossed_on_the_spot(Chord& c, const ZoneTables& tab, const ChordFailure& f) {
  if (f.code != -3 || f.disave != 0.0) return false;
  line_from(c.x, c.y, c.z, c.u, c.v, c.w);
  if (!crossing_at_point(c.nnreg, c.x, c.y, c.z, tab)) return false;
  c.iflag = 0;
  c.nsurf = 0;
  take_located_region(c.newreg, c.idisc, c.ustep, f.nasave, f.lsusav);
  LTCLCM.mlattc = COMLAT.irltnw;
  return true;
}

// The hard path of a failed chord: reported and counted, then a relocation
// at the point (refusing the region it was believed in) or, failing that,
// a small step ahead (or the particle discarded).
void recover_chord(Chord& c, const ZoneTables& tab, const ChordFailure& f) {
  if (chord_crossed_on_the_spot(c, tab, f)) return;
  c.iflag = -1;
  chord_failure_report(c);
  count_tracker_failure(istop_mtr, ierrcn_mtr, "GEOMTR");
  c.nsurf = 0;
  line_from(c.x, c.y, c.z, c.u, c.v, c.w);
  if (ierrcn_mtr <= 5) {
    relocate_at_point(c.x, c.y, c.z, c.nnreg, tab);
    if (ORGI.nmedg > 0 && ORGI.nmedg != c.nnreg) {
      enter_located_region(c.newreg, c.idisc, c.ustep, f.nasave, f.lsusav);
      LTCLCM.mlattc = COMLAT.irltnw;
      return;
    }
  }
  c.ustep = std::min(std::max(8e-12 * f.sumxb, 0.01 * COMEPS.dsmamx), 0.2 * c.ustep);
  if (!locate_ahead(c.x, c.y, c.z, c.u, c.v, c.w, c.ustep, tab)) {
    c.idisc = 1;
    return;
  }
  enter_region_ahead(c.newreg, c.idisc, f.nasave, f.lsusav);
}

}  // namespace

void geomtr(double& x, double& y, double& z, double& u, double& v, double& w, int& nnreg, double& ustep,
            int& idisc, int& newreg, int& nsurf, int& nfrom, int& iflag) {
  Chord c{x, y, z, u, v, w, nnreg, ustep, idisc, newreg, nsurf, nfrom, iflag};
  Parem& P = PAREM;
  MULBOU.lmgnmv = false;
  TRACKR.ihspnt = -1;
  renormalise_chord(c);
  const int iflag_in = iflag;
  newreg = nnreg;
  LTCLCM.newlat = LTCLCM.mlattc;
  if (navigation_material(nnreg) == 1) {
    idisc = 1;
    chord_printout(c);
    return;
  }
  idisc = 0;
  P.ir = nnreg;
  GEODEB.nfromm = nfrom;
  COMLAT.irlttc = LTCLCM.mlattc;
  const ZoneTables tab = zone_tables();
  const int nasave = P.nasc;
  P.nasc = -1;
  line_from(x, y, z, u, v, w);
  ORGI.dist0 = ustep;
  track_line(c.s, tab);
  if (P.irnext >= -2) {
    ierrcn_mtr = 0;
    iflag = 0;
    nsurf = P.nasc;
    chord_bookkeeping(c);
  } else {
    // The chord failed near a boundary.
    const double sumxb = std::fabs(P.xb[1]) + std::fabs(P.xb[2]) + std::fabs(P.xb[3]);
    const ChordFailure f{nasave, P.lsurf, P.dist, sumxb,
                         std::min(std::max(8e-12 * sumxb, 0.01 * COMEPS.dsmamx), 0.2 * ustep), P.irnext};
    const bool retried = iflag_in == 0 && ierrcn_mtr <= 5 && P.irnext >= -32 && retry_chord(c, tab, f);
    if (!retried) recover_chord(c, tab, f);
  }
  chord_printout(c);
}

void geomag(double& x, double& y, double& z, double& tx, double& ty, double& tz, int& nreg, int& nrold,
            int& idisc) {
  Geodeb& G = GEODEB;
  Ltclcm& C = LTCLCM;
  Parem& P = PAREM;
  const int cell_in = C.mlattc;
  bool print = false;
  if (G.igprfl > 0) {
    if (G.linegm < 1) G.linegm = 0;
    G.linegm += 6;
    print = G.linegm > G.igprfl;
    if (print) {
      write_free(11, {"  Geomag printout - line:", G.linegm});
      write_fmt(11, "(1X,'Called from Magnew ',/,1X,1P,3E18.10,/,1X,5E16.8,/,1X,0P,5I5)",
                {x, y, z, tx, ty, tz, std::sqrt(x * x + y * y + z * z), std::sqrt(x * x + y * y), nrold, C.mlattc,
                 idisc, nreg, C.newlat});
    }
  }
  auto finish = [&]() {
    if (print) write_fmt(11, "(1X,5I5,/,/)", {nrold, cell_in, idisc, nreg, C.newlat});
  };
  idisc = 0;
  // The straight-line memory of geofar is kept over the curved step.
  const TrackerPosition line = TrackerPosition::save();
  P.wb[1] = tx;
  P.wb[2] = ty;
  P.wb[3] = tz;
  P.ir = nreg = nrold;
  COMLAT.irlttc = C.newlat = C.mlattc;
  TRACKR.ihspnt = -1;
  const ZoneTables t = zone_tables();
  locate_point(LocateKind::field_step, x, y, z, t);
  if (P.irnext != -3) {
    ierrcn_mag = 0;
    nreg = ORGI.nmedg;
    C.newlat = C.mlattc = COMLAT.irltnw;
    advance_line_counter();
    line.restore_line();
    finish();
    return;
  }
  if (ierrcn_mag++ > 0) {
    discard_unlocated(x, y, z, idisc);
    finish();
    return;
  }
  const double d = std::max(8e-12 * (std::fabs(x) + std::fabs(y) + std::fabs(z)), 0.01 * COMEPS.dsmamx);
  if (locate_nearby(x, y, z, d, ierrcn_mag, idisc, t)) {
    nreg = ORGI.nmedg;
    C.mlattc = C.newlat = COMLAT.irltnw;
    line.restore_direction();
  }
  finish();
}

}  // namespace zqora
