// PAPROP / CHPPRP: properties of the transport particles, codes -6..64.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

struct Paprop {
  Array<double, -6, 64> am{};      // mass (GeV)
  Array<double, -6, 64> amdisc{};  // discard mass (GeV)
  Array<double, -6, 64> tmnlf{};   // mean life (s)
  Array<int, -6, 64> ichrge{};     // charge
  Array<int, -6, 64> ibarch{};     // baryon number
  Array<int, -6, 64> jspinp{};     // spin in units of 1/2
  Array<int, -6, 64> iparty{};
  Array<int, -6, 64> iparid{};
  Array<int, -6, 64> ijdisc{};
  Array<bool, -6, 64> lhadro{};
};
inline Paprop PAPROP;

struct Chpprp {
  Array<FString<8>, -6, 64> prname{};
};
inline Chpprp CHPPRP;

}  // namespace zqora
