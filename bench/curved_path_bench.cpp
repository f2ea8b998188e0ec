// Cost of the curved-path stepping on the lead-208 target: a proton of
// 0.1 GeV entering with impact parameter 4 fm on its Coulomb orbit and
// refracted through the radial bins of the stored nucleus. Per chord
// (sbcomp, the whole path of about 40 chords per iteration) and per path
// (bimcal for the inward turning radius, then for the outward one).
#include <benchmark/benchmark.h>

#include "cascade/intra_services.h"
#include "intra/projectile.h"
#include "lead_target.h"
#include "records/blnkcm.h"
#include "records/lbrctr.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "records/part.h"
#include "records/potart.h"

namespace {

using namespace zqora;

// The track state at the entry point, restored before every path.
struct Entry {
  Lbrctr lbrctr;
  Nucsfx nucsfx;
  Nucsft nucsft;
  Potart potart;
};
Entry entry;
const double* radsft = nullptr;

void proton_at_entry() {
  static bool done = false;
  if (done) return;
  done = true;
  lead_current();
  projectile_tables(1, 0.1);
  aim_projectile({1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, 4.0);
  double bfcmax = 0;
  rcfset(true, false, 0, bfcmax);
  couini();
  reset_track_corrections();
  radsft = &BLNKCM.gmstor(NCSFTA.isfrat[2]);
  entry = {LBRCTR, NUCSFX, NUCSFT, POTART};
}

void restore() {
  LBRCTR = entry.lbrctr;
  NUCSFX = entry.nucsfx;
  NUCSFT = entry.nucsft;
  POTART = entry.potart;
}

double turning_radius() {
  const Ncsfta& t = NCSFTA;
  return bimcal(t.mrsfbn[2], t.mvsfbn[2], t.mcsfbn[2], radsft, radsft, radsft);
}

void BM_SbcompPerChord(benchmark::State& state) {
  proton_at_entry();
  const Ncsfta& t = NCSFTA;
  const int nr = t.mrsfbn[2], nv = t.mvsfbn[2], nc = t.mcsfbn[2], nh = t.nsfrht[2];
  const double sigp = 3.0, sign = 3.3, sigdc = 0.0;
  const bool lstrtr = false;
  long chords = 0;
  for (auto _ : state) {
    restore();
    turning_radius();
    while (NUCSFX.lingng || NUCSFT.isfint <= nv) {
      double dcurbn, sbbin, sdbin;
      sbcomp(dcurbn, sbbin, sdbin, nr, nv, nc, nh, sigp, sign, sigdc, radsft, radsft, radsft, radsft, radsft, lstrtr);
      benchmark::DoNotOptimize(sbbin);
      ++chords;
    }
  }
  state.SetItemsProcessed(chords);
}
BENCHMARK(BM_SbcompPerChord);

void BM_BimcalPerPath(benchmark::State& state) {
  proton_at_entry();
  for (auto _ : state) {
    restore();
    benchmark::DoNotOptimize(turning_radius());
    NUCSFX.lingng = false;
    benchmark::DoNotOptimize(turning_radius());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BimcalPerPath);

}  // namespace

BENCHMARK_MAIN();
