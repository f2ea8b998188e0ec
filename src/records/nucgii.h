// NUCGII: the collisions and holes of the current cascade, per table set
// (1 projectile nucleus, 2 target), from which the pre-equilibrium stage
// takes the exciton configuration.
#pragma once

#include "records/array.h"

namespace zqora {

constexpr int MXHOLE = 520;  // holes per table set
constexpr int MXCREC = 260;  // highest collision record (records 0..260)
constexpr int MXCPRT = 31;   // participants of one collision record

struct Nucgii {
  BulkArray2<double, 1, MXHOLE, 1, 2> holexp;  // per hole a value of the collision routines
  BulkArray3<double, 1, MXCPRT, 0, MXCREC, 1, 2> xexpin, yexpin, zexpin;  // participant positions
  BulkArray2<double, 0, MXCREC, 1, 2> agexin;  // age of each collision record
  Array2<double, 1, 2, 1, 2> rhoexp{};  // proton and neutron densities summed over the holes
  Array<double, 1, 2> ekfexp{};          // Fermi energies summed over the holes
  Array<double, 1, 2> ehlfix{};          // energy of the fixed holes
  Array<int, 1, 2> nhlexp{};             // holes made so far
  Array<int, 1, 2> nhlfix{};             // fixed holes
  BulkArray2<int, 0, MXCREC, 1, 2> nncexi;  // participants of each collision record
  BulkArray3<int, 1, MXCPRT, 0, MXCREC, 1, 2> ncexpi, isexin;  // their code and soft bin
  BulkArray2<int, 0, MXCREC, 1, 2> isctyp;  // 1000 x projectile code + kind of the struck nucleon
  Array<int, 1, 2> nuscin{};  // collision records
  Array<int, 1, 2> nexpem{};  // particles emitted by the cascade
  int iprtyp = 0;  // type of the primary interaction
  int ndeust = 0;  // collision records made by deuteron stripping
  int inindx = 0;  // class code of the current collision
};
inline Nucgii NUCGII;

}  // namespace zqora
