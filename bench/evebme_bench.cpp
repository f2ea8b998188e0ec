// Cost of one ion-ion interaction through the event interface evebme:
// carbon on carbon at 50 MeV per nucleon, projectile along +z, generated
// again while it asks for it, as the interaction dispatcher does (items
// are interactions). De-excitation of the residual nuclei is off, so that
// the figure is the ion-ion model's own.
#include <benchmark/benchmark.h>

#include "../tools/bme/bme_events.h"
#include "ionion/ionion.h"
#include "records/parevt.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/datadir.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;

void BM_EvebmeCarbonCarbon50(benchmark::State& state) {
  OpenSpec opts;
  opts.status = FileStatus::Scratch;
  unit_open(11, "", opts);
  unit_open(15, "", opts);
  zqtest::use_data_directory();
  load_nuclear_data();
  zq64in(1, 0, 0, 0);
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
