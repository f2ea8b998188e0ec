// Cost of one fluence-to-dose coefficient, per grid kind: the bisected low
// neutron grid and the directly searched high one, the proton, pion and
// muon, photon and electron grids, the 16-point AMBGS muon grid and the
// AMBGS histograms; and a call through an estimator's set name. Each case
// cycles through 64 energies spread over its grid.
#include <benchmark/benchmark.h>

#include <cmath>

#include "records/scohlp.h"
#include "records/usrtc.h"
#include "runtime/units.h"
#include "scoring/deq99c.h"

namespace {

using namespace zqora;

constexpr int kEnergies = 64;

// Set s, code c, energies log-uniform from elo to ehi GeV.
void run(benchmark::State& state, int s, int c, double elo, double ehi) {
  double pla[kEnergies];
  for (int k = 0; k < kEnergies; ++k) pla[k] = -elo * std::pow(ehi / elo, (k * 37 % kEnergies + 0.5) / kEnergies);
  const int iij = -(10000 * s + c);
  int llo = 0;
  for (auto _ : state)
    for (double p : pla) benchmark::DoNotOptimize(deq99c(iij, p, llo));
  state.SetItemsProcessed(state.iterations() * kEnergies);
}

void BM_neutron_low(benchmark::State& st) { run(st, 7, 8, 1e-12, 0.02); }
void BM_neutron_high(benchmark::State& st) { run(st, 7, 8, 0.02, 1e4); }
void BM_proton(benchmark::State& st) { run(st, 1, 1, 0.005, 1e4); }
void BM_pion(benchmark::State& st) { run(st, 7, 13, 0.001, 1e4); }
void BM_muon(benchmark::State& st) { run(st, 4, 10, 0.001, 1e4); }
void BM_photon(benchmark::State& st) { run(st, 1, 7, 1e-6, 100.0); }
void BM_electron(benchmark::State& st) { run(st, 7, 3, 0.002, 100.0); }
void BM_muon_ambgs(benchmark::State& st) { run(st, 8, 10, 0.01, 1000.0); }
void BM_histogram_ambgs(benchmark::State& st) { run(st, 8, 8, 1e-11, 1e4); }
BENCHMARK(BM_neutron_low);
BENCHMARK(BM_neutron_high);
BENCHMARK(BM_proton);
BENCHMARK(BM_pion);
BENCHMARK(BM_muon);
BENCHMARK(BM_photon);
BENCHMARK(BM_electron);
BENCHMARK(BM_muon_ambgs);
BENCHMARK(BM_histogram_ambgs);

// The call of a USRTRACK estimator of set AMB74 for a 1 GeV-range muon.
void BM_by_name(benchmark::State& state) {
  OpenSpec opts;
  unit_open(11, "/dev/null", opts);
  USTCH.dequtc[1] = "AMB74";
  SCOHLP.iscrng = 3;
  SCOHLP.jscrng = 1;
  double pla[kEnergies];
  for (int k = 0; k < kEnergies; ++k) pla[k] = -0.001 * std::pow(1e7, (k * 37 % kEnergies + 0.5) / kEnergies);
  int llo = 1;
  for (auto _ : state)
    for (double p : pla) benchmark::DoNotOptimize(deq99c(10, p, llo));
  state.SetItemsProcessed(state.iterations() * kEnergies);
}
BENCHMARK(BM_by_name);

}  // namespace

BENCHMARK_MAIN();
