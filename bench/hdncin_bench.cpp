// Cost of one inelastic collision (hdncin: the event, the placement of its
// products, the record) of a 1 GeV and a 10 GeV proton on a proton at the
// centre of carbon, tables built as a run builds them; refused collisions
// count as they come.
#include <benchmark/benchmark.h>

#include "cascade/cascade.h"
#include "incoll/collide.h"
#include "intra/collision_point.h"
#include "records/nucflg.h"
#include "records/parnuc.h"
#include "runtime/random.h"
#include "support/datadir.h"

namespace {

using namespace zqora;

void run(benchmark::State& state, double t) {
  static bool built = false;
  if (!built) {
    zqtest::use_data_directory();
    build_target(12, 6);
    event_model_tables();
    int inseed = 1;
    rninit(inseed, 1, 0, 0);
    built = true;
  }
  const CollisionPoint c = set_collision_point(1, t, 0.0);
  long accepted = 0;
  for (auto _ : state) {
    // A fresh event and partner, as the probe makes them, outside the timing.
    state.PauseTiming();
    do incoll_probe::fresh_event(false);
    while (!incoll_probe::set_pair(1, 1, t, c, 0.0, 0.0));
    incoll_probe::set_system(1, t);
    state.ResumeTiming();
    int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double wee = 1, erecmn = 0;
    bool lbimpc = true, ltrnxt = false;
    NUCFLG.linels = true;
    NUCFLG.lftcur = false;
    hdncin(ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
    accepted += !ltrnxt;
    benchmark::DoNotOptimize(PARNUC.ennuc[1]);
  }
  state.counters["accepted"] = benchmark::Counter(static_cast<double>(accepted), benchmark::Counter::kAvgIterations);
}

void BM_HdncinCarbon1(benchmark::State& s) { run(s, 1.0); }
void BM_HdncinCarbon10(benchmark::State& s) { run(s, 10.0); }
BENCHMARK(BM_HdncinCarbon1);
BENCHMARK(BM_HdncinCarbon10);

}  // namespace

BENCHMARK_MAIN();
