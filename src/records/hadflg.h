// HADFLG: channel switches of the resonance model; CMSRES: the resonances
// of one collision; ABLTIS: the resonance model's particle table
// (index -6..120), filled from PART at set-up.
#pragma once

#include "records/array.h"
#include "records/part.h"

namespace zqora {

struct Hadflg {
  int ielflg = 0, icxflg = 0, istflg = 0, ianflg = 0;  // elastic, charge-exchange, strangeness, annihilation
  int ioldhd = 0;
};
inline Hadflg HADFLG;

struct Cmsres {
  int nres = 0, nvrres = 0;
};
inline Cmsres CMSRES;

struct Abltis {
  Array<double, KPLOW, IAHIGH> am{}, ga{}, tau{};  // mass, width (GeV), mean life (s)
  Array<int, KPLOW, IAHIGH> ich{}, ibar{}, k1{}, k2{};
};
inline Abltis ABLTIS;

}  // namespace zqora
