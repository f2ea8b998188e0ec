// CMDAUG: the decay-chain tree of the nuclide whose activity evolution is
// being computed. Entry 0 is the head; every other entry is one decay path
// from the head to one nuclide, its members numbered 0 (the head) to its
// depth.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXDSAV = 7000;  // entries of one chain tree
constexpr int MXDPTH = 30;    // members of one decay path (the head and 29 decays)

struct Cmdaug {
  Array2<double, 0, MXDPTH, 0, MXDSAV> alisav{};  // (J, ISAV): decay constant of member J (0: stable)
  Array<double, 1, MXDSAV> t12sav{};              // half-life of the entry's nuclide
  Array2<double, 0, MXDPTH, 0, MXDSAV> bbrsav{};  // (J, ISAV): branching from member J to J+1
  Array<double, 1, MXDSAV> brdsav{};              // product of the branchings along the path
  Array2<int, 0, MXDPTH, 0, MXDSAV> iprsav{};     // (J, ISAV): the entry standing for member J
  Array<int, 1, MXDSAV> ismsav{};                 // isomer state of the entry's nuclide
  Array<int, 0, MXDSAV> idasav{};                 // depth: decays from the head
  Array<int, 1, MXDSAV> kasav{}, kzsav{};         // mass and atomic number; -1 before the entry is made
};
inline Cmdaug CMDAUG;

}  // namespace zqora
