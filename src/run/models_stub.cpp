// Stand-ins of the start-up and START entries of the hadronic models and
// cross sections, until those subsystems exist: they have nothing to set up.
#include "run/pending_services.h"

namespace zqora {

void heegdf() {}
void shxini(int) {}

}  // namespace zqora
