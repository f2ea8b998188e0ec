// Benchmarks of the ionisation-loss fluctuations of electrons and positrons:
// one call per iteration for a 1 GeV sub-step of 300 um in silicon and a
// 10 MeV sub-step of 0.5 mm in lead, with 100 keV delta-ray thresholds, two
// distant levels and the first cumulant order, on hand-made media.
#include <benchmark/benchmark.h>

#include "emf/emfloss.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "runtime/random.h"

namespace {

using namespace zqora;

constexpr double kMass = 0.51099906;

// Medium 1 silicon (material 3), medium 2 lead (material 4).
void media() {
  static bool done = false;
  if (done) return;
  done = true;
  const struct {
    double rho, ai, d0;
  } m[2] = {{2.33, 173.0, 0.0765338}, {11.35, 823.0, 0.0607697}};
  for (int k = 1; k <= 2; ++k) {
    EMFMAT.rhoemf[k] = m[k - 1].rho;
    EMFMAT.aipemf[k] = m[k - 1].ai;
    EMFMAT.d0demf[k] = m[k - 1].d0;
    EMFCMP.metozq[k] = k + 2;
    EMFTHR.eepmin[k] = kMass + 0.1;
  }
  zq64in(4711, 815, 0, 0);
}

// state.range(0): 0 electron, 1 positron; (1): 0 silicon at 1 GeV, 1 lead
// at 10 MeV.
void BM_LossFluctuation(benchmark::State& state) {
  media();
  const bool positron = state.range(0) == 1;
  const bool lead = state.range(1) == 1;
  const double eke = lead ? 10.0 : 1000.0, tstep = lead ? 0.05 : 0.03, mean = (lead ? 12.0 : 3.0) * tstep;
  const int medium = lead ? 2 : 1;
  for (auto _ : state) {
    double l = mean;
    bool ldextr = false;
    if (positron) pdedxf(eke, l, tstep, medium, 1, 2, 0, ldextr);
    else ededxf(eke, l, tstep, medium, 1, 2, 0, ldextr);
    benchmark::DoNotOptimize(l);
  }
}
BENCHMARK(BM_LossFluctuation)->ArgNames({"positron", "lead"})->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1});

}  // namespace

BENCHMARK_MAIN();
