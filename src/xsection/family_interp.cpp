// Shared steps of the tabulated hadron-nucleus families: the
// high-momentum part and the warning of a negative momentum.
#include <string>

#include "runtime/fortfmt.h"
#include "xsection/family_interp.h"
#include "xsection/nucleus.h"
#include "xsection/xsection.h"

namespace zqora::family {

double high_momentum(Entry k, int ip, double eke, double pla, double z, double a) {
  double si = 0.0, se = 0.0, dummy = 0.0;
  if (k != Entry::Elastic) nizl(ip, a, eke, pla, si, dummy);
  if (k != Entry::Inelastic) sigelh(ip, z, a, eke, pla, se, dummy);
  return si + se;
}

void note_negative_momentum(std::string_view routine, double pla, int i, int iz, std::string_view symbol) {
  write_free(15, {" *** " + std::string(routine) + ": pla, ia, iz el", pla, i, iz, symbol});
}

}  // namespace zqora::family
