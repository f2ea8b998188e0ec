// The navigation interface of the transports: straight steps (geofar), the
// region of a point (georeg), the direction used on boundaries (geocrs), a
// new track (georst), safety-distance modes (idnear) and the navigation-
// history hook of an outside geometry package (geohsm).
//
// geofar keeps the straight-line memory that lets consecutive steps along
// one line share the tracker's base point, keeps the cell list of the
// transport step, tests for the black hole, and recovers from tracker
// failures near boundaries: an old-direction retry, a retry in a recently
// left region, a relocation at the point and finally a small step ahead;
// only a run-wide failure count stops the run.
#include <algorithm>
#include <cmath>

#include "geometry/nav_outside.h"
#include "geometry/navigation.h"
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

// Step memory of geofar.
int irsave = -1, mlsave = -1, irsav2 = -1, mlsav2 = -1;
int ierrcn = 0;   // consecutive failed calls
int iswap = 0;    // swap retries since the last success
int istop = -20;  // the run's failure counter
int nasave = 0, lsusav = 0;
double disave = 0.0;
double s_step = 0.0;
// georeg's own failure count.
int ierrcn_reg = 0;

inline int material(int reg) {
  if (reg < 1 || reg > MXXRGN) return 0;
  const int col = TRACKR.iprodc == 2 ? 2 : 1;
  return ZQXMAT.medzqx(reg, col);
}

void call_tracker(const ZoneTables& t) { track_line(s_step, t); }

void rebase(double x, double y, double z, double u, double v, double w) {
  PAREM.dist = 0.0;
  PAREM.xb[1] = x;
  PAREM.xb[2] = y;
  PAREM.xb[3] = z;
  PAREM.wb[1] = u;
  PAREM.wb[2] = v;
  PAREM.wb[3] = w;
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
void region_bookkeeping(int nnreg, double& ustep, int& idisc, int& newreg) {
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
    if (material(newreg) == 1 && !(MULBOU.lsense && MULBOU.tsense <= s_step)) idisc = -1;
    MULBOU.lnorml = false;
  } else {
    if (MULBOU.lsense) C.mltsen = C.mltsm1 = cell_at_tsense();
    else C.mlatm1 = COMLAT.irltnw;
  }
  cell_list_update();
  CMMDNR.ddnear = GLOBAL.kfldnr < -1 ? 0.0 : CMNEAR.dsnear;
}

// Old-direction retry: look a little way along the direction the step
// started with; true on success.
bool old_direction_retry(const ZoneTables& t, int nnreg, double diseps, double u, double v, double w) {
  PAREM.ir = nnreg;
  COMLAT.irlttc = LTCLCM.mlattc;
  MULBOU.multtc[MULBOU.nulttc] = LTCLCM.mlattc;
  PAREM.wb[1] = MULBOU.uold;
  PAREM.wb[2] = MULBOU.vold;
  PAREM.wb[3] = MULBOU.wold;
  PAREM.dist = 0.0;
  PAREM.nasc = -1;
  ORGI.dist0 = diseps;
  call_tracker(t);
  PAREM.wb[1] = u;
  PAREM.wb[2] = v;
  PAREM.wb[3] = w;
  return PAREM.irnext >= -2;
}

// The tenth of the way to the boundary found along the old direction.
void old_direction_step() {
  MULBOU.lartef = true;
  s_step *= 0.1;
  if (MULBOU.lsense && 0.1 * MULBOU.tsense <= s_step) s_step = 0.1 * MULBOU.tsense;
}

void saved_line_message(int nmedg, int cell) {
  if (GEODEB.ljomes)
    write_fmt(15, "(1X,'We succeeded in saving the particle: ',' current region is n. ',I5,' (cell #',I5,')')",
              {nmedg, cell});
}

void step_printout_head(double x, double y, double z, double u, double v, double w, int nnreg, double ustep,
                        int idisc, int newreg, int nsurf, int nfrom) {
  Geodeb& G = GEODEB;
  if (G.igprfl <= 0) return;
  if (G.linegm < 1) G.linegm = 0;
  G.linegm += 11;
  if (G.linegm <= G.igprfl) return;
  write_free(11, {"  Geofar - printout line:", G.linegm});
  const int k = std::clamp(ZQXSTK.npzqxa + 1, 0, MFSTCK);
  const double r3 = std::sqrt(x * x + y * y + z * z), r2 = std::sqrt(x * x + y * y);
  write_fmt(11,
            "(1X,'Call number ',I4,' (Id. ',I3,' Etot',1P,E10.3,' GeV), Ntrack ',I4,/,1X,1P,3E20.12,/,1X,"
            "3E20.12,/,1X,4E18.10,/,1X,1P,3E15.7,/,1X,0P,7I10,/,1X,0P,I5,I10,E15.7,2I5,I10,I5)",
            {nfrom, TRACKR.jtrack, TRACKR.etrack, TRACKR.ntrack, x, y, z, u, v, w, r3, r2,
             x * u + y * v + z * w, x * u + y * v, ZQXSTK.wtzqx[k], ZQXSTK.pmozqx[k], ZQXSTK.tkezqx[k],
             ZQXSTK.ilozqx[k], ZQXSTK.lozqx[k], ZQXSTK.nevent[k], ZQXSTK.numpar[k], ZQXSTK.npzqxa,
             SUMCOU.ntstar, SUMCOU.neulow, nnreg, LTCLCM.mlattc, ustep, idisc, newreg, LTCLCM.newlat, nsurf});
  write_free(11, {"        LSENSE,TSENSE,LLDA,LAGAIN,LSTNEW,LARTEF", MULBOU.lsense, MULBOU.tsense, MULBOU.llda,
                  MULBOU.lagain, MULBOU.lstnew, MULBOU.lartef});
}

}  // namespace

void geofar(double& x, double& y, double& z, double& u, double& v, double& w, int& nnreg, double& ustep,
            int& idisc, int& newreg, int& nsurf, int& nfrom) {
  Mulbou& M = MULBOU;
  Ltclcm& C = LTCLCM;
  Parem& P = PAREM;
  M.lmgnmv = false;
  TRACKR.ihspnt = -1;
  if (outside_geometry() && TRACKR.ntrack == 0) COMLAT.nrltgg = -1;
  const int nsurf_in = nsurf;

  // Renormalise the direction.
  const double t = u * u + v * v + w * w - 1.0;
  if (std::fabs(t) > 2e-15) {
    if (std::fabs(t) > 1e-12) {
      write_fmt(15, "(A,1P,G22.15,/,1X,3G22.15)", {" GEOFAR, TXYZ:", std::sqrt(t + 1.0), u, v, w});
      write_fmt(15, "(A,2I8,/,1X,1P,3G22.15)", {"    Nfrom, Nreg, X, Y, Z", nfrom, nnreg, x, y, z});
      write_fmt(15, "(A,I6,1P,G22.15)", {" Jtrack, Etrack", TRACKR.jtrack, TRACKR.etrack});
    }
    const double f = 1.0 - t / 2.0 + 3.0 * t * t / 8.0;
    u *= f;
    v *= f;
    w *= f;
  }
  step_printout_head(x, y, z, u, v, w, nnreg, ustep, idisc, newreg, nsurf, nfrom);

  auto finish = [&]() {
    if (C.mlattc < 0 || C.newlat < 0) zqabrt("GEOFAR", "NEGATIVE MLATTC/NEWLAT");
    if (GEODEB.igprfl > 0 && GEODEB.linegm > GEODEB.igprfl) {
      const double sp = M.lsense && M.tsense < s_step ? M.tsense : s_step;
      write_fmt(11,
                "(1X,I5,I10,E15.7,2I5,I10,I5,/,' S:',1P,E16.8,'  Dist:',E16.8,/,1X,' Final pos.:',3(1X,E16.8),/,/)",
                {nnreg, C.mlatld, ustep, idisc, newreg, C.newlat, nsurf, s_step, P.dist, x + sp * u, y + sp * v,
                 z + sp * w});
    }
  };

  newreg = nnreg;
  C.newlat = C.mlattc;
  if (material(nnreg) == 1) {
    idisc = 1;
    finish();
    return;
  }
  idisc = 0;
  P.ir = nnreg;
  GEODEB.nfromm = nfrom;
  COMLAT.irlttc = C.mlattc;
  const ZoneTables tab = zone_tables();

  if (nsurf == 0) {
    // An artefact of the previous call is cleared here: a repeated step is
    // cut to a fifth, and an artefact that neither a repeat nor a restart
    // follows is reported.
    if (M.lartef) {
      M.lartef = false;
      if (M.lagain) {
        ustep *= 0.2;
      } else if (!M.lstnew) {
        write_free(15, {" *** Lartef: Lagain, Lstnew, X,Y,Z,U,V,W,Nreg,Irsave,", "Uold,Vold,Wold", M.lagain,
                        M.lstnew, x, y, z, u, v, w, nnreg, irsave, M.uold, M.vold, M.wold});
      }
    }
    nasave = P.nasc;
    P.nasc = -1;
    rebase(x, y, z, u, v, w);
  }

  ORGI.dist0 = P.dist + ustep;
  call_tracker(tab);

  if (P.irnext >= -2) {
    irsav2 = P.irnext;
    ierrcn = 0;
    iswap = 0;
    nsurf = P.nasc;
    mlsave = C.mlattc;
    irsave = P.ir;
    mlsav2 = COMLAT.irltnw;
    region_bookkeeping(nnreg, ustep, idisc, newreg);
    finish();
    return;
  }

  // The tracker failed near a boundary.
  if (P.nasc > 0) nasave = P.nasc;
  lsusav = P.lsurf;
  disave = P.dist;
  const double epscur = 1e-4 * COMEPS.dsmamx;
  const double sumxb = std::fabs(P.xb[1]) + std::fabs(P.xb[2]) + std::fabs(P.xb[3]);
  const double diseps =
      std::min(std::max(8e-12 * sumxb, epscur), 0.01 * ustep + 0.19 * std::min(ustep, epscur));

  auto restore_after_retry = [&]() {
    P.lsurf = -lsusav;
    P.dist = disave;
    P.nasc = nasave;
    ustep = s_step;
    CMNEAR.dsnear = 0.0;
    nsurf = 0;
  };

  if (iswap <= 5 && P.irnext >= -32) {
    if (M.llda && old_direction_retry(tab, nnreg, diseps, u, v, w)) {
      old_direction_step();
      mlsave = C.mlattc;
      P.dist = disave;
      P.nasc = nasave;
      P.lsurf = -lsusav;
      irsave = nnreg;
      P.irnext = nnreg;
      ustep = s_step;
      CMNEAR.dsnear = 0.0;
      nsurf = 0;
      region_bookkeeping(nnreg, ustep, idisc, newreg);
      finish();
      return;
    }
    // Swap retry: try the region most recently left.
    int try_r = 0, try_l = 0;
    if ((irsave != nnreg || mlsave != C.mlattc) && irsave > 0 && mlsave >= 0) {
      try_r = irsave;
      try_l = mlsave;
    } else if ((irsav2 != irsave || mlsav2 != C.mlattc) && irsav2 > 0 && mlsav2 >= 0) {
      try_r = irsav2;
      try_l = mlsav2;
    }
    if (try_r == 0) {
      irsav2 = irsave;
      irsave = nnreg;
      s_step = 0.0;
      mlsav2 = mlsave;
      mlsave = C.mlattc;
    } else {
      P.ir = try_r;
      COMLAT.irlttc = try_l;
      M.multtc[M.nulttc] = try_l;
      ++iswap;
      if (nsurf != 0) {
        nsurf = 0;
        disave = 0.0;
        P.nasc = -1;
        rebase(x, y, z, u, v, w);
      }
      P.nasc = -1;
      ORGI.dist0 = P.dist + diseps;
      call_tracker(tab);
      if (P.irnext >= -2) {
        bool keep_tracker_line = false;
        int tried_r = try_r, tried_l = try_l;
        if (s_step < 0.999999999999999 * diseps || P.irnext != P.ir) {
          // A boundary of the tried region right ahead.
          irsav2 = P.ir;
          mlsave = C.mlattc;
          mlsav2 = COMLAT.irlttc;
          irsave = nnreg;
          if (P.irnext != nnreg) {
            keep_tracker_line = true;
            tried_r = irsav2;
            tried_l = mlsav2;
          }
          irsave = nnreg;
          mlsave = C.mlattc;
          irsav2 = tried_r;
          mlsav2 = tried_l;
        } else {
          // No boundary: the particle is in the tried region where it is.
          const int sw_ir = P.ir, sw_irnext = P.irnext, sw_lt = COMLAT.irlttc, sw_ltnw = COMLAT.irltnw;
          const bool second = material(nnreg) != 2 && (nfrom == 4999 || nfrom == 5001 || nfrom == 21) && M.llda;
          bool second_ok = false;
          if (second) {
            const double dsave = P.dist;
            second_ok = old_direction_retry(tab, nnreg, diseps, u, v, w);
            if (second_ok) {
              old_direction_step();
              P.irnext = nnreg;
              const bool unusable = (irsav2 == irsave && mlsav2 == mlsave) || irsav2 == 0 || mlsav2 < 0;
              if (unusable) {
                if (irsave == nnreg && mlsave == C.mlattc) {
                  irsav2 = tried_r;
                  mlsav2 = tried_l;
                } else {
                  irsav2 = nnreg;
                  mlsav2 = C.mlattc;
                }
              }
            } else {
              P.dist = dsave;
            }
          }
          if (!second_ok) {
            P.ir = sw_ir;
            P.irnext = sw_irnext;
            COMLAT.irlttc = sw_lt;
            COMLAT.irltnw = sw_ltnw;
            s_step = 0.0;
            irsave = nnreg;
            mlsave = C.mlattc;
            irsav2 = tried_r;
            mlsav2 = tried_l;
          }
        }
        if (keep_tracker_line) {
          ustep = s_step;
          CMNEAR.dsnear = 0.0;
          nsurf = 0;
        } else {
          restore_after_retry();
        }
        region_bookkeeping(nnreg, ustep, idisc, newreg);
        finish();
        return;
      }
    }
  }

  // Hard failure.
  const int irnext_fail = P.irnext;
  if (GEODEB.ljomes) {
    const double r2 = std::sqrt(x * x + y * y), r3 = std::sqrt(x * x + y * y + z * z);
    write_fmt(15,
              "(1X,'Geofar:',1X,'Particle in region ',I5,' (cell #',I5,') in position',1P,3E17.9,/,1X,"
              "' is now causing trouble, requesting a step of',E17.9,' cm',/,1X,' to direction',3E17.9,"
              "', error count: ',I2,/,1X,' R2:',E17.9,' R3:',E17.9,' cm',/,1X,' X*U   (2D):',E17.9,"
              "' X*U   (3D):',E17.9,' cm',/,1X,' X*UOLD(2D):',E17.9,' X*UOLD(3D):',E17.9,' cm',/,1X,"
              "' Kloop: ',I10,', Irsave: ',I6,', Irsav2: ',I6,', error code: ',I3,' Nfrom: ',I5,/,1X,"
              "' old direction',3E17.9,', lagain, lstnew, lsense, lsnsct',4L3,/,1X,' Particle index',I5,"
              "' total energy ',E17.9,' GeV  Nsurf',I5)",
              {nnreg, C.mlattc, x, y, z, ustep, u, v, w, ierrcn, r2, r3, x * u + y * v, x * u + y * v + z * w,
               x * M.uold + y * M.vold, x * M.uold + y * M.vold + z * M.wold, P.kloop, irsave, irsav2,
               irnext_fail, nfrom, M.uold, M.vold, M.wold, M.lagain, M.lstnew, M.lsense, M.lsnsct,
               TRACKR.jtrack, TRACKR.etrack, nsurf_in});
  }
  ++istop;
  ++ierrcn;
  const double nlines = 2e9 * PAREM.kmloop + std::fabs(static_cast<double>(PAREM.kloop));
  if (istop > std::max(1e4, nlines) / 100.0) zqabrt("GEOFAR", " TOO MANY ERRORS IN GEOMETRY: STOP");
  if (nsurf != 0) {
    nsurf = 0;
    disave = 0.0;
    rebase(x, y, z, u, v, w);
  }
  if (ierrcn <= 5) {
    // Relocate the point itself, refusing the region it was believed in.
    P.ir = nnreg;
    COMLAT.irlttc = C.mlattc;
    ORGI.nmedg = -1;
    locate_point(LocateKind::after_failure, x, y, z, tab);
    if (ORGI.nmedg > 0 && !(ORGI.nmedg == nnreg && COMLAT.irltnw == C.mlattc)) {
      saved_line_message(ORGI.nmedg, COMLAT.irltnw);
      irsave = newreg = ORGI.nmedg;
      mlsave = COMLAT.irltnw;
      C.newlat = C.mltsen = C.mltsm1 = C.mlatm1 = COMLAT.irltnw;
      ustep = 0.0;
      if (P.nasc < 0) {
        P.nasc = nasave;
        P.lsurf = lsusav;
      }
      P.dist = 0.0;
      CMMDNR.ddnear = 0.0;
      nsurf = 0;
      if (material(newreg) == 1) idisc = -1;
      finish();
      return;
    }
  }

  // Step ahead and locate there.
  const double d = std::max(8e-12 * (std::fabs(P.xb[1]) + std::fabs(P.xb[2]) + std::fabs(P.xb[3])),
                            1e-4 * COMEPS.dsmamx);
  ustep = std::min(d, 0.2 * ustep);
  if (GEODEB.ljomes)
    write_fmt(15, "(1X,'Try again to establish the current region ',' moving the particle of a',1P,E17.9,' long step')",
              {ustep});
  P.ir = -1;
  COMLAT.irlttc = -1;
  ORGI.nmedg = -1;
  locate_point(LocateKind::after_failure, x + ustep * u, y + ustep * v, z + ustep * w, tab);
  nsurf = 0;
  if (ORGI.nmedg <= 0) {
    idisc = 1;
    if (GEODEB.ljomes) {
      write_fmt(11, "(1X,'Particle discarded because inside no known region.')");
      write_fmt(15, "(1X,'Particle discarded because inside no known region.')");
    }
    finish();
    return;
  }
  M.lnorml = false;
  saved_line_message(ORGI.nmedg, COMLAT.irltnw);
  irsave = newreg = ORGI.nmedg;
  CMMDNR.ddnear = 0.0;
  mlsave = C.newlat = COMLAT.irltnw;
  if (material(newreg) == 1) idisc = -1;
  if (P.nasc <= 0) {
    P.nasc = nasave;
    P.lsurf = lsusav;
  }
  P.dist = 0.0;
  nsurf = 0;
  finish();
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
  auto discard = [&](double px, double py, double pz) {
    idisc = 1;
    if (GEODEB.ljomes) {
      const char* f =
          "(1X,'**** Particle in position X = ',1P,E15.8,', Y = ',E15.8,', Z = ',E15.8,/,1X,'**** with energy ',"
          "E13.6,' GeV, discarded ****')";
      write_fmt(11, f, {px, py, pz, TRACKR.etrack});
      write_fmt(15, f, {px, py, pz, TRACKR.etrack});
    }
  };
  if (ierrcn_reg++ > 0) {
    discard(xx, yy, zz);
    return;
  }
  const double d = std::max(2e-12 * (std::fabs(xx) + std::fabs(yy) + std::fabs(zz)), 0.01 * COMEPS.dsmamx);
  if (GEODEB.ljomes)
    write_fmt(15,
              "(1X,'Region of particle in position',1P,3E17.9,/,1X,'cannot be determined, error count: ',I2,/,1X,"
              "'try again to establish the current region ',' moving the particle of a',1P,E17.9,' long step')",
              {xx, yy, zz, ierrcn_reg, d});
  double tx, ty, tz;
  raco(tx, ty, tz);
  const double px = xx + d * tx, py = yy + d * ty, pz = zz + d * tz;
  locate_point(LocateKind::plain, px, py, pz, t);
  if (PAREM.irnext < -2) {
    discard(px, py, pz);
    return;
  }
  if (GEODEB.ljomes)
    write_fmt(15, "(1X,'We succeeded in saving the particle: ',' current region is n. ',I5)", {ORGI.nmedg});
  nreg = ORGI.nmedg;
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

int idnror(int nreg, int /*mlat*/) {
  if (nreg < 1 || nreg > GOMLOC.irtru) return 0;
  return zone_tables().mrdn[nreg];
}

int idnear(int nreg, int mlat) {
  if (GLOBAL.kfldnr != 0) return std::max(GLOBAL.kfldnr, 0);
  if (outside_geometry()) return idnrwr(nreg, mlat);
  return idnror(nreg, mlat);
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
