// End of run: every estimator kind writes its results, in a fixed order.
#pragma once

namespace zqora {

void newplo();

// Writers of the other estimator kinds.
void rsnend();  // RESNUCLE
void detend();  // DETECT

}  // namespace zqora
