// Check of annotation lines for the layouts of the graphical interface's
// older version, which are no longer accepted.
#pragma once

#include <string_view>

namespace zqora {

void ckexpr(std::string_view card);

}  // namespace zqora
