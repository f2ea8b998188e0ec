// Look-ups of the multigroup transport and the low-energy neutron set-up:
// igsttn (group of an energy) and xtlwnt (group cross sections) per call on
// the installed library, and lowset of a water and iron run (reading the
// library, the thermal tables, the printout at level 0). The main output
// goes to a scratch file. The timed loops of the look-ups must allocate
// nothing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "allocation_count.h"
#include "lowneut/low_records.h"
#include "lowneut/lowneut.h"
#include "run/setup_services.h"
#include "runtime/units.h"

namespace {

using namespace zqora;
using namespace lowtest;

// A water and iron run at START, as the input leaves the records.
void fresh_run() {
  fresh_start();
  define_water();
  regions({kWater, kIron});
}

void scratch_main_output() {
  OpenSpec opts;
  opts.status = FileStatus::Scratch;
  unit_open(11, "", opts);
  unit_open(15, "", opts);
}

// Energies spread evenly in lethargy over the whole group structure.
std::vector<double> energies() {
  std::vector<double> e(4096);
  for (std::size_t i = 0; i < e.size(); ++i) e[i] = 1e-14 * std::pow(2e12, (i * 0.6180339887) - std::floor(i * 0.6180339887));
  return e;
}

void BM_Igsttn(benchmark::State& state) {
  scratch_main_output();
  fresh_run();
  lowset();
  const std::vector<double> e = energies();
  const double* limits = BLNKCM.double_ptr(LOWNEU.idxsec + 1);
  std::size_t i = 0;
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(igsttn(e[i], 1, LOWNEU.nmgp, limits));
    i = (i + 1) & 4095;
  }
  if (zqbench::allocations.load() != before) state.SkipWithError("igsttn allocated");
}
BENCHMARK(BM_Igsttn);

void BM_Xtlwnt(benchmark::State& state) {
  scratch_main_output();
  fresh_run();
  lowset();
  const int media[] = {LOWNEU.neumed[kHydrogen], LOWNEU.neumed[kOxygen], LOWNEU.neumed[kIron]};
  int g = 1, k = 0;
  double xstot = 0, prnabs = 0;
  bool lcnmed = false;
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    xtlwnt(g, 1e-9, false, media[k], xstot, prnabs, lcnmed);
    benchmark::DoNotOptimize(xstot);
    benchmark::DoNotOptimize(prnabs);
    g = g % 260 + 1;
    k = (k + 1) % 3;
  }
  if (zqbench::allocations.load() != before) state.SkipWithError("xtlwnt allocated");
}
BENCHMARK(BM_Xtlwnt);

void BM_LowsetWaterAndIron(benchmark::State& state) {
  scratch_main_output();
  for (auto _ : state) {
    state.PauseTiming();
    fresh_run();
    state.ResumeTiming();
    lowset();
    benchmark::DoNotOptimize(ADDRCM.kblnkl);
  }
}
BENCHMARK(BM_LowsetWaterAndIron)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
