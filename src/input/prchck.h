// Consistency checks of the input at START.
#pragma once

namespace zqora {

void prchck();

}  // namespace zqora
