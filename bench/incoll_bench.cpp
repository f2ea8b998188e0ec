// Cost of one pion-nucleon (pionuc) and one antinucleon-nucleon (ancnuc)
// collision attempt at 1.5 fm from the centre of carbon, on a proton of
// the nucleus, one earlier collision booked (tables built as a run builds
// them). Each iteration starts from the same pair, one the routine mostly
// accepts; BM_RestoreOnly is the cost of putting the pair back, to subtract.
#include <benchmark/benchmark.h>

#include "cascade/cascade.h"
#include "incoll/collide.h"
#include "intra/collision_point.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nuclev.h"
#include "records/tmplev.h"
#include "records/nucgii.h"
#include "records/parnuc.h"
#include "records/resnuc.h"
#include "support/datadir.h"

namespace {

using namespace zqora;
using Routine = incoll_probe::Routine;

// The records a collision changes besides its products: the pair, and the
// shell levels and Fermi-level depths that an accepted collision empties.
struct Pair {
  Resnuc r;
  Nucge2 g2;
  Nucge3 g3;
  Nuclev lev;
  Nucgeo geo;
  Tmplev tmp;
};

void restore(const Pair& p) {
  RESNUC = p.r, NUCGE2 = p.g2, NUCGE3 = p.g3;
  NUCLEV = p.lev, NUCGEO = p.geo, TMPLEV = p.tmp;
  PARNUC.npnuc = 0;
  NUCGII.nuscin[2] = 1, NUCGII.nhlexp[2] = 1;
  NUCFLG.lelstc = true;
  NUCFLG.lftcur = false;
}

double accepted_share(const Pair& p, Routine routine) {
  int n = 0;
  for (int i = 0; i < 100; ++i) {
    restore(p);
    int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double wee = 1, erecmn = 0;
    bool lbimpc = true, ltrnxt = false;
    routine(ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
    n += !ltrnxt;
  }
  return n / 100.0;
}

// A pair (partner Fermi momentum drawn) that the routine accepts at least
// half the time, so that the figure is the cost of a whole collision.
Pair prepare(int kp, double t, Routine routine) {
  static bool built = false;
  if (!built) {
    zqtest::use_data_directory();
    build_target(12, 6);
    built = true;
  }
  const CollisionPoint c = set_collision_point(kp, t, 1.5);
  for (;;) {
    incoll_probe::fresh_event(true);
    if (!incoll_probe::set_pair(kp, 1, t, c, 1.5, 0.0)) continue;
    const Pair p{RESNUC, NUCGE2, NUCGE3, NUCLEV, NUCGEO, TMPLEV};
    if (!routine || accepted_share(p, routine) >= 0.5) return p;
  }
}

void run(benchmark::State& state, int kp, double t, Routine routine) {
  const Pair p = prepare(kp, t, routine);
  long accepted = 0;
  for (auto _ : state) {
    restore(p);
    int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double wee = 1, erecmn = 0;
    bool lbimpc = true, ltrnxt = false;
    if (routine) routine(ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
    accepted += !ltrnxt;
    benchmark::DoNotOptimize(PARNUC.ennuc[1]);
  }
  state.counters["accepted"] = benchmark::Counter(static_cast<double>(accepted), benchmark::Counter::kAvgIterations);
}

void BM_RestoreOnly(benchmark::State& s) { run(s, 13, 0.19, nullptr); }
void BM_PionucDeltaPeak(benchmark::State& s) { run(s, 13, 0.19, pionuc); }
void BM_Pionuc06(benchmark::State& s) { run(s, 13, 0.6, pionuc); }
void BM_Ancnuc05(benchmark::State& s) { run(s, 2, 0.5, ancnuc); }
BENCHMARK(BM_RestoreOnly);
BENCHMARK(BM_PionucDeltaPeak);
BENCHMARK(BM_Pionuc06);
BENCHMARK(BM_Ancnuc05);

}  // namespace

BENCHMARK_MAIN();
