// HADFLG: channel switches of the resonance model and the record of the
// first-generation particles and decay products of its last collision;
// ABLTIS, SPLTCM: the resonance model's particle table (index -6..120) and
// decay-channel table (-6..1170), filled at set-up from PART, DECAYC and the
// fixed data ADDHP of the particles only the resonance model knows.
// CMSRES lives in records/cmsres.h.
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
  // Channel part: the reaction last prepared by calumv (n + 1000 itta), the
  // (projectile, target) pairs of each reaction ((0, 0) when absent) and
  // the charge-exchange channel of the pair of channel 1 (0 none).
  bool lnwhdr = false;
  Array3<int, 1, 2, 1, 2, 1, 16> innure{};
  Array<int, 1, 16> ikchxg{};
  Hadflg();  // the built-in pairs and charge-exchange channels
};
inline Hadflg HADFLG;

struct Abltis {
  Array<double, KPLOW, IAHIGH> am{}, ga{}, tau{};  // mass, width (GeV), mean life (s)
  Array<int, KPLOW, IAHIGH> ich{}, ibar{}, k1{}, k2{};
};
inline Abltis ABLTIS;

constexpr int IDMXSP = 1170;  // highest resonance-model decay channel
constexpr int MXPABL = 26;    // slots of the added particles
constexpr int MXADZK = 183;   // channels of the added particles

struct Spltcm {
  Array<double, -6, IDMXSP> wt{};        // channel weight (cumulative after set-up)
  Array2<int, -6, IDMXSP, 1, 3> nzk{};   // resonance-model indices of the products, 0 none
};
inline Spltcm SPLTCM;

// Slot i is resonance-model index i + 94; a slot is filled when its mass is
// at least 5e-16. Channels are counted 1..MXADZK within the block.
struct Addhp {
  Array<double, 1, MXPABL> amz{}, gaz{}, tauz{};
  Array<double, 1, MXADZK> wtz{};
  Array<int, 1, MXPABL> ichz{}, ibarz{}, k1z{}, k2z{};
  Array2<int, 1, MXADZK, 1, 3> nzkz{};
  int ii22 = 0;
  Addhp();  // the built-in contents
};
inline Addhp ADDHP;

}  // namespace zqora
