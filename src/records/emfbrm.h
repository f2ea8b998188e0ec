// EMFBRM: per-medium descriptors of the bremsstrahlung sampling tables (the
// members the media set-up and the start-up reset write; the table builder
// adds the rest).
#pragma once

#include "records/array.h"
#include "records/emfmat.h"

namespace zqora {

struct Emfbrm {
  Array<double, 1, MXXMDE> thbrem{};  // lowest total e+/e- energy that radiates above the photon cut
  Array<double, 1, MXXMDE> althbr{};  // ln(thbrem - electron mass)
  Array<bool, 1, MXXMDE> lnwbrm{};    // the tables of the medium have been built
};
inline Emfbrm EMFBRM;

}  // namespace zqora
