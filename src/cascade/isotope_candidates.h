// The target isotopes of a material for the starts inside the nucleus: one
// candidate per given isotope of a single-isotope element, one per natural
// isotope otherwise, component after component for a compound.
#pragma once

#include <cmath>

#include "records/isotop.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"

namespace zqora {

constexpr int kMaxIsotopeCandidates = 270;

struct IsotopeCandidate {
  int m = 0;       // element material
  int z = 0, n = 0;
  int index = 0;   // isotope index of the nuclear tables
  double r = 0.0;  // atoms per unit: content / atomic weight (x abundance)
};

// Calls f(candidate) for every isotope of material mmat in component order.
template <class F>
void for_each_isotope(int mmat, F f) {
  const Zqxmat& x = ZQXMAT;
  const Zqxcmp& c = ZQXCMP;
  const bool compound = x.icomp[mmat] > 0;
  const int first = compound ? x.icomp[mmat] : 0;
  const int count = compound ? c.icompl[mmat] : 1;
  for (int i = first; i < first + count; ++i) {
    const int m = compound ? c.matnum[i] : mmat;
    const double content = compound ? c.contnt[i] : x.rho[mmat];
    IsotopeCandidate k;
    k.m = m;
    k.z = static_cast<int>(std::lround(x.ztar[m]));
    if (x.mssnum[m] > 0) {
      k.n = x.mssnum[m] - k.z, k.index = x.msindx[m], k.r = content / x.amss[m];
      f(k);
      continue;
    }
    if (k.z < 1 || k.z > 100) continue;
    const Isotop& t = ISOTOP;
    for (int is = t.isondx(1, k.z); is >= 1 && is <= t.isondx(2, k.z); ++is) {
      k.n = t.isomnm[is] - k.z, k.index = is, k.r = content / x.amss[m] * t.abuiso[is];
      f(k);
    }
  }
}

}  // namespace zqora
