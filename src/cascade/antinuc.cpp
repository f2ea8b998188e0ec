// The antinucleon potential: an attraction proportional to the local
// nucleon density plus the Coulomb energy, and its table builder.
#include <cmath>

#include "cascade/potentials.h"
#include "records/currpt.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/paprop.h"
#include "records/part.h"

namespace zqora {

namespace {

// Depth per unit density: 0.09 GeV at 0.17 nucleons per fm^3.
constexpr double kDepth = 0.5294117647058822;
constexpr double kTiny = 5e-16;

TableFrame antinucleon_frame;

}  // namespace

double vpoanc(int kpanc, double, double rhploc, double rhnloc, double vcolcl, double, double) {
  if (NUCFLG.lpnncl[CURRPT.iptcur]) return 0.0;
  const double vc = PAPROP.ichrge[kpanc] * vcolcl;
  const double rho = rhploc + rhnloc;
  if (rho < kTiny) return vc;
  return vc - kDepth * rho;
}

void ancvpi(const BuilderTables& t, const Array<double, 1, 2>& sgrhfl) {
  TableFrame& f = antinucleon_frame;
  f.bind(t.mrsfbn, t.mvsfbn, t.mcsfbn, t.nsfrht, t.vcosft, t.rhosft, t.radsft, sgrhfl);
  const int kprin = NUCGE3.kprin;
  const double charge = PART.ich[kprin];
  f.setup(NUCGEO.bnenrg(3, CURRPT.iptcur));
  const double b = NUCPOT.bnddff;
  const bool binding = std::fabs(b) > kTiny;
  // Always the unfolded densities; the binding shift fades in with the
  // strength of the nuclear part.
  const auto potential = [&](int i) {
    const double vcoloc = charge != 0 ? f.vcosft(i) : 0.0;
    const double v = vpoanc(kprin, NUCPOT.ekcopo, f.rhosft(i, 1, 1), f.rhosft(i, 1, 2), vcoloc, t.rlpsft[i - 1],
                            t.rlpsft[i - 1 + t.mvsfbn]);
    if (!binding) return v;
    const double vz = charge * vcoloc, vn = v - vz;
    return vz + vn * (1.0 + vn * b / (vn * vn + b * b));
  };
  run_plain_frame(f, potential, charge);
}

}  // namespace zqora
