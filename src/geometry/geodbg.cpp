// The geometry consistency test: zqxldb checks that one point lies in
// exactly one region, judging it with the tracker's own body intersections
// along the ray (1, 1, 1)/sqrt(3), and geodbg runs it over the grid of the
// GEOEND DEBUG option.
#include <algorithm>
#include <cmath>
#include <string>

#include "geometry/bodies.h"
#include "geometry/nav_outside.h"
#include "geometry/navigation.h"
#include "records/blnkcm.h"
#include "records/geowrk.h"
#include "records/global.h"
#include "records/gomloc.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {
namespace {

constexpr int kListCap = 100;  // entries of each result list

struct FoundList {
  int n = 0;
  int num[kListCap] = {};
  char name[kListCap][8] = {};
  // Add a number once; a full list keeps what it has.
  void add(int v, const char* nm) {
    for (int i = 0; i < n; ++i)
      if (num[i] == v) return;
    if (n >= kListCap) return;
    num[n] = v;
    std::copy(nm, nm + 8, name[n]);
    ++n;
  }
};

// The 8-character name of region r (blank when out of range).
void region_name(int r, const char* rgnm, char* out) {
  std::fill(out, out + 8, ' ');
  if (rgnm && r >= 1 && r <= GOMLOC.irtru) std::copy(rgnm + 8 * (r - 1), rgnm + 8 * r, out);
}

void report(int unit, double x, double y, double z, const char* what, const FoundList* regions) {
  write_free(unit);
  write_free(unit, {" **** Zqxldb: Geometry error found ****"});
  write_free(unit, {" **** The point:", x, y, z, " ****"});
  write_free(unit, {what});
  if (regions) {
    FItems items{" **** (regions: "};
    for (int i = 0; i < regions->n; ++i) {
      items.emplace_back(regions->num[i]);
      items.emplace_back(" ");
      items.emplace_back(std::string_view(regions->name[i], 8));
      items.emplace_back(" ");
    }
    items.emplace_back(") ****");
    write_free(unit, items);
  }
}

}  // namespace

void zqxldb(double x, double y, double z, IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod,
            IntTable iror, IntTable /*irlt*/, const char* rgnm, const char* /*ltnm*/, int& mxerlm) {
  Parem& P = PAREM;
  if (x == P.xb[1] && y == P.xb[2] && z == P.xb[3]) return;
  P.xb[1] = x;
  P.xb[2] = y;
  P.xb[3] = z;
  for (int i = 1; i <= 3; ++i) {
    COMLAT.sb[i] = P.xb[i];
    P.wb[i] = COMLAT.ub[i] = 0.5773502691896257;
  }
  P.dist = 0.0;
  COMLAT.irltgg = COMLAT.irlttc = 0;
  advance_line_counter();
  CMNEAR.ldnear = false;
  CMNEAR.dsnear = 0.0;
  // A voxel geometry would load the voxel holding the point here.
  FoundList regions;
  for (int irp = 1; irp <= GOMLOC.numr; ++irp) {
    P.irp = irp;
    const int r = iror[irp];
    bool holds = true;
    for (int j = 0; j < numbod[irp] && holds; ++j) {
      const std::int32_t loc = locreg[irp] + 1 + 4 * j;
      const std::int32_t ref = ma[loc];
      if (ref == 0) continue;
      P.nbo = P.mbo = ref > 0 ? 1 : -1;
      zqxagg(ma[loc + 1], ma, fpd);
      const bool inside = P.rin <= P.dist && P.dist < P.rout;
      holds = (P.nbo > 0) == inside;
    }
    if (!holds) continue;
    // A region holding a lattice cell would go into the cell list and the
    // point be tested again in the cell's prototype frame.
    char nm[8];
    region_name(r, rgnm, nm);
    regions.add(r, nm);
  }
  const char* what = nullptr;
  bool with_list = false;
  if (regions.n >= 2) {
    what = " **** is contained in more than 1 region ****";
    with_list = true;
  } else if (regions.n == 0) {
    what = " **** is not contained in any region ****";
  }
  if (what) {
    --mxerlm;
    report(11, x, y, z, what, with_list ? &regions : nullptr);
    report(15, x, y, z, what, with_list ? &regions : nullptr);
  }
  if (mxerlm < 1) {
    write_free(11, {" *** Error limit reached: geometry debugging aborted ***"});
    write_free(15, {" *** Error limit reached: geometry debugging aborted ***"});
    zqstop(" STOP:ERROR-LIMIT-IN-GEOMETRY-DEBUGGING", 1);
  }
}

void geodbg(double xmn, double ymn, double zmn, double xmx, double ymx, double zmx, int nx, int ny, int nz,
            int mxerlm) {
  write_free(11);
  write_free(11, {" **** Geometry debugging requested and activated ****"});
  auto axis = [](double lo, double hi, int& n, double& d) {
    const double ext = std::fabs(hi - lo);
    if (n < 1 || ext <= 5e-16 * std::max({std::fabs(hi), std::fabs(lo), 5e-16})) {
      n = 0;
      d = 0.0;
    } else {
      d = (hi - lo) / n;
    }
  };
  double dx, dy, dz;
  axis(xmn, xmx, nx, dx);
  axis(ymn, ymx, ny, dy);
  axis(zmn, zmx, nz, dz);
  write_fmt(11,
            "('    from X=',1P,E16.9,' to X=',E16.9,' in step dX=',E16.9,/,'    from Y=',1P,E16.9,' to Y=',E16.9,"
            "' in step dY=',E16.9,/,'    from Z=',1P,E16.9,' to Z=',E16.9,' in step dZ=',E16.9)",
            {xmn, xmx, dx, ymn, ymx, dy, zmn, zmx, dz});
  const double ex = std::min(COMEPS.dsmstd, 1e-4 * std::fabs(dx));
  const double ey = std::min(COMEPS.dsmstd, 1e-4 * std::fabs(dy));
  const double ez = std::min(COMEPS.dsmstd, 1e-4 * std::fabs(dz));
  PAREM.kloop = -999999999;
  PAREM.kmloop = 0;
  const ZoneTables t = zone_tables();
  const char* rgnm = GOMLOC.krnm > 0 ? BLNKCM.chblnk((GOMLOC.krnm + 1) / 2) : nullptr;
  const char* ltnm = rgnm ? rgnm + 8 * GOMLOC.irtru : nullptr;
  for (int iz = 0; iz <= nz; ++iz)
    for (int iy = 0; iy <= ny; ++iy)
      for (int ix = 0; ix <= nx; ++ix) {
        double px = xmn + ix * dx + ex, py = ymn + iy * dy + ey, pz = zmn + iz * dz + ez;
        if (outside_geometry()) {
          double wb[3] = {PAREM.wb[1], PAREM.wb[2], PAREM.wb[3]};
          lkdbwr(px, py, pz, wb, PAREM.ir, COMLAT.irlttc, PAREM.irnext, ORGI.nmedg, COMLAT.irltnw);
        } else {
          zqxldb(px, py, pz, t.ma, t.fpd, t.locreg, t.numbod, t.iror, t.irlt, rgnm, ltnm, mxerlm);
        }
      }
  PAREM.kloop = 0;
  PAREM.kmloop = 0;
  write_free(11);
}

}  // namespace zqora
