// DEPNUC: the last two nucleons of a nucleus used up by the high-energy
// hadron-nucleus event (the members the dispatcher clears per attempt).
#pragma once

namespace zqora {

struct Depnuc {
  double aminc = 0, ekinc = 0, pxxinc = 0, pyyinc = 0, pzzinc = 0;  // the nucleon emitted with the last one
  double amlast = 0, eklast = 0, pxlast = 0, pylast = 0, pzlast = 0;  // the last nucleon
  int ktinc = 0, ktlast = 0;
  bool llastn = false, llast1 = false;
};
inline Depnuc DEPNUC;

}  // namespace zqora
