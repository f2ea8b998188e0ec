// Cost of the per-material cross-section tables at START for a 7 TeV
// proton beam (89 grid points) in three materials (iron, water, lead), and
// of one inelastic look-up during transport.
#include <benchmark/benchmark.h>

#include <cmath>

#include "records/beamcm.h"
#include "records/sgtbcm.h"
#include "records/zqxmat.h"
#include "run/setup_services.h"
#include "runtime/workarea.h"
#include "transport/kaskad_services.h"
#include "xsection/xsection.h"
#include "xsection_setup.h"

namespace {

using namespace zqora;

void set_up_once() {
  static bool done = false;
  if (done) return;
  done = true;
  zqbench::cross_sections_with_water();
  evvini(Array<double, 1, 6>{}, "        ");
  // Regions: black hole, vacuum, iron, water, lead.
  Zqxmat& zm = ZQXMAT;
  zm.nregs = 5;
  const int mats[] = {1, 2, 11, 26, 17};
  for (int r = 1; r <= 5; ++r) zm.medzqx(r, 1) = mats[r - 1];
  BEAMCM.ijbeam = 1;
  BEAMCM.pbmmax = 7000.94;
}

void fresh_tables() {
  SGTBCM = Sgtbcm{};
  blnk_reset(4000000);
}

void BM_sigtab_7TeV_three_materials(benchmark::State& state) {
  set_up_once();
  for (auto _ : state) {
    state.PauseTiming();
    fresh_tables();
    state.ResumeTiming();
    sigtab();
  }
}
BENCHMARK(BM_sigtab_7TeV_three_materials)->Unit(benchmark::kMillisecond);

void BM_sgtinl_iron(benchmark::State& state) {
  set_up_once();
  fresh_tables();
  sigtab();
  const double t[4] = {0.03, 0.2, 3.0, 500.0};
  double lt[4];
  for (int i = 0; i < 4; ++i) lt[i] = std::log(t[i]);
  for (auto _ : state)
    for (int i = 0; i < 4; ++i) benchmark::DoNotOptimize(sgtinl(1, t[i], lt[i], 11, false));
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_sgtinl_iron);

}  // namespace

BENCHMARK_MAIN();
