// Stand-ins of the start-up and START entries of the hadronic models, until
// that subsystem exists: they have nothing to set up.
#include "run/pending_services.h"

namespace zqora {

void heegdf() {}

}  // namespace zqora
