// EMFSWT: switches of the electromagnetic shower transport (members written
// by the input layer only).
#pragma once

namespace zqora {

struct Emfswt {
  bool lemfon = false;  // the electromagnetic shower engine is on
  double emfpth = 0.0;  // photon cut of regions without their own (GeV)
  double emfeth = 0.0;  // electron cut (total energy) of regions without their own (GeV)
  bool lemfph = false;  // photo-hadron production of the shower engine
  bool lemfeh = false;  // electro-hadron production of the shower engine
};
inline Emfswt EMFSWT;

}  // namespace zqora
