// The placement block as the neutrino-nucleon and charged-lepton-nucleon
// collisions run it (see lepton_place.h).
#include "cascade/lepton_place.h"

#include <algorithm>
#include <cmath>

#include "records/currpt.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/parnuc.h"
#include "records/resnuc.h"

namespace zqora {

namespace {

RemovalTrace trace;

// Half the distance between the collision point and the struck nucleon.
double half_distance() {
  const int ipt = CURRPT.iptcur;
  const Nucge2& g = NUCGE2;
  const Nucgeo& n = NUCGEO;
  const double dx = g.ximptr - n.ximpcj(1, ipt), dy = g.yimptr - n.yimpcj(1, ipt), dz = g.zimptr - n.zimpcj(1, ipt);
  return 0.5 * std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Production point and decay length: the lepton brings no baryon number,
// so the event has no resonances and every product starts at the point
// halfway between the collision point and the struck nucleon.
void production_point(const BlockPolicy& p, BlockState& s, const LeptonEvent& e) {
  clear_resonances();
  s.nhadrn = e.nhadrn;
  step13_before_counts(s);
  step16_production_point(p, s);
  s.lsppot = false;
  s.nreso1 = s.nhadrn;
  const double half = half_distance();
  s.declen = e.lqelst ? half : e.lresnc ? std::max(half, 0.875) : -1.0;
}

// Every NUCPAR entry, last first, into PARNUC with its transverse momentum
// to the jet axis; the quasi-elastic pair's entries become slots. False
// when PARNUC has no room left.
bool enter_products(const BlockPolicy& p, BlockState& s, LeptonEvent& e, CollisionArgs& a) {
  step18_begin(p, s);
  int knucln = 0, klepnu = 0;
  for (int i = e.nhadrn, jp = 1; i >= 1; --i, ++jp) {
    const int kp = step18_product(p, s, a, i, jp);
    if (kp == 0) return false;
    s.ptttra[jp] = e.ptndni[i];
    if (i == e.knucln) knucln = kp;
    if (i == e.klepnu) klepnu = kp;
    step19_count(p, s, jp);
  }
  e.knucln = knucln, e.klepnu = klepnu;
  return true;
}

// The too-slow test: false when refused.
bool keep_event(const LeptonPlacement& r, BlockState& s, CollisionArgs& a, const SavedMomentum& saved) {
  const BlockPolicy& p = *r.policy;
  if (r.coulomb_balance) {
    if (!step20_balance(p, s)) return true;
    step20_resample(p, s, a);
    return false;
  }
  if (!s.lrshnc) return true;
  Resnuc& n = RESNUC;
  n.pxres = saved.px, n.pyres = saved.py, n.pzres = saved.pz, n.ptres = saved.pt;
  block_refuse(s, a);
  return false;
}

void removal_transfer(const LeptonEvent& e) {
  trace.applied = e.lrmnow;
  if (!e.lrmnow) return;
  const Parnuc& p = PARNUC;
  const double en = p.ennuc[e.knucln], el = p.ennuc[e.klepnu];
  transfer_removal_energy(e);
  trace.nucleon = p.ennuc[e.knucln] - en;
  trace.lepton = p.ennuc[e.klepnu] - el;
}

}  // namespace

BlockPolicy lepton_policy() {
  BlockPolicy p;
  p.conservation_lchdcr = false;
  p.strict_floors = false;
  p.light_target = false;
  p.potential_options = false;
  p.energy_dependent = false;
  p.deuteron_split = false;
  p.feasibility = false;
  p.coulomb = CoulombSwitch::Always;
  p.resample = ResampleMode::Refuse;
  p.formation = FormationForm::Lepton;
  p.resonances = false;
  p.struck_frame = false;
  p.quasi_elastic_refusal = false;
  return p;
}

void lepton_collision_point(const BlockPolicy& p, BlockState& s, LeptonEvent& e, CollisionArgs& a) {
  step04_projectile(p, s);
  step06_floors(p, s, a);
  step07_potential_options(p, s);
  step08_incoming_potentials(p, s);
  arm_removal_energy(e, {s.itfrmi, s.efabtr, s.vtrwll, s.ekfloc, s.vcoloc, s.rtmloc});
}

SavedMomentum save_momentum() {
  const Resnuc& n = RESNUC;
  return {n.pxres, n.pyres, n.pzres, std::sqrt(n.pxres * n.pxres + n.pyres * n.pyres + n.pzres * n.pzres)};
}

bool place_lepton_products(const LeptonPlacement& r, BlockState& s, LeptonEvent& e, CollisionArgs& a,
                           const SavedMomentum& saved) {
  const BlockPolicy& p = *r.policy;
  trace = {};
  production_point(p, s, e);
  s.efabex = 0;
  if (!enter_products(p, s, e, a)) {
    block_refuse(s, a);
    return false;
  }
  if (!keep_event(r, s, a, saved)) return false;
  step21_conservation(p, s);
  removal_transfer(e);
  step22_off(s);
  NUCGE2.potinc -= e.qnusct;
  step23_binding(p, s);
  leptons_on_shell(e, s.frame.npncld + 1, PARNUC.npnuc);
  step24_place(p, s);
  step25_rescale(p, s);
  if (step26_refusal(p, s, a)) return false;
  step27_record(p, s, a, standard_record(s));
  step28_attributes(p, s, a);
  step29_excitons(a);
  step30_configuration(p, s, a);
  return true;
}

const RemovalTrace& last_removal_transfer() { return trace; }

}  // namespace zqora
