// The navigation's choice between the program's own combinatorial geometry
// and an outside geometry package (GLOBAL lflgeo false). The outside
// package is reached only through its stub entry points; this program
// always runs with its own geometry.
#pragma once

#include "geometry/navigation.h"
#include "records/geowrk.h"
#include "records/global.h"
#include "run/outside.h"

namespace zqora {

inline bool outside_geometry() { return !GLOBAL.lflgeo; }

// One tracker call along the current line up to ORGI dist0.
inline void track_line(double& s, const ZoneTables& t) {
  if (!outside_geometry()) {
    zqxag1(s, t);
    return;
  }
  double x = PAREM.xb[1] + PAREM.dist * PAREM.wb[1];
  double y = PAREM.xb[2] + PAREM.dist * PAREM.wb[2];
  double z = PAREM.xb[3] + PAREM.dist * PAREM.wb[3];
  double wb[3] = {PAREM.wb[1], PAREM.wb[2], PAREM.wb[3]};
  double request = ORGI.dist0 - PAREM.dist;
  g1wr(x, y, z, wb, PAREM.ir, COMLAT.irlttc, request, PAREM.nasc, s, PAREM.irnext, CMNEAR.dsnear, COMLAT.irltnw,
       COMLAT.nrltgg, &COMLAT.sltchn[0], &COMLAT.jrltgg[0]);
}

enum class LocateKind { plain, after_failure, field_step };

// Locate a point: the plain location, the one after a tracker failure, or
// the end of a curved step.
inline void locate_point(LocateKind kind, double x, double y, double z, const ZoneTables& t) {
  if (!outside_geometry()) {
    switch (kind) {
      case LocateKind::plain: zqxlkz(x, y, z, t.ma, t.fpd, t.locreg, t.numbod, t.iror, t.nsor, t.irlt); break;
      case LocateKind::after_failure: zqxlfx(x, y, z, t.ma, t.fpd, t.locreg, t.numbod, t.iror, t.nsor, t.irlt); break;
      case LocateKind::field_step: zqxlmg(x, y, z, t.ma, t.fpd, t.locreg, t.numbod, t.iror, t.ir1, t.ir2, t.irlt); break;
    }
    return;
  }
  double wb[3] = {PAREM.wb[1], PAREM.wb[2], PAREM.wb[3]};
  switch (kind) {
    case LocateKind::plain: lkwr(x, y, z, wb, PAREM.ir, COMLAT.irlttc, PAREM.irnext, ORGI.nmedg, COMLAT.irltnw); break;
    case LocateKind::after_failure:
      lkfxwr(x, y, z, wb, PAREM.ir, COMLAT.irlttc, PAREM.irnext, ORGI.nmedg, COMLAT.irltnw);
      break;
    case LocateKind::field_step:
      lkmgwr(x, y, z, wb, PAREM.ir, COMLAT.irlttc, PAREM.irnext, ORGI.nmedg, COMLAT.irltnw);
      break;
  }
}

}  // namespace zqora
