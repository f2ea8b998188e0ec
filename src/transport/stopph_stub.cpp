// Stand-in of the optical-photon set-up at START: nothing to set up.
#include "transport/kaskad_services.h"

namespace zqora {

void stopph() {}

}  // namespace zqora
