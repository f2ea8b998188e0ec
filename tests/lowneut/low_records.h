// The records of the low-energy neutron set-up at START as the input
// leaves them, with the installed library's directory as the installation
// directory, and helpers that lay out materials and regions by hand (shared
// by the set-up tests and the benchmark).
#pragma once

#include <cstring>
#include <vector>

#include "records/blnkcm.h"
#include "records/comput.h"
#include "records/global.h"
#include "records/lowneu.h"
#include "records/lwnpwx.h"
#include "records/paprop.h"
#include "records/thrscm.h"
#include "records/usrsnc.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/workarea.h"

namespace lowtest {

template <class R>
void reset_record(R& r) {
  static const R fresh{};
  r = fresh;
}

constexpr double kNeutronMass = 0.93956563;
constexpr int kHydrogen = 3, kOxygen = 8, kIron = 11, kWater = 26;

inline void fresh_start() {
  using namespace zqora;
  reset_record(LOWNEU);
  reset_record(LOWNPT);
  reset_record(CHLWNT);
  reset_record(LWNPWX);
  reset_record(ZQXMAT);
  reset_record(CHZQXM);
  reset_record(ZQXCMP);
  reset_record(THRSCM);
  reset_record(GLOBAL);
  reset_record(USRSNC);
  blnk_reset(4000000);
  static const char* dir = ZQORA_SOURCE_DIR "/data/";
  CHCMPT.hfldir = dir;
  COMPUT.kfldir = static_cast<int>(std::strlen(dir));
  PAPROP.am[8] = kNeutronMass;
  THRSCM.llownt = true;
  THRSCM.ennmax = 0.02;
  THRSCM.ethrij[8] = 1e-14;
  for (int m = 1; m <= 710; ++m) {
    LOWNEU.tmrtln[m] = 1.0;
    LOWNEU.tmnmln[m] = -1.0;
  }
  ZQXMAT.aocmbm[kIron] = 0.084911;
  ZQXMAT.aocmbm[kHydrogen] = 4.1e-5;
  ZQXMAT.aocmbm[kOxygen] = 5.0e-5;
}

// Regions 1 and 2 are the black hole and the vacuum; the others take the
// given materials.
inline void regions(const std::vector<int>& materials) {
  using namespace zqora;
  ZQXMAT.medzqx(1, 1) = 1;
  ZQXMAT.medzqx(2, 1) = 2;
  for (std::size_t i = 0; i < materials.size(); ++i) ZQXMAT.medzqx(static_cast<int>(i) + 3, 1) = materials[i];
  ZQXMAT.nregs = static_cast<int>(materials.size()) + 2;
}

// Material 26: water, a compound of hydrogen and oxygen.
inline void define_water() {
  using namespace zqora;
  ZQXMAT.nmat = kWater;
  CHZQXM.matnam[kWater] = "WATER";
  ZQXMAT.icomp[kWater] = 100;
  ZQXCMP.icompl[kWater] = 2;
  ZQXCMP.matnum[100] = kHydrogen;
  ZQXCMP.matnum[101] = kOxygen;
  ZQXCMP.aocmbc[100] = 0.066856;
  ZQXCMP.aocmbc[101] = 0.033428;
  ZQXMAT.aocmbm[kWater] = 0.100284;
}

}  // namespace lowtest
