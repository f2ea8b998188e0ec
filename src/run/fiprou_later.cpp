// Printouts of subsystems not built yet: they print nothing.
#include "run/fiprou_later.h"

namespace zqora {

void blnpro() {}

}  // namespace zqora
