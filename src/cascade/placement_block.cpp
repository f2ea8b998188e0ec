// The steps of the shared product-placement block (not built yet: each
// aborts the run).
#include "cascade/placement.h"
#include "runtime/abort.h"

namespace zqora {

namespace {
// Stops the run as soon as a step of the placement block is called. Each step passes a short label
// to not_built, which hands it to zqabrt under the common tag PLCBLK, so the label is what tells
// the steps apart. The parameters are unnamed: no step reads its policy or changes the block state
// or the collision arguments. Control must not come back from not_built, because the steps that
// return bool, int or RecordEntry have no return statement and rely on [[noreturn]].
[[noreturn]] void not_built(const char* step) {
  zqabrt("PLCBLK", step);
}
}  // namespace

void step01_entry(const BlockPolicy&, BlockState&, CollisionArgs&) { not_built("STEP 1 NOT BUILT"); }
void step02_nucleon_accounting(const BlockPolicy&, BlockState&) { not_built("STEP 2 NOT BUILT"); }
void step03_channel_flag(const BlockPolicy&, BlockState&, CollisionArgs&) { not_built("STEP 3 NOT BUILT"); }
void step04_projectile(const BlockPolicy&, BlockState&) { not_built("STEP 4 NOT BUILT"); }
// Declared bool, yet no value reaches the caller: the call ends in the abort before a result
// exists.
bool step05_light_target(const BlockPolicy&, BlockState&, CollisionArgs&) { not_built("STEP 5 NOT BUILT"); }
void step06_floors(const BlockPolicy&, BlockState&, CollisionArgs&) { not_built("STEP 6 NOT BUILT"); }
void step07_potential_options(const BlockPolicy&, BlockState&) { not_built("STEP 7 NOT BUILT"); }
void step08_incoming_potentials(const BlockPolicy&, BlockState&) { not_built("STEP 8 NOT BUILT"); }
void step09_energy_dependent(const BlockPolicy&, BlockState&) { not_built("STEP 9 NOT BUILT"); }
void step10_totals(const BlockPolicy&, BlockState&) { not_built("STEP 10 NOT BUILT"); }
void step11_hit_list(BlockState&, bool) { not_built("STEP 11 NOT BUILT"); }
void step12_save(BlockState&) { not_built("STEP 12 NOT BUILT"); }
void step13_before_counts(BlockState&) { not_built("STEP 13 NOT BUILT"); }
void step14_light_retest(const BlockPolicy&, BlockState&, CollisionArgs&) { not_built("STEP 14 NOT BUILT"); }
void step15_deuteron(const BlockPolicy&, BlockState&) { not_built("STEP 15 NOT BUILT"); }
void step16_production_point(const BlockPolicy&, BlockState&) { not_built("STEP 16 NOT BUILT"); }
void step17_resonance_lengths(const BlockPolicy&, BlockState&) { not_built("STEP 17 NOT BUILT"); }
// The combined step 18 and 19 entry reports the same label as step18_begin and step18_product, so
// the abort text alone does not tell which of the three was reached. Only step19_count names step
// 19.
void step18_19_products(const BlockPolicy&, BlockState&, CollisionArgs&) { not_built("STEP 18 NOT BUILT"); }
void step18_begin(const BlockPolicy&, BlockState&) { not_built("STEP 18 NOT BUILT"); }
int step18_product(const BlockPolicy&, BlockState&, CollisionArgs&, int, int) { not_built("STEP 18 NOT BUILT"); }
void step19_count(const BlockPolicy&, BlockState&, int) { not_built("STEP 19 NOT BUILT"); }
// Shares its label with step20_resample.
bool step20_balance(const BlockPolicy&, BlockState&) { not_built("STEP 20 NOT BUILT"); }
bool step20_resample(const BlockPolicy&, BlockState&, CollisionArgs&) { not_built("STEP 20 NOT BUILT"); }
void step21_conservation(const BlockPolicy&, const BlockState&) { not_built("STEP 21 NOT BUILT"); }
void step22_two_nucleon_mode(const BlockPolicy&, BlockState&) { not_built("STEP 22 NOT BUILT"); }
void step22_off(BlockState&) { not_built("STEP 22 NOT BUILT"); }
void step23_binding(const BlockPolicy&, BlockState&) { not_built("STEP 23 NOT BUILT"); }
void step24_place(const BlockPolicy&, BlockState&) { not_built("STEP 24 NOT BUILT"); }
bool step24_product(const BlockPolicy&, BlockState&, int) { not_built("STEP 24 NOT BUILT"); }
void step25_rescale(const BlockPolicy&, BlockState&) { not_built("STEP 25 NOT BUILT"); }
bool step26_refusal(const BlockPolicy&, BlockState&, CollisionArgs&) { not_built("STEP 26 NOT BUILT"); }
// Reports step 27, the step whose record entry it would supply, and so has the same text as
// step27_record.
RecordEntry standard_record(const BlockState&) { not_built("STEP 27 NOT BUILT"); }
void step27_record(const BlockPolicy&, BlockState&, CollisionArgs&, const RecordEntry&) { not_built("STEP 27 NOT BUILT"); }
void step28_attributes(const BlockPolicy&, BlockState&, CollisionArgs&, int) { not_built("STEP 28 NOT BUILT"); }
void step29_excitons(CollisionArgs&) { not_built("STEP 29 NOT BUILT"); }
void step30_configuration(const BlockPolicy&, BlockState&, CollisionArgs&, const DeferFactors&) { not_built("STEP 30 NOT BUILT"); }
// Has no step number, so its label names the refusal instead.
void block_refuse(BlockState&, CollisionArgs&) { not_built("REFUSAL NOT BUILT"); }

}  // namespace zqora
