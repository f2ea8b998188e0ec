// Cost of the quasi-elastic neutrino cross section in closed form (qeccin)
// and of one sampled quasi-elastic event (doqenc, envelope included) for
// nu_mu on a neutron at 1 GeV; of one deep-inelastic cross-section point
// (nunsel on the parton grids, then nundcs) and of the whole deep-inelastic
// integral over x and Q2 for nu_mu on a proton at 50 GeV, and of the
// kinematics of one sampled deep-inelastic event there (nundis), and of the
// whole event with its hadrons (dodsnc: nundis and the chain generator).
#include <benchmark/benchmark.h>

#include "../tools/common/chain_setup.h"
#include "../tools/neutrino/disxs.h"
#include "neutrino/neutrino.h"
#include "records/cmblnc.h"
#include "records/ndnicm.h"
#include "records/nikncm.h"
#include "records/nuncom.h"
#include "runtime/random.h"
#include "support/datadir.h"
#include "scratch_units.h"

namespace {

using namespace zqora;

void set_up_numu_neutron() {
  bool below = false;
  niknst(27, 8, 1, 1, 1.0, true, below);
  zq64in(1, 0, 0, 0);
}

void BM_QeccinNuMuNeutron1GeV(benchmark::State& state) {
  set_up_numu_neutron();
  for (auto _ : state) {
    double q1 = NIKNCM.q2mnnk, q2 = NIKNCM.q2mxnk;
    benchmark::DoNotOptimize(q1);
    benchmark::DoNotOptimize(q2);
    benchmark::DoNotOptimize(qeccin(q1, q2));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QeccinNuMuNeutron1GeV);

void BM_DoqencNuMuNeutron1GeV(benchmark::State& state) {
  set_up_numu_neutron();
  int trials = 0;
  for (auto _ : state) {
    doqenc(trials);
    benchmark::DoNotOptimize(NIKNCM.q2nikn);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DoqencNuMuNeutron1GeV);

void set_up_numu_proton_dis() {
  zqtest::use_data_directory();
  Nuncom& nu = NUNCOM;
  nu.ipdfid = 4, nu.isimid = 1, nu.iq2sam = 2, nu.iq2exp = 2;
  bool below = false;
  niknst(27, 1, 1, 3, 50.0, true, below);
  nunpli(0);
  nunpck(0);
}

void BM_NunselNundcsPointNuMuProton50GeV(benchmark::State& state) {
  set_up_numu_proton_dis();
  NIKNCM.q2nikn = 10.0;
  NIKNCM.w2nikn = 20.0;
  NUNCOM.yinela = 0.3;
  double x0 = 0.01;
  for (auto _ : state) {
    double x = x0;
    nunsel(0, x);
    nundcs(0, x);
    benchmark::DoNotOptimize(NUNCOM.d2sdxq);
    x0 = x0 < 0.5 ? x0 * 1.01 : 0.01;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NunselNundcsPointNuMuProton50GeV);

void BM_DisIntegralNuMuProton50GeV(benchmark::State& state) {
  set_up_numu_proton_dis();
  for (auto _ : state) benchmark::DoNotOptimize(zqnu_dis::total_integral());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DisIntegralNuMuProton50GeV)->Unit(benchmark::kMillisecond);

void BM_NundisKinematicsNuMuProton50GeV(benchmark::State& state) {
  zqtest::use_data_directory();
  Nuncom& nu = NUNCOM;
  nu.ipdfid = 4, nu.isimid = 1, nu.iq2sam = 2, nu.iq2exp = 2;
  zq64in(1, 0, 0, 0);
  int nunevt = 0, ismpln = 0;
  for (auto _ : state) {
    bool below = false;
    niknst(27, 1, 1, 3, 50.0, true, below);
    double x = 0.0;
    nundis(ismpln, nunevt, x);
    benchmark::DoNotOptimize(x);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NundisKinematicsNuMuProton50GeV)->Unit(benchmark::kMicrosecond);

void BM_DodsncNuMuProton50GeV(benchmark::State& state) {
  zqbench::scratch_main_output();
  zqtest::use_data_directory();
  zqtools::chain_setup();
  Nuncom& nu = NUNCOM;
  nu.ipdfid = 4, nu.isimid = 1, nu.iq2sam = 2, nu.iq2exp = 2;
  NIKNCM.lnunok = true;
  zq64in(1, 0, 0, 0);
  int ismpln = 0;
  for (auto _ : state) {
    bool below = false;
    niknst(27, 1, 1, 3, 50.0, true, below);
    NDNICM.ncdcsc = 0;
    CMBLNC.lresmp = false;
    dodsnc(ismpln);
    benchmark::DoNotOptimize(NDNICM.ncdcsc);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DodsncNuMuProton50GeV)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
