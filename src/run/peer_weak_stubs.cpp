// Weak stand-ins of entries that other branches define (the random
// generator's start, the known-compound set-up). The real definitions
// replace them at link time; this file is deleted once both have landed.
#include <string>
#include <string_view>

#include "run/pending_services.h"
#include "runtime/units.h"

namespace zqora {

__attribute__((weak)) void rninit(int& inseed, int, int, int) { inseed = 1; }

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

namespace zqora {

// Until the generator particle table lands the transport table keeps its
// load values.
__attribute__((weak)) void compute_discard_energies() {}
__attribute__((weak)) void derive_paprop() {}

}  // namespace zqora
