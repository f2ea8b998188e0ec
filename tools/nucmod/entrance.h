// The stored nucleus of an isotope slot made current in table set 2 as the
// entrance of the intranuclear transport does: the block loaded, its shell
// levels built, the bin mid-points set, a new event begun, and the binding
// energies of the nucleons and of other particles.
#pragma once

#include "cascade/medium.h"
#include "cascade/potframe.h"
#include "cascade/struck.h"
#include "records/currpt.h"
#include "records/isotop.h"
#include "records/ncsfta.h"
#include "records/nucgeo.h"
#include "records/nucsft.h"

namespace zqora {

// The slot of (a, z) in the two nuclide lists (elements up to Z = 100),
// else the next extension slot.
inline int isotope_slot(int a, int z, int& extension) {
  const Isotop& s = ISOTOP;
  if (z > 100) return 350 + ++extension;
  for (int is = s.isondx(1, z); is >= 1 && is <= s.isondx(2, z); ++is)
    if (s.isomnm[is] == a) return is;
  for (int iq = s.isqndx(1, z); iq >= 1 && iq <= s.isqndx(2, z); ++iq)
    if (s.isqmnm[iq] == a) return MXNATI + iq;
  return 350 + ++extension;
}

inline void enter_target(int a, int z, int slot) {
  NCSFTA.icriso[2] = slot;
  CURRPT.iptcur = 2;
  CURRPT.ibcur = a, CURRPT.ichcur = z;
  CURRPT.abcur = a, CURRPT.zzcur = z;
  rtwstp(a, z);
  nclvst(a, z);
  const BuilderTables t = builder_tables();
  setrbm(t.radsft, t.mcsfbn);
  nclvin();
  for (int k = 1; k <= 2; ++k) NUCGEO.bnenrg(k, 2) = NUCSFT.bnvpsf(k, 2);
  NUCGEO.bnenrg(3, 2) = (NUCGEO.bnenrg(1, 2) + NUCGEO.bnenrg(2, 2)) / 2;
}

}  // namespace zqora
