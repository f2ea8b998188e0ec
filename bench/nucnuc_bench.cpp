// Cost of one nucleon-nucleon elastic collision attempt (nucnuc) at the
// centre of carbon, a 0.15 GeV and a 1 GeV proton on a proton of the
// nucleus, one earlier collision booked (tables built as a run builds them).
#include <benchmark/benchmark.h>

#include "cascade/cascade.h"
#include "incoll/collide.h"
#include "intra/collision_point.h"
#include "records/nucflg.h"
#include "records/nucgii.h"
#include "records/parnuc.h"
#include "support/datadir.h"

namespace {

using namespace zqora;

void run(benchmark::State& state, double t) {
  static bool built = false;
  if (!built) {
    zqtest::use_data_directory();
    build_target(12, 6);
    built = true;
  }
  const CollisionPoint c = set_collision_point(1, t, 0.0);
  incoll_probe::fresh_event(true);
  while (!incoll_probe::set_pair(1, 1, t, c, 0.0, 0.0)) incoll_probe::fresh_event(true);
  long accepted = 0;
  for (auto _ : state) {
    int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double wee = 1, erecmn = 0;
    bool lbimpc = true, ltrnxt = false;
    PARNUC.npnuc = 0;
    NUCGII.nuscin[2] = 1, NUCGII.nhlexp[2] = 1;
    NUCFLG.lelstc = true;
    NUCFLG.lftcur = false;
    nucnuc(ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
    accepted += !ltrnxt;
    benchmark::DoNotOptimize(PARNUC.ennuc[1]);
  }
  state.counters["accepted"] = benchmark::Counter(static_cast<double>(accepted), benchmark::Counter::kAvgIterations);
}

void BM_NucnucCarbon015(benchmark::State& s) { run(s, 0.15); }
void BM_NucnucCarbon1(benchmark::State& s) { run(s, 1.0); }
BENCHMARK(BM_NucnucCarbon015);
BENCHMARK(BM_NucnucCarbon1);

}  // namespace

BENCHMARK_MAIN();
