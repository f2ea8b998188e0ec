// Cost of one sigfer call, direct and Fermi mode, for a proton and a pi+ of
// 0.3 GeV at the centre of carbon (tables built as a run builds them).
#include <benchmark/benchmark.h>

#include <cmath>

#include "cascade/inmedium.h"
#include "intra/collision_point.h"
#include "records/nucge.h"
#include "records/paprop.h"
#include "support/datadir.h"

namespace {

using namespace zqora;

CollisionPoint carbon_point(int kp, double t) {
  static bool built = false;
  if (!built) {
    zqtest::use_data_directory();
    build_target(12, 6);
    built = true;
  }
  return set_collision_point(kp, t, 0.0);
}

void run(benchmark::State& state, int kp, bool lfermi) {
  const double t = 0.3;
  const CollisionPoint c = carbon_point(kp, t);
  const double p = std::sqrt(t * (t + 2 * PAPROP.am[kp]));
  for (auto _ : state) {
    sigfer(kp, t, p, lfermi, c.rhop.data(), c.rhon.data(), c.bin, c.bin, false, false);
    benchmark::DoNotOptimize(NUCGE2.sigmap);
  }
}

void BM_SigferProtonDirect(benchmark::State& s) { run(s, 1, false); }
void BM_SigferProtonFermi(benchmark::State& s) { run(s, 1, true); }
void BM_SigferPionDirect(benchmark::State& s) { run(s, 13, false); }
void BM_SigferPionFermi(benchmark::State& s) { run(s, 13, true); }
BENCHMARK(BM_SigferProtonDirect);
BENCHMARK(BM_SigferProtonFermi);
BENCHMARK(BM_SigferPionDirect);
BENCHMARK(BM_SigferPionFermi);

}  // namespace

BENCHMARK_MAIN();
