// Shared steps of the tabulated hadron-nucleus families (pions, kaons,
// antinucleons): the entry kinds, the high-momentum part from the general
// parametrisations, the power law in the mass number between two reference
// nuclei and the warning of a negative momentum.
#pragma once

#include <cmath>
#include <string_view>

namespace zqora::family {

// The three entries of every family module.
enum class Entry { Total, Inelastic, Elastic };

// The high-momentum part: nizl (inelastic), sigelh (elastic), their sum.
double high_momentum(Entry k, int ip, double eke, double pla, double z, double a);

// v0 (v1 / v0)^y: the value at the target from the values at the two
// reference nuclei. A zero value at a nucleus below its barrier leaves no
// power law: the value is then 0 (its limit inside the bracket).
inline double power_law(double v0, double v1, double y) {
  if (v0 <= 0.0) return 0.0;
  if (v1 <= 0.0) return y == 0.0 ? v0 : 0.0;
  return v0 * std::pow(v1 / v0, y);
}

// The free-format line " *** <routine>: pla, ia, iz el" with the momentum
// and the reference nucleus (index, charge, symbol) on the error log.
void note_negative_momentum(std::string_view routine, double pla, int i, int iz, std::string_view symbol);

}  // namespace zqora::family
