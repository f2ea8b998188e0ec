// Micro-benchmarks of the optical photons: crnkvp per stacked photon (a
// 10 GeV/c muon step of 4 cm in water of index 1.33, 400-700 nm), and
// kasoph per photon on the example deck of Cherenkov light in water (each
// photon makes two flights: through the water to the absorber, where it
// is absorbed). The deck runs once in-process so that the geometry is set
// up.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "input/zqoram.h"
#include "optical/optical.h"
#include "records/cmmdnr.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "records/opphcm.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/units.h"

namespace {

using namespace zqora;

int water_region = 0;

void run_deck_once() {
  static bool done = false;
  if (done) return;
  done = true;
  if (!std::freopen(ZQORA_SOURCE_DIR "/examples/cherenkov_water.inp", "r", stdin)) return;
  setenv("ZQOPRO", ZQORA_SOURCE_DIR "/data/", 0);
  reset_input_state_for_tests();
  run_program([] { zqoram(0); });
  water_region = 3;
}

// A 4 cm step of a 10 GeV/c muon along z from z = 1 cm on the axis.
void muon_step() {
  Trackr& t = TRACKR;
  const double mass = 0.1056583755;
  t.jtrack = 10;
  t.ptrack = 10.0;
  t.etrack = std::sqrt(100.0 + mass * mass);
  t.wtrack = t.wscrng = 1.0;
  t.atrack = 0.0;
  t.ctrack = 4.0;
  t.ntrack = t.mtrack = 1;
  t.iprodc = 1;
  t.xtrack[0] = t.ytrack[0] = 0.0, t.ztrack[0] = 1.0;
  t.xtrack[1] = t.ytrack[1] = 0.0, t.ztrack[1] = 5.0;
  t.ttrack[1] = 4.0;
  t.dtrack[1] = 0.0;
  MULBOU.nulttc = 0;
  MULBOU.multtc[0] = LTCLCM.mlattc = 0;
  CMMDNR.ddnear = 0.0;
}

void BM_CrnkvpPerPhoton(benchmark::State& st) {
  run_deck_once();
  long photons = 0;
  for (auto _ : st) {
    muon_step();
    OPPHST.lstopp = 0;
    double dedxck = 0.0;
    crnkvp(water_region, water_region, 0.0, false, dedxck);
    photons += OPPHST.lstopp;
    benchmark::DoNotOptimize(dedxck);
  }
  OPPHST.lstopp = 0;
  st.SetItemsProcessed(photons);
}
BENCHMARK(BM_CrnkvpPerPhoton);

void BM_KasophPerPhoton(benchmark::State& st) {
  run_deck_once();
  long photons = 0;
  for (auto _ : st) {
    st.PauseTiming();
    muon_step();
    OPPHST.lstopp = 0;
    double dedxck = 0.0;
    crnkvp(water_region, water_region, 0.0, false, dedxck);
    photons += OPPHST.lstopp;
    st.ResumeTiming();
    kasoph(0);
  }
  st.SetItemsProcessed(photons);
}
BENCHMARK(BM_KasophPerPhoton);

}  // namespace

BENCHMARK_MAIN();
