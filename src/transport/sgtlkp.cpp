// Partial macroscopic cross sections for stepping (1/cm at the material's
// nominal density): inelastic, elastic, bremsstrahlung and pair production,
// read from the per-material tables on the common energy grid by linear
// interpolation, at the grid position shared with the total look-up. What
// has no table (neutral kaons and the antineutron below the grid, a heavy
// ion other than the tabulated one, explicit pairs of heavy ions) is
// computed directly.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "dedx/dedxtab.h"
#include "records/brprhv.h"
#include "records/dpdxcm.h"
#include "records/genthr.h"
#include "records/paprop.h"
#include "records/part.h"
#include "records/sgtbcm.h"
#include "records/thrscm.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/fortfmt.h"
#include "transport/kaskad_services.h"
#include "transport/sgtgrid.h"

namespace zqora {

namespace {

constexpr double kRadiativeFloor = 0.641959232274432;  // first grid energy of the brems and pair tables

using ColumnMap = Array<int, -6, 64>;

// Column of particle ij in map; while a K-long or K-short interacts as a K0
// or anti-K0 the column of that code serves. The heavy-ion code has its
// columns only for the ion they were built for.
int column_of(const ColumnMap& map, int ij, bool kaon_substitution) {
  const Sgtbcm& s = SGTBCM;
  if (kaon_substitution && s.lkaosl) return map[s.lk0bar ? 25 : 24];
  if (ij == -2 && (PAPROP.iparid[-2] / 100) * 100 != DPDXCM.iazmdp) return 0;
  return map[ij];
}

// Energy per nucleon of ij at eke, and ln A.
struct GridEnergy {
  double e = 0.0, ln_a = 0.0;
};
GridEnergy grid_energy(int ij, double eke) {
  GridEnergy g;
  sgt_energy_per_nucleon(ij, eke, g.e, g.ln_a);
  return g;
}

void locate(const GridEnergy& g, double elke, bool lenold) {
  if (!lenold) sgt_grid_position(g.e, elke, g.ln_a);
}

// The table value at the stored position; above the last node the linear
// extrapolation can fall below 0, and a cross section does not.
double table_value(int pointer) { return std::max(0.0, sgt_interpolate(pointer)); }

// A particle with no table of the kind and no direct treatment: charmed
// hadrons are expected here, any other code is reported.
void inconsistent(const char* text, int ij) {
  if (PAPROP.lhadro[ij] && ij > kLastUncharmedCode) return;
  for (int unit : {11, 15}) write_free(unit, {text, ij});
}

// The inelastic cross section of code c computed from the model, summed
// over the components of a compound, with the inelastic biasing.
double direct_inelastic(int c, double eke, int mmat) {
  const Zqxmat& zm = ZQXMAT;
  const double p = std::sqrt(eke * (eke + 2.0 * PAPROP.am[c]));
  double sine = 0.0, zl = 0.0, v = 0.0;
  if (zm.icomp[mmat] < 1) {
    siginm(c, mmat, eke, p, sine, zl);
    v = zm.rho[mmat] / zl;
  } else {
    const int c0 = zm.icomp[mmat];
    for (int k = c0; k < c0 + ZQXCMP.icompl[mmat]; ++k) {
      siginm(c, ZQXCMP.matnum[k], eke, p, sine, zl);
      v += ZQXCMP.contnt[k] / zl;
    }
  }
  const double b = std::fabs(PAPROP.biasin[c]);
  if (b > 5e-16 && zm.libsnm[mmat]) v /= b;
  return v;
}

// sgtinl below the lowest node: only neutral kaons and the antineutron.
double inelastic_below_grid(int ij, double e, double eke, int mmat) {
  const Sgtbcm& s = SGTBCM;
  if (e < THRSCM.ethrin) return 0.0;
  if (s.lkaosl) return direct_inelastic(s.lk0bar ? 25 : 24, eke, mmat);
  if (s.lkaon0) return direct_inelastic(ij, eke, mmat);
  if (ij == 9) return direct_inelastic(9, eke, mmat);
  return 0.0;
}

// sgtinl without a column: the heavy ion from its model, within the energy
// ranges where the ion models let it interact.
double inelastic_untabulated(int ij, double e, double eke, int mmat) {
  if (e < THRSCM.ethrin) return 0.0;
  if (ij != -2) {
    inconsistent(" *****  SGTINL inconsistently called, part. n.", ij);
    return 0.0;
  }
  const double v = direct_inelastic(-2, eke, mmat);
  const Genthr& g = GENTHR;
  if (e > g.emnhio) return v;
  if (e >= g.zqxiom) return 0.0;
  return std::abs(PAPROP.ibarch[-2]) <= 9 ? v : 0.0;
}

// Explicit pair production of the heavy ion, summed over a compound.
double heavy_ion_pairs(int ij, double eke, int mmat) {
  const Zqxmat& zm = ZQXMAT;
  double sigma = 0.0;
  if (zm.icomp[mmat] < 1) {
    heapai(ij, mmat, eke, sigma, 0.0, zm.rho[mmat], 0);
    return sigma;
  }
  double sum = 0.0;
  const int c0 = zm.icomp[mmat];
  for (int k = c0; k < c0 + ZQXCMP.icompl[mmat]; ++k) {
    heapai(ij, ZQXCMP.matnum[k], eke, sigma, 0.0, ZQXCMP.contnt[k], 0);
    sum += sigma;
  }
  return sum;
}

}  // namespace

double sgtinl(int ij, double eke, double elke, int mmat, bool lenold) {
  const GridEnergy g = grid_energy(ij, eke);
  if (g.e < kSgtLowestNode) return inelastic_below_grid(ij, g.e, eke, mmat);
  const int col = column_of(SGTBCM.ijsigi, ij, true);
  if (col == 0) return inelastic_untabulated(ij, g.e, eke, mmat);
  locate(g, elke, lenold);
  return table_value(SGTBCM.kisigt(col, mmat));
}

double sgtels(int ij, double eke, double elke, int mmat, bool lenold) {
  const GridEnergy g = grid_energy(ij, eke);
  if (g.e < kSgtLowestNode) return 0.0;
  const int col = column_of(SGTBCM.ijsige, ij, true);
  if (col == 0) {
    if (g.e < THRSCM.ethrel) return 0.0;
    if (ij != -2) {
      inconsistent(" *****  Sgtels inconsistently called, part. n.", ij);
      return 0.0;
    }
    const double p = std::sqrt(eke * (eke + 2.0 * PAPROP.am[-2]));
    double sel = 0.0, zl = 0.0;
    sigelm(ij, mmat, eke, p, sel, zl);
    return sel >= 5e-16 ? ZQXMAT.rho[mmat] / zl : 0.0;
  }
  locate(g, elke, lenold);
  return table_value(SGTBCM.kesigt(col, mmat));
}

double sgtbre(int ij, double eke, double elke, int mmat, bool lenold) {
  const GridEnergy g = grid_energy(ij, eke);
  if (g.e < kSgtLowestNode) return 0.0;
  const int col = column_of(SGTBCM.ijsigb, ij, false);
  if (col == 0) {
    if (ij != -2) inconsistent(" *****  Sgtbre inconsistently called, part. n.", ij);
    return 0.0;
  }
  locate(g, elke, lenold);
  const int k = SGTBCM.kbsigt(col, mmat);
  // A material tabulated without bremsstrahlung has no column (pointer 0).
  if (g.e < kRadiativeFloor || k == 0) return 0.0;
  return table_value(k);
}

double sgtpai(int ij, double eke, double elke, int mmat, bool lenold) {
  const GridEnergy g = grid_energy(ij, eke);
  if (g.e < kSgtLowestNode) return 0.0;
  const int col = column_of(SGTBCM.ijsigb, ij, false);
  if (col == 0 && BRPRHV.lhpair[mmat]) {
    if (ij == -2) return BRPRHV.lhvipr ? heavy_ion_pairs(ij, eke, mmat) : 0.0;
    inconsistent(" *****  Sgtpai inconsistently called, part. n.", ij);
    return 0.0;
  }
  locate(g, elke, lenold);
  const int k = col == 0 ? 0 : SGTBCM.kpsigt(col, mmat);
  // A material tabulated without pair production has no column (pointer 0).
  if (g.e < kRadiativeFloor || k == 0) return 0.0;
  return table_value(k);
}

}  // namespace zqora
