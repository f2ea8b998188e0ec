// NUCLEV: shell and pairing energies of the nuclear medium and the magic
// numbers.
#pragma once

#include "records/array.h"

namespace zqora {

struct Nuclev {
  Array2<double, 1, 200, 1, 2> paenuc{};  // pairing energy (GeV) by Z (1) and by N (2)
  Array2<double, 1, 200, 1, 2> shenuc{};  // pairing plus shell energy (GeV)
  Array<int, 1, 8> magnum{{2, 8, 20, 28, 50, 82, 126, 184}};
};
inline Nuclev NUCLEV;

}  // namespace zqora
