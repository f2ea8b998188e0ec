// NUCGID: nuclear geometry by mass number A = 2..260.
#pragma once

#include "records/array.h"

namespace zqora {

using ByGeomA = Array<double, 2, 260>;

struct Nucgid {
  ByGeomA rhotab{};  // central density (1/fm3)
  ByGeomA rhatab{};  // density-weighted mean density (1/fm3)
  ByGeomA awstab{};  // Woods-Saxon diffuseness (fm)
  ByGeomA radtab{};  // radius (fm)
  ByGeomA skitab{};  // skin thickness (fm)
  ByGeomA haltab{};  // halo thickness (fm)
  ByGeomA sk3tab{}, sk4tab{}, habtab{}, cwstab{};
  ByGeomA ekatab{};  // average Fermi kinetic energy (GeV)
  ByGeomA pfatab{};  // average Fermi momentum (GeV/c)
  ByGeomA pfrtab{};  // Fermi momentum at the central density (GeV/c)
};
inline Nucgid NUCGID;

}  // namespace zqora
