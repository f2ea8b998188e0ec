// Cost of the chain fragmentation's building blocks: one transverse momentum
// of a particle of fixed momentum (the mode with a flat backward part), one
// draw from the slope rescaling tables, one hadron of a flavour combination
// (a meson with its random replacements), the production mass of a rho, and
// one hadron choice with kinematics at an ordinary break, and the
// fragmentation of whole u-ubar chains; the catalogue of low-mass break-ups
// and one light chain made one break-up.
// Each benchmark also counts the heap allocations of its timed loop; none may
// allocate.
#include <benchmark/benchmark.h>

#include <cmath>

#include "chain/chain.h"
#include "chain/fragment.h"
#include "chain/lowmass.h"
#include "events/hnmodels.h"
#include "input/paprop.h"
#include "records/global.h"
#include "records/finpar.h"
#include "records/part.h"
#include "records/sorlcm.h"
#include "runtime/random.h"
#include "runtime/recread.h"
#include "runtime/units.h"
#include "allocation_count.h"
#include "scratch_units.h"

namespace {

using namespace zqora;

void set_up() {
  static bool done = false;
  if (done) return;
  done = true;
  zqbench::scratch_main_output();
  chanwt();
  ampart(1, 1);
  hdrinp(Array<double, 1, 6>{}, GLOBCH.crvrfl.view());
  hdrini();
  OpenSpec o;
  o.form = FileForm::Unformatted;
  o.status = FileStatus::Old;
  o.readonly = true;
  unit_open(1, ZQORA_SOURCE_DIR "/data/elasct.bin", o);
  // The slope tables sit behind the nine elastic amplitude records.
  DataFileReader amplitudes(1, "elasct.bin");
  for (int i = 0; i < 9; ++i) amplitudes.next();
  bptdrd();
  unit_close(1);
  zq64in(1234567, 0, 0, 0);
}

void BM_ptintr_mode3(benchmark::State& state) {
  set_up();
  const double m = 0.14, p = state.range(0) / 10.0, e = std::hypot(p, m);
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    double ptmin = 0.0, ptmax = p, plong = 0.0;
    benchmark::DoNotOptimize(ptintr(2.3, 0.0, m, e, ptmin, ptmax, plong, 3));
  }
  zqbench::count_allocations(state, before);
}
BENCHMARK(BM_ptintr_mode3)->Arg(5)->Arg(50);  // p = 0.5 (b (E - m) <= 2) and 5 GeV/c

void BM_epsbpt(benchmark::State& state) {
  set_up();
  const long before = zqbench::allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(epsbpt(zqrndm(), 7.3, 0.6));
  zqbench::count_allocations(state, before);
}
BENCHMARK(BM_epsbpt);

void BM_hselec_meson(benchmark::State& state) {
  set_up();
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    int i8 = 0, i10 = 0, i2nd8 = 0;
    hselec(-1, 1, 0, i8, i10, i2nd8, false);
    benchmark::DoNotOptimize(i8 + i10);
  }
  zqbench::count_allocations(state, before);
}
BENCHMARK(BM_hselec_meson);

void BM_ampart_rho(benchmark::State& state) {
  set_up();
  const long before = zqbench::allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(ampart(33, 3));
  zqbench::count_allocations(state, before);
}
BENCHMARK(BM_ampart_rho);

// One ordinary break at a u end with 10 GeV left: candidate lists, mass
// budget, the treated hadron's transverse momentum, every candidate's
// kinematics and weight, and the choice.
void BM_hdstin_meson(benchmark::State& state) {
  set_up();
  Sorlcm& r = SORLCM;
  r.kfr1(0, 0) = 1, r.iv(1, 0) = 1, r.kfr1(1, 0) = 2;
  int k1 = 0, k2 = 0, k3 = 0, k4 = 0;
  bool l1 = false, l2 = false, l3 = false, l4 = false;
  ChainEnds ends{k1, k2, k3, k4, l1, l2, l3, l4};
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    int it = 1;
    HdstinArgs a = hdstin_arguments();
    a.it = &it, a.ends = &ends, a.rx = 10.0, a.rxmnm = 1.0, a.noqvtx = 1, a.cplght = a.cmlght = 10.0;
    hdstin(a);
    benchmark::DoNotOptimize(FINPAR.hef[1]);
  }
  zqbench::count_allocations(state, before);
}
BENCHMARK(BM_hdstin_meson);

// One u-ubar chain of the given mass (GeV) fragmented whole; the counter
// gives chains per second.
void BM_sorlev_u_ubar(benchmark::State& state) {
  set_up();
  const double mass = static_cast<double>(state.range(0));
  long hadrons = 0;
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    int ihad = 0, k1 = 1, k2 = 7, k3 = 0, k4 = 0, iopt = 3;
    bool l1 = true, l2 = true, l3 = false, l4 = false;
    double ae0 = mass, px = 0.0, py = 0.0;
    sorlev(ihad, k1, k2, k3, k4, l1, l2, l3, l4, ae0, iopt, px, py);
    hadrons += ihad;
  }
  zqbench::count_allocations(state, before);
  state.counters["chains_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["hadrons_per_chain"] = static_cast<double>(hadrons) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_sorlev_u_ubar)->Arg(10)->Arg(30);

// The catalogue of low-mass break-ups, built as at the start of a run.
void BM_lmchin(benchmark::State& state) {
  set_up();
  derive_paprop();
  for (auto _ : state) {
    lmchin_forget();
    lmchin();
  }
  state.SetLabel("set-up of the whole catalogue");
}
BENCHMARK(BM_lmchin)->Unit(benchmark::kMillisecond);

// One light u-dbar chain of 1.2 GeV made one break-up.
void BM_lwmjev_u_dbar(benchmark::State& state) {
  set_up();
  derive_paprop();
  lmchin();
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    int ihad = 0;
    bool ok = false;
    lwmjev(ihad, 1, -2, 0, 0, true, true, true, true, 1.2, 0.0, 0.0, ok);
    benchmark::DoNotOptimize(ihad);
  }
  zqbench::count_allocations(state, before);
}
BENCHMARK(BM_lwmjev_u_dbar);

}  // namespace
BENCHMARK_MAIN();
