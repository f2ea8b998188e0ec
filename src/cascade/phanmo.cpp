// Photon absorption start: the point where a photon is absorbed on a
// proton-neutron pair, drawn over the radial bins of the current nucleus
// with the weight brprot brneut rho_p^powpro rho_n^powneu per unit volume,
// and the collision geometry and local nuclear quantities there.
#include <algorithm>
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/rhohar.h"
#include "records/cmblnc.h"
#include "records/currpt.h"
#include "records/lbrctr.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucsft.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

constexpr int kMaxBins = 100;

struct Point {
  int bin = 1;
  double r = 0;
};

// 4.-6. The radial bin by its weight, the radius uniform in volume inside it.
Point absorption_radius(double brprot, double powpro, double brneut, double powneu) {
  const int nr = NCSFTA.mrsfbn[CURRPT.iptcur];
  if (NUCFLG.lpnncl[CURRPT.iptcur]) return {};
  if (nr > kMaxBins) zqabrt("PHANMO", "TOO MANY BINS");
  double rhsqtt[kMaxBins + 1];
  rhsqtt[0] = 0.0;
  for (int ir = 1; ir <= nr; ++ir) {
    const double rin = radtba(ir), rout = radtbb(ir);
    const double rhopow = brprot * brneut * std::pow(rhotpr(ir), powpro) * std::pow(rhotne(ir), powneu);
    const double volfac = (rout - rin) * (rin * rin + rout * rout + rin * rout);
    rhsqtt[ir] = rhsqtt[ir - 1] + rhopow * volfac;
  }
  const double xi = zqrndm() * rhsqtt[nr];
  Point p{nr, 0.0};
  double rndmab = -1.0;
  for (int ir = 1; ir <= nr; ++ir) {
    if (xi < rhsqtt[ir]) {
      p.bin = ir;
      rndmab = (xi - rhsqtt[ir - 1]) / (rhsqtt[ir] - rhsqtt[ir - 1]);
      break;
    }
  }
  if (rndmab < 0.0) rndmab = zqrndm();
  const double ra = std::pow(radtba(p.bin), 3), rb = std::pow(radtbb(p.bin), 3);
  p.r = std::cbrt(ra + rndmab * (rb - ra));
  return p;
}

// Densities and Fermi quantities at the point.
void local_quantities(int bin) {
  const int ipt = CURRPT.iptcur;
  Nucgeo& g = NUCGEO;
  Nucge3& g3 = NUCGE3;
  if (NUCFLG.lpnncl[ipt]) {
    g.pfrpro[ipt] = g.ekfpro[ipt] = 0.0;
    g3.rhoipt = g3.rhoint = NUCGE2.rhoimt = 0.0;
    g.rhoncj(1, 1, ipt) = g.rhoncj(1, 2, ipt) = g.rhoimj(1, ipt) = g.pfrimj(1, ipt) = g.ekfimj(1, ipt) = 0.0;
    return;
  }
  g3.rhoipt = rhotpr(bin), g3.rhoint = rhotne(bin);
  NUCGE2.rhoimt = g3.rhoipt + g3.rhoint;
  g.pfrpro[ipt] = fpfrnc(bin, g3.ipwell);
  g.ekfpro[ipt] = fekfnc(bin, g3.ipwell);
  g.rhoncj(1, 1, ipt) = g3.rhoipt, g.rhoncj(1, 2, ipt) = g3.rhoint;
  g.rhoimj(1, ipt) = NUCGE2.rhoimt;
  g.pfrimj(1, ipt) = fpfrnc(bin, 1);
  g.ekfimj(1, ipt) = fekfnc(bin, 1);
}

// Angular momentum of the absorbed photon about the centre.
void photon_angular_momentum(double x, double y, double z, double px, double py, double pz) {
  const double lx = y * pz - z * py, ly = z * px - x * pz, lz = x * py - y * px;
  const double l = std::sqrt(lx * lx + ly * ly + lz * lz);
  Resnuc& r = RESNUC;
  r.anxres = lx, r.anyres = ly, r.anzres = lz, r.angres = l;
  Lbrctr& b = LBRCTR;
  b.angmom = l;
  if (l > 5e-16) b.uangmo = lx / l, b.vangmo = ly / l, b.wangmo = lz / l;
  else raco(b.uangmo, b.vangmo, b.wangmo);
  CMBLNC.axprct = lx, CMBLNC.ayprct = ly, CMBLNC.azprct = lz;
}

}  // namespace

void phanmo(double brprot, double powpro, double brneut, double powneu) {
  const int ipt = CURRPT.iptcur;
  Nucge2& g2 = NUCGE2;
  Nucge3& g3 = NUCGE3;
  Nucgeo& g = NUCGEO;
  NUCFLG.lftcur = false;
  g3.ipwell = g.itncmx[ipt];
  g3.bndnuc = g3.bndpot = g.bnenrg(g3.ipwell, ipt);
  g2.wllred = 1.0;
  g.ntargt[ipt] = 1;
  g.knucij(1, ipt) = 1;
  if (g3.kprin != 7) zqabrt("PHANMO", "KPRIN!=7");
  raco(g3.ubimpc, g3.vbimpc, g3.wbimpc);
  const Point p = absorption_radius(brprot, powpro, brneut, powneu);
  g3.isfcol = NUCSFT.isfint = p.bin;
  // The point and the impact parameter about the photon axis.
  g2.rimptr = p.r;
  g2.ximptr = p.r * g3.ubimpc, g2.yimptr = p.r * g3.vbimpc, g2.zimptr = p.r * g3.wbimpc;
  const double cx = g2.cximpc, cy = g2.cyimpc, cz = g2.czimpc;
  const double scadot = g2.ximptr * cx + g2.yimptr * cy + g2.zimptr * cz;
  g2.xbimpc = g2.ximptr - scadot * cx, g2.ybimpc = g2.yimptr - scadot * cy, g2.zbimpc = g2.zimptr - scadot * cz;
  const double b = std::sqrt(g2.xbimpc * g2.xbimpc + g2.ybimpc * g2.ybimpc + g2.zbimpc * g2.zbimpc);
  g2.bimptr = g2.bimpct = b;
  const double bn = std::max(b, 1e-30);
  g3.ubimpc = g2.xbimpc / bn, g3.vbimpc = g2.ybimpc / bn, g3.wbimpc = g2.zbimpc / bn;
  // The target entry at the point.
  g.isftaj(1, ipt) = p.bin;
  g.rimpcj(1, ipt) = p.r;
  g.ximpcj(1, ipt) = g2.ximptr, g.yimpcj(1, ipt) = g2.yimptr, g.zimpcj(1, ipt) = g2.zimptr;
  local_quantities(p.bin);
  // The photon feels no potential.
  g2.vprwll = 0.0;
  g2.ekewll = g2.pprwll = g2.ekecon;
  g2.pxproj = g2.ekecon * cx, g2.pyproj = g2.ekecon * cy, g2.pzproj = g2.ekecon * cz;
  photon_angular_momentum(g2.ximptr, g2.yimptr, g2.zimptr, g2.pxproj, g2.pyproj, g2.pzproj);
}

}  // namespace zqora
