// FHEAVY: heavy fragments of the last interaction, kinds 1..30 (code -k).
#pragma once

#include "records/array.h"

namespace zqora {

struct Fheavy {
  Array<double, 1, 30> amnhea{};  // nuclear mass (GeV)
  Array<int, 1, 30> icheav{};     // charge
  Array<int, 1, 30> ibheav{};     // mass number
  Array<int, 1, 30> imheav{};     // isomer level
  Array<int, 1, 30> ihheav{};     // hypernucleus mark
  int npheav = 0;
};
inline Fheavy FHEAVY;

}  // namespace zqora
