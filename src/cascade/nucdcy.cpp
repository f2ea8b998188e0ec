// The decay inside the nucleus of a cascade particle that has no collision
// routine of its own: the products that NDNICM lists share the mass of the
// decaying system by phase space, those without a transport code decay
// further, and all of them are boosted to the nucleus frame and placed at
// the decay point with the shared placement block. A decay never resamples;
// a product the cascade cannot carry (antinucleon, antikaon, hyperon,
// antihyperon) stops the run.
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/indecay.h"
#include "cascade/intra_services.h"
#include "cascade/placement.h"
#include "events/chain_checks.h"
#include "records/currpt.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/abort.h"

namespace zqora {

namespace {

BlockState s;
DecayProducts d;
DecayEntry e;
DecayBoost b;
NucdcyTrace trace;

// The formation path of product slot kp (place jp): the first product hands
// its code to the formation length, every later one its negative code;
// the transverse momentum is taken against the flight of the decaying
// system.
double decay_formation(const BlockState& /*st*/, int kp, int jp, double rhonow) {
  const Parnuc& p = PARNUC;
  const int code = jp == 1 ? p.kpnucl[kp] : -p.kpnucl[kp];
  trace.codes[jp] = code;
  trace.nplaced = jp;
  double pt = 0.0;
  if (b.etaeta > 0.0) {
    const double cx = p.pynucl[kp] * b.etaz - p.pznucl[kp] * b.etay;
    const double cy = p.pznucl[kp] * b.etax - p.pxnucl[kp] * b.etaz;
    const double cz = p.pxnucl[kp] * b.etay - p.pynucl[kp] * b.etax;
    pt = std::sqrt(cx * cx + cy * cy + cz * cz) / b.etaeta;
  }
  trace.ptrans[jp] = pt;
  const double m = d.amexpl[jp];
  const double amkp = m > 5e-16 ? m : p.pnucl[kp];
  const double tautau = rtaufr(code, m, rhonow, p.pnucl[kp], p.tfrdcy, e.taucms[jp], pt, p.amrsft, false);
  return tautau * amkp / p.pnucl[kp];
}

const BlockPolicy kPolicy = [] {
  BlockPolicy p;
  p.routine = "NUCDCY";
  p.flag = &Nucflg::lncdcy;
  p.flag_reason = " STOP:NUCDCY-NOT-LNCDCY";
  p.conservation_text = " *** Nucdcy: Issu,Iccu,Ibbu";
  p.conservation_lchdcr = false;
  p.strict_floors = false;
  p.light_target = false;
  p.potential_options = false;
  p.energy_dependent = false;
  p.deuteron_split = false;
  p.feasibility = false;
  p.coulomb = CoulombSwitch::Always;
  p.formation_time = decay_formation;
  return p;
}();

// Entry, the channel flag (a program stop when it is missing), the
// family and the first-collision memory.
void entry(CollisionArgs& a) {
  step01_entry(kPolicy, s, a);
  step02_nucleon_accounting(kPolicy, s);
  if (!NUCFLG.lncdcy) zqstop(" STOP:NUCDCY-NOT-LNCDCY", 1);
  NUCFLG.lncdcy = false;
  a.erecmn = 0.0;
  step04_projectile(kPolicy, s);
  s.bnprin = 0.0;
  s.kitedv = s.nitedv = 0;
  s.lsaloc = true;
  step06_floors(kPolicy, s, a);
}

// The incoming potentials, the mass of the decaying system and the
// flavour count of the decaying particle and the nucleon involved.
void incoming() {
  step08_incoming_potentials(kPolicy, s);
  step10_totals(kPolicy, s);
  s.issu = valence_strangeness(PART.kptoip[NUCGE3.kprin]) +
           valence_strangeness(PART.kptoip[NUCGEO.knucij(1, CURRPT.iptcur)]);
}

// The products at the decay point with their potentials and the Pauli
// test; false at the first refusal.
bool place(CollisionArgs& a) {
  const Nucge2& g = NUCGE2;
  const Nucge3& g3 = NUCGE3;
  s.ximprd = g.ximptr, s.yimprd = g.yimptr, s.zimprd = g.zimptr, s.rimprd = std::abs(g.rimptr);
  s.isfprd = g3.isfcol;
  s.rhoprd[1] = g3.rhonct[1], s.rhoprd[2] = g3.rhoint;
  s.nreso1 = s.npprod = d.npexpl;
  s.jreso1 = s.jreso2 = 0;
  s.declen = -1.0;
  s.lsppot = false;
  s.efabex = 0.0;
  s.lvpall = e.llppot;
  s.potfac = e.potfac;
  NUCGE2.potout = 0.0;
  s.couout = 0.0;
  s.lpauli = false;
  for (int jp = 1; jp <= d.npexpl; ++jp) s.vcousc[jp] = e.vcousc[jp];
  for (int kp = s.frame.npncld + 1; kp <= PARNUC.npnuc && !s.lpauli; ++kp) s.lpauli = !step24_product(kPolicy, s, kp);
  if (s.lpauli) {
    block_refuse(s, a);
    return false;
  }
  step25_rescale(kPolicy, s);
  return true;
}

// The collision record with the mass left to the nucleus.
void record(CollisionArgs& a) {
  const int ipt = CURRPT.iptcur, knuc = NUCGEO.knucij(1, ipt);
  Resnuc& r = RESNUC;
  r.amnlft = r.amntar - PART.am[knuc] + NUCGEO.bnenrg(s.itfrmi, ipt);
  RecordEntry re;
  re.nstruck = 1;
  re.isctyp = -(10 * NUCGE3.kprin + knuc);
  re.damcrea = r.amnlft + e.amoutg - r.amntar;
  s.amoutg = e.amoutg;
  step27_record(kPolicy, s, a, re);
}

}  // namespace

const NucdcyTrace& nucdcy_trace() { return trace; }

void nucdcy(int& ikpmx, int& krflin, double& wee, double& erecmn, bool& lbimpc, int& icycl, int& nhole, int& nprot,
            int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  CollisionArgs a{ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt};
  trace = NucdcyTrace{};
  entry(a);
  incoming();
  d = DecayProducts{};
  decay_at_rest(s.umo, d);
  trace.secondary = d.lrsnnc;
  b = decay_boost(s.umo);
  e = DecayEntry{};
  e.issu = s.issu;
  if (!decay_products_into_parnuc(d, b, krflin, NUCGE3.isfcol, e)) {
    block_refuse(s, a);
    return;
  }
  if (e.lrshnc) decay_forbidden_stop(e);
  s.issu = e.issu, s.iccu = e.iccu, s.ibbu = e.ibbu;
  step21_conservation(kPolicy, s);
  decay_potential_share(d, s.frame.npncld, e);
  if (e.ekesum[d.npexpl] <= 0.0) {
    block_refuse(s, a);
    return;
  }
  if (!place(a)) return;
  record(a);
  step28_attributes(kPolicy, s, a);
  step29_excitons(a);
  step30_configuration(kPolicy, s, a);
}

}  // namespace zqora
