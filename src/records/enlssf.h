// ENLSSF: ionisation-fluctuation switches per material and the levels of
// the fluctuation treatment.
#pragma once

#include "records/array.h"

namespace zqora {

struct Enlssf {
  Array<bool, 1, 710> landfl{};  // fluctuations of charged hadrons, muons and ions
  Array<bool, 1, 710> lanhlp{};  // fluctuations of electrons and positrons
  int ilvlfl = 0;  // approximation level, hadrons (start-up: 1)
  int ilvlhl = 0;  // approximation level, electrons (start-up: 1)
  int nerzqx = 0;  // discrete ionisation levels, hadrons (start-up: 2)
  int nerhlp = 0;  // discrete ionisation levels, electrons (start-up: 2)
  int nkdgfl = 0;  // K-edge oscillators, hadrons (start-up: 2)
  int nkdghl = 0;  // K-edge oscillators, electrons (start-up: 2)
};
inline Enlssf ENLSSF;

}  // namespace zqora
