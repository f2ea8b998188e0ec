// Stand-in until the DETECT detectors are built: the card is refused as not
// supported yet, so no detector exists and a deposit has nothing to reach.
#include "scoring/detect.h"

namespace zqora {

void detect(int, double, int) {}

}  // namespace zqora
