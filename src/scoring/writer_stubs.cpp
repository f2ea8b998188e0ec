// Writers of the estimator kinds that are not built yet: RESNUCLE and
// DETECT have no estimators to write, so their end-of-run writers do
// nothing. Each is replaced by its kind's own module.
#include "scoring/newplo.h"

namespace zqora {

void rsnend() {}
void detend() {}

}  // namespace zqora
