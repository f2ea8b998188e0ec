// Cost of one hadron-nucleon cross section: shptot over the regimes a
// cascade meets (nucleon tables, pion tables, kaon and antikaon partial
// waves, fits, Regge blends) and the pion-nucleon look-up pincsg; of one
// material inelastic cross section (iron, water) and of one per-nucleus
// inelastic cross section nizlnw.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "input/paprop.h"
#include "nuclear/nuclear.h"
#include "records/comput.h"
#include "records/paprop.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/units.h"
#include "xsection/nucleus.h"
#include "xsection/xsection.h"
#include "xsection_setup.h"

namespace {

using namespace zqora;

void set_up_once() {
  static bool done = false;
  if (done) return;
  done = true;
  zqbench::cross_sections_with_water();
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

// Protons over the regimes of the nucleon-nucleus reaction cross section:
// fitted formula, systematics, blends, nizl.
constexpr Call kProtons[] = {{1, 0.2}, {1, 0.45}, {1, 1.0}, {1, 1.6}, {1, 2.5}, {1, 10.0}};

double kinetic(int ip, double p) { return std::hypot(p, PAPROP.am[ip]) - PAPROP.am[ip]; }

void material(benchmark::State& state, int mmat) {
  set_up_once();
  double t[std::size(kProtons)];
  for (std::size_t i = 0; i < std::size(kProtons); ++i) t[i] = kinetic(1, kProtons[i].pla);
  double sine = 0.0, ainl = 0.0;
  for (auto _ : state)
    for (std::size_t i = 0; i < std::size(kProtons); ++i) {
      siginm(1, mmat, t[i], kProtons[i].pla, sine, ainl);
      benchmark::DoNotOptimize(ainl);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(std::size(kProtons)));
}
void BM_siginm_iron(benchmark::State& state) { material(state, 11); }
void BM_siginm_water(benchmark::State& state) { material(state, 26); }
BENCHMARK(BM_siginm_iron);
BENCHMARK(BM_siginm_water);

// One nucleus (iron-56), each family once: nucleons, pions, kaons,
// antinucleons, an antihyperon.
constexpr Call kFamilies[] = {{1, 0.45}, {8, 2.5}, {13, 0.3}, {14, 10.0}, {15, 0.8},
                              {12, 1.2}, {2, 1.0}, {9, 20.0}, {18, 5.0}, {21, 3.0}};

void BM_nizlnw(benchmark::State& state) {
  set_up_once();
  double t[std::size(kFamilies)];
  for (std::size_t i = 0; i < std::size(kFamilies); ++i) t[i] = kinetic(kFamilies[i].ip, kFamilies[i].pla);
  double si = 0.0, zl = 0.0;
  for (auto _ : state)
    for (std::size_t i = 0; i < std::size(kFamilies); ++i) {
      nizlnw(kFamilies[i].ip, 26.0, 56.0, t[i], kFamilies[i].pla, si, zl);
      benchmark::DoNotOptimize(si);
    }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(std::size(kFamilies)));
}
BENCHMARK(BM_nizlnw);

}  // namespace

BENCHMARK_MAIN();
