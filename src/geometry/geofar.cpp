// The navigation interface of the transports: straight steps (geofar), the
// region of a point (georeg), the direction used on boundaries (geocrs), a
// new track (georst) and the navigation-history hook of an outside geometry
// package (geohsm); the safety-distance modes (idnear) are inline in
// navigation.h.
//
// geofar keeps the straight-line memory that lets consecutive steps along
// one line share the tracker's base point, keeps the cell list of the
// transport step, tests for the black hole, and recovers from tracker
// failures near boundaries: an old-direction retry, a retry in a recently
// left region, a relocation at the point and finally a small step ahead;
// only a run-wide failure count stops the run. The pieces of the recovery
// that the field steps share are in nav_recovery.cpp.
#include <algorithm>
#include <cmath>

#include "geometry/nav_outside.h"
#include "geometry/nav_recovery.h"
#include "geometry/navigation.h"
#include "geometry/zone_tables.h"
#include "records/cmmdnr.h"
#include "records/geowrk.h"
#include "records/global.h"
#include "records/gomloc.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/variates.h"

namespace zqora {
namespace {

// Step memory of geofar: regions and cells of recent steps (after a
// success, the step's own and the one beyond its boundary), tried again
// when the tracker fails.
int irsave = -1, mlsave = -1, irsav2 = -1, mlsav2 = -1;
int ierrcn = 0;   // consecutive failed calls
int iswap = 0;    // swap retries since the last success
int istop = -20;  // the run's failure counter
int nasave = 0;   // the surface the current line started from
double s_step = 0.0;
// georeg's own failure count.
int ierrcn_reg = 0;

// The arguments of one geofar call: the point, the direction, the region,
// the step asked for, and what the call hands back. The record holds only
// references: a copy reaches the same arguments. The usual step's helpers
// are inline, so that the record stays in registers; the printouts and the
// recovery take a copy of their own.
struct Step {
  double &x, &y, &z, &u, &v, &w;
  int& nnreg;
  double& ustep;
  int& idisc;
  int& newreg;
  int& nsurf;
  const int& nfrom;
};

// What a failed tracker call leaves to the retries: the surface and the
// distance along the line where it failed, and the length of a retry.
struct Failure {
  int lsurf;
  double dist;
  double diseps;
};

void call_tracker(const ZoneTables& t) { track_line(s_step, t); }

// The tracker's line starts afresh at the point of the step.
void rebase(const Step& st) { line_from(st.x, st.y, st.z, st.u, st.v, st.w); }

// The report of a direction far from unit length (t: its squared length
// less one).
[[gnu::cold, gnu::noinline]] void direction_report(Step st, double t) {
  write_fmt(15, "(A,1P,G22.15,/,1X,3G22.15)", {" GEOFAR, TXYZ:", std::sqrt(t + 1.0), st.u, st.v, st.w});
  write_fmt(15, "(A,2I8,/,1X,1P,3G22.15)", {"    Nfrom, Nreg, X, Y, Z", st.nfrom, st.nnreg, st.x, st.y, st.z});
  write_fmt(15, "(A,I6,1P,G22.15)", {" Jtrack, Etrack", TRACKR.jtrack, TRACKR.etrack});
}

// The direction is brought back to unit length (reported when it was far
// from it).
[[gnu::always_inline]] inline void renormalise_direction(Step& st) {
  const double t = st.u * st.u + st.v * st.v + st.w * st.w - 1.0;
  if (!(std::fabs(t) > 2e-15)) return;
  if (std::fabs(t) > 1e-12) direction_report(st, t);
  const double f = 1.0 - t / 2.0 + 3.0 * t * t / 8.0;
  st.u *= f;
  st.v *= f;
  st.w *= f;
}

// The lattice cell at path length tsense along the step.
int cell_at_tsense() {
  for (int d = COMLAT.nrltgg - 1; d >= 0; --d)
    if (COMLAT.sltchn[d] < MULBOU.tsense) return COMLAT.jrltgg[d + 1];
  return COMLAT.jrltgg[0];
}

// Append to the cell list of the transport step; a full list keeps its
// last entry current.
void cell_list_update() {
  Mulbou& M = MULBOU;
  const double t0 = M.tslttc[M.nulttc];
  M.tslttc[M.nulttc] = t0 + COMLAT.sltchn[0];
  for (int i = 1; i <= COMLAT.nrltgg; ++i) {
    if (M.nulttc < MXMULT) ++M.nulttc;
    M.multtc[M.nulttc] = COMLAT.jrltgg[i];
    M.tslttc[M.nulttc] = t0 + COMLAT.sltchn[i];
  }
}

// The region bookkeeping after a successful tracker call or a recovery.
[[gnu::always_inline]] inline void region_bookkeeping(int nnreg, double& ustep, int& idisc, int& newreg) {
  Ltclcm& C = LTCLCM;
  newreg = PAREM.irnext;
  C.newlat = C.mlattc = COMLAT.irltnw;
  if (newreg != nnreg) {
    ustep = s_step;
    const int n = COMLAT.nrltgg;
    if (n <= 0) C.mlatm1 = COMLAT.jrltgg[0];
    else if (COMLAT.sltchn[n] * 1.000000000000001 >= s_step) C.mlatm1 = COMLAT.jrltgg[n - 1];
    else C.mlatm1 = COMLAT.irltnw;
    if (MULBOU.lsense) {
      if (MULBOU.tsense > s_step) {
        C.mltsm1 = C.mlatm1;
        C.mltsen = COMLAT.irltnw;
      } else {
        C.mltsen = C.mltsm1 = cell_at_tsense();
      }
    }
    if (navigation_material(newreg) == 1 && !(MULBOU.lsense && MULBOU.tsense <= s_step)) idisc = -1;
    MULBOU.lnorml = false;
  } else {
    if (MULBOU.lsense) C.mltsen = C.mltsm1 = cell_at_tsense();
    else C.mlatm1 = COMLAT.irltnw;
  }
  cell_list_update();
  CMMDNR.ddnear = GLOBAL.kfldnr < -1 ? 0.0 : CMNEAR.dsnear;
}

// Old-direction retry: look a little way along the direction the step
// started with; true on success. The line keeps the step's direction.
bool old_direction_retry(const ZoneTables& t, const Step& st, double diseps) {
  MULBOU.multtc[MULBOU.nulttc] = LTCLCM.mlattc;
  const bool ok = retry_along(t, s_step, st.nnreg, diseps, MULBOU.uold, MULBOU.vold, MULBOU.wold);
  PAREM.wb[1] = st.u;
  PAREM.wb[2] = st.v;
  PAREM.wb[3] = st.w;
  return ok;
}

// The tenth of the way to the boundary found along the old direction.
void old_direction_step() {
  MULBOU.lartef = true;
  s_step *= 0.1;
  if (MULBOU.lsense && 0.1 * MULBOU.tsense <= s_step) s_step = 0.1 * MULBOU.tsense;
}

// The step's printout, asked for with a positive igprfl.
[[gnu::cold, gnu::noinline]] void step_printout_head(Step st) {
  Geodeb& G = GEODEB;
  if (G.linegm < 1) G.linegm = 0;
  G.linegm += 11;
  if (G.linegm <= G.igprfl) return;
  write_free(11, {"  Geofar - printout line:", G.linegm});
  const int k = std::clamp(ZQXSTK.npzqxa + 1, 0, MFSTCK);
  const double x = st.x, y = st.y, z = st.z, u = st.u, v = st.v, w = st.w;
  const double r3 = std::sqrt(x * x + y * y + z * z), r2 = std::sqrt(x * x + y * y);
  write_fmt(11,
            "(1X,'Call number ',I4,' (Id. ',I3,' Etot',1P,E10.3,' GeV), Ntrack ',I4,/,1X,1P,3E20.12,/,1X,"
            "3E20.12,/,1X,4E18.10,/,1X,1P,3E15.7,/,1X,0P,7I10,/,1X,0P,I5,I10,E15.7,2I5,I10,I5)",
            {st.nfrom, TRACKR.jtrack, TRACKR.etrack, TRACKR.ntrack, x, y, z, u, v, w, r3, r2,
             x * u + y * v + z * w, x * u + y * v, ZQXSTK.wtzqx[k], ZQXSTK.pmozqx[k], ZQXSTK.tkezqx[k],
             ZQXSTK.ilozqx[k], ZQXSTK.lozqx[k], ZQXSTK.nevent[k], ZQXSTK.numpar[k], ZQXSTK.npzqxa,
             SUMCOU.ntstar, SUMCOU.neulow, st.nnreg, LTCLCM.mlattc, st.ustep, st.idisc, st.newreg, LTCLCM.newlat,
             st.nsurf});
  write_free(11, {"        LSENSE,TSENSE,LLDA,LAGAIN,LSTNEW,LARTEF", MULBOU.lsense, MULBOU.tsense, MULBOU.llda,
                  MULBOU.lagain, MULBOU.lstnew, MULBOU.lartef});
}

// The printout of the step's result, asked for with a positive igprfl.
[[gnu::cold, gnu::noinline]] void step_result_printout(Step st) {
  const Ltclcm& C = LTCLCM;
  const Mulbou& M = MULBOU;
  const double sp = M.lsense && M.tsense < s_step ? M.tsense : s_step;
  write_fmt(11,
            "(1X,I5,I10,E15.7,2I5,I10,I5,/,' S:',1P,E16.8,'  Dist:',E16.8,/,1X,' Final pos.:',3(1X,E16.8),/,/)",
            {st.nnreg, C.mlatld, st.ustep, st.idisc, st.newreg, C.newlat, st.nsurf, s_step, PAREM.dist,
             st.x + sp * st.u, st.y + sp * st.v, st.z + sp * st.w});
}

// The end of every call: the cells must be known; the printout of the
// step's result.
[[gnu::always_inline]] inline void step_printout_tail(const Step& st) {
  const Ltclcm& C = LTCLCM;
  if (C.mlattc < 0 || C.newlat < 0) zqabrt("GEOFAR", "NEGATIVE MLATTC/NEWLAT");
  if (GEODEB.igprfl > 0 && GEODEB.linegm > GEODEB.igprfl) step_result_printout(st);
}

// A new line starts at the point: an artefact of the previous call is
// cleared (a repeated step is cut to a fifth, and an artefact that neither
// a repeat nor a restart follows is reported) and the surface the old line
// ended on is remembered.
[[gnu::noinline]] void clear_artefact(Step st) {
  Mulbou& M = MULBOU;
  M.lartef = false;
  if (M.lagain) {
    st.ustep *= 0.2;
  } else if (!M.lstnew) {
    write_free(15, {" *** Lartef: Lagain, Lstnew, X,Y,Z,U,V,W,Nreg,Irsave,", "Uold,Vold,Wold", M.lagain, M.lstnew,
                    st.x, st.y, st.z, st.u, st.v, st.w, st.nnreg, irsave, M.uold, M.vold, M.wold});
  }
}

[[gnu::always_inline]] inline void start_line(Step& st) {
  if (MULBOU.lartef) clear_artefact(st);
  nasave = PAREM.nasc;
  PAREM.nasc = -1;
  rebase(st);
}

// The tracker found its way: the step memory moves on.
[[gnu::always_inline]] inline void tracker_success(Step& st) {
  irsav2 = PAREM.irnext;
  ierrcn = 0;
  iswap = 0;
  st.nsurf = PAREM.nasc;
  mlsave = LTCLCM.mlattc;
  irsave = PAREM.ir;
  mlsav2 = COMLAT.irltnw;
  region_bookkeeping(st.nnreg, st.ustep, st.idisc, st.newreg);
}

// The failed call as the retries need it; a retry looks ahead over a
// small multiple of the geometry's accuracy, and less for a short step.
Failure tracker_failure(const Step& st) {
  if (PAREM.nasc > 0) nasave = PAREM.nasc;
  const double epscur = 1e-4 * COMEPS.dsmamx;
  const double sumxb = std::fabs(PAREM.xb[1]) + std::fabs(PAREM.xb[2]) + std::fabs(PAREM.xb[3]);
  const double diseps =
      std::min(std::max(8e-12 * sumxb, epscur), 0.01 * st.ustep + 0.19 * std::min(st.ustep, epscur));
  return {PAREM.lsurf, PAREM.dist, diseps};
}

// The line of the failed call is taken up again after a retry: its
// surface (seen from the other side), distance and starting surface; the
// step is what the retry found.
void back_on_failed_line(Step& st, const Failure& f) {
  PAREM.lsurf = -f.lsurf;
  PAREM.dist = f.dist;
  PAREM.nasc = nasave;
  st.ustep = s_step;
  CMNEAR.dsnear = 0.0;
  st.nsurf = 0;
}

// The tracker is to start a fresh line at the point: what it knew of the
// old line's distance is gone.
void fresh_line(Step& st, Failure& f) {
  st.nsurf = 0;
  f.dist = 0.0;
  rebase(st);
}

// The old-direction retry found the way: a tenth of it is taken, in the
// region the step started in.
void took_old_direction(Step& st, const Failure& f) {
  old_direction_step();
  mlsave = LTCLCM.mlattc;
  irsave = st.nnreg;
  PAREM.irnext = st.nnreg;
  back_on_failed_line(st, f);
  region_bookkeeping(st.nnreg, st.ustep, st.idisc, st.newreg);
}

// The region and cell a swap retry tries: the last successful step's, or
// the one before, if either differs from where the particle is believed;
// false when neither can be used.
bool region_to_swap(int nnreg, int& try_r, int& try_l) {
  const int cell = LTCLCM.mlattc;
  if ((irsave != nnreg || mlsave != cell) && irsave > 0 && mlsave >= 0) {
    try_r = irsave;
    try_l = mlsave;
    return true;
  }
  if ((irsav2 != irsave || mlsav2 != cell) && irsav2 > 0 && mlsav2 >= 0) {
    try_r = irsav2;
    try_l = mlsav2;
    return true;
  }
  return false;
}

// The tried region has a boundary right ahead (or the tracker went on into
// yet another region). True when that leads out of the region the particle
// was believed in: the tracker's line is kept, and the tried region is
// remembered as the one before.
bool boundary_in_tried_region(const Step& st, int try_r, int try_l) {
  irsave = st.nnreg;
  mlsave = LTCLCM.mlattc;
  if (PAREM.irnext != st.nnreg) {
    irsav2 = PAREM.ir;
    mlsav2 = COMLAT.irlttc;
    return true;
  }
  irsav2 = try_r;
  mlsav2 = try_l;
  return false;
}

// No boundary of the tried region ahead: the particle is in the tried
// region where it stands. For the callers nfrom 21, 4999 and 5001
// outside vacuum, a second old-direction retry may still find the way on;
// otherwise the tried position is given back whole and the step is nil.
void in_tried_region(const Step& st, const Failure& f, const ZoneTables& tab, int try_r, int try_l) {
  const TrackerPosition tried = TrackerPosition::save();
  const bool second = navigation_material(st.nnreg) != 2 &&
                      (st.nfrom == 4999 || st.nfrom == 5001 || st.nfrom == 21) && MULBOU.llda;
  if (second && old_direction_retry(tab, st, f.diseps)) {
    old_direction_step();
    PAREM.irnext = st.nnreg;
    const bool unusable = (irsav2 == irsave && mlsav2 == mlsave) || irsav2 == 0 || mlsav2 < 0;
    if (!unusable) return;
    if (irsave == st.nnreg && mlsave == LTCLCM.mlattc) {
      irsav2 = try_r;
      mlsav2 = try_l;
    } else {
      irsav2 = st.nnreg;
      mlsav2 = LTCLCM.mlattc;
    }
    return;
  }
  tried.restore();
  s_step = 0.0;
  irsave = st.nnreg;
  mlsave = LTCLCM.mlattc;
  irsav2 = try_r;
  mlsav2 = try_l;
}

// Swap retry: the tracker tries the region most recently left (or the one
// before) a little way along the line. True when it found its way (the
// step is then complete); the step memory moves on either way.
bool swap_retry(Step& st, Failure& f, const ZoneTables& tab) {
  int try_r = 0, try_l = 0;
  if (!region_to_swap(st.nnreg, try_r, try_l)) {
    irsav2 = irsave;
    irsave = st.nnreg;
    s_step = 0.0;
    mlsav2 = mlsave;
    mlsave = LTCLCM.mlattc;
    return false;
  }
  PAREM.ir = try_r;
  COMLAT.irlttc = try_l;
  MULBOU.multtc[MULBOU.nulttc] = try_l;
  ++iswap;
  if (st.nsurf != 0) fresh_line(st, f);
  PAREM.nasc = -1;
  ORGI.dist0 = PAREM.dist + f.diseps;
  call_tracker(tab);
  if (PAREM.irnext < -2) return false;
  bool keep_tracker_line = false;
  if (s_step < 0.999999999999999 * f.diseps || PAREM.irnext != PAREM.ir) {
    keep_tracker_line = boundary_in_tried_region(st, try_r, try_l);
  } else {
    in_tried_region(st, f, tab, try_r, try_l);
  }
  if (keep_tracker_line) {
    st.ustep = s_step;
    CMNEAR.dsnear = 0.0;
    st.nsurf = 0;
  } else {
    back_on_failed_line(st, f);
  }
  region_bookkeeping(st.nnreg, st.ustep, st.idisc, st.newreg);
  return true;
}

void hard_failure_report(const Step& st, int nsurf_in) {
  if (!GEODEB.ljomes) return;
  const Mulbou& M = MULBOU;
  const double x = st.x, y = st.y, z = st.z, u = st.u, v = st.v, w = st.w;
  const double r2 = std::sqrt(x * x + y * y), r3 = std::sqrt(x * x + y * y + z * z);
  write_fmt(15,
            "(1X,'Geofar:',1X,'Particle in region ',I5,' (cell #',I5,') in position',1P,3E17.9,/,1X,"
            "' is now causing trouble, requesting a step of',E17.9,' cm',/,1X,' to direction',3E17.9,"
            "', error count: ',I2,/,1X,' R2:',E17.9,' R3:',E17.9,' cm',/,1X,' X*U   (2D):',E17.9,"
            "' X*U   (3D):',E17.9,' cm',/,1X,' X*UOLD(2D):',E17.9,' X*UOLD(3D):',E17.9,' cm',/,1X,"
            "' Kloop: ',I10,', Irsave: ',I6,', Irsav2: ',I6,', error code: ',I3,' Nfrom: ',I5,/,1X,"
            "' old direction',3E17.9,', lagain, lstnew, lsense, lsnsct',4L3,/,1X,' Particle index',I5,"
            "' total energy ',E17.9,' GeV  Nsurf',I5)",
            {st.nnreg, LTCLCM.mlattc, x, y, z, st.ustep, u, v, w, ierrcn, r2, r3, x * u + y * v,
             x * u + y * v + z * w, x * M.uold + y * M.vold, x * M.uold + y * M.vold + z * M.wold, PAREM.kloop,
             irsave, irsav2, PAREM.irnext, st.nfrom, M.uold, M.vold, M.wold, M.lagain, M.lstnew, M.lsense,
             M.lsnsct, TRACKR.jtrack, TRACKR.etrack, nsurf_in});
}

// Relocation at the point, refusing the region (and cell) the particle was
// believed in; true when it found another.
bool relocated_at_point(Step& st, const Failure& f, const ZoneTables& tab) {
  relocate_at_point(st.x, st.y, st.z, st.nnreg, tab);
  if (ORGI.nmedg <= 0 || (ORGI.nmedg == st.nnreg && COMLAT.irltnw == LTCLCM.mlattc)) return false;
  enter_located_region(st.newreg, st.idisc, st.ustep, nasave, f.lsurf);
  irsave = st.newreg;
  mlsave = COMLAT.irltnw;
  st.nsurf = 0;
  return true;
}

// A line started at the point found no zone of nnreg ahead: when the point
// lies on a face or an edge of nnreg and the region (or cell) its
// direction enters is another, the particle stands on their common
// boundary and crosses it there (a zero step, no error). A point exactly on
// a face belongs to the side its direction enters, as in the point
// location.
bool crossed_on_the_spot(Step& st, const Failure& f, const ZoneTables& tab, int nsurf_in) {
  if (nsurf_in != 0 || f.dist != 0.0 || PAREM.irnext != -3) return false;
  if (!crossing_at_point(st.nnreg, st.x, st.y, st.z, tab)) return false;
  take_located_region(st.newreg, st.idisc, st.ustep, nasave, f.lsurf);
  irsave = st.newreg;
  mlsave = COMLAT.irltnw;
  st.nsurf = 0;
  return true;
}

// The last resort: a small step ahead, and the region located there (or
// the particle discarded when there is none).
void step_ahead(Step& st, const Failure& f, const ZoneTables& tab) {
  const double d = std::max(8e-12 * (std::fabs(PAREM.xb[1]) + std::fabs(PAREM.xb[2]) + std::fabs(PAREM.xb[3])),
                            1e-4 * COMEPS.dsmamx);
  st.ustep = std::min(d, 0.2 * st.ustep);
  const bool found = locate_ahead(st.x, st.y, st.z, st.u, st.v, st.w, st.ustep, tab);
  st.nsurf = 0;
  if (!found) {
    st.idisc = 1;
    return;
  }
  enter_region_ahead(st.newreg, st.idisc, nasave, f.lsurf);
  irsave = st.newreg;
  mlsave = COMLAT.irltnw;
}

// The tracker failed near a boundary: an old-direction retry, a swap
// retry, then (counted as a hard failure) a relocation at the point and
// finally a small step ahead. nsurf_in is nsurf as geofar received it.
// The retries and relocations read every table (the step's own call had
// only the tracker's, which have not moved since).
[[gnu::noinline]] void recover(Step st, int nsurf_in) {
  const ZoneTables tab = located_zone_tables();
  Failure f = tracker_failure(st);
  if (iswap <= 5 && PAREM.irnext >= -32) {
    if (MULBOU.llda && old_direction_retry(tab, st, f.diseps)) {
      took_old_direction(st, f);
      return;
    }
    if (swap_retry(st, f, tab)) return;
  }
  if (crossed_on_the_spot(st, f, tab, nsurf_in)) return;
  hard_failure_report(st, nsurf_in);
  count_tracker_failure(istop, ierrcn, "GEOFAR");
  if (st.nsurf != 0) fresh_line(st, f);
  if (ierrcn <= 5 && relocated_at_point(st, f, tab)) return;
  step_ahead(st, f, tab);
}

}  // namespace

void geofar(double& x, double& y, double& z, double& u, double& v, double& w, int& nnreg, double& ustep,
            int& idisc, int& newreg, int& nsurf, int& nfrom) {
  Step st{x, y, z, u, v, w, nnreg, ustep, idisc, newreg, nsurf, nfrom};
  const int nsurf_in = nsurf;
  MULBOU.lmgnmv = false;
  TRACKR.ihspnt = -1;
  if (outside_geometry() && TRACKR.ntrack == 0) COMLAT.nrltgg = -1;
  renormalise_direction(st);
  if (GEODEB.igprfl > 0) step_printout_head(st);
  newreg = nnreg;
  LTCLCM.newlat = LTCLCM.mlattc;
  if (navigation_material(nnreg) == 1) {
    // In a black hole the particle is discarded.
    idisc = 1;
    step_printout_tail(st);
    return;
  }
  idisc = 0;
  PAREM.ir = nnreg;
  GEODEB.nfromm = nfrom;
  COMLAT.irlttc = LTCLCM.mlattc;
  if (nsurf == 0) start_line(st);
  ORGI.dist0 = PAREM.dist + ustep;
  call_tracker(located_tracker_tables());
  if (PAREM.irnext >= -2) tracker_success(st);
  else recover(st, nsurf_in);
  step_printout_tail(st);
}

void georeg(double x, double y, double z, int& nreg, int& idisc) {
  const double xx = x, yy = y, zz = z;
  idisc = 0;
  TRACKR.ihspnt = -1;
  const ZoneTables t = zone_tables();
  locate_point(LocateKind::plain, xx, yy, zz, t);
  if (PAREM.irnext != -3) {
    ierrcn_reg = 0;
    nreg = ORGI.nmedg;
    LTCLCM.mlattc = LTCLCM.newlat = COMLAT.irltnw;
    if (COMLAT.irltnw < 0) zqabrt("GEOREG", "NEGATIVE MLATTC");
    return;
  }
  if (ierrcn_reg++ > 0) {
    discard_unlocated(xx, yy, zz, idisc);
    return;
  }
  const double d = std::max(2e-12 * (std::fabs(xx) + std::fabs(yy) + std::fabs(zz)), 0.01 * COMEPS.dsmamx);
  if (locate_nearby(xx, yy, zz, d, ierrcn_reg, idisc, t)) nreg = ORGI.nmedg;
}

void geocrs(double txx, double tyy, double tzz) {
  PAREM.wb[1] = txx;
  PAREM.wb[2] = tyy;
  PAREM.wb[3] = tzz;
}

void lzcrst(double txx, double tyy, double tzz) { geocrs(txx, tyy, tzz); }

void georst() {
  MULBOU.lnwghs = true;
  if (outside_geometry()) g1rtwr();
  else g1rst();
}

// Only an outside geometry package keeps a navigation history; the
// program's own geometry has none. (The cell argument comes by value in
// the sources' interface, so the initial pointer is not handed back in it.)
void geohsm(int& ihpntr, int ihincr, int iflag, int ilttc) {
  if (GLOBAL.lflgeo || GLOBAL.kflgeo != 3) return;
  int incr = ihincr;
  switch (iflag) {
    case 1:
      inihwr(ihpntr);
      conhwr(ihpntr, incr);
      break;
    case -1:
      ihpntr = isvhwr(0, 0);
      if (ihincr > 0) conhwr(ihpntr, incr);
      break;
    case -11:
      ihpntr = isvhwr(-1, ilttc);
      if (ihincr > 0) conhwr(ihpntr, incr);
      break;
    default:
      conhwr(ihpntr, incr);
  }
}

int geo_lattice_cell() { return LTCLCM.mlattc; }

}  // namespace zqora
