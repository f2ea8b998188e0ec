// RSNCCM: the residual nuclei left by the current interaction, refilled
// from empty after every interaction and read by the residual-nuclei and
// activity scoring.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXRSDL = 50;  // nuclei of one interaction

struct Rsnccm {
  Array<double, 1, MXRSDL> wersdl{};  // weight of the entry
  Array<double, 1, MXRSDL> ekrsdl{};  // kinetic energy (GeV)
  Array<double, 1, MXRSDL> pxrsdl{}, pyrsdl{}, pzrsdl{};  // momentum (GeV/c)
  Array<int, 1, MXRSDL> iarsdl{};  // mass number
  Array<int, 1, MXRSDL> izrsdl{};  // atomic number
  Array<int, 1, MXRSDL> isrsdl{};  // isomeric state, 0 the ground state
  Array<int, 1, MXRSDL> ihrsdl{};  // hyperon content
  int nprsdl = 0;  // entries
  int iprsdl = 0;  // entry being scored (for the user weighting functions)
};
inline Rsnccm RSNCCM;

}  // namespace zqora
