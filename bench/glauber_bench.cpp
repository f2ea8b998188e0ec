// Cost of one Glauber configuration of a pi+ of 100 GeV/c on lead 208:
// stglau alone, from the inelastic first collision of an entry drawn by the
// probe of the test driver (the entry itself is drawn outside the timing).
#include <benchmark/benchmark.h>

#include "intra/glauber_probe.h"
#include "records/chnglb.h"
#include "runtime/random.h"
#include "runtime/workarea.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;

zqtools::GlauberProbe& lead_pion() {
  static zqtools::GlauberProbe p;
  static bool done = false;
  if (!done) {
    done = true;
    load_nuclear_data();
    zqtools::glauber_tables("");
    zqtools::glauber_nucleus(p);
    zq64in(1, 0, 0, 0);
  }
  return p;
}

void BM_Stglau(benchmark::State& state) {
  const zqtools::GlauberProbe& p = lead_pion();
  const Array<double, 1, 2> sgunfl{{0.1 * p.sigip, 0.1 * p.sigin}};
  zqtools::FirstCollision f;
  long hits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    while (!zqtools::first_collision(p, f) || !zqtools::prepare_partner(p, f)) {
    }
    state.ResumeTiming();
    double gllncr = f.gllncr;
    stglau(p.kproj, p.ekin, p.plab, gllncr, p.bslohp, p.bslohn, sgunfl, f.isf);
    hits += CHNGLB.nhttrg;
  }
  state.counters["hit_nucleons"] = benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Stglau);

}  // namespace

BENCHMARK_MAIN();
