// Cost of one hadron-nucleon collision through the high-energy driver: p p
// at 20 GeV/c in the centre-of-mass frame and
// in the laboratory frame along a tilted axis (turn, boost and mass shell),
// pi+ p just below the chain threshold (the resonance-model fallback); the
// two-chain event hdhdev alone for p p at 10 and 100 GeV/c; one
// resonance-model collision hadriv (pi+ p at 1.5 GeV/c, p-bar p at
// 1 GeV/c, the default flags); one draw of the beta-like sampler betrst,
// the hadronisation of one u-ud chain of 10 GeV with its tilt, records,
// decays and checks (clsrlt), and the diffraction probability and
// diffractive event of p p at 100 GeV/c.
// Each benchmark also counts the heap allocations of its timed loop; none may
// allocate.
#include <benchmark/benchmark.h>

#include <cmath>

#include "chain/chain.h"
#include "chain/chainkin.h"
#include "chain/lowmass.h"
#include "input/paprop.h"
#include "events/chnini.h"
#include "events/hadnuc.h"
#include "events/hnmodels.h"
#include "records/finlsp.h"
#include "records/cmblnc.h"
#include "records/cmsres.h"
#include "records/part.h"
#include "runtime/random.h"
#include "allocation_count.h"
#include "xsection_setup.h"

namespace {

using namespace zqora;

void set_up() {
  static bool done = false;
  if (done) return;
  done = true;
  zqbench::cross_sections_with_water();
  heegdf();
  hdrini();
  hadden();
  rchanv();
  chanwt();
  chnini();
  derive_paprop();
  lmchin();
  ampart(1, 1);
  zq64in(1234567, 0, 0, 0);
}

double invariant_mass(int kp, int kt, double p) {
  const double mp = PART.am[kp], mt = PART.am[kt];
  return std::sqrt(mp * mp + mt * mt + 2.0 * mt * std::sqrt(p * p + mp * mp));
}

void collisions(benchmark::State& state, int kp, double plab, bool llabfr) {
  set_up();
  const double mt = PART.am[1], mp = PART.am[kp];
  const double umo = invariant_mass(kp, 1, plab), e = std::sqrt(plab * plab + mp * mp) + mt;
  const double p4[4] = {0.0, 0.0, 0.0, mt};
  const double cx = 0.6, cy = -0.48, cz = 0.64;
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    CMSRES.nres = 0;
    CMBLNC.lresmp = false;
    int nhad = 0;
    if (llabfr) hhflev(nhad, kp, 1, plab, e, plab * cx, plab * cy, plab * cz, umo, 0.0, true, p4);
    else hhflev(nhad, kp, 1, 0.0, umo, 0.0, 0.0, 1.0, umo, 0.0, false, p4);
    benchmark::DoNotOptimize(nhad);
  }
  zqbench::count_allocations(state, before);
}

void BM_hhflev_pp20_cms(benchmark::State& state) { collisions(state, 1, 20.0, false); }
BENCHMARK(BM_hhflev_pp20_cms);

void BM_hhflev_pp20_lab(benchmark::State& state) { collisions(state, 1, 20.0, true); }
BENCHMARK(BM_hhflev_pp20_lab);

// 3 GeV/c: below the pion threshold of 3.5 GeV/c, above a quarter of it.
void BM_hhflev_pip3_fallback(benchmark::State& state) { collisions(state, 13, 3.0, true); }
BENCHMARK(BM_hhflev_pip3_fallback);

// The two-chain event alone, p p in the centre-of-mass frame.
void two_chains(benchmark::State& state, double plab) {
  set_up();
  const double umo = invariant_mass(1, 1, plab);
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    CMSRES.nres = 0;
    CMBLNC.lresmp = false;
    int nhad = 0;
    hdhdev(nhad, 1, 1, 0.0, 0.0, umo, 0.0, false, true, true);
    benchmark::DoNotOptimize(nhad);
  }
  zqbench::count_allocations(state, before);
}

void resonance_model(benchmark::State& state, int kp, double plab) {
  set_up();
  const double e = std::sqrt(plab * plab + PART.am[kp] * PART.am[kp]);
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    hadriv(kp, plab, e, 0.0, 0.0, 1.0, 1);
    benchmark::DoNotOptimize(FINLSP.ir);
  }
  zqbench::count_allocations(state, before);
}

void BM_hdhdev_pp10(benchmark::State& state) { two_chains(state, 10.0); }
BENCHMARK(BM_hdhdev_pp10);

void BM_hdhdev_pp100(benchmark::State& state) { two_chains(state, 100.0); }
BENCHMARK(BM_hdhdev_pp100);

void BM_hadriv_pip_1p5(benchmark::State& state) { resonance_model(state, 13, 1.5); }
BENCHMARK(BM_hadriv_pip_1p5);

void BM_hadriv_pbarp_1(benchmark::State& state) { resonance_model(state, 2, 1.0); }
BENCHMARK(BM_hadriv_pbarp_1);

void BM_clsrlt_u_ud_10(benchmark::State& state) {
  set_up();
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    CMSRES.nres = 0;
    CMBLNC.lresmp = false;
    int nhad = 0, ichtau = 0;
    clsrlt(nhad, 1, 0, 1, 2, true, true, true, true, 10.0, true, true, ichtau, 0.0, 0.0, 0);
    benchmark::DoNotOptimize(nhad);
  }
  zqbench::count_allocations(state, before);
}
BENCHMARK(BM_clsrlt_u_ud_10);

// p p at 100 GeV/c in the centre-of-mass frame: the diffraction
// probability with its cross sections, and with levent the diffractive
// event after it.
void diffraction(benchmark::State& state, bool levent) {
  set_up();
  const double mp = PART.am[1], plab = 100.0, e = std::sqrt(plab * plab + mp * mp);
  const double umo = invariant_mass(1, 1, plab);
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(difpro(1, 1, plab, e, umo));
    if (!levent) continue;
    CMSRES.nres = 0;
    CMBLNC.lresmp = false;
    int nhad = 0;
    difevv(nhad, 1, 1, plab, e, umo, false);
    benchmark::DoNotOptimize(nhad);
  }
  zqbench::count_allocations(state, before);
}

void BM_difpro_difevv_pp100(benchmark::State& state) { diffraction(state, true); }
BENCHMARK(BM_difpro_difevv_pp100);

void BM_difpro_pp100(benchmark::State& state) { diffraction(state, false); }
BENCHMARK(BM_difpro_pp100);

void BM_betrst(benchmark::State& state) {
  set_up();
  const long before = zqbench::allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(betrst(0.5, 2.5, 0.0, 1.0, 0.0));
  zqbench::count_allocations(state, before);
}
BENCHMARK(BM_betrst);

}  // namespace
BENCHMARK_MAIN();
