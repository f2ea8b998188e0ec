// Inelastic (non-elastic) cross section of any hadron or ion in a material,
// summed over its natural isotopes, and on one nucleus: each nuclide's value
// comes from the per-nucleus dispatcher, or for an ion from the
// nucleus-nucleus cross sections.
#include <cmath>

#include "records/paprop.h"
#include "xsection/nuclide_list.h"
#include "xsection/nucleus.h"

namespace zqora {

namespace {

NuclideList inelastic_list;
Array<double, 1, MXNUCL> siniso{};

double nuclide_value(int it, double z, double a, double ekin, double poo) {
  double s = 0.0;
  if (it <= -2) {
    double amproj = PAPROP.am[it], amtarg = 0.0;
    sigiaa(PAPROP.ichrge[it], PAPROP.ibarch[it], amproj, static_cast<int>(std::lround(z)),
           static_cast<int>(std::lround(a)), amtarg, ekin, s);
  } else {
    double dummy = 0.0;
    nizlnw(it, z, a, ekin, poo, s, dummy);
  }
  return s;
}

void sum_over(const NuclideList& l, int it, double ekin, double poo, double& sine, double& ainl) {
  double sigma = 0.0;
  for (int k = 1; k <= l.n; ++k) {
    siniso[k] = 0.0;
    if (l.atargt[k] < 0.99) continue;
    siniso[k] = nuclide_value(it, l.ztargt[k], l.atargt[k], ekin, poo);
    sigma += l.antrgt[k] * siniso[k];
  }
  if (sigma <= 1e-30) {
    sine = 1e-30;
    ainl = 1e30;
    return;
  }
  ainl = l.rhomat / sigma;
  sine = sigma / l.anttot;
}

}  // namespace

void siginm(int it, int mmat, double ekin, double poo, double& sine, double& ainl) {
  build_nuclide_list("SIGINM", mmat, inelastic_list);
  sum_over(inelastic_list, it, ekin, poo, sine, ainl);
}

void siginh(int it, double zzz, double aaa, double ekin, double poo, double& sine, double& ainl) {
  single_nuclide_list(zzz, aaa, inelastic_list);
  sum_over(inelastic_list, it, ekin, poo, sine, ainl);
}

}  // namespace zqora
