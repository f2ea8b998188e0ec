// One cross-section table of NUXSNC seen through its members: the values
// (energy point fastest, then target, then projectile) with the per target
// and projectile energy of point 0, its logarithm, the logarithmic step,
// and the first and last points in use.
#pragma once

#include "records/nuxsnc.h"

namespace zqora {

struct NuTable {
  double* xs;
  double* e0;
  double* a0;
  double* da;
  int* me;
  int* ne;
  int nproj;  // 6 charged current, 2 neutral current

  static constexpr int kPoints = MXNUXS + 1;
  double* column(int it, int in) const { return xs + kPoints * ((it - 1) + 2 * (in - 1)); }
  int slot(int it, int in) const { return (it - 1) + 2 * (in - 1); }
};

// The table of channel 2 (resonance), 3 (deep-inelastic) or 4 (charm) and
// the current (true charged).
inline NuTable nu_table(int channel, bool cc) {
  Nuxsnc& x = NUXSNC;
  switch (channel * 2 + (cc ? 1 : 0)) {
    case 5: return {x.xsrscc.data(), x.e0rscc.data(), x.a0rscc.data(), x.darscc.data(), x.merscc.data(), x.nerscc.data(), 6};
    case 4: return {x.xsrsnc.data(), x.e0rsnc.data(), x.a0rsnc.data(), x.darsnc.data(), x.mersnc.data(), x.nersnc.data(), 2};
    case 7: return {x.xsdscc.data(), x.e0dscc.data(), x.a0dscc.data(), x.dadscc.data(), x.medscc.data(), x.nedscc.data(), 6};
    case 6: return {x.xsdsnc.data(), x.e0dsnc.data(), x.a0dsnc.data(), x.dadsnc.data(), x.medsnc.data(), x.nedsnc.data(), 2};
    case 9: return {x.xschcc.data(), x.e0chcc.data(), x.a0chcc.data(), x.dachcc.data(), x.mechcc.data(), x.nechcc.data(), 6};
    default: return {x.xschnc.data(), x.e0chnc.data(), x.a0chnc.data(), x.dachnc.data(), x.mechnc.data(), x.nechnc.data(), 2};
  }
}

}  // namespace zqora
