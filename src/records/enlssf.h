// ENLSSF: ionisation fluctuation switches per material (members written by
// the default sets only).
#pragma once

#include "records/array.h"

namespace zqora {

struct Enlssf {
  Array<bool, 1, 710> landfl{};  // fluctuations of charged hadrons and muons
  Array<bool, 1, 710> lanhlp{};  // fluctuations of electrons and positrons
  int ilvlfl = 0;  // approximation level, hadrons, muons and ions (start-up: 1)
  int ilvlhl = 0;  // approximation level, electrons and positrons (start-up: 1)
  int nerzqx = 0;  // discrete ionisation levels, hadrons (start-up: 2)
  int nerhlp = 0;  // discrete ionisation levels, electrons (start-up: 2)
  int nkdgfl = 0;  // K-edges, hadrons (start-up: 2)
  int nkdghl = 0;  // K-edges, electrons (start-up: 2)
};
inline Enlssf ENLSSF;

}  // namespace zqora
