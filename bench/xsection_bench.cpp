// Cost of one hadron-nucleon cross section: shptot over the regimes a
// cascade meets (nucleon tables, pion tables, kaon and antikaon partial
// waves, fits, Regge blends) and the pion-nucleon look-up pincsg.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "input/paprop.h"
#include "records/comput.h"
#include "runtime/units.h"
#include "xsection/xsection.h"

namespace {

using namespace zqora;

void set_up_once() {
  static bool done = false;
  if (done) return;
  done = true;
  OpenSpec opts;
  unit_open(11, "/dev/null", opts);
  unit_open(15, "/dev/null", opts);
  compute_discard_energies();
  derive_paprop();
  shxini(1);
  const std::string dir = ZQORA_SOURCE_DIR "/data/";
  CHCMPT.hfldir = dir;
  COMPUT.kfldir = static_cast<int>(dir.size());
  pisgrd();
}

struct Call {
  int ip;
  double pla;
};

// A mix of projectiles and momenta: each regime of the module once.
constexpr Call kMix[] = {{1, 1.0},  {1, 10.0},  {1, 300.0}, {8, 2.0},   {13, 0.3},  {14, 1.2},
                         {13, 20.0}, {15, 0.8}, {16, 1.0},  {16, 2.0},  {2, 3.0},   {2, 100.0},
                         {17, 2.0},  {23, 5.0}, {24, 3.0},  {1, 5000.0}};

void BM_shptot(benchmark::State& state) {
  set_up_once();
  for (auto _ : state)
    for (const Call& c : kMix) benchmark::DoNotOptimize(shptot(c.ip, c.pla));
  state.SetItemsProcessed(state.iterations() * static_cast<long>(std::size(kMix)));
}
BENCHMARK(BM_shptot);

void BM_shptot_fit(benchmark::State& state) {
  set_up_once();
  for (auto _ : state) benchmark::DoNotOptimize(shptot(1, 10.0));
}
BENCHMARK(BM_shptot_fit);

void BM_pincsg(benchmark::State& state) {
  set_up_once();
  const double p[4] = {0.15, 0.3, 1.1, 3.0};
  double lp[4], piprsg[7];
  for (int i = 0; i < 4; ++i) lp[i] = std::log(p[i]);
  for (auto _ : state)
    for (int i = 0; i < 4; ++i) benchmark::DoNotOptimize(pincsg(14, 1, p[i], lp[i], piprsg));
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_pincsg);

}  // namespace

BENCHMARK_MAIN();
