// Benchmarks of the electron and positron interactions of the shower: the
// set-up of the bremsstrahlung sampling tables of water and lead (up to
// 100 GeV, 10 keV photon cut), and one event per iteration of the
// bremsstrahlung sampler in lead at 10 MeV and 1 GeV, of Moller scattering
// at 10 MeV and of positron annihilation in flight at 10 MeV.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

#include "dedx/dpdxtab_setup.h"
#include "emf/emfint.h"
#include "emf/emfset.h"
#include "records/comput.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/fluoxr.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "transport/mulhad.h"

namespace {

using namespace zqora;
using namespace zqora::dpdxtab_setup;

constexpr double kMe = 0.51099906;
constexpr int kWaterMedium = 1, kLeadMedium = 2;

// Water and lead as the stopping-power benchmark sets them up, the data
// files from data/, the medium constants and the shower tables.
void build_once() {
  static bool done = false;
  if (done) return;
  done = true;
  unit_open(11, "/dev/null", OpenSpec{});
  unit_open(15, "/dev/null", OpenSpec{});
  static const char* dir = ZQORA_SOURCE_DIR "/data/";
  CHCMPT.hfldir = dir;
  COMPUT.kfldir = static_cast<int>(std::strlen(dir));
  set_up(8000000);
  ZQXMAT.aocmbm[kWater] = ZQXCMP.aocmbc[1] + ZQXCMP.aocmbc[2];
  ZQXCMP.sumacn[1] = ZQXCMP.aocmbc[1] / ZQXMAT.aocmbm[kWater];
  ZQXCMP.sumacn[2] = 1.0;
  ZQXMAT.amssem[kWater] = ZQXMAT.amss[kWater];
  ZQXMAT.nregs = 2;
  ZQXMAT.medzqx(1, 1) = ZQXMAT.medzqx(1, 2) = kWater;
  ZQXMAT.medzqx(2, 1) = ZQXMAT.medzqx(2, 2) = kLead;
  BEAMCM.pbmmax = 100.0;
  dpdx();
  reset_record(THRSCM);
  zeremf();
  FLUOXR.flyldk[100] = -1.0;
  for (int m : {kWater, kLead}) EMFSWT.t0emfp[m] = EMFSWT.p0emfp[m] = 1e-5;
  emfmnb();
  mulini();
  emfstp();
  zq64in(4711, 815, 0, 0);
}

void BM_brems_tables(benchmark::State& state) {
  build_once();
  const int m = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CMPEMF.mdpmf = m;
    brmset();
  }
}
BENCHMARK(BM_brems_tables)->Arg(kWaterMedium)->Arg(kLeadMedium)->Unit(benchmark::kMillisecond)->Iterations(3);

void particle(int q, double t) {
  Emfstk& s = EMFSTK;
  s.npemf = 1;
  s.etemf[1] = t + kMe;
  s.pmemf[1] = std::sqrt(t * (t + 2.0 * kMe));
  s.uemf[1] = 0.0, s.vemf[1] = 0.6, s.wemf[1] = 0.8;
  s.ichemf[1] = q;
  s.wtemf[1] = 1.0;
  EMFAUX.eke = t;
  EMFAUX.elke = std::log(t);
}

void BM_bremnw(benchmark::State& state) {
  build_once();
  const double t = static_cast<double>(state.range(0));
  for (auto _ : state) {
    particle(-1, t);
    bremnw(kLeadMedium);
  }
}
BENCHMARK(BM_bremnw)->Arg(10)->Arg(1000);

void BM_moller(benchmark::State& state) {
  build_once();
  for (auto _ : state) {
    particle(-1, 10.0);
    moller(kLeadMedium);
  }
}
BENCHMARK(BM_moller);

void BM_annflg(benchmark::State& state) {
  build_once();
  for (auto _ : state) {
    particle(1, 10.0);
    annflg(kLeadMedium);
  }
}
BENCHMARK(BM_annflg);

}  // namespace

BENCHMARK_MAIN();
