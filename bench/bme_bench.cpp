// Cost of the ion-ion model: the de-excitation of one complete-fusion
// composite of oxygen on oxygen at 50 MeV per nucleon through buffal
// (about seven pre-equilibrium emissions, each reading its reference files,
// the angular distribution and the two spectrum files, again, as the model
// does); and one interaction through the event interface evebme, carbon
// on carbon at 50 MeV per nucleon along +z, generated again while it asks
// for it as the interaction dispatcher does, with the de-excitation of the
// residual nuclei off so that the figure is the model's own (items are
// composites and interactions).
#include <benchmark/benchmark.h>

#include "../tools/bme/bme_events.h"
#include "../tools/bme/bme_pair.h"
#include "records/dtevt.h"
#include "records/parevt.h"
#include "records/predee.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/datadir.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;

void set_up() {
  OpenSpec opts;
  opts.status = FileStatus::Scratch;
  unit_open(11, "", opts);
  unit_open(15, "", opts);
  zqtest::use_data_directory();
  load_nuclear_data();
  zq64in(1, 0, 0, 0);
}

void BM_BuffalOxygenOxygen50(benchmark::State& state) {
  set_up();
  zqbme::describe_pair(16, 8, 16, 8, 50.0);
  double l = 0.0;
  zqbme::fusion_cross_section(l);
  zqbme::fusion_composite();
  const Predee hand_over = PREDEE;
  for (auto _ : state) {
    zrbmcm();
    PREDEE = hand_over;
    buffal();
    benchmark::DoNotOptimize(DTEVT1.nhkk);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuffalOxygenOxygen50);

void BM_EvebmeCarbonCarbon50(benchmark::State& state) {
  set_up();
  evbmei(Array<double, 1, 6>{}, "");
  PAREVT.levprt = false;
  const int code = zqbme::projectile_code(12, 6);
  for (auto _ : state) {
    zqbme::set_interaction(code, 12, 6, 50.0);
    benchmark::DoNotOptimize(zqbme::interaction(code));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvebmeCarbonCarbon50);

}  // namespace

BENCHMARK_MAIN();
