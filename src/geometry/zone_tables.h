// The geometry tables located through GOMLOC and GLTLOC, built inline in
// the caller's frame: the straight step builds the tracker's at every call.
// They move only when a geometry is read.
#pragma once

#include "geometry/navigation.h"
#include "records/blnkcm.h"
#include "records/geowrk.h"
#include "records/gomloc.h"

namespace zqora {

inline IntTable located_table(std::int32_t k, std::int64_t n) {
  return IntTable{k > 0 ? BLNKCM.word_ptr(k) : nullptr, k > 0 ? n : 0};
}

// The tables the boundary tracker reads (nsor and mrdn stay empty).
inline ZoneTables located_tracker_tables() {
  const Gomloc& g = GOMLOC;
  ZoneTables t;
  t.ma = geometry_ma();
  t.fpd = geometry_fpd();
  t.locreg = located_table(g.klcr, g.numr);
  t.numbod = located_table(g.knbd, g.numr);
  t.iror = located_table(g.kior, g.numr);
  t.ir1 = located_table(g.kkr1, g.irtru);
  t.ir2 = located_table(g.kkr2, g.irtru);
  t.irlt = located_table(GLTLOC.klat, GLTLOC.nltcll);
  return t;
}

inline ZoneTables located_zone_tables() {
  const Gomloc& g = GOMLOC;
  ZoneTables t = located_tracker_tables();
  t.nsor = located_table(g.knsr, g.numr);
  t.mrdn = located_table(g.krdn, g.irtru);
  return t;
}

}  // namespace zqora
