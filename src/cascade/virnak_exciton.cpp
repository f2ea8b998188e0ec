// The start without explicit cascade of the driver: the projectile (a
// nucleon, a photon, a slow ion) is absorbed at its entrance point into an
// initial exciton configuration, which goes straight to the pre-equilibrium
// stage; and complete fusion of a projectile held off by the Coulomb
// barrier, whose compound nucleus goes to the final stage.
#include <algorithm>
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/virnak_steps.h"
#include "records/cmblnc.h"
#include "records/cospre.h"
#include "records/currpt.h"
#include "records/genstk.h"
#include "records/lbrctr.h"
#include "records/ncsfta.h"
#include "records/ndnicm.h"
#include "records/nucdat.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpwi.h"
#include "records/parevt.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/phnccm.h"
#include "records/resnuc.h"
#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace zqora {

namespace {

// The entrance of an absorbed projectile; false when it stays below
// the Coulomb barrier and fuses.
bool absorbed_entrance(VirnakState& s) {
  NUCGII.nexpem[CURRPT.iptcur] = 0;
  if (!PAREVT.lgdhpr) {
    bool none = false;
    bimsel(0, s.txx, s.tyy, s.tzz, none, s.lblwbr);
    NDNICM.lnditp = false;
    CMBLNC.llprct = NUCPWI.lllact;
    return true;
  }
  s.lbchck = true;
  NUCGE2.ekecon = s.eke;
  NUCGE2.pnucco = s.pproj;
  NUCGE3.kprin = s.kproj;
  NUCGE3.akprin = PART.am[s.kproj];
  bimsel(s.kproj, s.txx, s.tyy, s.tzz, s.lbchck, s.lblwbr);
  NDNICM.lnditp = false;
  entrance_angular_momentum();
  if (s.lblwbr) return false;
  NUCFLG.lelstc = false;
  Nucgeo& g = NUCGEO;
  const Nucge3& g3 = NUCGE3;
  g.rhoncj(1, 1, 2) = 0.5 * (g3.rhonct[1] + g.rhoncj(1, 1, 2));
  g.rhoncj(1, 2, 2) = 0.5 * (g3.rhoint + g.rhoncj(1, 2, 2));
  g.rhoimp() = g.rhoncj(1, 1, 2) + g.rhoncj(1, 2, 2);
  NUCGE2.rhomem = g.rhoimp();
  g.ekfimp() = 0.5 * (g.ekfimp() + std::max(0.0, g.ekfpro[CURRPT.iptcur]));
  NUCGE2.ekfmem = g.ekfimp();
  return true;
}

// The second particle of the configuration: a proton with probability
// pprot, which makes the hole a proton hole.
void second_particle(VirnakState& s, double pprot, int first) {
  Nucgeo& g = NUCGEO;
  const int ipt = CURRPT.iptcur;
  if (zqrndm() < pprot) {
    ++s.nprot;
    g.zcoll[ipt] = s.zztar - 1.0;
    NUCGII.iprtyp = 1000 * first + 1;
  } else {
    ++s.nneut;
    g.zcoll[ipt] = s.zztar;
    NUCGII.iprtyp = 1000 * first + 8;
  }
}

bool target_tables_current() {
  const Currpt& c = CURRPT;
  return c.ibcur == RESNUC.ibtar && c.ichcur == RESNUC.ichtar && NCSFTA.mrsfbn[c.iptcur] >= 1;
}

// The photon absorbed on a proton-neutron pair.
void photon_configuration(VirnakState& s) {
  Nucgeo& g = NUCGEO;
  const int ipt = CURRPT.iptcur;
  g.acoll[ipt] = s.bbtar - 2.0;
  g.zcoll[ipt] = s.zztar - 1.0;
  ++s.nprot, ++s.npro0, ++s.nneut, ++s.nneu0;
  NUCGII.iprtyp = 7081;
  double pow = 1.0;
  if (zqrndm() < s.eke / (s.eke + 0.05)) {
    s.nhole += 2;
  } else {
    ++s.nhole, ++s.ncrhl;
    pow = 0.5;
  }
  Nucge2& g2 = NUCGE2;
  g2.ekecon = g2.pnucco = s.eke;
  g2.cximpc = s.txx, g2.cyimpc = s.tyy, g2.czimpc = s.tzz;
  // The absorption point needs the target's tables in the current set,
  // which the entrance routine loads; without them the pair stays at the
  // entrance point.
  if (target_tables_current()) phanmo(1.0, pow, 1.0, pow);
  PAREVT.lgdhpr = true;
  g.iabcou[ipt] = 1;
  if (PHNCCM.jphflg != 1) return;
  // Giant resonance: the nucleon pair takes the photon's momentum along a
  // direction at the angle of a pair of that energy.
  const double cth = std::sqrt(s.eke / (s.eke + 2.0 * NUCDAT.amnucl[1]));
  const double sth = std::sqrt((1.0 - cth) * (1.0 + cth));
  double sfe = 0, cfe = 0;
  sfecfe(sfe, cfe);
  double x = 0, y = 0, z = 0;
  ttrans(s.txx, s.tyy, s.tzz, cth, sth, sfe, cfe, x, y, z);
  Parnuc& p = PARNUC;
  p.pxori = s.eke * x, p.pyori = s.eke * y, p.pzori = s.eke * z;
}

void initial_configuration(VirnakState& s) {
  Resnuc& r = RESNUC;
  const Parnuc& p = PARNUC;
  r.pxres = p.pxori, r.pyres = p.pyori, r.pzres = p.pzori, r.ptres = p.ptori;
  r.anow = s.bbres, r.znow = s.zzres;
  r.eres = PART.am[s.kproj] + s.eke + r.amntar;
  if (!PAREVT.lgdhpr) {
    NUCGE3.kprin = s.kproj;
    NUCGE3.akprin = PART.am[s.kproj];
  }
  const double a = s.bbres, z = s.zzres;
  Nucgeo& g = NUCGEO;
  const int ipt = CURRPT.iptcur;
  if (PAREVT.lgdhpr) {
    if (s.kproj == 1) ++s.nprot, ++s.npro0;
    else if (s.kproj == 8) ++s.nneut, ++s.nneu0;
    g.acoll[ipt] = s.bbtar - 1.0;
    const int k = g.knucij(1, ipt);
    if (k == 1) ++s.nprot, g.zcoll[ipt] = s.zztar - 1.0;
    else ++s.nneut, g.zcoll[ipt] = s.zztar;
    ++s.nhole;
    NUCGII.iprtyp = 1000 * s.kproj + k;
  } else if (s.kproj == 1) {
    ++s.nprot, ++s.npro0;
    g.acoll[ipt] = s.bbtar - 1.0;
    second_particle(s, z / (3.0 * a - 2.0 * z), 1);
    ++s.nhole;
  } else if (s.kproj == 8) {
    ++s.nneut, ++s.nneu0;
    g.acoll[ipt] = s.bbtar - 1.0;
    second_particle(s, 3.0 * z / (a + 2.0 * z), 8);
    ++s.nhole;
  } else if (s.kproj == 7) {
    photon_configuration(s);
  } else {
    zqabrt("VIRNAK", "KPROJ");
  }
  s.icycl = 0;
  COSPRE.lemiss = false;
}

}  // namespace

void entrance_angular_momentum() {
  Resnuc& r = RESNUC;
  const Lbrctr& l = LBRCTR;
  r.angres = l.angmom;
  r.anxres = l.angmom * l.uangmo, r.anyres = l.angmom * l.vangmo, r.anzres = l.angmom * l.wangmo;
  Cmblnc& b = CMBLNC;
  b.axprct = r.anxres, b.ayprct = r.anyres, b.azprct = r.anzres;
  b.llprct = NUCPWI.lllact;
}

void complete_fusion(VirnakState& s) {
  Resnuc& r = RESNUC;
  const Cmblnc& b = CMBLNC;
  r.pxres = b.pxttot, r.pyres = b.pyttot, r.pzres = b.pzttot;
  r.ptres2 = r.pxres * r.pxres + r.pyres * r.pyres + r.pzres * r.pzres;
  r.ptres = std::sqrt(r.ptres2);
  r.eres = b.ettot;
  r.ibres = s.ibtot, r.anow = s.ibtot;
  r.icres = s.ichtot, r.znow = s.ichtot;
  s.umo2 = r.eres * r.eres - r.ptres2;
  s.npcscd = GENSTK.np;
  final_stage(s);
}

void exciton_start(VirnakState& s) {
  if (!absorbed_entrance(s)) {
    complete_fusion(s);
    return;
  }
  initial_configuration(s);
  preequilibrium_handover(s);
}

}  // namespace zqora
