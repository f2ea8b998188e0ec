// Point location: the region (and zone) holding a point. zqxlkz is the
// plain location, zqxlfx the location after the tracker failed at a
// boundary (finite tolerance, one region excluded, nearest surface named),
// zqxlmg the location of the end of a curved step, starting from the start
// region and its learned neighbours.
//
// A point is given a test line through it along PAREM wb; a zone holds it
// when every required body contains it and no excluded body does, so a
// point lying on a surface belongs to the side the direction points into.
//
// In a voxel geometry the boxes of the voxel regions hold only the voxels
// last looked up: before the first zone of the voxel cage or of a voxel
// region is tested, the voxel holding the point is loaded (setvxl).
#include <algorithm>
#include <cmath>

#include "geometry/bodies.h"
#include "geometry/geoinput.h"
#include "geometry/navigation.h"
#include "geometry/zone_tables.h"
#include "records/blnkcm.h"
#include "records/geowrk.h"
#include "records/gomloc.h"
#include "records/mulbou.h"
#include "run/user.h"
#include "runtime/abort.h"
#include "runtime/fortfmt.h"

namespace zqora {
namespace {

// What the last zqxlkz/zqxlmg result depends on beyond the point itself:
// the line counter, the test direction and the bodies of the zone found.
// All of those bodies were intersected on the location's line, so their
// loop marks equal its counter; a run-time body setting moves the counter
// or the changed body's mark.
struct LastLocation {
  bool valid = false;
  std::int32_t kloop = 0;
  double u[3] = {0, 0, 0};
  int zone = 0;
};
LastLocation last_location;

void remember_location(int zone) {
  last_location.valid = true;
  last_location.kloop = PAREM.kloop;
  for (int i = 0; i < 3; ++i) last_location.u[i] = PAREM.wb[i + 1];
  last_location.zone = zone;
}

// The previous result stands: same point, still at dist 0, same direction,
// no new line and no body of the zone found changed since.
bool same_as_last(double x, double y, double z, IntTable ma, IntTable locreg, IntTable numbod) {
  if (!(x == PAREM.xb[1] && y == PAREM.xb[2] && z == PAREM.xb[3] && PAREM.dist < 1e-30)) return false;
  if (!last_location.valid || last_location.kloop != PAREM.kloop) return false;
  for (int i = 0; i < 3; ++i)
    if (last_location.u[i] != PAREM.wb[i + 1]) return false;
  const int zz = last_location.zone;
  if (zz < 1 || zz > GOMLOC.numr) return false;
  for (int j = 0; j < numbod[zz]; ++j) {
    const std::int32_t loc = locreg[zz] + 1 + 4 * j;
    if (ma[loc] != 0 && ma[ma[loc + 1] + 1] != PAREM.kloop) return false;
  }
  return true;
}

// The zone test at PAREM dist with tolerance t; dsnear collects the safety
// distances of the entries that pass.
bool zone_test(int z, IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod, double t) {
  const double dist = PAREM.dist;
  for (int j = 0; j < numbod[z]; ++j) {
    const std::int32_t loc = locreg[z] + 1 + 4 * j;
    const std::int32_t ref = ma[loc];
    if (ref == 0) continue;
    PAREM.nbo = PAREM.mbo = ref;
    zqxagg(ma[loc + 1], ma, fpd);
    const double a = PAREM.rin - dist, b = PAREM.rout - dist;
    if (PAREM.nbo > 0) {
      if (a > t || b <= t) return false;
    } else {
      if (b > t && a <= t) return false;
    }
    CMNEAR.dsnear = std::min(CMNEAR.dsnear, CMNEAR.bnnear);
  }
  return true;
}

void set_line_at(double x, double y, double z, double back) {
  PAREM.xb[1] = x - back * PAREM.wb[1];
  PAREM.xb[2] = y - back * PAREM.wb[2];
  PAREM.xb[3] = z - back * PAREM.wb[3];
  for (int i = 1; i <= 3; ++i) {
    COMLAT.sb[i] = PAREM.xb[i];
    COMLAT.ub[i] = PAREM.wb[i];
  }
  PAREM.dist = back;
}

void failed_location(const char* who, IntTable ma, RealTable fpd, const char* fpd_fmt) {
  PAREM.irnext = 0;
  if (GEODEB.ljomes) {
    const int iout = COMLIO.iout;
    write_free(iout, {"   **** KLOOP : ", PAREM.kloop, " ****"});
    write_fmt(iout, "(1X,'Ir=',I7,1X,'Xb=',1P,3D21.14,/,/,12X,'Wb=',3D21.14,1X,'Dist=',D21.14)",
              {PAREM.ir, PAREM.xb[1], PAREM.xb[2], PAREM.xb[3], PAREM.wb[1], PAREM.wb[2], PAREM.wb[3],
               PAREM.dist});
    write_fmt(iout, "(/,/,35X,'MA  array',/,/)");
    for (std::int32_t i = 1; i <= GOMLOC.ldata; i += 7) {
      FItems items{i};
      for (std::int32_t j = i; j < i + 7; ++j) items.emplace_back(j <= ma.n ? ma[j] : 0);
      items.emplace_back(i + 6);
      write_fmt(iout, "(I10,7I9,I10)", items);
    }
    write_fmt(iout, "(/,/,35X,'FPD array',/,/)");
    for (std::int32_t i = 1; i <= fpd.n; i += 5) {
      FItems items{i};
      for (std::int32_t j = i; j < i + 5; ++j) items.emplace_back(j <= fpd.n ? fpd[j] : 0.0);
      items.emplace_back(i + 4);
      write_fmt(iout, fpd_fmt, items);
    }
    write_fmt(iout, std::string("('0 !!! Exit being called from ") + who + " !!!')");
  }
  PAREM.irnext = -3;
  ORGI.nmedg = -1;
}

// The voxel look-up of a location: armed when the location starts and in
// every new frame, it loads the voxel holding the point (at dstvxl along
// the test line) before the first zone at or beyond the voxel cage region
// is tested.
struct VoxelLookup {
  bool armed = false;
  void arm() { armed = VXLGCM.lvxlgm; }
  void start(double dstvxl) {
    arm();
    if (armed) VXLGCM.dstvxl = dstvxl;
  }
  // True when the look-up was made for a zone of `region`.
  bool load(int region) {
    if (!armed || region < VXLGCM.nr0vxl) return false;
    armed = false;
    int nrnw = -1, nbdnw = -1;
    setvxl(&COMLAT.sb[1], &COMLAT.ub[1], region, 0, nrnw, nbdnw);
    return true;
  }
};

// Result of a successful location of zone z.
void located(int z, IntTable iror) {
  const int r = iror[z];
  PAREM.irnext = PAREM.ir = ORGI.nmedg = r;
  PAREM.irp = z;
  COMLAT.irltnw = COMLAT.irlttc = COMLAT.irltgg;
}

}  // namespace

ZoneTables zone_tables() { return located_zone_tables(); }

namespace {

// The point enters lattice cell `cell`: the line is mapped into the cell's
// prototype frame (the user routine may name a region to look in first)
// and the line counter moves on, so that nothing of the global frame is
// reused there.
int enter_cell(int cell, IntTable irlt) {
  COMLAT.irltgg = cell;
  PAREM.ir = -1;
  int iflag = -1;
  lattic(&PAREM.xb[1], &PAREM.wb[1], PAREM.dist, &COMLAT.sb[1], &COMLAT.ub[1], PAREM.ir, cell, irlt.p, iflag);
  advance_line_counter();
  return iflag;
}

// In a prototype's frame the zones of lattice cells do not count.
inline bool passed_over(int z, IntTable iror, bool prototype) { return prototype && iltcll(iror[z]) > 0; }

void note_location(int z) {
  for (int i = 1; i <= 3; ++i) {
    NORLAT.xn[i] = COMLAT.sb[i];
    NORLAT.wn[i] = COMLAT.ub[i];
  }
  NORLAT.distn = 0.0;
  NORLAT.irltno = COMLAT.irltgg;
  NORLAT.irrnor = z;
}

// One pass of the plain location in the frame in use: the learned order,
// then every zone (a zone found by the scan is learned).
// The zone whose region made the voxel look-up is not tested when that
// region is the cage: the point is in one of the boxes just loaded.
int plain_pass(IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod, IntTable iror, IntTable nsor,
               bool prototype, VoxelLookup& voxel) {
  CMNEAR.ldnear = true;
  CMNEAR.dsnear = PAREM.pinf;
  const int numr = GOMLOC.numr;
  auto skipped = [&](int zz) {
    return passed_over(zz, iror, prototype) || (voxel.load(iror[zz]) && iror[zz] == VXLGCM.nr0vxl);
  };
  int slot = 0;
  for (int i = 1; i <= numr; ++i) {
    const int zz = nsor[i];
    if (zz == 0) {
      slot = i;
      break;
    }
    if (zz < 1 || zz > numr || skipped(zz)) continue;
    if (zone_test(zz, ma, fpd, locreg, numbod, 0.0)) return zz;
  }
  for (int zz = 1; zz <= numr; ++zz) {
    if (skipped(zz) || !zone_test(zz, ma, fpd, locreg, numbod, 0.0)) continue;
    if (slot > 0) nsor[slot] = zz;
    return zz;
  }
  return 0;
}

// One pass of the location after a failure: the region `excluded` is not
// accepted while the frame is that of the excluded cell; held_excluded
// tells whether it alone held the point.
int recovery_pass(IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod, IntTable iror, IntTable nsor,
                  double t, bool prototype, bool& held_excluded, VoxelLookup& voxel) {
  CMNEAR.ldnear = true;
  CMNEAR.dsnear = PAREM.pinf;
  const int numr = GOMLOC.numr;
  auto is_excluded = [&](int zz) { return COMLAT.irlttc == COMLAT.irltgg && iror[zz] == PAREM.ir; };
  for (int i = 1; i <= numr; ++i) {
    const int zz = nsor[i];
    if (zz == 0) break;
    if (zz < 1 || zz > numr || is_excluded(zz) || passed_over(zz, iror, prototype)) continue;
    voxel.load(iror[zz]);
    if (zone_test(zz, ma, fpd, locreg, numbod, t)) return zz;
  }
  for (int zz = 1; zz <= numr; ++zz) {
    if (passed_over(zz, iror, prototype)) continue;
    voxel.load(iror[zz]);
    if (!zone_test(zz, ma, fpd, locreg, numbod, t)) continue;
    if (is_excluded(zz)) {
      held_excluded = true;
      continue;
    }
    return zz;
  }
  return 0;
}

// The body surface of zone z nearest to the point along the test line.
void nearest_surface(int z, IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod) {
  NORLAT.irrnor = 0;
  double nearest = PAREM.pinf;
  for (int j = 0; j < numbod[z]; ++j) {
    const std::int32_t loc = locreg[z] + 1 + 4 * j;
    const std::int32_t ref = ma[loc];
    if (ref == 0) continue;
    PAREM.nbo = PAREM.mbo = ref;
    zqxagg(ma[loc + 1], ma, fpd);
    if (PAREM.rin >= 0.0 && std::fabs(PAREM.rin - PAREM.dist) < nearest) {
      nearest = std::fabs(PAREM.rin - PAREM.dist);
      PAREM.nasc = std::abs(ref);
      PAREM.lsurf = PAREM.lri;
      NORLAT.irrnor = z;
    }
    if (PAREM.rout >= 0.0 && std::fabs(PAREM.rout - PAREM.dist) < nearest) {
      nearest = std::fabs(PAREM.rout - PAREM.dist);
      PAREM.nasc = std::abs(ref);
      PAREM.lsurf = PAREM.lro;
      NORLAT.irrnor = z;
    }
  }
}

}  // namespace

void zqxlkz(double x, double y, double z, IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod,
            IntTable iror, IntTable nsor, IntTable irlt) {
  if (same_as_last(x, y, z, ma, locreg, numbod)) return;
  advance_line_counter();
  set_line_at(x, y, z, 0.0);
  COMLAT.irltgg = COMLAT.irlttc = 0;
  VoxelLookup voxel;
  voxel.start(0.0);
  bool prototype = false;
  int found = 0;
  for (;;) {
    found = plain_pass(ma, fpd, locreg, numbod, iror, nsor, prototype, voxel);
    const int cell = found ? iltcll(iror[found]) : 0;
    if (cell <= 0 || prototype) break;
    enter_cell(cell, irlt);
    voxel.arm();
    prototype = true;
  }
  if (!found) {
    last_location.valid = false;
    failed_location("Zqxlkz", ma, fpd, "(I10,1P,5D22.14,0P,I10)");
    return;
  }
  located(found, iror);
  note_location(found);
  remember_location(found);
}

bool zqxlcl(int reg, int cell, double x, double y, double z, const ZoneTables& tab, double t) {
  if (reg < 1 || reg > GOMLOC.irtru || cell < 0) return false;
  last_location.valid = false;
  const double u = PAREM.wb[1], v = PAREM.wb[2], w = PAREM.wb[3];
  const int ir = PAREM.ir, irltgg = COMLAT.irltgg;
  // The reverse of the direction enters the region through a face it
  // leaves by; a line along an axis lies in the region along an edge of
  // faces parallel to it. In a lattice cell the lines are seen in the
  // frame of the cell's prototype, where the region's zones lie. The boxes
  // of a voxel region are first moved onto the voxel each line starts in,
  // which is the voxel of the region next to the point when the line
  // enters it.
  const double test[7][3] = {{-u, -v, -w}, {1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  const bool voxel_region = VXLGCM.lvxlgm && reg > VXLGCM.nr0vxl;
  bool holds = false;
  for (int k = 0; k < 7 && !holds; ++k) {
    for (int i = 1; i <= 3; ++i) PAREM.wb[i] = test[k][i - 1];
    advance_line_counter();
    set_line_at(x, y, z, 0.0);
    if (cell > 0) enter_cell(cell, tab.irlt);
    if (voxel_region) {
      VoxelLookup voxel;
      voxel.start(0.0);
      voxel.load(reg);
    }
    for (int zz = tab.ir1[reg]; zz <= tab.ir2[reg] && !holds; ++zz)
      holds = zone_test(zz, tab.ma, tab.fpd, tab.locreg, tab.numbod, t);
  }
  PAREM.wb[1] = u;
  PAREM.wb[2] = v;
  PAREM.wb[3] = w;
  PAREM.ir = ir;
  COMLAT.irltgg = irltgg;
  advance_line_counter();
  set_line_at(x, y, z, 0.0);
  return holds;
}

namespace {

// The location after a failure: its zones are tested on a test line that
// starts 10 cm before the point, or at the point itself when from_point is
// set (a failure is then not reported); the surface nearest to the point
// is named on the line from 10 cm before it.
void locate_after_failure(double x, double y, double z, IntTable ma, RealTable fpd, IntTable locreg,
                          IntTable numbod, IntTable iror, IntTable nsor, IntTable irlt, bool from_point) {
  last_location.valid = false;
  advance_line_counter();
  const double back = from_point ? 0.0 : 10.0;
  set_line_at(x, y, z, back);
  const double t = MULBOU.dsmall;
  COMLAT.irltgg = 0;
  VoxelLookup voxel;
  voxel.start(back);
  bool prototype = false, held_excluded = false;
  int found = 0;
  for (;;) {
    found = recovery_pass(ma, fpd, locreg, numbod, iror, nsor, t, prototype, held_excluded, voxel);
    const int cell = found ? iltcll(iror[found]) : 0;
    if (cell <= 0 || prototype) break;
    enter_cell(cell, irlt);
    voxel.arm();
    prototype = true;
  }
  if (!found) {
    if (held_excluded || from_point) {
      PAREM.irnext = -3;
      ORGI.nmedg = -1;
    } else {
      failed_location("Zqxlfx", ma, fpd, "(I8,1P,5D22.14,0P,I8)");
    }
    return;
  }
  if (from_point) {
    // The surfaces of the zone found are measured on the usual line, in
    // the zone's frame, with the voxel boxes where the look-up at the
    // point put them.
    advance_line_counter();
    set_line_at(x, y, z, 10.0);
    if (prototype) enter_cell(COMLAT.irltgg, irlt);
  }
  voxel.load(iror[found]);
  nearest_surface(found, ma, fpd, locreg, numbod);
  for (int i = 1; i <= 3; ++i) {
    NORLAT.xn[i] = COMLAT.sb[i];
    NORLAT.wn[i] = COMLAT.ub[i];
  }
  NORLAT.distn = PAREM.dist;
  NORLAT.irltno = COMLAT.irltgg;
  PAREM.dist = 0.0;
  PAREM.xb[1] = x;
  PAREM.xb[2] = y;
  PAREM.xb[3] = z;
  advance_line_counter();
  located(found, iror);
}

}  // namespace

void zqxlfx(double x, double y, double z, IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod,
            IntTable iror, IntTable nsor, IntTable irlt) {
  locate_after_failure(x, y, z, ma, fpd, locreg, numbod, iror, nsor, irlt, false);
}

bool zqxlfx_holds_from_point(double x, double y, double z, const ZoneTables& t) {
  const int zone = PAREM.irp, ir = PAREM.ir, irltgg = COMLAT.irltgg, cell = COMLAT.irltnw;
  if (zone < 1 || zone > GOMLOC.numr) return false;
  const Cmnear near = CMNEAR;
  const auto sb = COMLAT.sb, ub = COMLAT.ub;
  advance_line_counter();
  set_line_at(x, y, z, 0.0);
  if (cell > 0) enter_cell(cell, t.irlt);
  const bool holds = zone_test(zone, t.ma, t.fpd, t.locreg, t.numbod, MULBOU.dsmall);
  // What the location left stands: its region, its frame, its line at
  // the point (on a new line counter).
  PAREM.ir = ir;
  COMLAT.irltgg = irltgg;
  advance_line_counter();
  set_line_at(x, y, z, 0.0);
  COMLAT.sb = sb;
  COMLAT.ub = ub;
  CMNEAR = near;
  return holds;
}

void zqxlfx_from_point(double x, double y, double z, const ZoneTables& t) {
  locate_after_failure(x, y, z, t.ma, t.fpd, t.locreg, t.numbod, t.iror, t.nsor, t.irlt, true);
}

namespace {

// The location of the end of a curved step, from the region, zone and cell
// at its start and their neighbours, before every zone.
struct FieldStepLocation {
  IntTable ma;
  RealTable fpd;
  IntTable locreg, numbod, iror, ir1, ir2, irlt;
  const int numr = GOMLOC.numr;
  bool prototype = false;
  // The voxel holding the point is loaded once the search meets the voxel
  // cage; the look-up that also names its zone is made once per frame.
  bool voxel_loaded = false, voxel_armed = VXLGCM.lvxlgm;

  int run();

 private:
  void load_voxel(int region);
  int voxel_zone(int cand);
  bool test(int z) {
    CMNEAR.dsnear = PAREM.pinf;
    return zone_test(z, ma, fpd, locreg, numbod, 0.0);
  }
  bool usable(int z) const { return z >= 1 && z <= numr && !passed_over(z, iror, prototype); }
  static bool valid_region(int r) { return r >= 1 && r <= GOMLOC.irtru; }
  int start_zone();
  int from_region(int r, int skip);
  int region_zones(int r, int skip);
  int neighbours(int z1, int z2);
  int scan();
  bool still_in_cell(int& cellreg);
};

// The start frame (that of the start cell), then the remembered zone when
// it belongs to the start region and frame: the zone when it holds the
// point, minus the zone when it was tested in vain, 0 when not tested.
void FieldStepLocation::load_voxel(int region) {
  if (!VXLGCM.lvxlgm || voxel_loaded || region < VXLGCM.nr0vxl) return;
  voxel_loaded = true;
  int nrnw = -1, nbdnw = -1;
  setvxl(&COMLAT.sb[1], &COMLAT.ub[1], region, 0, nrnw, nbdnw);
}

// The voxel short cut before candidate `cand` (once per frame, when the
// candidate or the start region lies at or beyond the cage region): the
// zone of the voxel region holding the point when it holds it, else 0.
int FieldStepLocation::voxel_zone(int cand) {
  if (!voxel_armed || (iror[cand] < VXLGCM.nr0vxl && PAREM.ir < VXLGCM.nr0vxl)) return 0;
  voxel_armed = false;
  voxel_loaded = true;
  int rv = -1, nz = -1;
  setvxl(&COMLAT.sb[1], &COMLAT.ub[1], iror[cand], 0, rv, nz);
  if (!valid_region(rv) || nz < 1) return 0;
  const int z = ir1[rv] + nz - 1;
  return z <= ir2[rv] && usable(z) && test(z) ? z : 0;
}

int FieldStepLocation::start_zone() {
  const int ir = PAREM.ir, irp = PAREM.irp;
  if (iltcll(ir) > 0) {
    write_free(COMLIO.iout, {" *** Zqxlmg: Irltgg, Irlttc, Ir, Ilthlp", COMLAT.irltgg, COMLAT.irlttc, ir, iltcll(ir)});
    zqstop_error("ZQXLMG");
  }
  if (COMLAT.irlttc >= 1) {
    int iflag = 0;
    lattic(&PAREM.xb[1], &PAREM.wb[1], PAREM.dist, &COMLAT.sb[1], &COMLAT.ub[1], PAREM.ir, COMLAT.irlttc, irlt.p,
           iflag);
  }
  CMNEAR.ldnear = true;
  if (VXLGCM.lvxlgm) VXLGCM.dstvxl = 0.0;
  if (valid_region(ir) && irp >= 1 && irp <= numr && iror[irp] == ir && COMLAT.irlttc == COMLAT.irltgg) {
    load_voxel(ir);
    return test(irp) ? irp : -irp;
  }
  COMLAT.irltgg = COMLAT.irlttc;
  return 0;
}

int FieldStepLocation::run() {
  int found = start_zone();
  int skip = 0;
  if (found < 0) {
    skip = -found;
    found = 0;
  }
  if (!found) found = from_region(PAREM.ir, skip);
  while (found) {
    const int r = iror[found];
    const int cell = iltcll(r);
    if (cell <= 0 || prototype) return found;
    // Into the cell's prototype: first the region the user routine may
    // name, else the neighbours of the cell's zones, then every zone.
    const int iflag = enter_cell(cell, irlt);
    prototype = true;
    voxel_armed = VXLGCM.lvxlgm;
    voxel_loaded = false;
    if (valid_region(iflag)) {
      PAREM.ir = iflag;
      found = from_region(iflag, 0);
    } else {
      PAREM.ir = r;
      found = neighbours(ir1[r], ir2[r]);
      if (!found) found = scan();
    }
  }
  return 0;
}

// The zones of region r, then the neighbours of the zones in reach (those
// of r while the point is in the frame's cell or outside every cell, the
// first zone of the cell's region when it has left the cell), then every
// zone.
int FieldStepLocation::from_region(int r, int skip) {
  if (int z = region_zones(r, skip)) return z;
  int z1 = valid_region(r) ? ir1[r] : 1, z2 = valid_region(r) ? ir2[r] : 0;
  int cellreg = 0;
  if (COMLAT.irltgg >= 1 && !still_in_cell(cellreg)) z1 = z2 = valid_region(cellreg) ? ir1[cellreg] : 0;
  if (int z = neighbours(z1, z2)) return z;
  return scan();
}

int FieldStepLocation::region_zones(int r, int skip) {
  if (!valid_region(r)) return 0;
  load_voxel(r);
  for (int zz = ir1[r]; zz <= ir2[r]; ++zz)
    if (zz != skip && usable(zz) && test(zz)) return zz;
  return 0;
}

// The zones learned beyond the surfaces of zones z1..z2.
int FieldStepLocation::neighbours(int z1, int z2) {
  for (int zz = std::max(z1, 1); zz <= std::min(z2, numr); ++zz) {
    for (int j = 0; j < numbod[zz]; ++j) {
      std::int32_t node = locreg[zz] + 1 + 4 * j + 2;
      int guard = 0;
      while (node > 0 && node + 1 <= ma.n && guard++ < GOMLOC.ltma) {
        const int cand = ma[node];
        if (cand == 0) break;
        if (!usable(cand)) {
          node = ma[node + 1];
          continue;
        }
        if (int vz = voxel_zone(cand)) return vz;
        if (test(cand)) return cand;
        node = ma[node + 1];
      }
    }
  }
  return 0;
}

int FieldStepLocation::scan() {
  for (int zz = 1; zz <= numr; ++zz) {
    if (!usable(zz)) continue;
    if (int vz = voxel_zone(zz)) return vz;
    if (test(zz)) return zz;
  }
  return 0;
}

// The point left the start region while in a cell's frame: is it still
// inside the cell (its region's zones, global frame)? If so the frame's
// caches become valid again; if not the search goes on in the global frame.
bool FieldStepLocation::still_in_cell(int& cellreg) {
  const double sb[3] = {COMLAT.sb[1], COMLAT.sb[2], COMLAT.sb[3]};
  const double ub[3] = {COMLAT.ub[1], COMLAT.ub[2], COMLAT.ub[3]};
  for (int i = 1; i <= 3; ++i) {
    COMLAT.sb[i] = PAREM.xb[i];
    COMLAT.ub[i] = PAREM.wb[i];
  }
  const std::int32_t jump = GLTLOC.kljump;
  advance_line_counter();
  GLTLOC.kljump = jump;
  const int entry = COMLAT.irltgg - GLTLOC.kltcl0 + 1;
  cellreg = entry >= 1 && entry <= irlt.n ? irlt[entry] : 0;
  bool inside = false;
  if (valid_region(cellreg))
    for (int zz = ir1[cellreg]; zz <= ir2[cellreg] && !inside; ++zz) inside = test(zz);
  if (inside) {
    PAREM.kloop -= GLTLOC.kljump;
    ++GLTLOC.kljump;
    for (int i = 1; i <= 3; ++i) {
      COMLAT.sb[i] = sb[i - 1];
      COMLAT.ub[i] = ub[i - 1];
    }
    prototype = true;
    return true;
  }
  COMLAT.irltgg = 0;
  prototype = false;
  voxel_armed = VXLGCM.lvxlgm;
  voxel_loaded = false;
  return false;
}

}  // namespace

void zqxlmg(double x, double y, double z, IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod,
            IntTable iror, IntTable ir1, IntTable ir2, IntTable irlt) {
  if (same_as_last(x, y, z, ma, locreg, numbod)) return;
  advance_line_counter();
  set_line_at(x, y, z, 0.0);
  FieldStepLocation loc{ma, fpd, locreg, numbod, iror, ir1, ir2, irlt};
  const int found = loc.run();
  if (!found) {
    last_location.valid = false;
    failed_location("Zqxlmg", ma, fpd, "(I10,1P,5D22.14,0P,I10)");
    return;
  }
  located(found, iror);
  remember_location(found);
}

}  // namespace zqora
