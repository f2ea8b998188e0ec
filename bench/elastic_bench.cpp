// Cost of one elastic event of a 10 GeV/c proton on lead (isotope draw,
// diffraction angle, kinematics, recoil), of one on hydrogen (the exact
// two-body collision with the nucleon-nucleon sampler), and of one
// electromagnetic-dissociation cross section of a proton in lead on a
// cache miss (every nuclide and case of the material rebuilt).
#include <benchmark/benchmark.h>

#include <cmath>

#include "records/cmelds.h"
#include "records/paprop.h"
#include "records/thrscm.h"
#include "xsection/elastic.h"
#include "xsection/emd.h"
#include "xsection_setup.h"

namespace {

using namespace zqora;

constexpr int kHydrogen = 3, kLead = 17;

void set_up_once() {
  static bool done = false;
  if (done) return;
  done = true;
  zqbench::cross_sections_with_water();
  THRSCM.liontr = true;
}

void BM_nucrel(benchmark::State& state, int mat, double p0) {
  set_up_once();
  const double m = PAPROP.am[1], t0 = std::sqrt(p0 * p0 + m * m) - m;
  for (auto _ : state) {
    double p = p0, t = t0, cx = 0, cy = 0, cz = 1, px = -2, py = 0, pz = 0;
    nucrel(1, p, t, cx, cy, cz, px, py, pz, mat, 1.0);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK_CAPTURE(BM_nucrel, lead, kLead, 10.0);
BENCHMARK_CAPTURE(BM_nucrel, hydrogen, kHydrogen, 1.7);

void BM_xeldis_miss(benchmark::State& state) {
  set_up_once();
  Cmelds& c = CMELDS;
  c.leldss = c.lpelds = c.ltelds = true;
  for (auto _ : state) {
    reset_xeldis_cache();
    double sg = 0.0;
    benchmark::DoNotOptimize(xeldis(1, 10.0, kLead, sg));
  }
}
BENCHMARK(BM_xeldis_miss);

}  // namespace

BENCHMARK_MAIN();
