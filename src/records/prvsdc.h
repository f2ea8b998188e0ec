// PRVSDC: what applies to prompt radiation and what to decay radiation: the
// multipliers of the electromagnetic thresholds and the biasing switches.
#pragma once

#include "records/array.h"

namespace zqora {

// Biasing switches (k, phase): k 1 interaction and decay length, 2 leading
// particle, 3 importance and weight window; phase 1 prompt, 2 decay.
using PhaseSwitches = Array2<bool, 1, 3, 1, 2>;

struct Prvsdc {
  Array<double, 1, 2> emctml{{1.0, 1.0}};  // threshold multipliers, prompt and decay; 1e30: no EM transport
  PhaseSwitches lpvdhm{{true, true, true, false, false, false}};  // hadrons and muons
  PhaseSwitches lpvdem{{true, true, true, false, false, false}};  // electromagnetic particles
  PhaseSwitches lpvdne{{true, true, true, false, false, false}};  // low-energy neutrons
};
inline Prvsdc PRVSDC;

}  // namespace zqora
