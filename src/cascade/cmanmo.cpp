// Angular momentum of the system of the first collision: taken before
// every collision, replaced by that of the products after the first one
// performed, and then given to the residual.
#include <cmath>

#include "cascade/cascade.h"
#include "records/currpt.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/parnuc.h"
#include "records/resnuc.h"

namespace zqora {

namespace {

constexpr int kDone = 1000000;  // npanmo once the update was made

struct Vec {
  double x, y, z;
};

Vec cross(double rx, double ry, double rz, double px, double py, double pz) {
  return {ry * pz - rz * py, rz * px - rx * pz, rx * py - ry * px};
}

}  // namespace

void cmanmo() {
  Parnuc& p = PARNUC;
  const Nucge2& g = NUCGE2;
  p.npanmo = p.npnuc;
  Vec l = cross(g.ximptr, g.yimptr, g.zimptr, g.pxproj, g.pyproj, g.pzproj);
  const int ipt = CURRPT.iptcur;
  if (ipt == 1 || ipt == 2) {
    const Nucgeo& n = NUCGEO;
    for (int it = 1; it <= n.ntargt[ipt]; ++it) {
      const Vec a = cross(n.ximpcj(it, ipt), n.yimpcj(it, ipt), n.zimpcj(it, ipt), n.pxferj(it, ipt),
                          n.pyferj(it, ipt), n.pzferj(it, ipt));
      l.x += a.x, l.y += a.y, l.z += a.z;
    }
  }
  p.angxin = l.x, p.angyin = l.y, p.angzin = l.z;
}

void upanmo() {
  Parnuc& p = PARNUC;
  if (p.npanmo >= p.npnuc) return;
  for (int k = p.npanmo + 1; k <= p.npnuc; ++k) {
    const Vec a = cross(p.xstnuc[k], p.ystnuc[k], p.zstnuc[k], p.pxnucl[k], p.pynucl[k], p.pznucl[k]);
    p.angxin -= a.x, p.angyin -= a.y, p.angzin -= a.z;
  }
  p.npanmo = kDone;
  Resnuc& r = RESNUC;
  r.anxres -= p.angxin, r.anyres -= p.angyin, r.anzres -= p.angzin;
  r.angres = std::sqrt(r.anxres * r.anxres + r.anyres * r.anyres + r.anzres * r.anzres);
}

}  // namespace zqora
