// EMFBCM: biasing of the electromagnetic shower: leading-particle biasing
// per region and interaction-length biasing per material and family
// (1 electrons and positrons, 2 photons), as given on the EMF-BIAS card.
#pragma once

#include "records/array.h"
#include "records/zqxmat.h"

namespace zqora {

struct Emfbcm {
  // Leading-particle energy thresholds, GeV as read (MeV after the set-up).
  Array<double, 1, MXXRGN> pthlpb{};  // photons
  Array<double, 1, MXXRGN> ethlpb{};  // e+/e-
  Array2<double, 1, MXXMDF, 1, 2> rlbemf{};  // reduction factor of the mean free path, 0 none
  Array<int, 1, MXXRGN> lpbemf{};   // interactions (bits 1..9) played with leading-particle biasing
  Array2<int, 1, MXXMDF, 1, 2> ilbemf{};  // kind: 1 one process, 2 all; +10 Russian roulette
  Array2<int, 1, MXXMDF, 1, 2> nlbemf{};  // highest generation biased
};
inline Emfbcm EMFBCM;

}  // namespace zqora
