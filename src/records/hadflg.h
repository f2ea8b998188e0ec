// HADFLG: channel switches of the resonance model and the record of the
// first-generation particles and decay products of its last collision;
// ABLTIS: the resonance model's particle table (index -6..120), filled from
// PART at set-up. CMSRES lives in records/cmsres.h.
#pragma once

#include "records/array.h"
#include "records/cmsres.h"
#include "records/part.h"

namespace zqora {

constexpr int MXRSDC = 25;  // elements of the resonance model's particle record

struct Hadflg {
  int ielflg = 0, icxflg = 0, istflg = 0, ianflg = 0;  // elastic, charge-exchange, strangeness, annihilation
  int ioldhd = 0;
  // The particle record of the last collision: elements 1 and 2 are the
  // first-generation particles (laboratory values), later ones decay products.
  double qqreso = 0, uureso = 0, rhresp = 0, rhresn = 0;
  Array<double, 1, MXRSDC> aresoj{}, gresoj{}, eresoj{}, presoj{};  // mass, width, energy, momentum
  Array<double, 1, MXRSDC> pxresj{}, pyresj{}, pzresj{}, cmszrj{};  // components, centre-of-mass cosine
  Array<int, 1, MXRSDC> jresoj{}, kdcrsj{};                         // particle index, packed products
  int nreso1 = 0, nreso2 = 0;  // final particles descending from elements 1 and 2
  bool lsyman = false;
};
inline Hadflg HADFLG;

struct Abltis {
  Array<double, KPLOW, IAHIGH> am{}, ga{}, tau{};  // mass, width (GeV), mean life (s)
  Array<int, KPLOW, IAHIGH> ich{}, ibar{}, k1{}, k2{};
};
inline Abltis ABLTIS;

}  // namespace zqora
