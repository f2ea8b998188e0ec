// The photonuclear cross section of a material with its isotope list (lead
// and water, at the giant-resonance peak and at 1 GeV), the same with the
// target choice, and one muon pair made by a 10 GeV photon on lead from a
// filled cumulative table.
#include <benchmark/benchmark.h>

#include "records/phnccm.h"
#include "records/resnuc.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "run/setup_services.h"
#include "transport/kaskad_services.h"
#include "xsection/photonuclear.h"
#include "xsection_setup.h"

namespace {

using namespace zqora;

constexpr int kLead = 17, kWater = 26;

void set_up() {
  static bool done = false;
  if (done) return;
  zqbench::cross_sections_with_water();
  evvini(Array<double, 1, 6>{}, "        ");
  done = true;
}

void BM_pphcho(benchmark::State& state) {
  set_up();
  const int m = static_cast<int>(state.range(0));
  const double e = state.range(1) * 1e-4;
  const bool choose = state.range(2) != 0;
  for (auto _ : state) {
    double s = 0.0;
    pphcho(e, m, s, choose);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_pphcho)
    ->Args({kLead, 135, 0})
    ->Args({kLead, 10000, 0})
    ->Args({kWater, 135, 0})
    ->Args({kWater, 10000, 0})
    ->Args({kLead, 135, 1})
    ->Args({kWater, 10000, 1});

void BM_pmupev(benchmark::State& state) {
  set_up();
  ZQXMAT.medzqx(2, 1) = kLead;
  TRACKR.iprodc = 1;
  double xs = 0.0;
  sigpmu(10.0, 82, 208, xs);
  double spare[11] = {};
  int ispare[11] = {};
  int history = 0;
  for (auto _ : state) {
    ZQXSTK.npzqxa = 0;
    double wee = 1.0;
    bool lpsurv = false;
    pmupev(10.0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 2, 0, wee, 0, 0, 1, 0, spare, ispare, history, xs, lpsurv);
    benchmark::DoNotOptimize(ZQXSTK.tkezqx[1]);
  }
}
BENCHMARK(BM_pmupev);

}  // namespace

BENCHMARK_MAIN();
