// Set-up shared by the cross-section benchmarks: the units to /dev/null,
// the particle table, the nucleus tables and the pion-nucleon and nucleus
// data files read from data/, and water (material 26) as hydrogen (3) and
// oxygen (8) by partial density.
#pragma once

#include <string>

#include "input/paprop.h"
#include "nuclear/nuclear.h"
#include "records/comput.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/units.h"
#include "xsection/xsection.h"

namespace zqbench {

inline void cross_sections_with_water() {
  using namespace zqora;
  OpenSpec opts;
  unit_open(11, "/dev/null", opts);
  unit_open(15, "/dev/null", opts);
  compute_discard_energies();
  derive_paprop();
  shxini(1);
  const std::string dir = ZQORA_SOURCE_DIR "/data/";
  CHCMPT.hfldir = dir;
  COMPUT.kfldir = static_cast<int>(dir.size());
  pisgrd();
  ncdtrd();
  ZQXMAT.nmat = 26;
  ZQXMAT.rho[26] = 1.0;
  ZQXMAT.icomp[26] = 1;
  ZQXCMP.icompl[26] = 2;
  ZQXCMP.matnum[1] = 3;
  ZQXCMP.matnum[2] = 8;
  ZQXCMP.contnt[1] = 0.111894;
  ZQXCMP.contnt[2] = 0.888106;
}

}  // namespace zqbench
