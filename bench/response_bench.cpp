// Cost of one call of the response functions of the scoring: the Birks
// factor of a deposit with its stopping power given and of a recoil from
// its range; the quality factor of a proton track step (one restricted LET
// look-up in water); the silicon-damage weight of neutrons on the energy
// grid and in a group, and of protons. Each case cycles through 64
// energies.
#include <benchmark/benchmark.h>

#include <cmath>

#include "dedx/dpdxtab_setup.h"
#include "records/resnuc.h"
#include "records/sidmcm.h"
#include "runtime/units.h"
#include "scoring/responses.h"

namespace {

using namespace zqora;
using namespace zqora::dpdxtab_setup;

constexpr int kEnergies = 64;

void build_once() {
  static bool done = false;
  if (done) return;
  done = true;
  unit_open(11, "/dev/null", OpenSpec{});
  unit_open(88, "/dev/null", OpenSpec{});
  set_up();
  dpdx();
  TRACKR.iprodc = 1;
  TRACKR.wscrng = 1.0;
  ZQXMAT.matqlt = kWater;
  ZQXMAT.mrgqlt = 1;
  // Damage tables of smooth values, as sidain leaves them.
  Sidmcm& s = SIDMCM;
  s.lsidmi = true;
  s.emnsdn = 0.015, s.emxsdn = 1.005, s.desdmn = 0.01;
  s.emnsdp = -2.98, s.emxsdp = 0.98, s.desdmp = 0.04;
  for (int i = 1; i <= 100; ++i) s.sidmgn[i] = 2.0 - 0.01 * i, s.sidmgp[i] = 30.0 / i;
  for (int g = 1; g <= MXSDMG; ++g) s.sngsdm[g] = 1.0 / g;
}

// Energies log-uniform from lo to hi.
void energies(double lo, double hi, double* e) {
  for (int k = 0; k < kEnergies; ++k) e[k] = lo * std::pow(hi / lo, (k * 37 % kEnergies + 0.5) / kEnergies);
}

// f(e) for kEnergies energies log-uniform from lo to hi, per iteration.
template <class F>
void cycle(benchmark::State& state, double lo, double hi, F f) {
  build_once();
  double e[kEnergies];
  energies(lo, hi, e);
  for (auto _ : state)
    for (double x : e) benchmark::DoNotOptimize(f(x));
  state.SetItemsProcessed(state.iterations() * kEnergies);
}

// Stopping powers of 0.002 to 0.8 GeV/cm.
void BM_fkbirk_stopping_power(benchmark::State& state) {
  cycle(state, 0.002, 0.8, [](double d) { return fkbirk(1, d, 1, 131, 12.6, 0.0); });
}
BENCHMARK(BM_fkbirk_stopping_power);

// Alpha recoils of 0.1 to 10 MeV.
void BM_fkbirk_recoil(benchmark::State& state) {
  RESNUC.ibres = 4, RESNUC.icres = 2;
  cycle(state, 1e-4, 0.01, [](double t) { return fkbirk(8, -t, 1, 4030, 12.6, 0.0); });
}
BENCHMARK(BM_fkbirk_recoil);

// Proton steps ending at 0.5 to 200 MeV.
void BM_qltwei_proton_track(benchmark::State& state) {
  TRACKR.jtrack = 1;
  TRACKR.mtrack = TRACKR.ntrack = 1;
  cycle(state, 0.0005, 0.2, [](double t) {
    TRACKR.etrack = PAPROP.am[1] + t;
    return qltwei(208, 0.1 * t, 1, 131);
  });
}
BENCHMARK(BM_qltwei_proton_track);

void BM_fsidmw_neutron_grid(benchmark::State& state) {
  cycle(state, 0.02, 1.0, [](double t) { return fsidmw(8, t, 0); });
}
BENCHMARK(BM_fsidmw_neutron_grid);

// Groups 1 to 190 (the energy is not read).
void BM_fsidmw_neutron_group(benchmark::State& state) {
  cycle(state, 1.0, 190.0, [](double g) { return fsidmw(8, 0.0, static_cast<int>(g)); });
}
BENCHMARK(BM_fsidmw_neutron_group);

void BM_fsidmw_proton(benchmark::State& state) {
  cycle(state, 0.002, 5.0, [](double t) { return fsidmw(1, t, 0); });
}
BENCHMARK(BM_fsidmw_proton);

}  // namespace

BENCHMARK_MAIN();
