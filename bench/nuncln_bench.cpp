// Cost of one neutrino-nucleon interaction inside the nucleus (nuncln,
// with its event generator and the product placement): a 1 GeV muon
// neutrino on a neutron at the centre of carbon, tables built as a run
// builds them; and the same for a 2 GeV mu+ on a proton (lpncln).
#include <benchmark/benchmark.h>

#include "cascade/cascade.h"
#include "incoll/collide_lepton.h"
#include "intra/collision_point.h"
#include "records/cmblnc.h"
#include "records/ndnicm.h"
#include "records/nucflg.h"
#include "records/nucgii.h"
#include "records/parnuc.h"
#include "records/spcsmp.h"
#include "support/datadir.h"

namespace {

using namespace zqora;

void run(benchmark::State& state, int kp, int kt, double t, bool nu) {
  static bool built = false;
  if (!built) {
    zqtest::use_data_directory();
    build_target(12, 6);
    incoll_probe::lepton_setup();
    built = true;
  }
  const CollisionPoint c = set_collision_point(kp, t, 0.0);
  incoll_probe::fresh_event(true);
  while (!incoll_probe::set_pair(kp, kt, t, c, 0.0, 0.0)) incoll_probe::fresh_event(true);
  incoll_probe::set_system(kp, t);
  NDNICM.nuclid = 0;
  long accepted = 0;
  for (auto _ : state) {
    int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
    double wee = 1, erecmn = 0;
    bool lbimpc = true, ltrnxt = false;
    PARNUC.npnuc = 0;
    NUCGII.nuscin[2] = 1, NUCGII.nhlexp[2] = 1;
    NUCFLG.lftcur = false;
    CMBLNC.lnupau = SPCSMP.lspcrs = false;
    if (nu) {
      NUCFLG.lnusct = true;
      nuncln(ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt, false);
    } else {
      NUCFLG.llpsct = true;
      lpncln(ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
    }
    accepted += !ltrnxt;
    benchmark::DoNotOptimize(PARNUC.ennuc[1]);
  }
  state.counters["accepted"] = benchmark::Counter(static_cast<double>(accepted), benchmark::Counter::kAvgIterations);
}

void BM_NunclnCarbon1(benchmark::State& s) { run(s, 27, 8, 1.0, true); }
void BM_LpnclnCarbon2(benchmark::State& s) { run(s, 10, 1, 2.0, false); }
BENCHMARK(BM_NunclnCarbon1);
BENCHMARK(BM_LpnclnCarbon2);

}  // namespace

BENCHMARK_MAIN();
