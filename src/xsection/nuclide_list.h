// The target nuclides of a material: its components (the material itself or
// the elements of a compound), each expanded into its natural isotopes
// unless it is one isotope, with the number-density factor of each.
#pragma once

#include <string_view>

#include "records/array.h"

namespace zqora {

constexpr int MXNUCL = 270;                // nuclides of one material
constexpr double kAvogadroMb = 0.00060221367;  // Avogadro's number x 1e-27

struct NuclideList {
  int n = 0;
  double rhomat = 0.0, anttot = 0.0;
  Array<double, 1, MXNUCL> ztargt{}, atargt{}, antrgt{};
  bool l1htrg = false;  // hydrogen-1 is in the list
  int i1hiso = 0;       // and its position
};

// The list of material mmat. A material that expands to more than 270
// nuclides, or a natural element above Z = 100, is refused: the material is
// named on the main output and the run aborts in `routine`.
void build_nuclide_list(std::string_view routine, int mmat, NuclideList& list);
// The list of one nucleus (zzz, aaa) at unit density.
void single_nuclide_list(double zzz, double aaa, NuclideList& list);

}  // namespace zqora
