// The navigation entries of the magnetic-field transport: geomtr tracks one
// straight chord of a curved step (always a new line, with retries along
// the field-step and the old directions), geomag finds the region at the
// end of a curved step from the region at its start, leaving the straight-
// line memory of geofar as it was.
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
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"
#include "runtime/variates.h"

namespace zqora {
namespace {

int ierrcn_mtr = 0;
int istop_mtr = -20;
int ierrcn_mag = 0;

inline int material(int reg) {
  if (reg < 1 || reg > MXXRGN) return 0;
  return ZQXMAT.medzqx(reg, TRACKR.iprodc == 2 ? 2 : 1);
}

}  // namespace

void geomtr(double& x, double& y, double& z, double& u, double& v, double& w, int& nnreg, double& ustep,
            int& idisc, int& newreg, int& nsurf, int& nfrom, int& iflag) {
  Mulbou& M = MULBOU;
  Ltclcm& C = LTCLCM;
  Parem& P = PAREM;
  M.lmgnmv = false;
  TRACKR.ihspnt = -1;
  const double t = u * u + v * v + w * w - 1.0;
  if (std::fabs(t) > 2e-15) {
    if (std::fabs(t) > 1e-13) {
      write_free(15, {" GEOMTR, TXYZ:", std::sqrt(t + 1.0), u, v, w});
      write_free(15, {"    Nfrom, Nreg, X, Y, Z"});
      write_free(15, {nfrom, nnreg, x, y, z});
    }
    const double f = 1.0 - t / 2.0 + 3.0 * t * t / 8.0;
    u *= f;
    v *= f;
    w *= f;
  }
  const int iflag_in = iflag;
  double s = 0.0;
  auto finish = [&]() {
    if (GEODEB.igprfl > 0 && GEODEB.linegm > GEODEB.igprfl)
      write_fmt(11,
                "(1X,I5,I10,E15.7,2I5,I10,I5,' Lmgnor: ',L3,/,' S:',1P,E16.8,'  DIST:',E16.8,/,1X,"
                "' Final pos.:',3(1X,E16.8),/,/)",
                {nnreg, C.mlatld, ustep, idisc, newreg, C.newlat, nsurf, M.lmgnor, s, P.dist, x + s * u, y + s * v,
                 z + s * w});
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
  auto track = [&]() { track_line(s, tab); };
  const int nasave = P.nasc;
  P.nasc = -1;
  P.dist = 0.0;
  P.xb[1] = x;
  P.xb[2] = y;
  P.xb[3] = z;
  P.wb[1] = u;
  P.wb[2] = v;
  P.wb[3] = w;
  ORGI.dist0 = ustep;
  track();

  auto bookkeeping = [&]() {
    newreg = P.irnext;
    C.newlat = C.mlattc = COMLAT.irltnw;
    if (newreg != nnreg) {
      ustep = s;
      const int n = COMLAT.nrltgg;
      C.mlatm1 = (n > 0 && COMLAT.sltchn[n] * 1.000000000000001 >= s) ? COMLAT.jrltgg[n - 1] : COMLAT.irltnw;
      M.xnorml = x + s * u;
      M.ynorml = y + s * v;
      M.znorml = z + s * w;
      if (material(newreg) == 1) idisc = -1;
    } else {
      C.mlatm1 = COMLAT.irltnw;
    }
    CMMDNR.ddnear = GLOBAL.kfldnr < -1 ? 0.0 : CMNEAR.dsnear;
  };

  if (P.irnext >= -2) {
    ierrcn_mtr = 0;
    iflag = 0;
    nsurf = P.nasc;
    bookkeeping();
    finish();
    return;
  }

  // The chord failed near a boundary.
  const int lsusav = P.lsurf;
  const double disave = P.dist;
  const double sumxb = std::fabs(P.xb[1]) + std::fabs(P.xb[2]) + std::fabs(P.xb[3]);
  const double diseps = std::min(std::max(8e-12 * sumxb, 0.01 * COMEPS.dsmamx), 0.2 * ustep);
  if (iflag_in == 0 && ierrcn_mtr <= 5 && P.irnext >= -32) {
    auto retry = [&](double a, double b, double c) {
      P.ir = nnreg;
      COMLAT.irlttc = C.mlattc;
      P.wb[1] = a;
      P.wb[2] = b;
      P.wb[3] = c;
      P.dist = 0.0;
      P.nasc = -1;
      ORGI.dist0 = diseps;
      track();
      return P.irnext >= -2;
    };
    int got = 0;
    if (retry(M.umag, M.vmag, M.wmag)) got = 1;
    else if (M.llda && retry(M.uold, M.vold, M.wold)) got = 2;
    if (got) {
      if (got == 2) M.lartef = true;
      iflag = got;
      P.wb[1] = u;
      P.wb[2] = v;
      P.wb[3] = w;
      s *= 0.5;
      ustep = s;
      P.nasc = nasave;
      P.lsurf = -lsusav;
      P.dist = disave;
      CMNEAR.dsnear = 0.0;
      nsurf = 0;
      bookkeeping();
      finish();
      return;
    }
    s = 0.0;
  }

  // Hard path: report, count, relocate or step ahead.
  iflag = -1;
  if (GEODEB.ljomes) {
    const double r2 = std::sqrt(x * x + y * y), r3 = std::sqrt(x * x + y * y + z * z);
    write_fmt(15,
              "(1X,'Geomtr:',1X,'Particle in region ',I5,' (cell #',I5,') in position',1P,3E17.9,/,1X,"
              "' is now causing trouble, requesting a step of',E17.9,' cm',/,1X,' to direction',3E17.9,"
              "', error count: ',I2,/,1X,' R2:',E17.9,' R3:',E17.9,' cm',/,1X,' X*U   (2D):',E17.9,"
              "' X*U   (3D):',E17.9,' cm',/,1X,' X*UOLD(2D):',E17.9,' X*UOLD(3D):',E17.9,' cm',/,1X,"
              "' Kloop: ',I10,', error code: ',I3,' Nfrom: ',I5,' Ntrack: ',I5,/,1X,' old direction',3E17.9,"
              "', lagain, lstnew, lsense',3L3,/,1X,' Particle index',I5,' total energy ',E17.9,' GeV')",
              {nnreg, C.mlattc, x, y, z, ustep, u, v, w, ierrcn_mtr, r2, r3, x * u + y * v, x * u + y * v + z * w,
               x * M.uold + y * M.vold, x * M.uold + y * M.vold + z * M.wold, P.kloop, P.irnext, nfrom,
               TRACKR.ntrack, M.uold, M.vold, M.wold, M.lagain, M.lstnew, M.lsense, TRACKR.jtrack,
               TRACKR.etrack});
  }
  ++istop_mtr;
  ++ierrcn_mtr;
  const double nlines = 2e9 * P.kmloop + std::fabs(static_cast<double>(P.kloop));
  if (istop_mtr > std::max(1e4, nlines) / 100.0) zqabrt("GEOMTR", " TOO MANY ERRORS IN GEOMETRY: STOP");
  nsurf = 0;
  P.dist = 0.0;
  P.xb[1] = x;
  P.xb[2] = y;
  P.xb[3] = z;
  P.wb[1] = u;
  P.wb[2] = v;
  P.wb[3] = w;
  auto saved = [&]() {
    if (GEODEB.ljomes)
      write_fmt(15, "(1X,'We succeeded in saving the particle: ',' current region is n. ',I5,' (cell #',I5,')')",
                {ORGI.nmedg, COMLAT.irltnw});
  };
  if (ierrcn_mtr <= 5) {
    P.ir = nnreg;
    COMLAT.irlttc = C.mlattc;
    ORGI.nmedg = -1;
    locate_point(LocateKind::after_failure, x, y, z, tab);
    if (ORGI.nmedg > 0 && ORGI.nmedg != nnreg) {
      saved();
      newreg = ORGI.nmedg;
      C.newlat = C.mlattc = C.mltsen = C.mltsm1 = C.mlatm1 = COMLAT.irltnw;
      ustep = 0.0;
      if (P.nasc < 0) {
        P.nasc = nasave;
        P.lsurf = lsusav;
      }
      P.dist = 0.0;
      CMMDNR.ddnear = 0.0;
      if (material(newreg) == 1) idisc = -1;
      finish();
      return;
    }
  }
  ustep = std::min(std::max(8e-12 * sumxb, 0.01 * COMEPS.dsmamx), 0.2 * ustep);
  if (GEODEB.ljomes)
    write_fmt(15, "(1X,'Try again to establish the current region ',' moving the particle of a',1P,E17.9,' long step')",
              {ustep});
  P.ir = -1;
  COMLAT.irlttc = -1;
  ORGI.nmedg = -1;
  locate_point(LocateKind::after_failure, x + ustep * u, y + ustep * v, z + ustep * w, tab);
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
  saved();
  newreg = ORGI.nmedg;
  CMMDNR.ddnear = 0.0;
  C.newlat = COMLAT.irltnw;
  if (material(newreg) == 1) idisc = -1;
  if (P.nasc <= 0) {
    P.nasc = nasave;
    P.lsurf = lsusav;
  }
  P.dist = 0.0;
  finish();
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
  // Keep the straight-line memory of geofar.
  const int ir_s = P.ir;
  const double xb_s[3] = {P.xb[1], P.xb[2], P.xb[3]}, wb_s[3] = {P.wb[1], P.wb[2], P.wb[3]};
  const double dist_s = P.dist;
  auto restore_line = [&]() {
    P.ir = ir_s;
    P.dist = dist_s;
    for (int i = 1; i <= 3; ++i) {
      P.xb[i] = xb_s[i - 1];
      P.wb[i] = wb_s[i - 1];
    }
  };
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
    restore_line();
    finish();
    return;
  }
  auto discard = [&](double px, double py, double pz) {
    idisc = 1;
    if (G.ljomes) {
      const char* f =
          "(1X,'**** Particle in position X = ',1P,E15.8,', Y = ',E15.8,', Z = ',E15.8,/,1X,'**** with energy ',"
          "E13.6,' GeV, discarded ****')";
      write_fmt(11, f, {px, py, pz, TRACKR.etrack});
      write_fmt(15, f, {px, py, pz, TRACKR.etrack});
    }
  };
  if (ierrcn_mag++ > 0) {
    discard(x, y, z);
    finish();
    return;
  }
  const double d = std::max(8e-12 * (std::fabs(x) + std::fabs(y) + std::fabs(z)), 0.01 * COMEPS.dsmamx);
  if (G.ljomes)
    write_fmt(15,
              "(1X,'Region of particle in position',1P,3E17.9,/,1X,'cannot be determined, error count: ',I2,/,1X,"
              "'try again to establish the current region ',' moving the particle of a',1P,E17.9,' long step')",
              {x, y, z, ierrcn_mag, d});
  double rx, ry, rz;
  raco(rx, ry, rz);
  const double px = x + d * rx, py = y + d * ry, pz = z + d * rz;
  locate_point(LocateKind::plain, px, py, pz, t);
  if (P.irnext < -2) {
    discard(px, py, pz);
    finish();
    return;
  }
  if (G.ljomes)
    write_fmt(15, "(1X,'We succeeded in saving the particle: ',' current region is n. ',I5)", {ORGI.nmedg});
  nreg = ORGI.nmedg;
  C.mlattc = C.newlat = COMLAT.irltnw;
  for (int i = 1; i <= 3; ++i) P.wb[i] = wb_s[i - 1];
  finish();
}

}  // namespace zqora
