// The annihilation of an antinucleon on the one target nucleon the
// transport chose: a hadron-nucleon event asked for annihilation only,
// placed with the shared placement block in its simplest form. One decay
// length drawn per event gives every product its formation time; the
// resonance model may leave no nucleon, antinucleon, hyperon or
// antihyperon behind.
#include <cmath>

#include "cascade/cascade.h"
#include "cascade/inelastic.h"
#include "cascade/placement.h"
#include "cascade/placement_tables.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpar.h"
#include "records/parevt.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "runtime/abort.h"
#include "runtime/random.h"

namespace zqora {

namespace {

BlockState s;

const BlockPolicy kPolicy = [] {
  BlockPolicy p;
  p.routine = "ANNCAN";
  p.flag = &Nucflg::lannhl;
  p.flag_reason = " STOP:ANNCAN-NOT-LANNHL";
  p.conservation_text = " *** Anncan: Issu,Iccu,Ibbu";
  p.conservation_lchdcr = false;
  p.bin_reason = "ANNCAN_2000";
  p.deuteron_reason = " STOP:ANNCAN-JRESO1-DEUTERON";
  p.resample_text = " *** ANNCAN: 1000 resamplings, collision refused";
  p.strict_floors = false;
  p.light_target = false;
  p.potential_options = false;
  p.energy_dependent = false;
  p.deuteron_split = false;
  p.feasibility = false;
  p.coulomb = CoulombSwitch::Lsacou;
  p.resample = ResampleMode::Regenerate;
  p.resample_limit = 1000;
  p.families = FamilyDispatch::AntihyperonFromNine;
  p.formation = FormationForm::DecayLength;
  p.resonances = false;
  p.binding_reason = "NPPROD != ILEPPR, EKESUM=0";
  return p;
}();

// Entry, the incoming state, the hit list and the saved copy.
void entry(CollisionArgs& a) {
  step01_entry(kPolicy, s, a);
  step02_nucleon_accounting(kPolicy, s);
  step03_channel_flag(kPolicy, s, a);
  step04_projectile(kPolicy, s);
  s.bnprin = 0.0;
  s.kitedv = s.nitedv = 0;
  s.lsaloc = INCPOT.lsacou;
  step06_floors(kPolicy, s, a);
  step08_incoming_potentials(kPolicy, s);
  step10_totals(kPolicy, s);
  step11_hit_list(s, false);
  step12_save(s);
}

// A product the resonance model may not leave in an annihilation.
void forbidden_products() {
  if (!PAREVT.lhadri) return;
  for (int i = s.nhadrn; i >= 1; --i) {
    const int f = PART.iptype[PART.kptoip[NUCPAR.nrenu[i]]];
    if (f == 1) zqabrt("ANNCAN", "NUCLEON LEFT IN ANNIHILATION");
    if (f == 2) zqabrt("ANNCAN", "PBAR/NBAR LEFT IN ANNIHILATION");
    if (f >= 6 && f <= 8) zqabrt("ANNCAN", "HYPERON LEFT IN ANNIHILATION");
    if (f > 8) zqabrt("ANNCAN", "ANTIHYP. LEFT IN ANNIHILATION");
  }
}

// One annihilation event, its production point, the decay length of
// all its products, the products in PARNUC. False: no event could be made.
bool event(CollisionArgs& a) {
  s.nhadrn = 0;
  step13_before_counts(s);
  int one = 1, one2 = 1, one3 = 1, one4 = 1;
  bool lchexc = false, lstexc = false, lannih = true, lannly = true;
  if (!hncnev(one, one2, one3, one4, lchexc, lstexc, lannih, lannly, s.nhadrn)) return false;
  if (block_resonances().jreso[1] == -3) zqabrt("ANNCAN", " STOP:ANNCAN-JRESO1-DEUTERON");
  s.ldeutr = false;
  step16_production_point(kPolicy, s);
  s.lsppot = false;
  s.declen = -0.875 * PARNUC.ftfrdc * std::log(1.0 - zqrndm()) / s.umo;
  forbidden_products();
  step18_19_products(kPolicy, s, a);
  return true;
}

// The collision record of an annihilation.
RecordEntry annihilation_record() {
  const int kprin = NUCGE3.kprin, knucim = NUCGEO.knucij(1, 2);
  RecordEntry r;
  r.nstruck = 1;
  r.isctyp = -(10 * kprin + knucim);
  r.damcrea = s.amoutg - PART.am[kprin] - PART.am[knucim];
  return r;
}

}  // namespace

void anncan(int& ikpmx, int& krflin, double& wee, double& erecmn, bool& lbimpc, int& icycl, int& nhole, int& nprot,
            int& nneut, int& npro0, int& nneu0, bool& ltrnxt) {
  CollisionArgs a{ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt};
  entry(a);
  for (;;) {
    if (!event(a)) {
      block_refuse(s, a);
      return;
    }
    if (!step20_balance(kPolicy, s)) break;
    if (!step20_resample(kPolicy, s, a)) return;
  }
  step21_conservation(kPolicy, s);
  step22_off(s);
  step23_binding(kPolicy, s);
  step24_place(kPolicy, s);
  if (s.lpauli) {
    block_refuse(s, a);
    return;
  }
  step25_rescale(kPolicy, s);
  step27_record(kPolicy, s, a, annihilation_record());
  step28_attributes(kPolicy, s, a);
  step29_excitons(a);
  step30_configuration(kPolicy, s, a);
}

}  // namespace zqora
