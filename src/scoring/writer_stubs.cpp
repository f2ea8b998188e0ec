// Writers of the estimator kinds that are not built yet: USRBDX, USRYIELD,
// RESNUCLE and DETECT have no estimators to write, so their end-of-run
// writers do nothing. Each is replaced by its kind's own module.
#include "scoring/newplo.h"

namespace zqora {

void usxend() {}
void usyend() {}
void rsnend() {}
void detend() {}

}  // namespace zqora
