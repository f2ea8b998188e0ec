// Cost of the curved-path stepping on the lead-208 target: a proton of
// 0.1 GeV entering with impact parameter 4 fm on its Coulomb orbit and
// refracted through the radial bins of the stored nucleus. Per chord
// (sbcomp, the whole path of about 40 chords per iteration) and per path
// (bimcal for the inward turning radius, then for the outward one).
#include <benchmark/benchmark.h>

#include <cmath>

#include "cascade/intra_services.h"
#include "cascade/potentials.h"
#include "cascade/setup.h"
#include "input/paprop.h"
#include "nucmod/entrance.h"
#include "nuclear/structure.h"
#include "records/blnkcm.h"
#include "records/lbrctr.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "records/part.h"
#include "records/potart.h"
#include "runtime/workarea.h"
#include "support/nuclear_load.h"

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
  blnk_reset(1 << 20);
  load_nuclear_data();
  incini();
  derive_paprop();
  int a = 208, z = 82, slot = 282;
  wstoap(1, &a, &z, &slot, false, true, true, -15);
  enter_target(a, z, slot);
  NUCFLG.lpnncl[1] = true;
  const double t = 0.1, m = PART.am[1];
  NUCGE3.kprin = 1;
  NUCGE2.ekecon = t;
  double vbarmx = 0;
  bool lblwbr = false, lbrblw = false;
  setvpi(1, vbarmx, {}, lblwbr, lbrblw, PART.iptype[PART.kptoip[1]], true);
  NUCGE2.pnucco = std::sqrt(t * (t + 2.0 * m));
  NUCGE2.cximpc = 1.0, NUCGE2.cyimpc = 0.0, NUCGE2.czimpc = 0.0;
  NUCGE3.ubimpc = 0.0, NUCGE3.vbimpc = 1.0, NUCGE3.wbimpc = 0.0;
  NUCGE2.radpro = NUCGE3.debrlm = 0.0;
  LBRCTR.biat00 = 4.0;
  double bfcmax = 0;
  rcfset(true, false, 0, bfcmax);
  couini();
  Potart& p = POTART;
  p.nsfart = p.nsfpen = 0;
  p.lrlbar = p.lpoart = p.ltrart = p.lbrpen = p.lbimmn = false;
  p.angact = LBRCTR.angmom;
  p.angasq = LBRCTR.angmom * LBRCTR.angmom;
  NUCSFT.ibsfmn = 0;
  NUCSFT.ibsfmx = NCSFTA.mcsfbn[2] + 1;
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
