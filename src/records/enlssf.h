// ENLSSF: ionisation fluctuation switches per material (members written by
// the default sets only).
#pragma once

#include "records/array.h"

namespace zqora {

struct Enlssf {
  Array<bool, 1, 710> landfl{};  // fluctuations of charged hadrons and muons
  Array<bool, 1, 710> lanhlp{};  // fluctuations of electrons and positrons
};
inline Enlssf ENLSSF;

}  // namespace zqora
