// Cost of one multiple-scattering step of a charged hadron: mode 1 (sample
// the deflection, path-length correction, lateral displacement) followed by
// mode 2 (final direction), for 1 GeV/c protons in copper and in water.
#include <benchmark/benchmark.h>

#include "input/paprop.h"
#include "records/atffac.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/paprop.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "transport/mulhad.h"

namespace {

using namespace zqora;

constexpr int kCopper = 12, kWater = 26;

void set_up_once() {
  static bool done = false;
  if (done) return;
  done = true;
  OpenSpec opts;
  // Both units are opened before the set-up calls, so whatever those write there is discarded.
  unit_open(11, "/dev/null", opts);
  unit_open(15, "/dev/null", opts);
  compute_discard_energies();
  derive_paprop();
  atffac_screening_startup();
  ZQXMAT.nmat = kWater;
  CHZQXM.matnam[kWater] = "WATER";
  ZQXMAT.rho[kWater] = 1.0;
  // Water's component list starts at index 100 and has two entries. sumacn is cumulative by atoms,
  // 2/3 after hydrogen and 1 after oxygen, while contnt holds mass fractions that add up to 1
  // (0.111894 + 0.888106).
  ZQXMAT.icomp[kWater] = 100;
  ZQXCMP.icompl[kWater] = 2;
  ZQXCMP.matnum[100] = 3;
  ZQXCMP.matnum[101] = 8;
  ZQXCMP.sumacn[100] = 2.0 / 3.0;
  ZQXCMP.sumacn[101] = 1.0;
  ZQXCMP.contnt[100] = 0.111894;
  ZQXCMP.contnt[101] = 0.888106;
  EMFMAT.nmdemf = 2;
  EMFCMP.metozq[1] = kCopper;
  EMFCMP.metozq[2] = kWater;
  ZQXMAT.nregs = 2;
  ZQXMAT.medzqx(1, 1) = kCopper;
  ZQXMAT.medzqx(2, 1) = kWater;
  mulini();
  zq64in(1234, 5678, 0, 0);
}

void BM_mulhad_step(benchmark::State& state) {
  set_up_once();
  const int medium = static_cast<int>(state.range(0));
  // At copper's usual density of about 8.96 g/cm3, 0.1 cm is about 0.9 g/cm2, close to the 1 g/cm2
  // of the water step.
  const double t = medium == kCopper ? 0.1 : 1.0;  // step (cm)
  const double e = 1.3718;                          // 1 GeV/c proton
  for (auto _ : state) {
    // Fresh copies make each iteration start from the same state; the direction is a unit vector,
    // 0.36 + 0.64 = 1.
    double ee = e, tt = t, ps = 0, ss = 0, u = 0.0, v = 0.6, w = 0.8;
    bool lmscat = false, llda = false, lagain = false, lstnew = false;
    mulhad(1, ee, medium, 1, u, v, w, 1.0, tt, ps, ss, 1.0, 0.0, lmscat, llda, lagain, lstnew, false, 2, 2);
    // The second call takes the same variables, so it works on what the first left in them, and
    // the time reported is for the pair.
    mulhad(2, ee, medium, 1, u, v, w, 1.0, tt, ps, ss, 1.0, 0.0, lmscat, llda, lagain, lstnew, false, 2, 2);
    benchmark::DoNotOptimize(w);
  }
}
BENCHMARK(BM_mulhad_step)->Arg(kCopper)->Arg(kWater);

}  // namespace

BENCHMARK_MAIN();
