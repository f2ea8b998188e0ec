// Cost of one projectile entry on the lead-208 target: a proton of 0.2 GeV
// along +z through bimsel in normal mode (impact-parameter trials, the
// Coulomb and refracted path, the walk to the first accepted collision with
// its partner, Fermi momentum and channel), in a fresh nucleus each time.
#include <benchmark/benchmark.h>

#include <cmath>

#include "cascade/cascade.h"
#include "cascade/struck.h"
#include "lead_target.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/part.h"
#include "records/resnuc.h"

namespace {

using namespace zqora;

constexpr int kCode = 1;
constexpr double kEkin = 0.2;

void proton_before_lead() {
  nclvin();
  NUCFLG.clear_channels();
  NUCFLG.lftcur = NUCFLG.lftcmp;
  NUCGEO.ntargt[2] = 0;
  const double m = PART.am[kCode];
  NUCGE3.kprin = kCode;
  NUCGE2.ekecon = kEkin;
  NUCGE2.pnucco = std::sqrt(kEkin * (kEkin + 2 * m));
  NUCGE2.wllred = 1.0;
}

void BM_BimselProtonLead(benchmark::State& state) {
  lead_current();
  RESNUC.ibtar = 208, RESNUC.ichtar = 82;
  NUCFLG.lpnncl[1] = true;
  NUCFLG.lpnncl[2] = false;
  BimselDiagnostics& d = bimsel_diagnostics();
  d = BimselDiagnostics{};
  long calls = 0;
  for (auto _ : state) {
    state.PauseTiming();
    proton_before_lead();
    state.ResumeTiming();
    bool lbchck = false, lblwbr = false;
    bimsel(kCode, 0.0, 0.0, 1.0, lbchck, lblwbr);
    benchmark::DoNotOptimize(NUCGE2.opacty);
    ++calls;
  }
  state.counters["trials_per_call"] = static_cast<double>(d.trials) / std::max(calls, 1L);
  state.counters["candidates_per_call"] = static_cast<double>(d.candidates) / std::max(calls, 1L);
}
BENCHMARK(BM_BimselProtonLead);

}  // namespace

BENCHMARK_MAIN();
