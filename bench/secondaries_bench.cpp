// Cost of the transport's work on secondaries: the capture element of a
// four-element compound with hydrogen for a stopped negative pion (stcppr),
// the Russian roulette of 30 secondaries of an interaction (rrinis, the
// list restored from a template outside the timed region), and the split of
// an alpha into nucleons on the main stack (doiosp). Each benchmark also
// counts the heap allocations of its timed loop; none is allowed.
#include <benchmark/benchmark.h>

#include <cmath>

#include "input/paprop.h"
#include "records/genstk.h"
#include "records/genthr.h"
#include "records/trackr.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "runtime/random.h"
#include "transport/kaskad_services.h"
#include "transport/secondaries.h"
#include "allocation_count.h"
#include "scratch_units.h"

namespace {

using namespace zqora;

void set_up() {
  static bool done = false;
  if (done) return;
  done = true;
  zqbench::scratch_main_output();
  derive_paprop();
  zq64in(1234567, 0, 0, 0);
}

// A polyurethane-like compound: hydrogen, carbon, nitrogen, oxygen.
void BM_StcpprFourElementsWithHydrogen(benchmark::State& state) {
  set_up();
  constexpr int mmat = 30;
  const int el[] = {3, 6, 7, 8};
  const double atoms[] = {8.0, 3.0, 2.0, 2.0};
  ZQXMAT.icomp[mmat] = 10;
  ZQXCMP.icompl[mmat] = 4;
  for (int j = 0; j < 4; ++j) {
    ZQXCMP.matnum[10 + j] = el[j];
    ZQXCMP.contnt[10 + j] = 0.01 * atoms[j] * ZQXMAT.amss[el[j]];
  }
  Array<double, 1, 90> cum{};
  double total = 0.0;
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    stcppr(14, mmat, total, cum);
    benchmark::DoNotOptimize(total);
    benchmark::ClobberMemory();
  }
  zqbench::count_allocations(state, before);
}
BENCHMARK(BM_StcpprFourElementsWithHydrogen);

void BM_RrinisThirtySecondaries(benchmark::State& state) {
  set_up();
  Genstk& g = GENSTK;
  const int codes[] = {1, 8, 13, 14, 23, 7};
  constexpr int n = 30;
  double tki[n + 1];
  int kpart[n + 1];
  for (int k = 1; k <= n; ++k) {
    kpart[k] = codes[k % 6];
    tki[k] = -0.5 * std::log(1.0 - zqrndm());
  }
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    state.PauseTiming();
    g.np0 = 0;
    g.np = n;
    for (int k = 1; k <= n; ++k) {
      g.kpart[k] = kpart[k];
      g.tki[k] = tki[k];
      g.wei[k] = 1.0;
    }
    state.ResumeTiming();
    double factor = 0.3;
    rrinis(factor, n);
    benchmark::DoNotOptimize(g.wei[n]);
    benchmark::ClobberMemory();
  }
  zqbench::count_allocations(state, before);
}
BENCHMARK(BM_RrinisThirtySecondaries);

void BM_DoiospAlpha(benchmark::State& state) {
  set_up();
  GENTHR.lionsp = true;
  TRACKR.cxtrck = TRACKR.cytrck = 0.0;
  TRACKR.cztrck = 1.0;
  TRACKR.cxtrpl = -2.0;
  TRACKR.ihspnt = -1;
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    ZQXSTK.npzqxa = 0;
    double wee = 1.0;
    doiosp(-6, 0.8, 2, 3, 0.0, 0.0, 0.0, wee);
    benchmark::DoNotOptimize(wee);
    benchmark::ClobberMemory();
  }
  zqbench::count_allocations(state, before);
}
BENCHMARK(BM_DoiospAlpha);

}  // namespace

BENCHMARK_MAIN();
