// Stand-in of the estimator output entry called after the event loop,
// until the estimator output exists.
#include "run/pending_services.h"

namespace zqora {

void newplo() {}

}  // namespace zqora
