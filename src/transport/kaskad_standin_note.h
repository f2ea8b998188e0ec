// Helpers of the event stand-ins: one line on the main output at the first
// call of a stand-in, saying what it stands in for, and the secondary list
// of an event that did not happen.
#pragma once

#include "records/genstk.h"
#include "runtime/units.h"

#include <string_view>

namespace zqora {

inline void standin_note(bool& said, std::string_view text) {
  if (said) return;
  said = true;
  unit_write(11, text);
}

// The secondary list of an event that did not happen: the projectile alone,
// unchanged, as secondary 1 (age left to the loading).
inline void standin_projectile_only(int ij, double ekin, double pla, double txx, double tyy, double tzz,
                                    double txxpol, double tyypol, double tzzpol, double wee) {
  Genstk& g = GENSTK;
  g.np0 = 0;
  g.np = 1;
  g.kpart[1] = ij;
  g.plr[1] = pla;
  g.tki[1] = ekin;
  g.cxr[1] = txx;
  g.cyr[1] = tyy;
  g.czr[1] = tzz;
  g.cxrpol[1] = txxpol;
  g.cyrpol[1] = tyypol;
  g.czrpol[1] = tzzpol;
  g.wei[1] = wee;
  g.agesec[1] = -1.0;
}

}  // namespace zqora
