// RRCOUN: importance biasing, multiplicity (Russian-roulette) biasing and
// exponential-transform settings per particle code, with the index bases of
// their per-region tables in the work area (owned by the variance-reduction
// subsystem).
#pragma once

#include "records/array.h"

namespace zqora {

struct Rrcoun {
  // Weight and energy sums of the secondary roulette of the hadron transport.
  double weikil = 0, ekil = 0;  // killed
  double weisur = 0, esur = 0;  // surviving
  double weinor = 0, enor = 0;  // normal
  double weiwei = 0, ewei = 0;  // weighted
  double reduct = 1.0;              // multiplicity factor of the regions without one
  Array<double, -6, 64> extimp{};  // modifying factor of the boundary importance biasing (1 at start-up)
  Array<double, -6, 64> extext{};  // exponential-transform parameter (1 at start-up)
  int jetbgn = 0;  // index base of a per-region exponential transform (never set)
  int irrbgn = 0;  // index base of the permanent Russian-roulette factors
  int ichbgn = 0;  // index base of the hadron importance-biasing counters
  int icebgn = 0;  // index base of the electromagnetic counters
  int icnbgn = 0;  // index base of the low-energy neutron counters
  bool lrroul = false;  // the Russian-roulette factor table exists
  bool limprh = false;  // the hadron importance table exists
  bool limprt = false;  // a BIASING card of code 0 gave a positive importance
  bool lexpth = false;  // per-region exponential transform (never set)
  bool lexptr = false;
  bool limpco = false;  // importance-biasing counters are kept and printed
  bool limppr = true;   // importance biasing also for primaries
  bool limpru = false;  // importance ratio from the user routine usimbs
  bool lrrprm = false;  // multiplicity biasing only at interactions of primaries
  Array<bool, 1, 710> lmducl{};  // call usrmed for particles in this material
};
inline Rrcoun RRCOUN;

}  // namespace zqora
