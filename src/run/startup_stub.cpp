// Stand-ins of the start-up entries of step scoring and the electromagnetic
// shower records: the records they would set keep their load values, which
// are the start values until those subsystems exist.
#include "run/pending_services.h"

namespace zqora {

void zeremf() {}

}  // namespace zqora
