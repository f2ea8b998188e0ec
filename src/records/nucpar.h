// NUCPAR / CHNCPR: the hadrons of the high-energy hadron-nucleus event
// (generator codes, laboratory momenta and total energies), which the
// dispatcher moves onto GENSTK.
#pragma once

#include "records/array.h"
#include "records/finpar.h"
#include "records/fstring.h"

namespace zqora {

struct Nucpar {
  Array<double, 1, MXFINP> pxnu{}, pynu{}, pznu{};  // momentum (GeV/c)
  Array<double, 1, MXFINP> hepnu{};                 // total energy (GeV)
  Array<double, 1, MXFINP> amnu{};                  // mass (GeV)
  Array<int, 1, MXFINP> ichnu{};                    // charge
  Array<int, 1, MXFINP> ibarnu{};                   // baryon number
  Array<int, 1, MXFINP> nrenu{};                    // generator code
  Array<int, 1, MXFINP> infonu{};                   // information flag
  Array2<int, 1, 3, 1, MXFINP> ichnnu{};            // chain indices
};
inline Nucpar NUCPAR;

struct Chncpr {
  Array<FString<8>, 1, MXFINP> annu;  // name of each hadron
};
inline Chncpr CHNCPR;

}  // namespace zqora
