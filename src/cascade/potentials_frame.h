// The shared frame run of cascade/potentials.h.
#pragma once

#include "records/incpot.h"
#include "records/nucpot.h"

namespace zqora {

// Walks the bins outward through the density, potential and Coulomb regions, storing each
// potential before the frame derives momentum and effective density from it; bind and setup must
// have run on the frame first.
template <class Potential>
void run_plain_frame(TableFrame& f, Potential potential, double charge) {
  Nucpot& p = NUCPOT;
  for (int i = 1; i <= f.mrsfbn(); ++i) {
    p.vptbpr[i] = potential(i);
    f.bin(i, p.bnddff);
  }
  p.vprnuc = 0.0;
  f.start_potential_region();
  const bool folding = f.folding();
  for (int i = f.mrsfbn() + 1; i <= f.mvsfbn(); ++i) {
    p.vptbpr[i] = potential(i);
    f.bin(i, p.bnddff);
    f.matter_edge(i);
    if (!folding) f.update_barrier(i);
  }
  // start_potential_region left mesfbn at the last potential bin, so without folding it is put
  // back to the last density bin.
  if (!folding) INCPOT.mesfbn = f.mrsfbn();
  p.radeff = f.radsft(INCPOT.mesfbn);
  f.coulomb_region(charge);
  f.normalise(true);
  f.finish();
}

}  // namespace zqora
