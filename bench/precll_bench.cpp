// Cost of one interaction through the second dispatcher: carbon-12 of
// 0.1 GeV per nucleon on hydrogen, exchanged (the proton on the carbon at
// rest, the cascade stand-in's knock-out, the remnant boosted back).
#include <benchmark/benchmark.h>

#include <cmath>

#include "events/events.h"
#include "records/genstk.h"
#include "records/parevt.h"
#include "records/part.h"
#include "records/resnuc.h"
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
    const int ion = PART.iptokp[-2];
    PART.am[ion] = PART.amdisc[ion] = nuclear_mass(12, 6);
    PART.ich[ion] = 6;
    PART.ibar[ion] = 12;
    prtopp(ion);
    return true;
  }();
  (void)done;
}

void BM_precll_carbon_on_hydrogen(benchmark::State& state) {
  set_up();
  const double eke = 1.2, m = PART.am[PART.iptokp[-2]];
  const double p = std::sqrt(eke * (eke + 2.0 * m));
  for (auto _ : state) {
    GENSTK.np0 = GENSTK.np = 0;
    RESNUC.ibtar = RESNUC.ichtar = 1;
    PAREVT.levfin = false;
    precll(-2, p, eke, 0.0, 0.0, 1.0, 1.0, 0);
    benchmark::DoNotOptimize(GENSTK.np);
  }
}
BENCHMARK(BM_precll_carbon_on_hydrogen);

}  // namespace

BENCHMARK_MAIN();
