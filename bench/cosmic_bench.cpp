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
// The reference field along a straight track of 10 cm steps 1.01 planet
// radii out, as the field stepping asks for it (the default step limit of
// a region with a field): most points lie in the cube of the point before.
void BM_ReferenceFieldAlongATrack(benchmark::State& state) {
  set_up(1);
  double btx, bty, btz, b;
  int idisc;
  long i = 0;
  const double r = 6.37814e8 * 1.01;
  for (auto _ : state) {
    const double d = 10.0 * (i++ % 10000000);
    geofld(0.6 * r + 0.48 * d, 0.6 * d + 7.0, 0.8 * r - 0.64 * d, btx, bty, btz, b, 0, idisc);
    benchmark::DoNotOptimize(b);
  }
}
void BM_DipoleField(benchmark::State& s) { field(s, 0); }
// Points 6.5e5 cm apart: each in a cube of its own, synthesised at the
// cube's centre and three neighbours.
void BM_ReferenceField(benchmark::State& s) { field(s, 1); }
BENCHMARK(BM_DipoleField);
BENCHMARK(BM_ReferenceField);
BENCHMARK(BM_ReferenceFieldAlongATrack);

}  // namespace

BENCHMARK_MAIN();
