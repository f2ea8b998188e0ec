// KAXSCM: kaon-nucleon and kaon-nucleus cross-section tables read from the
// pion data file (all zero when the file carries no kaon section). The
// first index runs over the momentum grid of each table; the second is the
// kind (1 elastic, 2 inelastic, 3 charge exchange of the neutral kaon on a
// nucleon); the third the target (nucleon 1 proton, 2 neutron; or the
// reference nucleus of akaxsc).
#pragma once

#include "records/array.h"

namespace zqora {

struct Kaxscm {
  Array3<double, 1, 6, 1, 2, 1, 2> xskpnc{};   // K+ on nucleons, on pkpmnc
  Array3<double, 1, 6, 1, 2, 1, 2> xskmnc{};   // K- on nucleons, on pkpmnc
  Array3<double, 1, 7, 1, 3, 1, 2> xsklnc{};   // neutral kaon on nucleons, on pklonc
  Array<double, 1, 6> pkpmnc{};
  Array<double, 1, 7> pklonc{};
  Array<double, 1, 10> pkpmax{};               // grid of the charged-kaon nucleus tables
  Array<double, 1, 11> pkloax{};               // grid of the neutral-kaon nucleus table
  Array<double, 1, 7> akaxsc{};                // mass numbers of the reference nuclei
  Array<double, 1, 7> a23kxs{};                // their mass numbers to the power 2/3
  Array3<double, 1, 10, 1, 2, 1, 7> xskpla{};  // K+ on nuclei
  Array3<double, 1, 10, 1, 2, 1, 7> xskmia{};  // K- on nuclei
  Array3<double, 1, 11, 1, 3, 1, 7> xskloa{};  // neutral kaon on nuclei
};
inline Kaxscm KAXSCM;

}  // namespace zqora
