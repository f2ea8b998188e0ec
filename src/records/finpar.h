// FINPAR / CHFNPR: the final-state list of the event generators (momentum,
// energy, mass, quantum numbers, generator code, quark and chain fields and
// name of every entry), which the generator decays replace by its decayed
// form.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXFINP = 800;  // entries of each final-state list of the generators

struct Finpar {
  Array<double, 1, MXFINP> pxf{}, pyf{}, pzf{};  // momentum (GeV/c)
  Array<double, 1, MXFINP> hef{};                // total energy (GeV)
  Array<double, 1, MXFINP> amf{};                // mass (GeV)
  Array<int, 1, MXFINP> ichf{};                  // charge
  Array<int, 1, MXFINP> ibarf{};                 // baryon number
  Array<int, 1, MXFINP> nref{};                  // generator code
  Array<int, 1, MXFINP> noqrk{};                 // quark-number field
  Array2<int, 1, 3, 1, MXFINP> ichnf{};          // chain-end indices ichnf(k, entry)
  Array<int, 1, MXFINP> ipzf{};                  // +1 emitted from the chain side moving along +z, else -1
};
inline Finpar FINPAR;

struct Chfnpr {
  Array<FString<8>, 1, MXFINP> anf;  // name of each entry
};
inline Chfnpr CHFNPR;

}  // namespace zqora
