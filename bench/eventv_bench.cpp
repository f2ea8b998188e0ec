// Cost of one inelastic interaction through the dispatcher: 10 GeV protons
// on iron-56 (the cascade stand-in's knock-out behind it), with the
// isotope preset so that no cross section is asked for.
#include <benchmark/benchmark.h>

#include <cmath>

#include "records/genstk.h"
#include "records/part.h"
#include "records/zqxmat.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "support/nuclear_load.h"
#include "transport/interaction_services.h"

namespace {

using namespace zqora;

void set_up() {
  static const bool done = [] {
    unit_open(11, "/dev/null", OpenSpec{});
    unit_open(15, "/dev/null", OpenSpec{});
    load_nuclear_data();
    zq64in(1234567, 0, 0, 0);
    ZQXMAT.ztar[710] = 26;
    ZQXMAT.mssnum[710] = 56;
    ZQXMAT.rho[710] = 7.874;
    return true;
  }();
  (void)done;
}

void BM_eventv_10GeV_proton_on_iron(benchmark::State& state) {
  set_up();
  const double eke = 10.0, m = PART.am[1];
  const double p = std::sqrt(eke * (eke + 2.0 * m));
  for (auto _ : state) {
    GENSTK.np0 = GENSTK.np = 0;
    eventv(1, p, eke, 0.0, 0.0, 1.0, 1.0, 710);
    benchmark::DoNotOptimize(GENSTK.np);
  }
}
BENCHMARK(BM_eventv_10GeV_proton_on_iron);

}  // namespace

BENCHMARK_MAIN();
