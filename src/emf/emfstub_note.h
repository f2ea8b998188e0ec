// The one line a stand-in of the shower set-up writes on the main output
// the first time it is reached.
#pragma once

#include <string>
#include <string_view>

#include "runtime/units.h"

namespace zqora {

inline void emf_standin_note(bool& told, std::string_view routine, std::string_view what) {
  if (told) return;
  told = true;
  unit_write(11, " *** " + std::string(routine) + ": " + std::string(what) + " not available yet ***");
}

}  // namespace zqora
