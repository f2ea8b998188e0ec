// Cost of the fission and spin services of the evaporation per call: the
// barrier of 238U, the fission probability of 208Pb at 60 MeV (the path
// through the level densities, Z <= 87) and a spin choice over 31 values.
#include <benchmark/benchmark.h>

#include "deexcite/evaporation.h"
#include "nuclear/nuclear.h"
#include "records/frbkcm.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/nuclear_load.h"
#include "support/evaporation_start.h"

namespace {

using namespace zqora;

void set_up() {
  static const bool done = [] {
    unit_open(11, "/dev/null", OpenSpec{});
    unit_open(15, "/dev/null", OpenSpec{});
    load_nuclear_data();
    start_evaporation();
    zq64in(1234567, 0, 0, 0);
    return true;
  }();
  (void)done;
}

void BM_fssbrr(benchmark::State& state) {
  set_up();
  double db = 0;
  for (auto _ : state) benchmark::DoNotOptimize(fssbrr(92.0, 238.0, 0.0, db, true));
}
BENCHMARK(BM_fssbrr);

void BM_fprob_level_densities(benchmark::State& state) {
  set_up();
  const LevelDensityMode mode = evprtn_state().ilvflg;
  for (auto _ : state) benchmark::DoNotOptimize(fprob(82.0, 208.0, 60.0, true, mode));
}
BENCHMARK(BM_fprob_level_densities);

void BM_jspcho(benchmark::State& state) {
  set_up();
  for (auto _ : state) benchmark::DoNotOptimize(jspcho(3.0e6, 15.0, 40.0, 1, 61, 5));
}
BENCHMARK(BM_jspcho);

}  // namespace

BENCHMARK_MAIN();
