// METLSP: the work stack of the generator decays, overwritten at every call:
// direction, energy, momentum, mass, generator code and chain indices of
// each entry.
#pragma once

#include "records/finpar.h"

namespace zqora {

struct Metlsp {
  Array<double, 1, MXFINP> cxs{}, cys{}, czs{};  // direction
  Array<double, 1, MXFINP> els{};                // total energy (GeV)
  Array<double, 1, MXFINP> pls{};                // momentum (GeV/c)
  Array<double, 1, MXFINP> ams{};                // mass (GeV)
  Array<int, 1, MXFINP> its{};                   // generator code
  Array2<int, 1, 3, 1, MXFINP> ichns{};          // chain indices ichns(k, entry)
  int is = 0;                                    // number of entries
};
inline Metlsp METLSP;

}  // namespace zqora
