// Response functions of the fluence estimators (silicon damage, high-energy
// hadron and thermal-neutron equivalents).
#pragma once

namespace zqora {

// True when the response function of generalised particle `code` (236
// SI1MEVNE, 249 HEHAD-EQ, 250 THNEU-EQ) is not available: an
// estimator of it scores nothing, and the main output says so once per
// quantity. False for every other code.
bool response_missing(int code);

}  // namespace zqora
