// Look-ups in the geometry's region and lattice-cell names.
#pragma once

#include <string_view>

namespace zqora {

// Region of this 8-character name: ierr 0 when found.
void geon2r(std::string_view name, int& ireg, int& ierr);
// Lattice cell of this name with its transformation index: ierr 0 when found.
void geon2l(std::string_view name, int& icell, int& itrans, int& ierr);

}  // namespace zqora
