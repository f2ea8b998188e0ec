// Cost of one decay in flight or at rest through dcayev: a charged pion in
// flight (two-body with the muon's polarisation), a positive muon at rest,
// unpolarised and polarised (V-A sampling), and a positive kaon at rest
// (all its channels); and of the generator decays: a D+ and a TAU- at rest
// decayed through the decay table in the final-state list, and the whole
// hadronic tau decay onto GENSTK. Each benchmark also counts the heap
// allocations of its timed loop; a decay must make none.
#include <benchmark/benchmark.h>

#include <cmath>

#include "decay/decay.h"
#include "decay/generator_decay.h"
#include "events/hnmodels.h"
#include "input/paprop.h"
#include "records/finpar.h"
#include "records/genstk.h"
#include "records/part.h"
#include "records/paprop.h"
#include "runtime/random.h"
#include "allocation_count.h"
#include "scratch_units.h"

namespace {

using namespace zqora;

// Particle tables as the start-up leaves them; messages to a scratch file.
void set_up() {
  static bool done = false;
  if (done) return;
  done = true;
  zqbench::scratch_main_output();
  compute_discard_energies();
  derive_paprop();
  chanwt();
  ampart(1, 1);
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
  zqbench::count_allocations(state, before);
}

// decay of generator particle kp alone at rest in the final-state list.
void list_decay(benchmark::State& state, int kp, int istab) {
  set_up();
  const long before = zqbench::allocations.load();
  Finpar& f = FINPAR;
  for (auto _ : state) {
    f.pxf[1] = f.pyf[1] = f.pzf[1] = 0.0;
    f.hef[1] = f.amf[1] = PART.am[kp];
    f.nref[1] = kp;
    int n = 1;
    zqora::decay(n, istab);
    benchmark::DoNotOptimize(n);
    benchmark::ClobberMemory();
  }
  zqbench::count_allocations(state, before);
}

void BM_pion_in_flight(benchmark::State& state) { decay(state, 13, 1.0, 2.0); }
void BM_muon_at_rest(benchmark::State& state) { decay(state, 10, 0.0, 2.0); }
void BM_muon_at_rest_polarised(benchmark::State& state) { decay(state, 10, 0.0, 1.0); }
void BM_kaon_at_rest(benchmark::State& state) { decay(state, 15, 0.0, 2.0); }
BENCHMARK(BM_pion_in_flight);
BENCHMARK(BM_muon_at_rest);
BENCHMARK(BM_muon_at_rest_polarised);
BENCHMARK(BM_kaon_at_rest);

void BM_decay_d_plus_at_rest(benchmark::State& state) { list_decay(state, 117, 4); }
void BM_decay_tau_minus_at_rest(benchmark::State& state) { list_decay(state, 132, -3); }
void BM_tahdcy_at_rest(benchmark::State& state) {
  set_up();
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    GENSTK.np0 = 0;
    double px = -2.0, py = 0.0, pz = 0.0;
    tahdcy(42, 0.0, 0.0, 0.0, 0.6, 0.8, px, py, pz, 1.0);
    benchmark::DoNotOptimize(GENSTK.tki[1]);
    benchmark::ClobberMemory();
  }
  zqbench::count_allocations(state, before);
}
BENCHMARK(BM_decay_d_plus_at_rest);
BENCHMARK(BM_decay_tau_minus_at_rest);
BENCHMARK(BM_tahdcy_at_rest);

}  // namespace

BENCHMARK_MAIN();
