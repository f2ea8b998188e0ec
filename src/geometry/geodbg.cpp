// The geometry consistency test: zqxldb checks that one point lies in
// exactly one region, judging it with the tracker's own body intersections
// along the ray (1, 1, 1)/sqrt(3), and geodbg runs it over the grid of the
// GEOEND DEBUG option.
#include <algorithm>
#include <cmath>
#include <string>

#include "geometry/bodies.h"
#include "geometry/geoinput.h"
#include "geometry/nav_outside.h"
#include "geometry/navigation.h"
#include "records/blnkcm.h"
#include "records/geowrk.h"
#include "records/global.h"
#include "records/gomloc.h"
#include "run/user.h"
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

// The 8-character name of cell c.
void cell_name(int c, char* out) {
  FString<8> name;
  int irtlat = 0;
  lat2nm(c, name, irtlat);
  std::copy(name.data(), name.data() + 8, out);
}

// A list line: " **** (regions: " or " **** (cells: ", number and name of
// every entry, ") ****".
void list_line(int unit, const char* head, const FoundList& list) {
  FItems items{head};
  for (int i = 0; i < list.n; ++i) {
    items.emplace_back(list.num[i]);
    items.emplace_back(" ");
    items.emplace_back(std::string_view(list.name[i], 8));
    items.emplace_back(" ");
  }
  items.emplace_back(") ****");
  write_free(unit, items);
}

// What the point's lists say, and which lines follow the error line.
struct Finding {
  const char* what = nullptr;
  bool cells = false, regions = false, nested = false;
  bool current_cell = false, current_name = false;
};

// The results of one point: the regions of the frame in use, the lattice
// cells of the basic geometry, the cells met again inside a prototype.
struct PointLists {
  FoundList regions, cells, nested;
  int irltgg = 0;
  char celnam[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};

void report(int unit, double x, double y, double z, const Finding& f, const PointLists& p) {
  write_free(unit);
  write_free(unit, {" **** Zqxldb: Geometry error found ****"});
  write_free(unit, {" **** The point:", x, y, z, " ****"});
  write_free(unit, {f.what});
  if (f.cells) list_line(unit, " **** (cells: ", p.cells);
  if (f.nested) list_line(unit, " **** (cells: ", p.nested);
  if (f.regions) list_line(unit, " **** (regions: ", p.regions);
  if (f.current_cell) {
    if (f.current_name)
      write_free(unit, {" **** ( Current cell: ", p.irltgg, " ", std::string_view(p.celnam, 8), " ", " ) ****"});
    else
      write_free(unit, {" **** ( Current cell: ", p.irltgg, " ) ****"});
  }
}

// Count and report one error.
void geometry_error(double x, double y, double z, const Finding& f, const PointLists& p, int& mxerlm) {
  --mxerlm;
  report(11, x, y, z, f, p);
  report(15, x, y, z, f, p);
}

// The test of every zone in the frame in use (pass 0: the basic geometry;
// later passes: the prototype of a cell of the list).
void test_zones(int pass, IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod, IntTable iror,
                const char* rgnm, PointLists& p) {
  Parem& P = PAREM;
  for (int irp = 1; irp <= GOMLOC.numr; ++irp) {
    P.irp = irp;
    const int r = iror[irp];
    int c = iltcll(r);
    const bool nested = pass > 0 && c > 0;
    if (pass > 0) c = 0;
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
    char nm[8];
    if (nested) {
      cell_name(iltcll(r), nm);
      p.nested.add(iltcll(r), nm);
    } else if (c <= 0) {
      region_name(r, rgnm, nm);
      p.regions.add(r, nm);
    } else {
      cell_name(c, nm);
      p.cells.add(c, nm);
    }
  }
}

// The checks after pass 0 when the point lies in lattice cells.
void check_cells(double x, double y, double z, const PointLists& p, int& mxerlm) {
  Finding f;
  if (p.regions.n > 0) {
    f.what = " **** is contained in cell 0 and other cells ****";
    f.cells = f.regions = true;
  } else if (p.cells.n >= 2) {
    f.what = " **** is contained in more than 1 cell ****";
    f.cells = true;
  }
  if (f.what) geometry_error(x, y, z, f, p, mxerlm);
}

// The checks of the regions found (after every pass but a pass 0 that
// found lattice cells), then the error allowance.
void check_regions(double x, double y, double z, PointLists& p, int& mxerlm) {
  const bool in_cells = p.cells.n > 0;
  Finding f;
  if (p.nested.n >= 2) {
    f.what = " **** is again contained in cell(s) ****";
    f.nested = f.current_cell = true;
  } else if (p.regions.n >= 2) {
    f.what = " **** is contained in more than 1 region ****";
    f.regions = true;
    f.current_cell = f.current_name = in_cells;
  } else if (p.regions.n == 0) {
    f.what = " **** is not contained in any region ****";
    f.current_cell = f.current_name = in_cells;
  }
  if (f.what) {
    if (f.current_name) cell_name(p.irltgg, p.celnam);
    geometry_error(x, y, z, f, p, mxerlm);
  }
  if (mxerlm < 1) {
    write_free(11, {" *** Error limit reached: geometry debugging aborted ***"});
    write_free(15, {" *** Error limit reached: geometry debugging aborted ***"});
    zqstop(" STOP:ERROR-LIMIT-IN-GEOMETRY-DEBUGGING", 1);
  }
}

// The point and the test direction in the prototype frame of cell `cell`.
void map_into_cell(int cell, IntTable irlt) {
  PAREM.ir = -1;
  COMLAT.irltgg = cell;
  int iflag = 0;
  lattic(&PAREM.xb[1], &PAREM.wb[1], PAREM.dist, &COMLAT.sb[1], &COMLAT.ub[1], PAREM.ir, cell, irlt.p, iflag);
  GLTLOC.kljump = 1;
  advance_line_counter();
}

// In a voxel geometry the boxes take the voxel holding the point (and its
// neighbour across a face within the look-up's tolerance).
void load_voxel() {
  if (!VXLGCM.lvxlgm) return;
  VXLGCM.dstvxl = PAREM.dist;
  int nrnw = -1, nbdnw = -1;
  setvxl(&COMLAT.sb[1], &COMLAT.ub[1], PAREM.ir, 0, nrnw, nbdnw);
}

}  // namespace

void zqxldb(double x, double y, double z, IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod,
            IntTable iror, IntTable irlt, const char* rgnm, const char* /*ltnm*/, int& mxerlm) {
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
  load_voxel();
  PointLists p;
  test_zones(0, ma, fpd, locreg, numbod, iror, rgnm, p);
  if (p.cells.n > 0) {
    check_cells(x, y, z, p, mxerlm);
    p.regions.n = 0;
  } else {
    check_regions(x, y, z, p, mxerlm);
    return;
  }
  // Every cell holding the point is tested again in its prototype; the
  // lists keep what the earlier prototypes found.
  for (int k = 0; k < p.cells.n; ++k) {
    p.irltgg = p.cells.num[k];
    map_into_cell(p.irltgg, irlt);
    load_voxel();
    test_zones(k + 1, ma, fpd, locreg, numbod, iror, rgnm, p);
    check_regions(x, y, z, p, mxerlm);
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
