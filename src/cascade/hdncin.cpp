// The inelastic collision of the current cascade particle on the one
// nucleon the transport chose for it: the event from the hadron-nucleon
// generator, every product placed in the nucleus by the shared placement
// block, or the collision refused without a trace.
#include "cascade/cascade.h"
#include "cascade/hdncin.h"
#include "cascade/inelastic.h"
#include "cascade/placement.h"
#include "records/nucflg.h"
#include "records/nucge.h"

namespace zqora {

namespace {

BlockPolicy hdncin_policy() {
  BlockPolicy p;
  p.routine = "HDNCIN";
  p.flag = &Nucflg::linels;
  p.flag_reason = " STOP:HDNCIN-NOT-LINELS";
  p.conservation_text = " *** Hdncin: Issu,Iccu,Ibbu";
  p.bin_reason = "HDNCIN_2000";
  p.deuteron_reason = " STOP:HDNCIN-JRESO1-DEUTERON";
  p.resample_text = " *** HDNCIN: 1000 resamplings, collision refused";
  return p;
}

const BlockPolicy kPolicy = hdncin_policy();
BlockState state;

// The channel vetoes of the struck nucleon and one event; false
// when the generator gave the event up.
bool event(BlockState& s) {
  step13_before_counts(s);
  Nucge3& g = NUCGE3;
  const bool proton = s.kncusd == 1;
  bool lchxch = (proton ? g.sigmpc() : g.sigmnc()) < 5e-16;
  bool lstxch = (proton ? g.sigmps() : g.sigmns()) < 5e-16;
  bool lannih = (proton ? g.sigmph() : g.sigmnh()) < 5e-16;
  bool lannly = false;
  int k1 = 1, k2 = 1, k3 = 1, k4 = 1, nhadrn = 0;
  const bool ok = hncnev(k1, k2, k3, k4, lchxch, lstxch, lannih, lannly, nhadrn);
  s.nhadrn = nhadrn;
  return ok;
}

// Events until one passes the energy test; false when the
// collision was refused.
bool accepted_event(BlockState& s, CollisionArgs& a) {
  const BlockPolicy& p = kPolicy;
  for (;;) {
    if (!event(s)) {
      block_refuse(s, a);
      return false;
    }
    step14_light_retest(p, s, a);
    step15_deuteron(p, s);
    step16_production_point(p, s);
    step17_resonance_lengths(p, s);
    step18_19_products(p, s, a);
    if (s.lpauli) {
      block_refuse(s, a);
      return false;
    }
    if (!step20_balance(p, s)) return true;
    if (!step20_resample(p, s, a)) return false;
  }
}

}  // namespace

void hdncin(int& ikpmx, int& krflin, double& wee, double& erecmn, bool& lbimpc, int& icycl, int& nhole, int& nprot,
            int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  const BlockPolicy& p = kPolicy;
  BlockState& s = state;
  CollisionArgs a{ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt};
  step01_entry(p, s, a);
  step02_nucleon_accounting(p, s);
  step03_channel_flag(p, s, a);
  step04_projectile(p, s);
  if (!step05_light_target(p, s, a)) return;
  step06_floors(p, s, a);
  step07_potential_options(p, s);
  step08_incoming_potentials(p, s);
  step09_energy_dependent(p, s);
  step10_totals(p, s);
  step11_hit_list(s);
  step12_save(s);
  if (!accepted_event(s, a)) return;
  step21_conservation(p, s);
  step22_two_nucleon_mode(p, s);
  step23_binding(p, s);
  step24_place(p, s);
  step25_rescale(p, s);
  if (step26_refusal(p, s, a)) return;
  step27_record(p, s, a, standard_record(s));
  step28_attributes(p, s, a);
  step29_excitons(a);
  step30_configuration(p, s, a);
}

const BlockState& hdncin_state() { return state; }

void reset_hdncin_for_tests() { state = BlockState{}; }

}  // namespace zqora
