// Cost of one call of the exciton pre-equilibrium stage on a residual at
// rest handed over with its configuration, as the cascade test driver's
// --preeq mode hands it: iron-56 at 50 MeV with one particle of each kind
// and one hole, lead-208 at 100 MeV with two neutrons, a proton and a hole
// (the per-isotope model of the nucleus built once). Counters: nucleons
// emitted and cycles per call.
#include <benchmark/benchmark.h>

#include "casc/preeq_setup.h"
#include "cascade/preeq.h"
#include "nuclear/structure.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;

void BM_Prepre(benchmark::State& state, int a, int z, double e, int nn, int np, int nh) {
  unit_open(11, "/dev/null", OpenSpec{});
  unit_open(15, "/dev/null", OpenSpec{});
  load_nuclear_data(true);
  incini();
  int seed = 1;
  rninit(seed, 1, 0, 0);
  PreeqOptions o;
  o.a = a, o.z = z, o.excitation = e, o.nn = nn, o.np = np, o.nh = nh;
  build_nucleus(a, z);
  long emitted = 0, cycles = 0;
  double wee = 1;
  for (auto _ : state) {
    initial_state(o);
    int nneut = nn, nprot = np, nhole = nh, ncrhl = 0, nneu0 = nn, npro0 = np, icycl = 1;
    prepre(wee, nneut, nprot, nhole, ncrhl, nneu0, npro0, icycl);
    emitted += GENSTK.np;
    cycles += icycl;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["nucleons_per_call"] = benchmark::Counter(emitted / n);
  state.counters["cycles_per_call"] = benchmark::Counter(cycles / n);
  unit_close(11);
  unit_close(15);
}
BENCHMARK_CAPTURE(BM_Prepre, fe56_50MeV_1_1_1, 56, 26, 0.05, 1, 1, 1);
BENCHMARK_CAPTURE(BM_Prepre, pb208_100MeV_2_1_1, 208, 82, 0.1, 2, 1, 1);

}  // namespace

BENCHMARK_MAIN();
