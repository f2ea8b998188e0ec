// Weak stand-ins of entries that other branches define (the known-compound
// set-up, the geometry queries). The real definitions replace them at link
// time; this file is deleted once both have landed.
#include <string>
#include <string_view>

#include "run/pending_services.h"
#include "runtime/units.h"

namespace zqora {

__attribute__((weak)) int istkwc(std::string_view matnck, int) {
  unit_write(11, " *** Known compounds are not supported yet: material " + std::string(matnck) +
                     " cannot be set up ***");
  return 0;
}

}  // namespace zqora

namespace zqora {

// Until the geometry exists no region has a name and none is a lattice cell.
__attribute__((weak)) void geor2n(int, std::string& name, int& ierr) {
  name.assign(8, ' ');
  ierr = 1;
}
__attribute__((weak)) int iltcll(int) { return 0; }

}  // namespace zqora
