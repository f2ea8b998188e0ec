// The collision of a charged lepton travelling as a cascade particle with
// one nucleon (a proton) of the nucleus: the event generated in the struck
// nucleon's rest frame, classified, the change of the nuclear mass, the
// boost into the nucleus and the products placed by the shared block. A
// refused collision leaves no trace.
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/lepton_place.h"
#include "neutrino/neutrino.h"
#include "records/likncm.h"
#include "records/ndnicm.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "records/resnuc.h"

namespace zqora {

namespace {

BlockState state;
LeptonEvent event;

// A flavour imbalance is reported outside charm events only.
bool flavour_counts() { return LIKNCM.idlikn != 4; }

double formation_time(const BlockState& s, int kp, int jp, double rhonow) {
  return lepton_formation(event, kp, jp, 0, rhonow, s.ptttra[jp], s.decfre[jp]);
}

const BlockPolicy kPolicy = [] {
  BlockPolicy p = lepton_policy();
  p.routine = "LPNCLN";
  p.flag = &Nucflg::llpsct;
  p.flag_reason = " STOP:LPNCLN-NOT-LLPSCT";
  p.conservation_text = " *** LPNCLN: Issu,Iccu,Ibbu";
  p.bin_reason = "LPNCLN_2000";
  p.families = FamilyDispatch::AntihyperonFromNine;
  p.flavour_counts = flavour_counts;
  p.formation_time = formation_time;
  return p;
}();

// The lepton and the struck nucleon, the event in its rest frame;
// false when the generator gives no final state.
bool generate_event() {
  const StruckFrame& f = event.nucleon;
  const RestProjectile q = pair_in_rest_frame(f);
  bool llprej = false;
  const int kprin = NUCGE3.kprin;
  lpncsc(kprin, f.code, q.e - PART.am[kprin], q.p, q.tx, q.ty, q.tz, true, false, llprej);
  return NDNICM.ncdcsc >= 1 && !llprej;
}

// The event and its preparation; false when refused.
bool prepare_event() {
  LeptonEvent& e = event;
  e = LeptonEvent{};
  e.nucleon = struck_frame();
  NDNICM.nuclid = 0;
  clear_resonances();
  NDNICM.nnitdc = 0;
  if (!generate_event()) return false;
  if (!copy_final_state(e, NUCGE3.kprin, CopyRule{800.0, nullptr, false})) return false;
  jet_axis(e);
  if (!classify_final_state(e, 700.0)) return false;
  e.qnusct = nuclear_mass_change(e);
  return true;
}

}  // namespace

void lpncln(int& ikpmx, int& krflin, double& wee, double& erecmn, bool& lbimpc, int& icycl, int& nhole, int& nprot,
            int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  CollisionArgs a{ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt};
  BlockState& s = state;
  step01_entry(kPolicy, s, a);
  step02_nucleon_accounting(kPolicy, s);
  step03_channel_flag(kPolicy, s, a);
  if (!prepare_event()) {
    s.lpauli = true;
    return block_refuse(s, a);
  }
  lepton_collision_point(kPolicy, s, event, a);
  step10_totals(kPolicy, s);
  step12_save(s);
  boost_products(event);
  const LeptonPlacement how{&kPolicy, true};
  if (!place_lepton_products(how, s, event, a, save_momentum())) s.lpauli = true;
}

}  // namespace zqora
