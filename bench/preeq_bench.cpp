// Cost of the ingredients of one emission attempt of the exciton stage: the
// set-up of the energy sampling and its trials for a small configuration
// with the hole-depth limit (two particles, two holes left) and for a
// general one, and one evaluation of the level density and of the two
// inverse cross sections on iron-56.
#include <benchmark/benchmark.h>

#include "cascade/preeq.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;

// One set-up and all its trials.
void BM_Prusmp(benchmark::State& state, int nn, int np, int nhole) {
  const Array<int, 1, 2> npart{{nn, np}};
  const Array<double, 1, 2> unused{};
  long trials = 0;
  for (auto _ : state) {
    int iflag = 0, ntent = 0, isampl = 0;
    bool lsprej = false;
    double uurnd = 0, flammx = 2.5, uumax = 0.08;
    prusmp(iflag, ntent, isampl, uurnd, nhole, npart, nn + np + nhole, 1, lsprej, unused, unused, flammx, 0.03,
           0.08, 0.0, uumax, 0.002);
    for (int k = 1; k <= ntent; ++k) {
      iflag = k;
      prusmp(iflag, ntent, isampl, uurnd, nhole, npart, nn + np + nhole, 1, lsprej, unused, unused, flammx, 0.03,
             0.08, 0.0, uumax, 0.002);
      benchmark::DoNotOptimize(uurnd);
    }
    trials += ntent;
  }
  state.counters["trials_per_setup"] = benchmark::Counter(static_cast<double>(trials) / state.iterations());
}
BENCHMARK_CAPTURE(BM_Prusmp, two_particles_two_holes, 2, 1, 2);
BENCHMARK_CAPTURE(BM_Prusmp, general_five_excitons, 2, 2, 1);

void BM_Rates(benchmark::State& state) {
  load_nuclear_data();
  double e = 0.001;
  for (auto _ : state) {
    e = e > 0.05 ? 0.001 : e + 0.0007;
    benchmark::DoNotOptimize(fgsnlv(1, 26, 30, e, 0.032, 0.008, 0.03, 0.035, 5, 0, 0));
    benchmark::DoNotOptimize(xinneu(e, 26, 55, 0, 1e-4));
    benchmark::DoNotOptimize(xinpro(e, 25, 55, 0, 0.006));
  }
}
BENCHMARK(BM_Rates);

}  // namespace

BENCHMARK_MAIN();
