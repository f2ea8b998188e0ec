// Cost of the mass service per call, for a measured nucleus and for one
// extrapolated from the nearest tabulated isobar with the mass formula, and
// of loading the nuclear data file.
#include <benchmark/benchmark.h>

#include "nuclear/nuclear.h"
#include "records/isotop.h"
#include "runtime/units.h"
#include "runtime/workarea.h"
#include "support/nuclear_load.h"

namespace {

void load_once() {
  zqora::unit_open(11, "/dev/null", zqora::OpenSpec{});
  zqora::load_nuclear_data();
}

void BM_ExmsazMeasured(benchmark::State& state) {
  load_once();
  int izz0 = 0;
  double a = 56.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(zqora::exmsaz(a, 26.0, true, izz0));
  }
}
BENCHMARK(BM_ExmsazMeasured);

void BM_ExmsazExtrapolated(benchmark::State& state) {
  load_once();
  const zqora::Isotop& t = zqora::ISOTOP;
  const double z = std::min(t.inwexp(1, 150), t.inwadm(1, 150)) - 2;
  int izz0 = 0;
  double a = 150.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(zqora::exmsaz(a, z, true, izz0));
  }
}
BENCHMARK(BM_ExmsazExtrapolated);

void BM_LoadNuclearData(benchmark::State& state) {
  zqora::unit_open(11, "/dev/null", zqora::OpenSpec{});
  for (auto _ : state) {
    zqora::blnk_reset(1 << 20);
    zqora::load_nuclear_data(true);
  }
}
BENCHMARK(BM_LoadNuclearData)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
