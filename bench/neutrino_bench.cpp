// Cost of the quasi-elastic neutrino cross section in closed form (qeccin)
// and of one sampled quasi-elastic event (doqenc, envelope included) for
// nu_mu on a neutron at 1 GeV.
#include <benchmark/benchmark.h>

#include "neutrino/neutrino.h"
#include "records/nikncm.h"
#include "runtime/random.h"

namespace {

using namespace zqora;

void set_up_numu_neutron() {
  bool below = false;
  niknst(27, 8, 1, 1, 1.0, true, below);
  zq64in(1, 0, 0, 0);
}

void BM_QeccinNuMuNeutron1GeV(benchmark::State& state) {
  set_up_numu_neutron();
  for (auto _ : state) {
    double q1 = NIKNCM.q2mnnk, q2 = NIKNCM.q2mxnk;
    benchmark::DoNotOptimize(q1);
    benchmark::DoNotOptimize(q2);
    benchmark::DoNotOptimize(qeccin(q1, q2));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QeccinNuMuNeutron1GeV);

void BM_DoqencNuMuNeutron1GeV(benchmark::State& state) {
  set_up_numu_neutron();
  int trials = 0;
  for (auto _ : state) {
    doqenc(trials);
    benchmark::DoNotOptimize(NIKNCM.q2nikn);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DoqencNuMuNeutron1GeV);

}  // namespace

BENCHMARK_MAIN();
