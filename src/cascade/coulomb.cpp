// The Coulomb potential of the current nucleus: a table of 1001 points from
// the centre to rmax = c + 30 a of the proton density of definition 1,
// built from Gauss's law by trapezoid sums of the field, and its look-up.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "cascade/density.h"
#include "records/ncdnvp.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/numerics/gauss_adaptive.h"

namespace zqora {

namespace {

constexpr double kE2 = 0.0014399651731164017;  // e^2 (GeV fm)
constexpr int kPoints = 1000;

struct CoulombTable {
  double table[kPoints + 1] = {};
  // Of each interval k: its lower edge k dr, table[k] and table[k + 1] -
  // table[k], as the look-up forms them, so that it reads them in place of
  // forming them.
  CoulombNode nodes[kPoints] = {};
  double rmax = 0.0, dr = 0.0;
  // The proton shape (c and a of definition 1) the table was built from.
  std::uint64_t c_bits = 0, a_bits = 0;
};
CoulombTable g_coul;

double table_radius() { return NCDNVP.rhcpsf(1, 1) + 30.0 * NCDNVP.rhapsf(1, 1); }

// The table belongs to the current proton shape: the shape it was built
// from (the quadratures of the bin means look the table up millions of
// times per nucleus with that shape), or one whose radius lies within
// 1e-10 of its own.
inline bool table_current(const CoulombTable& t) {
  const Ncdnvp& n = NCDNVP;
  if (std::bit_cast<std::uint64_t>(n.rhcpsf(1, 1)) == t.c_bits &&
      std::bit_cast<std::uint64_t>(n.rhapsf(1, 1)) == t.a_bits) [[likely]]
    return true;
  return !(std::fabs(table_radius() - t.rmax) > 1e-10 * t.rmax);
}

}  // namespace

double fvcini(double) {
  Ncdnvp& n = NCDNVP;
  CoulombTable& t = g_coul;
  const double z = RESNUC.ichtar, a = n.rhapsf(1, 1);
  t.rmax = table_radius();
  t.dr = t.rmax / kPoints;
  // Marked current only once it is built.
  t.c_bits = t.a_bits = ~std::uint64_t{0};
  const int jnsave = n.jnrhvp, jdsave = n.jrhodn;
  n.jnrhvp = n.jrhodn = 1;
  const WeightedDensity rho;
  t.table[kPoints] = z * kE2 / t.rmax;
  double field = z * kE2 / (t.rmax * t.rmax), outside = 0.0;
  double r = t.rmax, upper = 69.07755278982137 * a;
  for (int i = kPoints - 1; i >= 1; --i) {
    r = std::fmax(r - t.dr, 0.0);
    outside += 1e-5 * dgausf_of(rho, r, upper, 1e-10);
    upper = r;
    const double e = (z - outside) * kE2 / (r * r);
    t.table[i] = t.table[i + 1] + (e + field) * t.dr / 2.0;
    field = e;
  }
  t.table[0] = t.table[1] + field * t.dr / 2.0;
  for (int k = 0; k < kPoints; ++k) t.nodes[k] = {k * t.dr, t.table[k], t.table[k + 1] - t.table[k]};
  n.jnrhvp = jnsave;
  n.jrhodn = jdsave;
  t.c_bits = std::bit_cast<std::uint64_t>(n.rhcpsf(1, 1));
  t.a_bits = std::bit_cast<std::uint64_t>(n.rhapsf(1, 1));
  return t.table[0];
}

double fvcoul(double r) {
  const CoulombTable& t = g_coul;
  if (!table_current(t)) [[unlikely]]
    zqstop_error("FVCOUL");
  if (r >= t.rmax) return t.rmax * t.table[kPoints] / r;
  const int k = std::min(static_cast<int>(r / t.dr), kPoints - 1);
  const CoulombNode& n = t.nodes[k];
  const double x = (r - n.edge) / t.dr;
  return n.value + x * n.rise;
}

double fvvcou(double r) { return fvcoul(r) * (CMWS.lexphl ? 1e5 : 1256637.0614359172 * r * r); }

CoulombLookup::CoulombLookup() {
  const CoulombTable& t = g_coul;
  if (!table_current(t)) zqstop_error("FVCOUL");
  nodes_ = t.nodes;
  rmax_ = t.rmax;
  dr_ = t.dr;
  outer_ = t.rmax * t.table[kPoints];
  last_ = kPoints - 1;
}

}  // namespace zqora
