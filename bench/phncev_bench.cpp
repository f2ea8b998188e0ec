// Cost of one photonuclear event of a 10 GeV photon on lead-208 (target
// preset, partial cross sections of the photoabsorption model): the
// channel, the vector-meson choice with its cross sections and mass, the
// coherent share. Once with the generator call replaced by a user
// generator that does nothing (the event routine's own work), once through
// the built-in dispatcher with the models as they stand.
#include <benchmark/benchmark.h>

#include "records/genflg.h"
#include "records/genstk.h"
#include "records/parevt.h"
#include "records/resnuc.h"
#include "records/thrscm.h"
#include "records/zqxmat.h"
#include "runtime/random.h"
#include "support/event_models.h"
#include "transport/kaskad_event_services.h"
#include "xsection/photonuclear.h"

namespace zqora {
// The user generator of this benchmark: the event ends where it is handed over.
void eventu(int, double, double, double, double, double, double, int) {}
}  // namespace zqora

namespace {

using namespace zqora;

constexpr int kMaterial = 7;

void set_up() {
  static const bool done = [] {
    prepare_event_models();
    zq64in(1234567, 0, 0, 0);
    THRSCM.ethrij[1] = 1e-4;
    ZQXMAT.ztar[kMaterial] = 82, ZQXMAT.mssnum[kMaterial] = 208, ZQXMAT.rho[kMaterial] = 11.35;
    return true;
  }();
  (void)done;
}

void photon_on_lead(benchmark::State& state, bool user_generator) {
  set_up();
  GENFLG.laltgn = user_generator, GENFLG.levpgn = !user_generator;
  xtgnuc(10.0, 208, 82);  // the partial cross sections of the target
  for (auto _ : state) {
    RESNUC.ibtar = 208, RESNUC.ichtar = 82;
    GENSTK.np0 = GENSTK.np = 0;
    PAREVT.levfin = false;
    phncev(7, 10.0, 10.0, 0.0, 0.0, 1.0, -2.0, 0.0, 0.0, 1.0, 1000000000 + kMaterial);
    benchmark::DoNotOptimize(GENSTK.np);
  }
}

void BM_phncev_lead_10GeV(benchmark::State& state) { photon_on_lead(state, true); }
BENCHMARK(BM_phncev_lead_10GeV);

void BM_phncev_lead_10GeV_dispatcher(benchmark::State& state) { photon_on_lead(state, false); }
BENCHMARK(BM_phncev_lead_10GeV_dispatcher);

}  // namespace

BENCHMARK_MAIN();
