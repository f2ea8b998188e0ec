// End of run: every estimator kind writes its results, in a fixed order.
#pragma once

namespace zqora {

void newplo();

// Writers of the other estimator kinds.
void usxend();  // USRBDX
void usyend();  // USRYIELD
void rsnend();  // RESNUCLE
void detend();  // DETECT

}  // namespace zqora
