// Stand-in until the USRYIELD estimators are built: the card is not read
// yet, so no estimator exists and a crossing has nothing to reach.
#include "scoring/usrscy.h"

namespace zqora {

void usrscy(int, double, double, double, double, double, double, int, int, double, int, int, double, double) {}

}  // namespace zqora
