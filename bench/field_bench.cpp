// Cost of the field movers: mageas per helix sub-step of a 1 GeV/c proton
// in a uniform 1 T field (sub-steps held to the 0.05 cm miss distance, as
// in a region without safety distances), and magnew per step of 100 cm
// that crosses one plane boundary and locates the crossing.
#include <benchmark/benchmark.h>

#include "geometry/zone_builder.h"
#include "input/paprop.h"
#include "records/cmemfl.h"
#include "records/cmmdnr.h"
#include "records/global.h"
#include "records/mulbou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "runtime/units.h"
#include "transport/field.h"

namespace {

using namespace zqora;

// Region 1 black hole, region 2 the box z < 50, region 3 the box beyond;
// a 1 T field along x in regions 2 and 3; a proton in transport.
void set_up() {
  static zqtest::Geometry* g = nullptr;
  if (g == nullptr) {
    OpenSpec opts;
    unit_open(11, "/dev/null", opts);
    unit_open(15, "/dev/null", opts);
    compute_discard_energies();
    derive_paprop();
    g = new zqtest::Geometry;
    const int outer = g->body("RPP", {-1000, 1000, -1000, 1000, -1000, 1000});
    const int inner = g->body("RPP", {-500, 500, -500, 500, -500, 50});
    g->region("BLKHOLE", {{-outer}}, 1);
    g->region("INNER", {{inner}});
    g->region("BEYOND", {{outer, -inner}});
  }
  g->place();
  georst();
  ZQXMAT.nregs = 3;
  GLOBAL.kfldnr = 0;
  Cmemfl& f = CMEMFL;
  f.bifuni = 1.0;
  f.umgfld = 1.0;
  f.vmgfld = f.wmgfld = 0.0;
  f.lmgfon(2, 1) = f.lmgfon(3, 1) = true;
  TRACKR.jtrack = 1;
  TRACKR.iprodc = 1;
  TRACKR.cxtrpl = -2.0;
}

void BM_MageasSubstep(benchmark::State& state) {
  set_up();
  long substeps = 0;
  for (auto _ : state) {
    double x = 0, y = 0, z = 0, u = 0, v = 0, w = 1, step = 100.0;
    TRACKR.ntrack = 0;
    mageas(x, y, z, u, v, w, step, 2, 1.0, 0.0, 1.0);
    benchmark::DoNotOptimize(y);
    substeps += TRACKR.ntrack;
  }
  state.SetItemsProcessed(substeps);
  state.counters["substeps_per_call"] = static_cast<double>(substeps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MageasSubstep);

void BM_MagnewOneCrossing(benchmark::State& state) {
  set_up();
  long substeps = 0;
  for (auto _ : state) {
    double x = 0, y = 0, z = 0, u = 0, v = 0, w = 1, step = 100.0;
    int idisc = 0, newreg = 0;
    TRACKR.ntrack = 0;
    MULBOU.lartef = false;
    magnew(x, y, z, u, v, w, step, 2, idisc, newreg, 1.0, 0.0, 1.0, 10);
    benchmark::DoNotOptimize(newreg);
    substeps += TRACKR.ntrack;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["substeps_per_call"] = static_cast<double>(substeps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MagnewOneCrossing);

}  // namespace

BENCHMARK_MAIN();
