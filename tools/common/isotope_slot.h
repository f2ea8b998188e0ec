// The isotope slot of the per-isotope nuclear-model set-up that a test
// driver gives a nucleus of its own choosing.
#pragma once

#include "records/isotop.h"

namespace zqora {

// The slot of (a, z) in the two nuclide lists (elements up to Z = 100),
// else the next extension slot.
inline int slot_of(int a, int z, int& extension) {
  const Isotop& s = ISOTOP;
  if (z > 100) return 350 + ++extension;
  for (int is = s.isondx(1, z); is >= 1 && is <= s.isondx(2, z); ++is)
    if (s.isomnm[is] == a) return is;
  for (int iq = s.isqndx(1, z); iq >= 1 && iq <= s.isqndx(2, z); ++iq)
    if (s.isqmnm[iq] == a) return MXNATI + iq;
  return 350 + ++extension;
}

}  // namespace zqora
