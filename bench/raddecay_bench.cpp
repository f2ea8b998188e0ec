// Cost of the activity evolution of one decay chain (222Rn's tail: 218Rn,
// 214Po, 210Pb, 210Bi, 210Po, then stable 206Pb) over an irradiation profile
// of 100 intervals and 20 cooling times, and of one lookup that finds the
// same tables in the decay-matrix cache; and of one beta energy of the 60Co
// spectrum.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "decay/raddecay.h"
#include "decay/radiations.h"
#include "records/cmdaug.h"
#include "records/rdcycm.h"
#include "records/rddgtr.h"
#include "records/rddgxb.h"
#include "run/setup_services.h"
#include "runtime/units.h"
#include "runtime/workarea.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;

constexpr int kA = 218, kZ = 86;

// 100 intervals of one hour, on and off in turn; 20 cooling times from a
// minute to about a year; the activity mode set up with its cache.
void set_up() {
  static bool done = false;
  if (done) return;
  done = true;
  unit_open(11, "/dev/null", OpenSpec{});
  unit_open(15, "/dev/null", OpenSpec{});
  load_nuclear_data();
  blnk_reset(4000000);
  Rdcycm& r = RDCYCM;
  r.ldordc = true;
  r.lardcy = false;
  r.nirrdt = 100;
  for (int ir = 1; ir <= 100; ++ir) {
    r.tirrdt[ir] = 3600.0 * ir;
    r.birrdt[ir] = ir % 2 == 1 ? 1e10 : 0.0;
    r.cirrdt[ir] = r.cirrdt[ir - 1] + 3600.0 * r.birrdt[ir];
  }
  r.ntrdcy = 20;
  for (int id = 1; id <= 20; ++id) r.tirdcy[id] = 60.0 * std::pow(1.9, id - 1);
  rddcyi();
}

void evolve() {
  const Rdcycm& r = RDCYCM;
  Rddgtr& t = RDDGTR;
  zqlact(kA, kZ, 0, t.ndaugh, t.iadgtr, t.izdgtr, t.isdgtr, ActivView{t.activr, r.nirrdt, r.ntrdcy, r.nxidau},
         t.brctot, MXRDAU);
}

void BM_ZqlactFiveMemberChain(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    evolve();
    benchmark::DoNotOptimize(RDDGTR.activr[1]);
  }
  state.counters["daughters"] = RDDGTR.ndaugh;
}
BENCHMARK(BM_ZqlactFiveMemberChain);

void BM_DecayCacheHit(benchmark::State& state) {
  set_up();
  evolve();
  Rddgtr& t = RDDGTR;
  const Rdcycm& r = RDCYCM;
  for (int nd = 1; nd <= t.ndaugh; ++nd)
    for (int id = 1; id <= r.ntrdcy; ++id) {
      double s = 0.0;
      for (int ir = 1; ir <= r.nirrdt; ++ir)
        s += r.birrdt[ir] * t.activr[ir + r.nirrdt * ((id - 1) + r.ntrdcy * (nd - 1))];
      t.actxbm(id, nd) = s;
    }
  if (ldcmtx(kA, kZ, 0)) svdmtx(kA, kZ, 0);
  for (auto _ : state) benchmark::DoNotOptimize(ldcmtx(kA, kZ, 0));
}
BENCHMARK(BM_DecayCacheHit);

// One lepton energy of the 60Co beta spectrum (endpoint 317.9 keV) with the
// Fermi function, screening and the recoil switch, the majorant cached.
void BM_Smbtpm60Co(benchmark::State& state) {
  set_up();
  double ek = 0.0, p = 0.0;
  for (auto _ : state) {
    smbtpm(ek, p, 0.3179e-3, 0.0, -28, 60, true, true, true, false);
    benchmark::DoNotOptimize(ek);
  }
}
BENCHMARK(BM_Smbtpm60Co);

}  // namespace

BENCHMARK_MAIN();
