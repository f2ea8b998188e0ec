// The direction of a struck nucleon's Fermi momentum, correlated with the
// momentum the event has already taken out of the nucleus so that the
// nucleus does not pile up a large net Fermi momentum.
#include <algorithm>
#include <cmath>

#include "cascade/struck.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucgeo.h"
#include "records/nuclev.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr double kTiny = 5e-16;
constexpr double kNearAxis = 2.5e-31;

struct Vec {
  double x = 0, y = 0, z = 0;
  double norm() const { return std::sqrt(x * x + y * y + z * z); }
};

// The removed momentum: the earlier collisions of the event and the
// nucleons before jnuc in this one.
Vec removed_momentum(int jnuc, int ipt) {
  const Nucgeo& g = NUCGEO;
  Vec p{g.pxfevt[ipt], g.pyfevt[ipt], g.pzfevt[ipt]};
  for (int n = 1; n < jnuc; ++n) {
    p.x += g.pxferj(n, ipt);
    p.y += g.pyferj(n, ipt);
    p.z += g.pzferj(n, ipt);
  }
  return p;
}

Vec isotropic() {
  Vec d;
  raco(d.x, d.y, d.z);
  return d;
}

// A direction at polar cosine ct to the unit axis a, random azimuth.
Vec around(const Vec& a, double ct) {
  double sfe, cfe;
  sfecfe(sfe, cfe);
  const double st = std::sqrt(std::max(0.0, (1 - ct) * (1 + ct)));
  const double s2 = a.x * a.x + a.y * a.y;
  if (s2 < kNearAxis) return {st * cfe, st * sfe, a.z >= 0 ? ct : -ct};
  const double s = std::sqrt(s2);
  return {a.x * ct + st * (a.x * a.z * cfe - a.y * sfe) / s, a.y * ct + st * (a.y * a.z * cfe + a.x * sfe) / s,
          a.z * ct - st * cfe * s};
}

// The magnitude p of nucleon jnuc, with its kinetic energy and the part
// of it the spread added, that part measured from the energy before it.
void set_magnitude(int jnuc, int ipt, double p) {
  Nucgeo& g = NUCGEO;
  const int k = NUCLEV.iprnuc(jnuc, ipt);
  const double m = NUCDAT.amnucl[k];
  const double t0 = g.ekferj(jnuc, ipt) - g.ekfexj(jnuc, ipt);
  g.pnfrmj(jnuc, ipt) = p;
  g.ekferj(jnuc, ipt) = std::sqrt(p * p + NUCDAT.amnusq[k]) - m;
  g.ekfexj(jnuc, ipt) = g.ekferj(jnuc, ipt) - t0;
}

void store(int jnuc, int ipt, const Vec& p) {
  NUCGEO.pxferj(jnuc, ipt) = p.x;
  NUCGEO.pyferj(jnuc, ipt) = p.y;
  NUCGEO.pzferj(jnuc, ipt) = p.z;
}

}  // namespace

void pfcscr(int jjnuc) {
  const int ipt = CURRPT.iptcur;
  const int jnuc = std::abs(jjnuc);
  if (NUCFLG.lpntrg()) {
    store(jnuc, ipt, {});
    return;
  }
  const Nuclev& l = NUCLEV;
  const int z = l.ntanuc(1, ipt), n = l.ntanuc(2, ipt);
  const int used = l.nusnuc(1, ipt) + l.nusnuc(2, ipt);
  const double f = static_cast<double>(used + jnuc - 1) / (z + n - 1);
  const Vec big = removed_momentum(jnuc, ipt);
  const double pabs = big.norm();
  const bool spread = INCPOT.lunrnf;
  if (f > kTiny && spread) {
    const Vec d = isotropic();
    const double pf = NUCGEO.pnfrmj(jnuc, ipt);
    const double c = 1.0 / ((z - l.nusnuc(1, ipt)) + (n - l.nusnuc(2, ipt)) - jnuc + 1);
    const Vec p{pf * d.x - (pf * d.x + big.x) * c, pf * d.y - (pf * d.y + big.y) * c,
                pf * d.z - (pf * d.z + big.z) * c};
    set_magnitude(jnuc, ipt, p.norm());
    store(jnuc, ipt, p);
    return;
  }
  Vec d;
  if (pabs > kTiny) {
    const double ct = std::clamp((2 - 2 * f) * zqrndm() - 1, -1.0, 1.0);
    d = around({big.x / pabs, big.y / pabs, big.z / pabs}, ct);
  } else {
    d = isotropic();
  }
  if (spread) set_magnitude(jnuc, ipt, (1 - f) * NUCGEO.pnfrmj(jnuc, ipt) + f * pabs);
  const double pf = NUCGEO.pnfrmj(jnuc, ipt);
  store(jnuc, ipt, {pf * d.x, pf * d.y, pf * d.z});
}

}  // namespace zqora
