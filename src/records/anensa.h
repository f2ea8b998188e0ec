// ANENSA, AESACH, AESCH2: the 18 reference systems of the ion-ion
// pre-equilibrium emission (names, mass asymmetries), the system chosen for
// the current emitter, and the angular distribution and spectrum
// parameters read from its files.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXREFS = 18;  // reference systems
constexpr int MXRFAN = 89;  // tabulated polar angles (2, 4, ..., 178 degrees)

struct Anensa {
  Array<double, 1, MXREFS> asympa{{0.0, 0.0, 0.0666667, 0.0857143, 0.111111, 0.142857, 0.2, 0.2, 0.2, 0.230769,
                                   0.255814, 0.333333, 0.333333, 0.384615, 0.454545, 0.538462, 0.555556, 0.849765}};
  Array<double, 1, MXRFAN> fthfth{};  // cumulative angular probability below 2j degrees
  double p0p0p0 = 0.0, p2p2p2 = 0.0;  // spectrum E^p0 exp(-p2 E) at the chosen angle
  double thrmax = 0.0;                // reference energy of the spectrum bound (MeV)
  int isyste = 0;                     // length of the chosen system name
  bool lsysid = false;                // choose the system at the next angular call
};
inline Anensa ANENSA;

struct Aesach {
  Array<FString<11>, 1, MXREFS> system{{"OO", "CC", "NO", "FO", "NeO", "CO", "MgO", "B8C", "Li8C", "BO", "AlO",
                                         "Li8O", "B8O", "AlC", "LiO", "CCa", "OFe", "OAu"}};
};
inline Aesach AESACH;

struct Aesch2 {
  FString<11> chosys;  // chosen system name
  FString<3> partty;   // particle tag
};
inline Aesch2 AESCH2;

}  // namespace zqora
