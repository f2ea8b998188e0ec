// FLUOXR / CHFLUO: atomic data of the elements Z = 1..100 for the
// photoelectric effect, fluorescence, bound Compton scattering and the
// ionisation-loss fluctuations. The subshell occupancies are built in
// (dedx/fluoin_data.cpp); the rest comes from "fluodt.dat".
#pragma once

#include <cstdint>

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct Fluoxr {
  Array<double, 1, 920> zphoto{};
  Array<double, 1, 455> azphot{};
  Array<double, 1, 455> bzphot{};
  Array<double, 1, 1612> ziedge{};  // effective charge of each shell's edge
  Array<double, 1, 1612> ziedft{};
  Array<double, 1, 455> eiedge{};   // edge energies (shower unit), K first per element
  Array3<double, 1, 4, 1, 3, 1, 100> brrlxl{};  // cumulative L-line branching
  Array2<double, 1, 8, 1, 100> brrkxl{};        // cumulative K-line branching
  Array<double, 1, 100> flyldk{};               // K fluorescence yield; (100) marks the load
  Array2<double, 1, 3, 1, 100> flyldl{};        // L1..L3 fluorescence yields
  Array<double, 1, 1612> sgphpa{};
  Array<double, 1, 100> hallcr{};
  Array<double, 1, 1612> asypow{};
  Array<double, 1, 1612> axmlmx{};
  double ehydro = 0;  // hydrogen binding energy (shower unit)
  Array2<double, 1, 32, 1, 100> zelshl{};  // electrons per subshell (built in)
  double emxedg = 0;  // upper energy of the photoelectric tables
  Array<int, 1, 8> ktoxtr{};
  Array2<int, 1, 4, 1, 3> ltoxtr{};
  Array2<int, 1, 3, 0, 100> nflndx{};  // cumulative offsets per element
  Array<int, 0, 100> nflnft{};
  Array<int, 0, 7> nshell{};
  Array<int, 0, 29> ishell{};
  Array<int, 1, 1612> ktbedg{};
  Array<int, 1, 1612> ntbedg{};
  Array<int, 1, 100> idmin{};
  Array2<int, 1, 32, 1, 100> ielshl{};
  bool lnwpex = false;
  Fluoxr();
};
inline Fluoxr FLUOXR;

struct Chfluo {
  Array<FString<8>, 1, 8> chkxln{};
  Array2<FString<8>, 1, 4, 1, 3> chlxln{};
  Array<FString<10>, 1, 32> cheshl{};
  Chfluo();
};
inline Chfluo CHFLUO;

}  // namespace zqora
