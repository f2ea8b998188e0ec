// Stand-in of the delta-ray production cross section: explicit delta rays
// are off until the radiative losses exist, so the cross section is 0.
#include "transport/kaskad_services.h"

namespace zqora {

double deltas(int, double, double, int) { return 0.0; }

}  // namespace zqora
