// BLNTMP: size of the temporary per-region biasing tables. Owned by the
// variance-reduction subsystem; only the member the input layer sets is here.
#pragma once

#include "records/zqxmat.h"

namespace zqora {

struct Blntmp {
  int nxxrgn = 1000;  // region slots of the temporary biasing tables (GLOBAL WHAT(1))
};
inline Blntmp BLNTMP;

}  // namespace zqora
