// Cost of one decay in flight or at rest through dcayev: a charged pion in
// flight (two-body with the muon's polarisation), a positive muon at rest,
// unpolarised and polarised (V-A sampling), and a positive kaon at rest
// (all its channels). Each benchmark also counts the heap allocations of
// its timed loop; a decay must make none.
#include <benchmark/benchmark.h>

#include <cmath>

#include "decay/decay.h"
#include "input/paprop.h"
#include "records/genstk.h"
#include "records/paprop.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "allocation_count.h"

namespace {

using namespace zqora;

// Particle tables as the start-up leaves them; messages to a scratch file.
void set_up() {
  static bool done = false;
  if (done) return;
  done = true;
  OpenSpec opts;
  opts.status = FileStatus::Scratch;
  unit_open(11, "", opts);
  unit_open(15, "", opts);
  compute_discard_energies();
  derive_paprop();
  zq64in(1234567, 0, 0, 0);
}

void decay(benchmark::State& state, int ij, double p, double polz) {
  set_up();
  const double m = PAPROP.am[ij], t = std::hypot(p, m) - m;
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    double biadec = 0.0;
    dcayev(ij, p, t, 0.0, 0.6, 0.8, polz > 1.0 ? -2.0 : 0.0, 0.0, polz > 1.0 ? 0.0 : polz, 1.0, biadec);
    benchmark::DoNotOptimize(GENSTK.tki[1]);
    benchmark::ClobberMemory();
  }
  const long allocs = zqbench::allocations.load() - before;
  if (allocs != 0) state.SkipWithError("the timed loop allocated");
  state.counters["allocs"] = static_cast<double>(allocs);
}

void BM_pion_in_flight(benchmark::State& state) { decay(state, 13, 1.0, 2.0); }
void BM_muon_at_rest(benchmark::State& state) { decay(state, 10, 0.0, 2.0); }
void BM_muon_at_rest_polarised(benchmark::State& state) { decay(state, 10, 0.0, 1.0); }
void BM_kaon_at_rest(benchmark::State& state) { decay(state, 15, 0.0, 2.0); }
BENCHMARK(BM_pion_in_flight);
BENCHMARK(BM_muon_at_rest);
BENCHMARK(BM_muon_at_rest_polarised);
BENCHMARK(BM_kaon_at_rest);

}  // namespace

BENCHMARK_MAIN();
