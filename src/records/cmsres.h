// CMSRES / CHCMSR: the hadrons and resonances of the current hadron-nucleon
// collision before their decays (slots -10..800), the counts of the block
// appended last and the restore point of a resample.
#pragma once

#include "records/array.h"
#include "records/fstring.h"

namespace zqora {

constexpr int MXCMSR = 800;  // last slot of CMSRES

struct Cmsres {
  int nres = 0;    // last filled slot
  int nvrres = 0;  // cleared at the start of every interaction
  Array<double, -10, MXCMSR> pxr{}, pyr{}, pzr{};  // momentum (GeV/c)
  Array<double, -10, MXCMSR> her{};                // energy (GeV)
  Array<double, -10, MXCMSR> amr{};                // mass (GeV)
  Array<int, -10, MXCMSR> ichr{};                  // charge
  Array<int, -10, MXCMSR> ibarr{};                 // baryon number
  Array<int, -10, MXCMSR> nrer{};                  // generator code
  Array2<int, 1, 3, -10, MXCMSR> ichnr{};          // chain-history indices ichnr(k, slot)
  int nres1 = 0;  // hadrons of the first chain of the latest block
  int nres2 = 0;  // hadrons of its second chain (0 for one chain)
  int nres0 = 0;  // nres before the latest block: the restore point of a resample
};
inline Cmsres CMSRES;

struct Chcmsr {
  Array<FString<8>, -10, MXCMSR> anr;  // name of each slot
};
inline Chcmsr CHCMSR;

}  // namespace zqora
