// Region and lattice-cell names before the geometry reader exists: no name
// is known, so every look-up answers "not found".
#include "input/geonames_stub.h"

namespace zqora {

void geon2r(std::string_view, int& ireg, int& ierr) {
  ireg = 0;
  ierr = 1;
}

void geon2l(std::string_view, int& icell, int& itrans, int& ierr) {
  icell = 0;
  itrans = 0;
  ierr = 1;
}

}  // namespace zqora
