// LOWNEU: low-energy neutron transport (members written by the default sets only).
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct Lowneu {
  int nmgp = 260;        // neutron groups of the library
  int idxsec = 0;        // gmstor offset of the group-boundary table (<= 0: library not read)
  int nmtg = 302;        // neutron plus gamma groups
  int kprlow = 0;        // printing level of the set-up
  int igrthn = 31;       // thermal groups
  int ngnaof = 0;        // group limit of the low-energy neutron biasing
  double fnadef = 0.95;  // default non-analogue absorption factor
  bool lpwxsc = false;   // point-wise data in use
  // Members of the LOW-NEUT and LOW-MAT cards.
  bool lnfcrt = false;               // second point-wise option (tens digit of LOW-NEUT WHAT(6))
  int iclmed = 0;                    // library media linked so far
  Array<int, 1, 710> neumed{};       // library medium of the material, 0 none
  Array<bool, 1, 710> lcompn{};      // LOW-MAT WHAT(5) flag of the material
  Array<int, 1, 710> id1med{};       // identifiers of the medium: Z, second, temperature (K)
  Array<int, 1, 710> id2med{};
  Array<int, 1, 710> id3med{};
  Array<double, 1, 710> atolow{};    // atom density given for the medium (atoms per barn-cm)
  Array<double, 1, 710> tmrtln{};    // actual over nominal temperature (start-up: 1)
  Array<int, 1, 710> igtmrt{};       // groups rescaled
  Array<double, 1, 710> tmnmln{};    // nominal temperature (K); negative: the library medium's
  bool limprn = false;  // importance biasing of low-energy neutrons on
};
inline Lowneu LOWNEU;

// CHLWNT: names of the library media.
struct Chlwnt {
  Array<FString<10>, 1, 710> titlow;
};
inline Chlwnt CHLWNT;

}  // namespace zqora
