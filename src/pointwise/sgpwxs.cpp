// Cross-section look-ups of point-wise media: any channels of a data set
// read from a file, and the built-in hydrogen-1 (with its broadened
// thermal tables) and lithium-6 data.
#include <cmath>
#include <cstdint>

#include "pointwise/intpwx.h"
#include "pointwise/pointwise.h"
#include "records/blnkcm.h"
#include "records/h1pwxs.h"
#include "records/lwnpwx.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"

namespace zqora {

namespace {

// Interval of a built-in grid holding energy e (the last one from its lower
// edge up; below the second edge the first), with the offset of its first
// value minus one.
template <class Edges, class Steps>
void search_interval(double e, const Edges& edges, const Steps& steps, int intervals, int& ieofst, int& ipofst) {
  ieofst = 0;
  int ip = 1;
  for (; ip <= intervals - 1; ++ip) {
    if (e < edges[ip + 1]) break;
    ieofst += steps[ip];
  }
  ipofst = ip;
}

// exp of the four-point interpolation of a ln sigma table at ln E on
// interval ip.
template <class Table>
double builtin(const Table& t, double elnneu, int ieofst, double x0, double dx, int steps) {
  double v;
  e4intp(elnneu, v, dx, x0, t.data() + ieofst, steps + 1);
  return std::exp(v);
}

// exp of the linear interpolation of thermal table j of set n at ln E.
double thermal(int j, int n, double lne) {
  const Lwnpwx& p = LWNPWX;
  const std::int64_t k = p.kthpwx(j, n);
  const int m = p.mthpwx(j, n);
  return std::exp(ye2int(lne, p.dlthpw(j, n), BLNKCM.gmstor(k + 1), BLNKCM.double_ptr(k + m + 1), m));
}

}  // namespace

void sgpwxs(double ekeneu, int kpwxs, double* sigpwx, int krcpwx, int lrcpwx) {
  const Lwnpwx& p = LWNPWX;
  if (kpwxs < 1 || kpwxs > p.nmpwxs) zqabrt("SGPWXS", "KPWXS=<0 OR >NMPWXS");
  const std::int64_t k0 = p.kbgpwx[kpwxs];
  const int r = p.nrcpwx[kpwxs];
  int pos = 1;
  for (int c = krcpwx; c <= lrcpwx; ++c) {
    while (pos <= r && BLNKCM.nstor(k0 + 3 * pos + 1) < c) ++pos;
    const int np = pos <= r ? BLNKCM.nstor(k0 + 3 * pos + 2) : 0;
    if (pos > r || BLNKCM.nstor(k0 + 3 * pos + 1) > c || np < 1) {
      sigpwx[c - 1] = 0.0;
      continue;
    }
    const std::int64_t cum = BLNKCM.nstor(k0 + 3 * pos + 3);
    const std::int64_t start = k0 + 3 + 3 * static_cast<std::int64_t>(r) + 2 * (cum - np) + 1;
    intpwx(ekeneu, &BLNKCM.siggtt(start), 2, np, 0, &sigpwx[c - 1]);
  }
}

void sg1hpw(double ekeneu, double elnneu, int& ieofst, int& ipofst, double& sgmtot, double& sgmela, double& sgmabs,
            int& ithflg, int kpwxs) {
  const Lwnpwx& p = LWNPWX;
  const bool tables = kpwxs >= 1 && kpwxs <= MXPWXS && p.nthpwx[kpwxs] >= 1;
  const double top = tables ? p.thmxpw(1, kpwxs) : 0.0;
  if (ekeneu >= top) {
    const H1pwxs& h = H1PWXS;
    if (ieofst + ipofst < 1) search_interval(ekeneu, h.ekei1h, h.npoi1h, h.nene1h, ieofst, ipofst);
    const int ip = ipofst;
    sgmela = builtin(h.seln1h, elnneu, ieofst, h.elni1h[ip], h.dlni1h[ip], h.npoi1h[ip]);
    sgmabs = builtin(h.sabn1h, elnneu, ieofst, h.elni1h[ip], h.dlni1h[ip], h.npoi1h[ip]);
    sgmtot = sgmela + sgmabs;
    ithflg = 0;
    return;
  }
  double lne = elnneu, f = 1.0;
  const double low = p.thmnpw(1, kpwxs);
  if (ekeneu < low) {
    // Below the tables: 1/v from their lower end when it is the set's own.
    if (std::fabs(low - p.emnpwx[kpwxs]) > 1e-16) {
      ithflg = 1;
      return;
    }
    lne = std::log(low);
    f = std::sqrt(low / ekeneu);
  }
  if (ithflg >= 1000) {
    sgmela = f * thermal(2, kpwxs, lne);
    sgmabs = f * thermal(3, kpwxs, lne);
    sgmtot = sgmela + sgmabs;
  } else {
    sgmtot = f * thermal(1, kpwxs, lne);
  }
  ithflg = 1;
}

void s6lipw(double ekeneu, double elnneu, int& ieofst, int& ipofst, double& sgmtot, double& sgmela, double& sgmabs,
            double& sgmntr, double& sgmnpr, int /*kpwxs*/) {
  const Li6pwx& l = LI6PWX;
  if (ieofst + ipofst < 1) search_interval(ekeneu, l.eke6li, l.npo6li, l.nen6li, ieofst, ipofst);
  const int ip = ipofst;
  const double x0 = l.eln6li[ip], dx = l.dln6li[ip];
  const int n = l.npo6li[ip];
  sgmtot = builtin(l.stt6li, elnneu, ieofst, x0, dx, n);
  sgmela = builtin(l.sel6li, elnneu, ieofst, x0, dx, n);
  sgmabs = builtin(l.sab6li, elnneu, ieofst, x0, dx, n);
  sgmntr = builtin(l.str6li, elnneu, ieofst, x0, dx, n);
  sgmnpr = ekeneu > l.eli6np + 1e-5 ? builtin(l.spr6li, elnneu, ieofst, x0, dx, n) : 0.0;
}

}  // namespace zqora
