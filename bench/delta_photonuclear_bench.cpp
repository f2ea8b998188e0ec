// One explicit delta-ray event (threshold 1 MeV) and one photonuclear event
// (photon energy deposited on the spot) of a 100 GeV muon in iron.
#include <benchmark/benchmark.h>

#include <cmath>

#include "dedx/dedxtab.h"
#include "input/paprop.h"
#include "records/cmphnu.h"
#include "records/dpdxcm.h"
#include "records/genstk.h"
#include "records/paprop.h"
#include "records/zqxmat.h"
#include "transport/kaskad_event_services.h"

namespace {

using namespace zqora;

constexpr int kIron = 11;
constexpr double kEkin = 100.0;

// Each benchmark calls this itself, so either can be run alone.
void set_up() {
  compute_discard_energies();
  derive_paprop();
  DPDXCM.ldelta[kIron] = true;
  DPDXCM.t0dpdx[kIron] = 0.001;
  CMPHNU.jflphn[kIron] = 2;
}

void BM_deltar(benchmark::State& state) {
  set_up();
  // Momentum from kinetic energy, p = sqrt(T (T + 2m)): with a muon mass near 0.1057 GeV, 100 GeV
  // gives about 100.106 GeV/c.
  const double pla = std::sqrt(kEkin * (kEkin + 2.0 * PAPROP.am[10]));
  for (auto _ : state) {
    // Set afresh on each pass so that every event starts from the same muon; px = -2 stands for no
    // polarisation.
    double eke = kEkin, p = pla, u = 0.0, v = 0.0, w = 1.0, px = -2.0, py = 0.0, pz = 0.0;
    bool lrejec = false;
    deltar(10, eke, p, u, v, w, px, py, pz, 1.0, kIron, lrejec);
    benchmark::DoNotOptimize(GENSTK.tki[2]);
  }
}
BENCHMARK(BM_deltar);

void BM_phnvev(benchmark::State& state) {
  set_up();
  const double pla = std::sqrt(kEkin * (kEkin + 2.0 * PAPROP.am[10]));
  double sigma = 0.0;
  // Called once ahead of the loop: its sigma goes into every phnvev call, and its own cost stays
  // out of the timing.
  phncvr(-10, kIron, kEkin, pla, sigma);
  for (auto _ : state) {
    double b = 0.0;
    phnvev(10, pla, kEkin, 0.0, 0.0, 1.0, -2.0, 0.0, 0.0, 1.0, kIron, sigma, b);
    benchmark::DoNotOptimize(GENSTK.tvrecl);
  }
}
BENCHMARK(BM_phnvev);

}  // namespace

BENCHMARK_MAIN();
