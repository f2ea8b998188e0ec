// The GLOBAL card and the named sets of defaults.
#pragma once

#include <string_view>

#include "records/array.h"

namespace zqora {

// GLOBAL card: run-wide switches; lfanal receives the forced-analogue flag.
void glbcrd(const Array<double, 1, 6>& what, std::string_view sdum, bool& lfanal);
// DEFAULTS card (and the implicit "NEW-DEFA"): apply the named set.
void deflts(const Array<double, 1, 6>& what, std::string_view sdum);

}  // namespace zqora
