// Cost of the uniform generator and of the samplers built on it.
//
// Every benchmark also counts the heap allocations made inside its timed
// loop; the generator and the samplers must make none, so a non-zero count
// is reported as an error.
#include <benchmark/benchmark.h>


#include "runtime/random.h"
#include "runtime/units.h"
#include "runtime/variates.h"
#include "allocation_count.h"

namespace {

using namespace zqora;

// Initialise the generator outside the timed loop, with its message going to
// a scratch file rather than to fort.11 in the working directory.
void start_generator() {
  static bool started = false;
  if (started) return;
  started = true;
  OpenSpec opts;
  opts.status = FileStatus::Scratch;
  unit_open(11, "", opts);
  zq64in(1234567, 0, 0, 0);
}

template <class F>
void timed(benchmark::State& state, long numbers_per_iteration, F&& body) {
  start_generator();
  const long before = zqbench::allocations.load();
  for (auto _ : state) body();
  zqbench::count_allocations(state, before);
  state.SetItemsProcessed(state.iterations() * numbers_per_iteration);
}

void BM_zqrndm(benchmark::State& state) {
  timed(state, 1, [] { benchmark::DoNotOptimize(zqrndm()); });
}
BENCHMARK(BM_zqrndm);

void BM_zqrnlp(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  double v[1024];
  timed(state, n, [&] {
    zqrnlp(v, n);
    benchmark::DoNotOptimize(v[0]);
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_zqrnlp)->Arg(2)->Arg(10)->Arg(100)->Arg(1024);

void BM_zqnrrn(benchmark::State& state) {
  timed(state, 1, [] {
    double z;
    zqnrrn(z);
    benchmark::DoNotOptimize(z);
  });
}
BENCHMARK(BM_zqnrrn);

void BM_sfecfe(benchmark::State& state) {
  timed(state, 1, [] {
    double s, c;
    sfecfe(s, c);
    benchmark::DoNotOptimize(s);
    benchmark::DoNotOptimize(c);
  });
}
BENCHMARK(BM_sfecfe);

void BM_raco(benchmark::State& state) {
  timed(state, 1, [] {
    double x, y, z;
    raco(x, y, z);
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
    benchmark::DoNotOptimize(z);
  });
}
BENCHMARK(BM_raco);

void BM_cslgnd(benchmark::State& state) {
  timed(state, 1, [] {
    double a[5] = {0.5, 0.3, 0.2, 0.05, 0.02};
    benchmark::DoNotOptimize(cslgnd(4, a));
  });
}
BENCHMARK(BM_cslgnd);

}  // namespace

BENCHMARK_MAIN();
