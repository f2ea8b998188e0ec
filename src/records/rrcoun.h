// RRCOUN: per-particle biasing factors and the per-material user-call flag
// (owned by the variance-reduction subsystem).
#pragma once

#include "records/array.h"

namespace zqora {

struct Rrcoun {
  Array<double, -6, 64> extext{};  // 1 at start-up
  Array<double, -6, 64> extimp{};  // 1 at start-up
  Array<bool, 1, 710> lmducl{};    // call usrmed for particles in this material
  bool limpco = false;  // print the importance-biasing counters
  bool limprh = false;  // importance biasing of hadrons on
  bool limppr = true;   // importance biasing also for primaries
  bool limpru = false;  // importance ratio from the user routine usimbs
  bool lrroul = false;  // multiplicity biasing on
  bool lrrprm = false;  // multiplicity biasing only at interactions of primaries
  int irrbgn = 0;       // base word of the multiplicity factors per region
  int ichbgn = 0;       // base word of the hadron counters in the work area
  int icebgn = 0;       // base word of the electromagnetic counters
  int icnbgn = 0;       // base word of the low-energy neutron counters
};
inline Rrcoun RRCOUN;

}  // namespace zqora
