// Cost of the nuclear-medium point functions per call (the nucleon
// potential vponuc, the local Fermi energy fekfnc) and of the nucleon
// table builder nucvpi per table, on the store of a lead-like nucleus
// (16, 22 and 32 bins, densities folded by wavelength).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "cascade/medium.h"
#include "cascade/potframe.h"
#include "cascade/rhohar.h"
#include "records/currpt.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "runtime/workarea.h"

namespace {

using namespace zqora;

// The body runs once per process, because the benchmark library may enter a benchmark function
// several times and the three benchmarks share these records.
void store_lead() {
  static bool done = false;
  if (done) return;
  done = true;
  blnk_reset(1 << 16);
  for (int k = 1; k <= 2; ++k) {
    NUCSFT.bnvpsf(k, 2) = NUCGEO.bnenrg(k, 2) = 0.008;
    NUCPOT.vpedge(k, 2) = -0.038;
  }
  auto t = std::make_unique<IsotopeTables>();
  for (int k = 0; k <= 32; ++k) t->radsft[k] = 0.5 * k;
  for (int c = 1; c <= 2; ++c) {
    for (int k = 1; k <= 22; ++k) {
      // The radius is 0.5 * k, so at k = 13 it is 6.5, the exponent is zero and the density is
      // 0.08 / 2 = 0.04. The six d columns get the same profile.
      for (int d = 1; d <= 6; ++d) t->rhosfj(k, d, c) = 0.08 / (1 + std::exp((0.5 * k - 6.5) / 0.55));
      t->vposft(k, c) = -0.045 / (1 + std::exp((0.5 * k - 6.8) / 0.6));
      t->vpesft(k, c) = 0.8;
    }
    for (int k = 1; k <= 16; ++k) t->pfrsft(k, c) = 0.27;
  }
  for (int k = 1; k <= 32; ++k) t->vcosft[k] = 0.02;
  // The bin counts 16, 22 and 32 must agree with the limits of the loops above that fill the
  // tables.
  wstblk(IsotopeBlock{1, 208, 82, 2, 16, 22, 32, false, 0}, *t);
  CURRPT = Currpt{2, 208, 82, 208, 82};
  NCSFTA.icriso[2] = 1;
  rtwstp(208, 82);
}

void BM_Vponuc(benchmark::State& state) {
  store_lead();
  double e = 0.05, ek = 0.033;
  for (auto _ : state) {
    // DoNotOptimize on the inputs makes the compiler assume they may have changed, so it cannot
    // fold the constants or hoist the call out of the loop.
    benchmark::DoNotOptimize(e);
    benchmark::DoNotOptimize(ek);
    benchmark::DoNotOptimize(vponuc(2, e, ek, 0.0, 0.8));
  }
}
BENCHMARK(BM_Vponuc);

void BM_Fekfnc(benchmark::State& state) {
  store_lead();
  int is = 7;
  for (auto _ : state) {
    benchmark::DoNotOptimize(is);
    benchmark::DoNotOptimize(fekfnc(is, 1));
  }
}
BENCHMARK(BM_Fekfnc);

void BM_NucvpiTable(benchmark::State& state) {
  store_lead();
  // These records are set once, after the store is filled and outside the timed loop, so the time
  // is that of the table build.
  NUCGE2.ekecon = 0.1;
  NUCGE2.radpro = 0.875;
  NUCGE3.bndnuc = NUCGE3.bndpot = 0.008;
  NUCGE3.kprin = 1;
  const Array<double, 1, 2> sgrhfl{{0.4, 0.3}};
  const BuilderTables t = builder_tables();
  for (auto _ : state) {
    nucvpi(t.mrsfbn, t.mvsfbn, t.mcsfbn, t.nsfrht, t.vcosft, t.vposft, t.vpesft, t.rhosft, t.radsft, sgrhfl);
    benchmark::DoNotOptimize(NUCPOT.vptbpr[5]);
  }
}
BENCHMARK(BM_NucvpiTable);

}  // namespace

BENCHMARK_MAIN();
