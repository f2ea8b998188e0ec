// Stand-in until the RESNUCLE estimators are built: the card is not read
// yet, so no estimator exists and the nuclei of an interaction have nothing
// to reach.
#include "scoring/usrsrn.h"

namespace zqora {

void usrsrn(int, double, double, double, int, double, int, int, double) {}

}  // namespace zqora
