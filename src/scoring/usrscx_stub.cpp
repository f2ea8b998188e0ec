// Stand-in until the USRBDX estimators are built: the card is not read yet,
// so no estimator exists and a crossing has nothing to reach.
#include "scoring/usrscx.h"

namespace zqora {

void usrscx(int, double, double, double, double, double, double, int, int, double, int, int, double) {}

}  // namespace zqora
