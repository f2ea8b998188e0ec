// HADPAR / CHHDPR and AUXPAR / CHAXPR: two further particle lists of the
// hadron-nucleon event models, decayed through the generator decays like the
// final-state list.
#pragma once

#include "records/finpar.h"

namespace zqora {

struct Hadpar {
  Array<double, 1, MXFINP> pxh{}, pyh{}, pzh{};  // momentum (GeV/c)
  Array<double, 1, MXFINP> heph{};               // total energy (GeV)
  Array<double, 1, MXFINP> amh{};                // mass (GeV)
  Array<int, 1, MXFINP> ichh{};                  // charge
  Array<int, 1, MXFINP> ibarh{};                 // baryon number
  Array<int, 1, MXFINP> nreh{};                  // generator code
  Array<int, 1, MXFINP> infoh{};                 // information flag
  Array2<int, 1, 3, 1, MXFINP> ichnh{};          // chain indices ichnh(k, entry)
};
inline Hadpar HADPAR;

struct Chhdpr {
  Array<FString<8>, 1, MXFINP> anh;  // name of each entry
};
inline Chhdpr CHHDPR;

struct Auxpar {
  Array<double, 1, MXFINP> pxa{}, pya{}, pza{};  // momentum (GeV/c)
  Array<double, 1, MXFINP> hepa{};               // total energy (GeV)
  Array<double, 1, MXFINP> ama{};                // mass (GeV)
  Array<int, 1, MXFINP> icha{};                  // charge
  Array<int, 1, MXFINP> ibara{};                 // baryon number
  Array<int, 1, MXFINP> nrea{};                  // generator code
  Array2<int, 1, 3, 1, MXFINP> ichnfa{};         // chain indices ichnfa(k, entry)
};
inline Auxpar AUXPAR;

struct Chaxpr {
  Array<FString<8>, 1, MXFINP> ana;  // name of each entry
};
inline Chaxpr CHAXPR;

}  // namespace zqora
