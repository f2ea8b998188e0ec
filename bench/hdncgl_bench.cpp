// Cost of the inelastic collision of a 20 GeV proton on three target hits
// of a Glauber configuration in lead 208 (hdncgl, with its hadron-nucleon
// event), and of the annihilation of a 0.1 GeV antiproton on a proton of
// carbon 12 (anncan). The configuration or the pair is drawn outside the
// timing by the probe of the test driver.
#include <benchmark/benchmark.h>

#include "common/chain_setup.h"
#include "incoll/collide_multi.h"
#include "intra/collision_point.h"
#include "runtime/random.h"
#include "runtime/workarea.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;

zqtools::GlauberProbe& lead_proton() {
  static zqtools::GlauberProbe p;
  static bool done = false;
  if (!done) {
    done = true;
    load_nuclear_data();
    zqtools::glauber_tables("");
    p = incoll_probe::glauber_probe_for(208, 82, 1, 20.0);
    zq64in(1, 0, 0, 0);
  }
  return p;
}

void BM_Hdncgl(benchmark::State& state) {
  zqtools::GlauberProbe& p = lead_proton();
  long refused = 0, products = 0;
  for (auto _ : state) {
    state.PauseTiming();
    incoll_probe::hits_prepare(3, p);
    incoll_probe::RoutineCall r;
    state.ResumeTiming();
    r.run(hdncgl);
    refused += r.ltrnxt;
    products += PARNUC.npnuc;
  }
  state.counters["refused"] = benchmark::Counter(static_cast<double>(refused), benchmark::Counter::kAvgIterations);
  state.counters["products"] = benchmark::Counter(static_cast<double>(products), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Hdncgl);

void BM_Anncan(benchmark::State& state) {
  static bool done = false;
  if (!done) {
    done = true;
    build_target(12, 6);
    zqtools::chain_setup();
    dflgft();
    zq64in(1, 0, 0, 0);
  }
  const CollisionPoint c = set_collision_point(2, 0.1, 1.0);
  long refused = 0;
  for (auto _ : state) {
    state.PauseTiming();
    incoll_probe::fresh_event(false);
    incoll_probe::set_pair(2, 1, 0.1, c, 1.0, 0.0);
    incoll_probe::collision_flags(NUCFLG.lannhl);
    incoll_probe::open_channels();
    incoll_probe::RoutineCall r;
    state.ResumeTiming();
    r.run(anncan);
    refused += r.ltrnxt;
  }
  state.counters["refused"] = benchmark::Counter(static_cast<double>(refused), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Anncan);

}  // namespace

BENCHMARK_MAIN();
