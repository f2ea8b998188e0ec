// Cost of one neutrino-nucleon collision inside a nucleus (nuncsc: the
// channel cross sections, the channel's event and its frame changes) for
// nu_mu on a neutron at 2 and 50 GeV with every channel on, and of one
// call of the channel cross sections (nixsst, both nucleons).
#include <benchmark/benchmark.h>

#include "../tools/common/chain_setup.h"
#include "events/events.h"
#include "neutrino/neutrino.h"
#include "records/cmblnc.h"
#include "records/ndnicm.h"
#include "records/nuinfo.h"
#include "runtime/random.h"
#include "scratch_units.h"
#include "support/datadir.h"

namespace {

using namespace zqora;

void start_generators() {
  static bool started = false;
  if (started) return;
  zqbench::scratch_main_output();
  zqtest::use_data_directory();
  zqtools::chain_setup();
  nuevin(1);
  Nuinfo& u = NUINFO;
  u.lqelcc = u.lqelnc = u.lrescc = u.lresnc = u.ldiscc = u.ldisnc = u.lchacc = u.lchanc = true;
  started = true;
}

void collisions(benchmark::State& state, double energy) {
  start_generators();
  zq64in(1, 0, 0, 0);
  for (auto _ : state) {
    do {
      CMBLNC.lresmp = false;
      nuncsc(27, 8, energy, 0.0, 0.0, 1.0, true, false);
    } while (CMBLNC.lresmp);
    benchmark::DoNotOptimize(NDNICM.ncdcsc);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_NuncscNuMuNeutron2GeV(benchmark::State& state) { collisions(state, 2.0); }
BENCHMARK(BM_NuncscNuMuNeutron2GeV)->Unit(benchmark::kMicrosecond);

void BM_NuncscNuMuNeutron50GeV(benchmark::State& state) { collisions(state, 50.0); }
BENCHMARK(BM_NuncscNuMuNeutron50GeV)->Unit(benchmark::kMicrosecond);

void BM_NixsstNuMu2GeV(benchmark::State& state) {
  start_generators();
  double sg[2];
  for (auto _ : state) {
    nixsst(27, -1, -1, -1, 2.0, true, sg);
    benchmark::DoNotOptimize(sg[1]);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NixsstNuMu2GeV)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
