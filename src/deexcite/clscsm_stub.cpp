// Stand-in of the coalescence of cascade nucleons until it is built:
// coalescence is off by default, and with it on nothing coalesces yet.
#include "deexcite/deexcite.h"

namespace zqora {

void clscst(double /*wee*/, int /*mode*/) {}

void clscsm(int /*mpclsc*/) {}

}  // namespace zqora
