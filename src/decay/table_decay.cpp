// Decay of a tau or a charmed hadron through the generator decay table: the
// particle at rest as the only entry of the final-state list, decayed there
// down to the stable set of the mode, its products copied to GENSTK. A
// neutrino among at most three products may be biased in direction; a
// polarised parent has its decay turned from the frame of its polarisation
// into the laboratory axes; the products are then boosted with the parent.
#include "decay/table_decay.h"

#include <cassert>
#include <cmath>
#include <utility>

#include "decay/decay.h"
#include "decay/generator_decay.h"
#include "records/dcdrbs.h"
#include "records/finpar.h"
#include "records/genstk.h"
#include "records/part.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

bool is_neutrino(int ip) { return ip == 5 || ip == 6 || ip == 27 || ip == 28 || ip == 43 || ip == 44; }

// Entry 1 of the final-state list: particle kp at rest.
void alone_at_rest(int kp) {
  Finpar& f = FINPAR;
  f.pxf[1] = f.pyf[1] = f.pzf[1] = 0.0;
  f.hef[1] = f.amf[1] = PART.am[kp];
  f.nref[1] = kp;
  f.ichf[1] = PART.ich[kp];
  f.ibarf[1] = PART.ibar[kp];
  CHFNPR.anf[1] = CHPART.aname[kp];
  f.noqrk[1] = 0;
  for (int k = 1; k <= 3; ++k) f.ichnf(k, 1) = 0;
}

int transport_code(int i) {
  const int ip = PART.kptoip[FINPAR.nref[i]];
  // The stable sets of the modes used here hold transport particles only.
  assert(ip != 0);
  return ip;
}

void exchange(int a, int b) {
  Finpar& f = FINPAR;
  std::swap(f.nref[a], f.nref[b]);
  std::swap(f.hef[a], f.hef[b]);
  std::swap(f.pxf[a], f.pxf[b]);
  std::swap(f.pyf[a], f.pyf[b]);
  std::swap(f.pzf[a], f.pzf[b]);
}

// The codes stdcdb receives, the neutrino brought to position 2; false
// when the decay is not to be biased.
bool biasing_candidate(int ij, int npprod, int& kp1, int& kp2, int& kp3) {
  const Dcdrbs& d = DCDRBS;
  if (npprod < 2 || npprod > 3 || !d.ldcdrb[ij]) return false;
  int inu = 0;
  for (int i = 1; i <= npprod && inu == 0; ++i)
    if (is_neutrino(transport_code(i))) inu = i;
  if (inu == 0) return false;
  if (inu != 2) exchange(2, inu);
  kp1 = transport_code(1);
  kp2 = transport_code(2);
  kp3 = npprod == 3 ? transport_code(3) : 0;
  return npprod == 2 || d.l3bddb;
}

// The biased product along the direction drawn for it; its weight correction.
double biased_direction(MomentumView v) {
  double cx, cy, cz, wcrrtn;
  dodcdb(cx, cy, cz, wcrrtn);
  reorient_products(v, DCDRBS.kpdcdr, cx, cy, cz);
  return wcrrtn;
}

}  // namespace

void table_decay(const TableDecay& t, int ij, double ekin, double txx, double tyy, double tzz, double& txxpol,
                 double& tyypol, double& tzzpol, double we) {
  Genstk& g = GENSTK;
  Dcdrbs& d = DCDRBS;
  const int kproj = PART.iptokp[ij];
  const DecayMotion mo = decay_motion(ekin, PART.am[kproj], txx, tyy, tzz);
  d.ldcdbc = false;
  double wcrrtn = 1.0;

  alone_at_rest(kproj);
  int npprod = 1;
  decay(npprod, t.istab);
  if (g.np0 + npprod > MXP) zqabrt(t.routine, "GENSTK FULL");

  int kp1 = 0, kp2 = 0, kp3 = 0;
  const bool call = biasing_candidate(ij, npprod, kp1, kp2, kp3);
  Finpar& f = FINPAR;
  const MomentumView v{npprod, f.pxf.at(1), f.pyf.at(1), f.pzf.at(1)};
  if (t.troubles == nullptr || std::fabs(txxpol) > 1.0) {
    if (call) stdcdb(ij, kp1, kp2, kp3, mo.etax, mo.etay, mo.etaz, mo.gamcms, mo.ldcrst);
    if (d.ldcdbc) wcrrtn = biased_direction(v);
  } else {
    const PolarisationFrame fr = polarisation_frame(t.troubles, txxpol, tyypol, tzzpol);
    if (call) stdcdb(ij, kp1, kp2, kp3, mo.etax, mo.etay, mo.etaz, mo.gamcms, mo.ldcrst);
    if (d.ldcdbc) {
      axis_into_polarisation_frame(fr);
      wcrrtn = biased_direction(v);
    }
    turn_to_laboratory(fr, v);
  }

  for (int i = 1; i <= npprod; ++i) {
    const int slot = g.np0 + i;
    const int ip = transport_code(i);
    g.kpart[slot] = ip;
    to_laboratory(mo, f.hef[i], f.pxf[i], f.pyf[i], f.pzf[i], PART.am[PART.iptokp[ip]], g.tki[slot], g.plr[slot],
                  g.cxr[slot], g.cyr[slot], g.czr[slot]);
    set_unpolarised(slot);
    g.agesec[slot] = 0.0;
    g.wei[slot] = wcrrtn * we;
  }
  g.np = g.np0 + npprod;
}

}  // namespace zqora
