// Point-wise look-ups per call: sgpwxs on the installed argon-40 file (the
// total alone, as the transport asks, and all 76 channels), sg1hpw on the
// built-in hydrogen-1 tables and in the broadened thermal range, intpwx in
// the argon-40 total; and the set-up of one bound hydrogen-1 set (its 112
// point thermal tables broadened at 296 K). The timed loops of the look-ups
// must allocate nothing. For instruction counts run it under callgrind:
//   valgrind --tool=callgrind build/bench/zqora_bench_pointwise --benchmark_filter=Sg1hpw
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "allocation_count.h"
#include "pointwise/intpwx.h"
#include "pointwise/pointwise.h"
#include "records/blnkcm.h"
#include "records/comput.h"
#include "records/lowneu.h"
#include "records/lwnpwx.h"
#include "runtime/units.h"
#include "runtime/workarea.h"

namespace {

using namespace zqora;

void scratch_main_output() {
  OpenSpec opts;
  opts.status = FileStatus::Scratch;
  unit_open(11, "", opts);
  unit_open(15, "", opts);
}

void fresh() {
  LWNPWX = Lwnpwx{};
  LOWNEU.nmgp = 260;
  blnk_reset(4000000);
  static const char* dir = ZQORA_SOURCE_DIR "/data/";
  CHCMPT.hfldir = dir;
  COMPUT.kfldir = static_cast<int>(std::char_traits<char>::length(dir));
}

// Energies spread evenly in ln E over [lo, hi].
std::vector<double> energies(double lo, double hi) {
  std::vector<double> e(4096);
  for (std::size_t i = 0; i < e.size(); ++i) {
    const double f = i * 0.6180339887 - std::floor(i * 0.6180339887);
    e[i] = lo * std::pow(hi / lo, f);
  }
  return e;
}

int argon() {
  scratch_main_output();
  fresh();
  int k = 0;
  pwxsrd(180400, 293, 1, k);
  return k / 1000;
}

// Channels first..last of the argon-40 set at energies spread over its range.
void sgpwxs_loop(benchmark::State& state, int first, int last) {
  const int n = argon();
  const std::vector<double> e = energies(1e-14, 0.02);
  double s[76];
  std::size_t i = 0;
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    sgpwxs(e[i], n, s, first, last);
    benchmark::DoNotOptimize(s[0]);
    i = (i + 1) & 4095;
  }
  zqbench::count_allocations(state, before);
}
void BM_SgpwxsTotal(benchmark::State& state) { sgpwxs_loop(state, 1, 1); }
BENCHMARK(BM_SgpwxsTotal);
void BM_SgpwxsAllChannels(benchmark::State& state) { sgpwxs_loop(state, 1, 76); }
BENCHMARK(BM_SgpwxsAllChannels);

void BM_IntpwxArgonTotal(benchmark::State& state) {
  const int n = argon();
  const int k0 = LWNPWX.kbgpwx[n], r = LWNPWX.nrcpwx[n];
  const float* table = &BLNKCM.siggtt(k0 + 3 + 3 * r + 1);
  const int np = BLNKCM.nstor(k0 + 5);
  const std::vector<double> e = energies(1e-14, 0.02);
  double s = 0;
  std::size_t i = 0;
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    intpwx(e[i], table, 2, np, 0, &s);
    benchmark::DoNotOptimize(s);
    i = (i + 1) & 4095;
  }
  zqbench::count_allocations(state, before);
}
BENCHMARK(BM_IntpwxArgonTotal);

// Built-in tables (the set has no thermal tables below 1e-7 GeV: kpwxs -1)
// and thermal tables (energies below the top of the thermal range).
void sg1hpw_loop(benchmark::State& state, double lo, double hi, int kpwxs) {
  scratch_main_output();
  fresh();
  int k = 1;
  pwxsst(10010, 296, 1, 1, 0, k);
  const std::vector<double> e = energies(lo, hi);
  std::vector<double> ln(e.size());
  for (std::size_t j = 0; j < e.size(); ++j) ln[j] = std::log(e[j]);
  double tot, el, cap;
  std::size_t i = 0;
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    int ie = 0, ip = 0, flag = 1000;
    sg1hpw(e[i], ln[i], ie, ip, tot, el, cap, flag, kpwxs);
    benchmark::DoNotOptimize(tot);
    i = (i + 1) & 4095;
  }
  zqbench::count_allocations(state, before);
}
void BM_Sg1hpwBuiltin(benchmark::State& state) { sg1hpw_loop(state, 2e-7, 0.02, -1); }
BENCHMARK(BM_Sg1hpwBuiltin);
void BM_Sg1hpwThermal(benchmark::State& state) { sg1hpw_loop(state, 1e-13, 1e-7, 1); }
BENCHMARK(BM_Sg1hpwThermal);

void BM_PwxsstBoundHydrogen(benchmark::State& state) {
  scratch_main_output();
  for (auto _ : state) {
    state.PauseTiming();
    fresh();
    state.ResumeTiming();
    int k = 1;
    pwxsst(10010, 296, 1, 1, 0, k);
    benchmark::DoNotOptimize(ADDRCM.kblnkl);
  }
}
BENCHMARK(BM_PwxsstBoundHydrogen)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
