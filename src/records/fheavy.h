// FHEAVY: the kinds of heavy fragments (30 slots; 1..6 neutron, proton,
// deuteron, triton, helium-3, helium-4; 29 also the scratch slot of ion
// codes that name no slot). Members used by the ion codes so far.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXHEAV = 30;  // fragment kinds

struct Fheavy {
  using Int = Array<int, 1, MXHEAV>;
  using Real = Array<double, 1, MXHEAV>;
  Int icheav{{0, 1, 1, 1, 2, 2}};  // atomic number
  Int ibheav{{1, 1, 2, 3, 3, 4}};  // mass number
  Int imheav{};                    // isomer state
  Int ihheav{};                    // hyperon content
  // Atomic and nuclear masses (GeV) of the light kinds (standard values).
  Real amheav{{0.93956542, 0.93878299, 1.87612384, 2.80943248, 2.80941353, 3.72840116}};
  Real amnhea{{0.93956542, 0.93827231, 1.87561339, 2.80892159, 2.80839266, 3.72737824}};
};
inline Fheavy FHEAVY;

}  // namespace zqora
