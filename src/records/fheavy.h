// FHEAVY: heavy fragments of the last interaction, kinds 1..30 (code -k).
// Slots 1..6 hold the light kinds at load: neutron, proton, deuteron,
// triton, helium-3, helium-4 (standard masses).
#pragma once

#include "records/array.h"
#include "records/fstring.h"

#include <string>

namespace zqora {

constexpr int MXHEAV = 30;  // fragment kinds

struct Fheavy {
  Array<double, 1, 30> amnhea{{0.93956542, 0.93827231, 1.87561339, 2.80892159, 2.80839266, 3.72737824}};  // nuclear mass (GeV)
  Array<int, 1, 30> icheav{{0, 1, 1, 1, 2, 2}};  // charge
  Array<int, 1, 30> ibheav{{1, 1, 2, 3, 3, 4}};  // mass number
  Array<int, 1, 30> imheav{};     // isomer level
  Array<int, 1, 30> ihheav{};     // hypernucleus mark
  int npheav = 0;
  Array<int, 1, 100> kheavy{};       // fragment kind of each entry
  Array<double, 1, 100> tkheav{};    // kinetic energy (GeV)
  Array<double, 1, 100> pheavy{};    // momentum (GeV/c)
  Array<double, 1, 100> cxheav{}, cyheav{}, czheav{};  // direction
  Array<double, 1, 100> wheavy{};    // weight
  Array<double, 1, 100> agheav{};    // age (s)
  Array<double, 1, 30> amheav{{0.93956542, 0.93878299, 1.87612384, 2.80943248, 2.80941353, 3.72840116}};  // atomic mass (GeV)
  Array<int, 1, 100> infhea{};       // extra information of the generator
  // The members the interaction dispatcher adds: the bound hyperons of each kind.
  Array2<double, 1, 30, 1, 4> bhheav{};
  Array2<int, 1, 30, 1, 4> khheav{};
};
inline Fheavy FHEAVY;

// FHEAVC: the names of the fragment kinds (those a producer sets).
struct Fheavc {
  Array<FString<8>, 1, 30> anheav = [] {
    Array<FString<8>, 1, 30> a{};
    const char* const light[] = {"NEUTRON", "PROTON", "DEUTERON", "3-H", "3-He", "4-He"};
    for (int k = 1; k <= 6; ++k) a[k] = light[k - 1];
    for (int k = 7; k <= 30; ++k) {
      const int n = k - 6;
      a[k] = n < 10 ? "H-FRAG-" + std::to_string(n) : "H-FRAG" + std::to_string(n);
    }
    return a;
  }();
};
inline Fheavc FHEAVC;

}  // namespace zqora
