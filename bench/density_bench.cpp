// Density set-up of one nucleus (setrho for lead-208 and carbon-12) and
// the Coulomb table (fvcini, fvcoul per call).
#include <benchmark/benchmark.h>

#include "cascade/density.h"
#include "records/resnuc.h"

using namespace zqora;

namespace {

void density(int z, int n) {
  const int jnz[2] = {z, n};
  const double folrms[4] = {0, 0.875, 1.3125, 1.75};
  const int a = z + n;
  // Carbon (A = 12) takes 0.002 here and 1.9 below; lead (A = 208) takes 0.01 and 2.4.
  const double frac = a <= 16 ? 0.002 : 0.01;
  setrho(jnz, true, true, true, true, 1, a >= 20 ? 2.4 : 1.9, 1.0, 0.0, folrms, 0.875, frac, frac, 0);
}

void BM_setrho_Pb208(benchmark::State& s) {
  for (auto _ : s) density(82, 126);
}
BENCHMARK(BM_setrho_Pb208);

void BM_setrho_C12(benchmark::State& s) {
  for (auto _ : s) density(6, 6);
}
BENCHMARK(BM_setrho_C12);

void BM_fvcini_Pb208(benchmark::State& s) {
  // The density is built once, untimed, so the loop measures fvcini alone.
  density(82, 126);
  RESNUC.ichtar = 82;
  for (auto _ : s) benchmark::DoNotOptimize(fvcini(0.0));
}
BENCHMARK(BM_fvcini_Pb208);

void BM_fvcoul(benchmark::State& s) {
  density(82, 126);
  RESNUC.ichtar = 82;
  // Prepares the Coulomb table for this nucleus, so it must precede the first fvcoul.
  fvcini(0.0);
  double r = 0.0;
  for (auto _ : s) {
    benchmark::DoNotOptimize(fvcoul(r));
    // Cycles through 56 radii, 0 to 20.35 in steps of 0.37, so that successive calls differ.
    r = r > 20.0 ? 0.0 : r + 0.37;
  }
}
BENCHMARK(BM_fvcoul);

}  // namespace

BENCHMARK_MAIN();
