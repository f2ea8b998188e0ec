// Weak stand-ins of the geometry queries until the geometry lands; the
// real definitions replace them at link time, and this file goes then.
#include <string>

#include "run/pending_services.h"

namespace zqora {

// Until the geometry exists no region has a name and none is a lattice cell.
__attribute__((weak)) void geor2n(int, std::string& name, int& ierr) {
  name.assign(8, ' ');
  ierr = 1;
}
__attribute__((weak)) int iltcll(int) { return 0; }

}  // namespace zqora
