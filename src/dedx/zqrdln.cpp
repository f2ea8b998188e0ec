// Radiation length of a material, element or compound, from its density,
// composition and the per-element screening data.
#include <cmath>

#include "dedx/dedx.h"
#include "records/atffac.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

constexpr double kK = 4.0 * 0.00729735307917286 * 7.94079101942107e-26 * 6.0221367e23;

// Z (Z + xi) (Lrad - fc) of element charge z.
double element_term(double z) {
  const int n = std::clamp(static_cast<int>(std::lround(z)), 1, 100);
  return z * (z + ATFFAC.xsielz[n]) * (ATFFAC.alradz[n] - ATFFAC.fclmbz[n]);
}

}  // namespace

double zqrdln(int mediu, bool lforel) {
  const Zqxmat& zm = ZQXMAT;
  if (zm.icomp[mediu] == 0 || lforel) {
    const double a = lforel ? 1.0 : zm.amss[mediu];
    const double den = kK * zm.rho[mediu] / a * element_term(zm.ztar[mediu]);
    // An empty material (vacuum) has an infinite radiation length.
    return den > 0.0 ? 1.0 / den : 1e30;
  }
  const int i0 = zm.icomp[mediu];
  const int n = ZQXCMP.icompl[mediu];
  double rhosum = 0.0, abar = 0.0, q = 0.0, prev = 0.0;
  for (int i = i0; i < i0 + n; ++i) {
    const int e = ZQXCMP.matnum[i];
    const double fi = ZQXCMP.sumacn[i] - prev;
    prev = ZQXCMP.sumacn[i];
    rhosum += ZQXCMP.contnt[i];
    abar += fi * zm.amss[e];
    q += fi * element_term(zm.ztar[e]);
  }
  // The partial densities are rounded shares of the density, and their sum
  // carries one rounding per component: a compound of more than about 16
  // elements needs a little more than 2e-15.
  const double tol_rho = std::max(2e-15, (n + 2) * 1.1102230246251565e-16);
  if (std::fabs(zm.rho[mediu] - rhosum) > tol_rho * rhosum) zqabrt("ZQRDLN", "RRHO != RHO(MEDIU)");
  if (std::fabs(prev - 1.0) > tol_rho) zqabrt("ZQRDLN", "PZ0  != 1");
  const double den = kK * rhosum / abar * q;
  return den > 0.0 ? 1.0 / den : 1e30;
}

}  // namespace zqora
