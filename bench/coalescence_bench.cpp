// Cost of one coalescence call: eight candidates (four protons and four
// neutrons emitted from carbon, the residual at 30 MeV) prepared as the
// test driver's coalescence stage prepares them, then clscst at a final
// call. The preparation alone is timed beside it, so that the call's own
// cost is the difference. The timed loops count their heap allocations; a
// call must make none.
#include <benchmark/benchmark.h>

#include <cmath>

#include "allocation_count.h"
#include "deexcite/coalesce_event.h"
#include "deexcite/deexcite.h"
#include "nuclear/structure.h"
#include "records/clsccm.h"
#include "records/currpt.h"
#include "records/parnuc.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;

void set_up() {
  static const bool done = [] {
    unit_open(11, "/dev/null", OpenSpec{});
    unit_open(15, "/dev/null", OpenSpec{});
    load_nuclear_data();
    incini();
    zq64in(1234567, 0, 0, 0);
    CLSCCM.lclscn = CLSCCM.laclsc = true;
    CLSCCM.ndclsc = 1;
    PARNUC.kpori = 1, PARNUC.ibori = 1;
    CURRPT.iptcur = 2, CURRPT.ichcur = 6;
    return true;
  }();
  (void)done;
}

const CoalesceEvent kCarbon{12, 6, 4, 4, 30.0, 10.0, 1.12 * std::cbrt(12.0)};

void run(benchmark::State& state, bool call) {
  set_up();
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    coalesce_event(kCarbon);
    if (call) clscst(1.0, 1);
    benchmark::DoNotOptimize(GENSTK.np);
    benchmark::ClobberMemory();
  }
  const long allocs = zqbench::allocations.load() - before;
  if (allocs != 0) state.SkipWithError("the timed loop allocated");
  state.counters["allocs"] = static_cast<double>(allocs);
}

void BM_PrepareEightCandidates(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_PrepareEightCandidates);

void BM_ClscstEightCandidates(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_ClscstEightCandidates);

}  // namespace

BENCHMARK_MAIN();
