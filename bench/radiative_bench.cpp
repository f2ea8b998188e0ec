// One explicit pair-production and one bremsstrahlung event of a 100 GeV
// muon in iron, thresholds 0.5 MeV (pairs) and 1 MeV (photons).
#include <benchmark/benchmark.h>

#include <cmath>

#include "dedx/dedxtab.h"
#include "dedx/radiative.h"
#include "input/paprop.h"
#include "records/atffac.h"
#include "records/brprhv.h"
#include "records/genstk.h"
#include "records/paprop.h"
#include "records/zqxmat.h"
#include "transport/kaskad_event_services.h"

namespace {

using namespace zqora;

constexpr int kIron = 11;
constexpr double kEkin = 100.0;

// Called before each timed loop, so table filling stays out of the measured cost. The two
// cross-section calls run after the material's density, switches and thresholds are in place.
double set_up() {
  compute_discard_energies();
  derive_paprop();
  atffac_screening_startup();
  // Density over atomic weight times Avogadro's number in units of 1e24 gives atoms per barn and
  // cm.
  ZQXMAT.aocmbm[kIron] = ZQXMAT.rho[kIron] / ZQXMAT.amss[kIron] * 0.60221367;
  BRPRHV.lhpair[kIron] = BRPRHV.lhbrem[kIron] = true;
  BRPRHV.t0pair[kIron] = 0.0005;
  BRPRHV.t0brem[kIron] = 0.001;
  double sigma = 0.0;
  // Both calls write to the same sigma, so heapai must stay last: hvpair is handed the pair value.
  // The last argument here and the fifth of heapai repeat the thresholds stored above, in GeV;
  // change them together.
  heabre(-10, kIron, kEkin, sigma, 0.001);
  heapai(10, kIron, kEkin, sigma, 0.0005, ZQXMAT.rho[kIron], 0);
  return sigma;
}

void BM_hvpair(benchmark::State& state) {
  const double sigma = set_up();
  // Momentum from kinetic energy, p = sqrt(T(T + 2m)): with T = 100 and a muon mass of 0.10566
  // GeV, about 100.106 GeV/c.
  const double pla = std::sqrt(kEkin * (kEkin + 2.0 * PAPROP.am[10]));
  for (auto _ : state) {
    hvpair(10, kEkin, pla, 0.0, 0.0, 1.0, -2.0, 0.0, 0.0, 1.0, kIron, sigma);
    benchmark::DoNotOptimize(GENSTK.tki[1]);
  }
}
BENCHMARK(BM_hvpair);

void BM_hvbrem(benchmark::State& state) {
  set_up();
  const double pla = std::sqrt(kEkin * (kEkin + 2.0 * PAPROP.am[10]));
  for (auto _ : state) {
    hvbrem(10, kEkin, pla, 0.0, 0.0, 1.0, -2.0, 0.0, 0.0, 1.0, kIron, kIron);
    benchmark::DoNotOptimize(GENSTK.tki[1]);
  }
}
BENCHMARK(BM_hvbrem);

}  // namespace

BENCHMARK_MAIN();
