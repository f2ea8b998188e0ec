// Geomagnetic field per call: the centred dipole and the reference field
// of 1999 at points around the planet.
#include <benchmark/benchmark.h>

#include <cmath>

#include "cosmic/cosmic.h"
#include "records/csmcry.h"

namespace {

using namespace zqora;

void set_up(int option) {
  Array<double, 1, 6> w{};
  w[1] = 51000 + option;
  gcrini(w, "");
}

void field(benchmark::State& state, int option) {
  set_up(option);
  double btx, bty, btz, b;
  int idisc;
  int i = 0;
  for (auto _ : state) {
    const double t = 0.001 * (i++ % 3000);
    geofld(6.5e8 * std::sin(t) * std::cos(3 * t), 6.5e8 * std::sin(t) * std::sin(3 * t), 6.5e8 * std::cos(t), btx, bty,
           btz, b, 0, idisc);
    benchmark::DoNotOptimize(b);
  }
}
void BM_DipoleField(benchmark::State& s) { field(s, 0); }
void BM_ReferenceField(benchmark::State& s) { field(s, 1); }
BENCHMARK(BM_DipoleField);
BENCHMARK(BM_ReferenceField);

}  // namespace

BENCHMARK_MAIN();
