// Micro-benchmarks of the stopping-power look-up and of one sampled
// ionisation loss over a step (1 GeV muons, 20 cm of argon gas).
#include <benchmark/benchmark.h>

#include <cmath>

#include "dedx/dpdxtab_setup.h"
#include "runtime/random.h"
#include "runtime/units.h"

namespace {

using namespace zqora;
using namespace zqora::dpdxtab_setup;

void build_once() {
  static bool done = false;
  if (done) return;
  done = true;
  unit_open(11, "/dev/null", OpenSpec{});
  set_up();
  ENLSSF.landfl[kArgon] = true;
  dpdx();
  DPDXCM.t0dpdx[kArgon] = 1e-3;
}

void BM_dedx(benchmark::State& state) {
  build_once();
  double p = 0.05, x, y, z;
  for (auto _ : state) {
    benchmark::DoNotOptimize(dedx(1, p, kWater, false, false, false, x, y, z));
    p = p < 4.0 ? p * 1.01 : 0.05;
  }
}
BENCHMARK(BM_dedx);

void BM_enionf(benchmark::State& state) {
  build_once();
  const double t = 1.0, p0 = std::sqrt(t * (t + 2.0 * PAPROP.am[10]));
  double a, b, c;
  for (auto _ : state) {
    double pla = p0;
    benchmark::DoNotOptimize(enionf(10, 1.0, pla, t, 20.0, kArgon, a, b, c));
  }
}
BENCHMARK(BM_enionf);

}  // namespace

BENCHMARK_MAIN();
