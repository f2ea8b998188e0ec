// Point location: the region (and zone) holding a point. zqxlkz is the
// plain location, zqxlfx the location after the tracker failed at a
// boundary (finite tolerance, one region excluded, nearest surface named),
// zqxlmg the location of the end of a curved step, starting from the start
// region and its learned neighbours.
//
// A point is given a test line through it along PAREM wb; a zone holds it
// when every required body contains it and no excluded body does, so a
// point lying on a surface belongs to the side the direction points into.
#include <cmath>

#include "geometry/bodies.h"
#include "geometry/navigation.h"
#include "records/blnkcm.h"
#include "records/geowrk.h"
#include "records/gomloc.h"
#include "records/mulbou.h"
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

// Result of a successful location of zone z.
void located(int z, IntTable iror) {
  const int r = iror[z];
  PAREM.irnext = PAREM.ir = ORGI.nmedg = r;
  PAREM.irp = z;
  COMLAT.irltnw = COMLAT.irlttc = COMLAT.irltgg;
}

}  // namespace

ZoneTables zone_tables() {
  const Gomloc& g = GOMLOC;
  auto w = [](std::int32_t k, std::int64_t n) {
    return IntTable{k > 0 ? BLNKCM.word_ptr(k) : nullptr, k > 0 ? n : 0};
  };
  ZoneTables t;
  t.ma = geometry_ma();
  t.fpd = geometry_fpd();
  t.locreg = w(g.klcr, g.numr);
  t.numbod = w(g.knbd, g.numr);
  t.iror = w(g.kior, g.numr);
  t.ir1 = w(g.kkr1, g.irtru);
  t.ir2 = w(g.kkr2, g.irtru);
  t.nsor = w(g.knsr, g.numr);
  t.mrdn = w(g.krdn, g.irtru);
  t.irlt = w(GLTLOC.klat, GLTLOC.nltcll);
  return t;
}

void zqxlkz(double x, double y, double z, IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod,
            IntTable iror, IntTable nsor, IntTable /*irlt*/) {
  if (same_as_last(x, y, z, ma, locreg, numbod)) return;
  advance_line_counter();
  set_line_at(x, y, z, 0.0);
  COMLAT.irltgg = COMLAT.irlttc = 0;
  // A voxel geometry would arm its look-up here.
  CMNEAR.ldnear = true;
  CMNEAR.dsnear = PAREM.pinf;
  const int numr = GOMLOC.numr;
  int found = 0, slot = 0;
  for (int i = 1; i <= numr; ++i) {
    const int zz = nsor[i];
    if (zz == 0) {
      slot = i;
      break;
    }
    if (zz >= 1 && zz <= numr && zone_test(zz, ma, fpd, locreg, numbod, 0.0)) {
      found = zz;
      break;
    }
  }
  if (!found) {
    for (int zz = 1; zz <= numr; ++zz) {
      if (zone_test(zz, ma, fpd, locreg, numbod, 0.0)) {
        found = zz;
        if (slot > 0) nsor[slot] = zz;
        break;
      }
    }
  }
  // A zone of a lattice cell region would map the point into the cell's
  // prototype and start a new pass here.
  if (!found) {
    last_location.valid = false;
    failed_location("Zqxlkz", ma, fpd, "(I10,1P,5D22.14,0P,I10)");
    return;
  }
  located(found, iror);
  for (int i = 1; i <= 3; ++i) {
    NORLAT.xn[i] = COMLAT.sb[i];
    NORLAT.wn[i] = COMLAT.ub[i];
  }
  NORLAT.distn = 0.0;
  NORLAT.irltno = COMLAT.irltgg;
  NORLAT.irrnor = found;
  remember_location(found);
}

void zqxlfx(double x, double y, double z, IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod,
            IntTable iror, IntTable nsor, IntTable /*irlt*/) {
  last_location.valid = false;
  advance_line_counter();
  set_line_at(x, y, z, 10.0);
  const double t = MULBOU.dsmall;
  const int excluded = PAREM.ir;
  const bool exclude_frame = COMLAT.irlttc == 0;  // the excluded cell is the frame in use (global)
  COMLAT.irltgg = 0;
  CMNEAR.ldnear = true;
  CMNEAR.dsnear = PAREM.pinf;
  const int numr = GOMLOC.numr;
  auto is_excluded = [&](int zz) { return exclude_frame && iror[zz] == excluded; };
  int found = 0;
  bool excluded_held = false;
  for (int i = 1; i <= numr; ++i) {
    const int zz = nsor[i];
    if (zz == 0) break;
    if (zz < 1 || zz > numr || is_excluded(zz)) continue;
    if (zone_test(zz, ma, fpd, locreg, numbod, t)) {
      found = zz;
      break;
    }
  }
  if (!found) {
    for (int zz = 1; zz <= numr; ++zz) {
      if (!zone_test(zz, ma, fpd, locreg, numbod, t)) continue;
      if (is_excluded(zz)) {
        excluded_held = true;
        continue;
      }
      found = zz;
      break;
    }
  }
  if (!found) {
    if (excluded_held) {
      PAREM.irnext = -3;
      ORGI.nmedg = -1;
    } else {
      failed_location("Zqxlfx", ma, fpd, "(I8,1P,5D22.14,0P,I8)");
    }
    return;
  }
  // The body surface of the zone nearest to the point along the line.
  NORLAT.irrnor = 0;
  double nearest = PAREM.pinf;
  for (int j = 0; j < numbod[found]; ++j) {
    const std::int32_t loc = locreg[found] + 1 + 4 * j;
    const std::int32_t ref = ma[loc];
    if (ref == 0) continue;
    PAREM.nbo = PAREM.mbo = ref;
    zqxagg(ma[loc + 1], ma, fpd);
    if (PAREM.rin >= 0.0 && std::fabs(PAREM.rin - PAREM.dist) < nearest) {
      nearest = std::fabs(PAREM.rin - PAREM.dist);
      PAREM.nasc = std::abs(ref);
      PAREM.lsurf = PAREM.lri;
      NORLAT.irrnor = found;
    }
    if (PAREM.rout >= 0.0 && std::fabs(PAREM.rout - PAREM.dist) < nearest) {
      nearest = std::fabs(PAREM.rout - PAREM.dist);
      PAREM.nasc = std::abs(ref);
      PAREM.lsurf = PAREM.lro;
      NORLAT.irrnor = found;
    }
  }
  for (int i = 1; i <= 3; ++i) {
    NORLAT.xn[i] = COMLAT.sb[i];
    NORLAT.wn[i] = COMLAT.ub[i];
  }
  NORLAT.distn = PAREM.dist;
  NORLAT.irltno = 0;
  PAREM.dist = 0.0;
  PAREM.xb[1] = x;
  PAREM.xb[2] = y;
  PAREM.xb[3] = z;
  advance_line_counter();
  located(found, iror);
}

void zqxlmg(double x, double y, double z, IntTable ma, RealTable fpd, IntTable locreg, IntTable numbod,
            IntTable iror, IntTable ir1, IntTable ir2, IntTable /*irlt*/) {
  if (same_as_last(x, y, z, ma, locreg, numbod)) return;
  advance_line_counter();
  // A start region that is itself a lattice cell stops the run here; the
  // start frame is the global one outside lattices.
  set_line_at(x, y, z, 0.0);
  CMNEAR.ldnear = true;
  const int numr = GOMLOC.numr;
  const int ir = PAREM.ir;
  int found = 0;
  auto test = [&](int zz) {
    CMNEAR.dsnear = PAREM.pinf;
    return zone_test(zz, ma, fpd, locreg, numbod, 0.0);
  };
  const bool start_ok = ir >= 1 && ir <= GOMLOC.irtru;
  const int irp = PAREM.irp;
  bool irp_tested = false;
  if (start_ok && irp >= 1 && irp <= numr && iror[irp] == ir && COMLAT.irlttc == COMLAT.irltgg) {
    irp_tested = true;
    if (test(irp)) found = irp;
  } else {
    COMLAT.irltgg = COMLAT.irlttc;
  }
  if (!found && start_ok) {
    for (int zz = ir1[ir]; zz <= ir2[ir]; ++zz) {
      if (irp_tested && zz == irp) continue;
      if (test(zz)) {
        found = zz;
        break;
      }
    }
  }
  // The learned neighbours of the start region's zones.
  if (!found && start_ok) {
    for (int zz = ir1[ir]; zz <= ir2[ir] && !found; ++zz) {
      for (int j = 0; j < numbod[zz] && !found; ++j) {
        std::int32_t node = locreg[zz] + 1 + 4 * j + 2;
        int guard = 0;
        while (node > 0 && node + 1 <= ma.n && guard++ < GOMLOC.ltma) {
          const int cand = ma[node];
          if (cand == 0) break;
          if (cand >= 1 && cand <= numr && test(cand)) {
            found = cand;
            break;
          }
          node = ma[node + 1];
        }
      }
    }
  }
  if (!found) {
    for (int zz = 1; zz <= numr; ++zz) {
      if (test(zz)) {
        found = zz;
        break;
      }
    }
  }
  if (!found) {
    last_location.valid = false;
    failed_location("Zqxlmg", ma, fpd, "(I10,1P,5D22.14,0P,I10)");
    return;
  }
  located(found, iror);
  remember_location(found);
}

}  // namespace zqora
