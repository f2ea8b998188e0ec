// One line on the main output at the first call of a stand-in, saying what
// it stands in for.
#pragma once

#include "runtime/units.h"

#include <string_view>

namespace zqora {

inline void standin_note(bool& said, std::string_view text) {
  if (said) return;
  said = true;
  unit_write(11, text);
}

}  // namespace zqora
