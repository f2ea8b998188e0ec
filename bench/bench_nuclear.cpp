// Cost of the mass service per call, for a measured nucleus and for one
// extrapolated from the nearest tabulated isobar with the mass formula, of
// loading the nuclear data file, of the lowest-level and level-density
// services per call and of the whole de-excitation set-up.
#include <benchmark/benchmark.h>

#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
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

// Lowest levels of a tabulated nuclide (90Zr, with the blending of its
// onset) and of one on the formula path (121Sb, odd, with its level look-up).
void BM_Eexlvl(benchmark::State& state) {
  load_once();
  int a = static_cast<int>(state.range(0));
  const int z = static_cast<int>(state.range(1));
  double e1, e2, con;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    zqora::eexlvl(a, z, e1, e2, con);
    benchmark::DoNotOptimize(con);
  }
}
BENCHMARK(BM_Eexlvl)->Args({90, 40})->Args({121, 51});

// The level-density parameter with the default option word of the
// evaporation (systematics 6, shell option 13, pairing option 13, damping).
void BM_Geta(benchmark::State& state) {
  load_once();
  const zqora::LevelDensityMode mode{{1131306, 0}};
  double u = 25.0, ax, an;
  for (auto _ : state) {
    benchmark::DoNotOptimize(u);
    benchmark::DoNotOptimize(zqora::geta(u, 50, 70, mode, 0, ax, an));
  }
}
BENCHMARK(BM_Geta);

// The de-excitation set-up: thresholds of every nuclide and the summary.
void BM_Incini(benchmark::State& state) {
  load_once();
  zqora::unit_open(11, "/dev/null", zqora::OpenSpec{});
  for (auto _ : state) zqora::incini();
}
BENCHMARK(BM_Incini)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
