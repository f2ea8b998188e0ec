// Cost of the Fermi break-up: one event of 12C at 30 MeV and of 16O at
// 50 MeV at rest (emission lists cleared before each, as the evaporation
// does), and the building of the break-up tables at start-up from the level
// list of the nuclear data file. The event loops count their heap
// allocations; an event must make none.
#include <benchmark/benchmark.h>

#include "allocation_count.h"
#include "deexcite/breakup.h"
#include "deexcite/evaporation.h"
#include "nuclear/nuclear.h"
#include "records/evaprd.h"
#include "records/frbkcm.h"
#include "records/higfis.h"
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
    frbkin(true, false);
    zq64in(1234567, 0, 0, 0);
    return true;
  }();
  (void)done;
}

void event(benchmark::State& state, int a, int z, double u) {
  set_up();
  int izz0 = 0;
  const double m0 = exmsaz(a, z, FRBKCM.lncmss, izz0) + a * FRBKCM.amufbk;
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    Evaprd& ev = EVAPRD;
    ev.npevap = 0;
    ev.nprtev.fill(0);
    ev.smevpe.fill(0.0);
    HIGFIS.nfiss = 0;
    int ia = a, iz = z, ist = 0, ism = 0;
    double am = m0, ex = u, ek = 0.0, px = 0.0, py = 0.0, pz = 0.0, pt = 0.0;
    bool lok = false;
    frmbrk(ia, iz, am, ex, ek, px, py, pz, pt, ist, ism, 0, Array<int, 1, 4>{}, Array<double, 1, 4>{}, lok);
    benchmark::DoNotOptimize(ev.npevap);
    benchmark::ClobberMemory();
  }
  const long allocs = zqbench::allocations.load() - before;
  if (allocs != 0) state.SkipWithError("the timed loop allocated");
  state.counters["allocs"] = static_cast<double>(allocs);
}

void BM_FrmbrkC12At30MeV(benchmark::State& state) { event(state, 12, 6, 30.0); }
BENCHMARK(BM_FrmbrkC12At30MeV);

void BM_FrmbrkO16At50MeV(benchmark::State& state) { event(state, 16, 8, 50.0); }
BENCHMARK(BM_FrmbrkO16At50MeV);

void BM_FrbkinStartUp(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    frbkin(true, false);
    benchmark::DoNotOptimize(FRBKCM.iposfb);
  }
  state.counters["channels"] = FRBKCM.iposfb;
}
BENCHMARK(BM_FrbkinStartUp)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
