// Cost of one intermediate-energy hadron-nucleus event: 1.5 GeV protons on
// iron-56, corrin + voskev alone (the records set as the dispatcher sets
// them) and the whole interaction through the dispatcher with the cascade
// off (isotope preset, de-excitation stand-in behind it).
#include <benchmark/benchmark.h>

#include <cmath>

#include "events/events.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/genstk.h"
#include "records/nucflg.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "records/zqxmat.h"
#include "runtime/random.h"
#include "support/event_models.h"
#include "transport/interaction_services.h"

namespace {

using namespace zqora;

constexpr double kEke = 1.5;

void set_up() {
  static const bool done = [] {
    prepare_event_models();
    zq64in(1234567, 0, 0, 0);
    ZQXMAT.ztar[710] = 26;
    ZQXMAT.mssnum[710] = 56;
    ZQXMAT.rho[710] = 7.874;
    NUCFLG.lpreeq = false;
    return true;
  }();
  (void)done;
}

void BM_voskev_1500MeV_proton_on_iron(benchmark::State& state) {
  set_up();
  const double m = PART.am[1], p = std::sqrt(kEke * (kEke + 2.0 * m));
  int ia = 56, iz = 26, izz = 0;
  const double mt = 0.9312389069362119 * ia + 0.001 * exmsaz(ia, iz, true, izz);
  Resnuc& r = RESNUC;
  Cmblnc& b = CMBLNC;
  r.ibtar = ia, r.ichtar = iz, r.amntar = mt, r.ammtar = amnama(mt, ia, iz);
  for (auto _ : state) {
    r.anow = ia, r.znow = iz;
    r.ktarp = r.ktarn = r.igreyp = r.igreyn = 0;
    b = Cmblnc{};
    b.ettot = kEke + m + mt;
    b.pttot = b.pzttot = p;
    GENSTK.np0 = GENSTK.np = 0;
    corrin(iz, ia, 1, p, kEke);
    voskev(1, kEke + m, 0.0, 0.0, 1.0, ia, iz, 7.874);
    benchmark::DoNotOptimize(GENSTK.np);
  }
}
BENCHMARK(BM_voskev_1500MeV_proton_on_iron);

void BM_eventv_1500MeV_proton_on_iron_cascade_off(benchmark::State& state) {
  set_up();
  const double m = PART.am[1], p = std::sqrt(kEke * (kEke + 2.0 * m));
  for (auto _ : state) {
    GENSTK.np0 = GENSTK.np = 0;
    eventv(1, p, kEke, 0.0, 0.0, 1.0, 1.0, 710);
    benchmark::DoNotOptimize(GENSTK.np);
  }
}
BENCHMARK(BM_eventv_1500MeV_proton_on_iron_cascade_off);

}  // namespace

BENCHMARK_MAIN();
