// The geometry tables located through GOMLOC and GLTLOC, built inline in
// the caller's frame: the straight step builds them at every call.
#pragma once

#include "geometry/navigation.h"
#include "records/blnkcm.h"
#include "records/geowrk.h"
#include "records/gomloc.h"

namespace zqora {

inline ZoneTables located_zone_tables() {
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

}  // namespace zqora
