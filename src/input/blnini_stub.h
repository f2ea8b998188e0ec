// Creation of the temporary per-region biasing tables before the first card
// after GLOBAL.
#pragma once

#include <string_view>

#include "records/array.h"

namespace zqora {

// Card code -999999999 creates the tables; the biasing cards' codes are read
// by the variance-reduction subsystem.
void blnini(int icode, const Array<double, 1, 6>& what, std::string_view sdum);

}  // namespace zqora
