// The given point of a track for a particle that starts inside the
// nucleus: its slot's position and direction taken into the plane of the
// trajectory (the rotation and angular momentum already in LBRCTR), the
// energy and momentum it has in the potential of its bin, and the angular
// momentum rescaled to that momentum.
#include <cmath>

#include "cascade/intra_services.h"
#include "cascade/track_plane.h"
#include "records/lbrctr.h"
#include "records/nucge.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "records/parnuc.h"

namespace zqora {

namespace {

// Below this momentum a particle with no kinetic energy left in its bin
// is given this one (the relocation floor of the transport).
constexpr double kMomentumFloor = 1e-5;  // GeV/c

// Energy and momentum in the bin's potential.
void energy_in_bin(int ikpmx, double m) {
  Lbrctr& b = LBRCTR;
  b.egiven = m + NUCGE2.ekecon - b.vgiven + (PARNUC.bstnuc[ikpmx] - NUCGE3.bndpot) * NUCGE2.wllred;
  if (b.egiven <= m) {
    b.pgiven = kMomentumFloor;
    b.egiven = std::sqrt(m * m + b.pgiven * b.pgiven);
  } else {
    b.pgiven = std::sqrt(momentum_sq(b.egiven, m));
  }
  const double pslot = PARNUC.pnucl[ikpmx];
  b.angmom = pslot > 0.0 ? b.pgiven * b.angmom / pslot : 0.0;
}

// The direction of the position in the plane.
void position_in_plane(int ikpmx) {
  Lbrctr& b = LBRCTR;
  const Parnuc& s = PARNUC;
  const double x = s.xstnuc[ikpmx], y = s.ystnuc[ikpmx], z = s.zstnuc[ikpmx], r = b.rgiven;
  double c = 1.0, sn = 0.0;
  if (r > 0.0) {
    c = (b.rrlf11 * x + b.rrlf21 * y + b.rrlf31 * z) / r;
    sn = (b.rrlf12 * x + b.rrlf22 * y + b.rrlf32 * z) / r;
  }
  const double t = c * c + sn * sn - 1.0;
  if (std::abs(t) > 2e-15) {
    if (std::abs(t) > 1e-11) write_fmt(15, "(A,3E23.15)", {" COUSET, TXYZ:", std::sqrt(1.0 + t), c, sn});
    const double f = renormalisation(t);
    c *= f, sn *= f;
  }
  b.cosgvn = c, b.singvn = sn;
}

// The direction of the momentum in the plane.
void direction_in_plane() {
  Lbrctr& b = LBRCTR;
  const Nucge2& g = NUCGE2;
  double cp = b.rrlf11 * g.cximpc + b.rrlf21 * g.cyimpc + b.rrlf31 * g.czimpc;
  double sp = b.rrlf12 * g.cximpc + b.rrlf22 * g.cyimpc + b.rrlf32 * g.czimpc;
  repair_norm({&cp, &sp}, cp * cp + sp * sp - 1.0, 1e-11, " COUSET, TXYZ2:");
  b.cspgvn = cp, b.snpgvn = sp;
}

}  // namespace

void couset(const int& ikpmx) {
  Lbrctr& b = LBRCTR;
  Nucsfx& x = NUCSFX;
  NUCSFT.isfint = PARNUC.isfnuc[ikpmx];
  b.rgiven = PARNUC.rstnuc[ikpmx];
  b.vgiven = x.vpcrsf;
  const double m = track_mass();
  energy_in_bin(ikpmx, m);
  position_in_plane(ikpmx);
  direction_in_plane();
  b.pphgvn = b.pgiven * (b.cosgvn * b.snpgvn - b.singvn * b.cspgvn);
  b.pprgvn = b.pgiven * (b.cosgvn * b.cspgvn + b.singvn * b.snpgvn);
  x.rcursf = b.rgiven, x.vpcrsf = b.vgiven, x.ecursf = b.egiven, x.pcursf = b.pgiven;
  x.lingng = b.pprgvn < 0.0;
}

}  // namespace zqora
