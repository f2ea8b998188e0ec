// PAREVT: event-generation switches (members written by the default sets only).
#pragma once

namespace zqora {

struct Parevt {
  bool lheavy = false;  // heavy evaporation fragments produced
  bool levprt = false;  // evaporation products transported
};
inline Parevt PAREVT;

}  // namespace zqora
