// Default versions of the services the scattering needs from the
// navigation, for builds that do not provide them.
#include "transport/mulhad.h"

namespace zqora {

[[gnu::weak]] bool lbxrfl(int, int, double, double, double) { return false; }
[[gnu::weak]] bool lgtnor(double& un, double& vn, double& wn) {
  un = vn = wn = 0.0;
  return false;
}

}  // namespace zqora
