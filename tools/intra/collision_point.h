// The set-up of the test drivers that evaluate a collision inside a
// nucleus: the data as a run finds them, the tables of one isotope built
// and made current in table set 2 as the transport's entrance does (or a
// single free nucleon), and at the bin of a collision radius what the
// transport sets there for the particle before it asks for cross sections.
#pragma once

#include <cmath>
#include <vector>

#include "cascade/potentials.h"
#include "cascade/rhohar.h"
#include "cascade/setup.h"
#include "input/paprop.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "nucmod/entrance.h"
#include "records/currpt.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/paprop.h"
#include "records/part.h"
#include "runtime/system.h"
#include "xsection/xsection.h"

namespace zqora {

// The data files of the run and the tables of (a, z) current in table set
// 2; a = 1 is one free nucleon (a proton when z = 1).
inline void build_target(int a, int z) {
  cmsppr();
  ncdtrd();
  pisgrd();
  incini();
  derive_paprop();
  if (a == 1) {
    CURRPT.iptcur = 2;
    CURRPT.ibcur = 1, CURRPT.ichcur = z;
    CURRPT.abcur = 1, CURRPT.zzcur = z;
    NUCFLG.lpnncl[2] = true;
    NUCLEV.nacnuc(1, 2) = z;
    NUCLEV.nacnuc(2, 2) = 1 - z;
    NUCGEO.itncmx[2] = z == 1 ? 1 : 2;
    return;
  }
  int extension = 0;
  const int slot = isotope_slot(a, z, extension);
  NCSFTA.nextis = extension;
  wstoap(1, &a, &z, &slot, false, true, true, -16);
  enter_target(a, z, slot);
}

// The transport's state at a collision point.
struct CollisionPoint {
  int bin = 1;                       // radial bin (0: free nucleon)
  std::vector<double> rhop, rhon;    // proton and neutron densities by bin (from bin 1)
};

// The bin holding radius r, the potential table of transport code kp of
// kinetic energy t (outside the potential) built, and at that bin vprbim,
// ekfbim, pfrbim and the first struck nucleon's Fermi energy set.
inline CollisionPoint set_collision_point(int kp, double t, double r) {
  CollisionPoint c;
  const int ipt = CURRPT.iptcur;
  const int kprin = PART.iptokp[kp];
  const double m = PAPROP.am[kp];
  NUCGE3.kprin = kprin;
  NUCGE2.ekecon = t;
  NUCGE2.pnucco = std::sqrt(t * (t + 2 * m));
  NUCGEO.knucij(1, ipt) = CURRPT.ichcur > 0 ? 1 : 8;
  if (NUCFLG.lpnncl[ipt]) {
    c.bin = 0;
    c.rhop.assign(1, 0.0), c.rhon.assign(1, 0.0);
    return c;
  }
  double vbarmx = 0;
  bool lblwbr = false, lbrblw = false;
  if (PAPROP.lhadro[kp] && kp > 0) setvpi(kprin, vbarmx, {}, lblwbr, lbrblw, PART.iptype[kp], true);
  const int nr = NCSFTA.mrsfbn[ipt];
  while (c.bin < nr && radtbb(c.bin) <= r) ++c.bin;
  for (int k = 1; k <= nr; ++k) {
    c.rhop.push_back(NUCPOT.rhoeff(k, 1));
    c.rhon.push_back(NUCPOT.rhoeff(k, 2));
  }
  const int kind = NUCGEO.itncmx[ipt];
  NUCGE2.vprbim = -NUCPOT.vptbpr[c.bin];
  NUCGEO.ekfbim[ipt] = fekfnc(c.bin, kind);
  NUCGEO.pfrbim[ipt] = fpfrnc(c.bin, kind);
  NUCGEO.isftaj(1, ipt) = c.bin;
  NUCGEO.ekfimj(1, ipt) = fekfnc(c.bin, NUCGEO.knucij(1, ipt) / 8 + 1);
  return c;
}

}  // namespace zqora
