// Set-up of the --preeq mode of the cascade test driver, shared with the
// exciton-stage benchmark: the per-isotope model of the residual made
// current in table set 2, and the residual at rest with its excitation as
// the driver leaves it when it hands over (no projectile, nothing emitted,
// the holes where the nucleus is average).
#pragma once

#include <cmath>

#include "cascade/setup.h"
#include "casc/preeq_mode.h"
#include "input/paprop.h"
#include "nuclear/nuclear.h"
#include "nucmod/entrance.h"
#include "records/clsccm.h"
#include "records/cmblnc.h"
#include "records/cospre.h"
#include "records/genstk.h"
#include "records/ncsfta.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/parnuc.h"
#include "records/resnuc.h"
#include "xsection/xsection.h"

namespace zqora {

inline constexpr double kPreeqMassUnit = 0.9312389069362119;

// The per-isotope model of (a, z) built and made current in table set 2.
inline void build_nucleus(int a, int z) {
  derive_paprop();
  shxini(1);
  int extension = 0;
  const int slot = isotope_slot(a, z, extension);
  NCSFTA.nextis = extension;
  wstoap(1, &a, &z, &slot, false, true, true, -16);
  enter_target(a, z, slot);
  const double n = a - z, h = double(a) * a / (double(z) * z + n * n);
  NUCGEO.hhlp(1, 2) = std::pow(z * h / a, 2.0 / 3.0);
  NUCGEO.hhlp(2, 2) = std::pow(n * h / a, 2.0 / 3.0);
}

// The residual at rest and its configuration, as the driver leaves them
// when it hands over: no projectile, nothing emitted, one cycle done.
inline void initial_state(const PreeqOptions& o) {
  Resnuc& r = RESNUC;
  r = Resnuc{};
  r.ibres = r.ibtar = o.a;
  r.icres = r.ichtar = o.z;
  r.anow = o.a, r.znow = o.z;
  int izz = 0;
  r.amnres = 0.001 * exmsaz(o.a, o.z, true, izz) + kPreeqMassUnit * o.a;
  r.ammres = amnama(r.amnres, o.a, o.z);
  r.amntar = r.amnres, r.ammtar = r.ammres;
  r.eres = r.amnres + o.excitation;
  Genstk& g = GENSTK;
  g.np = g.np0 = 0;
  g.tvcms = o.excitation;
  Cmblnc& b = CMBLNC;
  b = Cmblnc{};
  b.umoini = b.ettot = r.eres;
  b.acmini = r.amnres;
  Parnuc& p = PARNUC;
  p.kpori = 0, p.ibori = 0, p.ekori = 0;
  p.pxori = p.pyori = p.pzori = p.ptori = 0;
  p.nnucts[1] = p.nnucts[2] = 0;
  Nucgeo& ng = NUCGEO;
  ng.acoll[2] = o.a - o.nh;
  ng.zcoll[2] = o.z - o.nh * double(o.z) / o.a;
  // The holes sit where the nucleus is average.
  ng.rhoncj(1, 1, 2) = ng.rhoave[2] * o.z / o.a;
  ng.rhoncj(1, 2, 2) = ng.rhoave[2] * (o.a - o.z) / o.a;
  ng.rhoimj(1, 2) = ng.rhoave[2];
  ng.ekfimj(1, 2) = ng.ekfave[2];
  Nucgii& h = NUCGII;
  h.nhlexp[2] = h.nhlfix[2] = 0;
  h.ehlfix[2] = 0;
  NUCGE2.pxproj = NUCGE2.pyproj = NUCGE2.pzproj = 0;
  COSPRE.c1st = COSPRE.c2nd = 0;
  COSPRE.lemiss = false;
  COSPRE.lnucsp = true;
  CLSCCM.npclsc = 0;
}

}  // namespace zqora
