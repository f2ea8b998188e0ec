// Micro-benchmarks of the transport-time look-ups of the shower tables: the
// photon total cross section of lead through the one table look-up, and the
// photoelectric cross section of a lead atom summed over its shells.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "dedx/dpdxtab_setup.h"
#include "emf/emflkp.h"
#include "emf/emfset.h"
#include "records/comput.h"
#include "records/emfmat.h"
#include "records/fluoxr.h"
#include "runtime/units.h"
#include "transport/mulhad.h"

namespace {

using namespace zqora;
using namespace zqora::dpdxtab_setup;

constexpr int kLeadMedium = 1;

// Lead as the stopping-power benchmark sets it up, in one region; the data
// files from data/, then the shower medium and its tables.
void build_once() {
  static bool done = false;
  if (done) return;
  done = true;
  unit_open(11, "/dev/null", OpenSpec{});
  static const char* dir = ZQORA_SOURCE_DIR "/data/";
  CHCMPT.hfldir = dir;
  COMPUT.kfldir = static_cast<int>(std::strlen(dir));
  set_up(4000000);
  ZQXMAT.nregs = 1;
  ZQXMAT.medzqx(1, 1) = ZQXMAT.medzqx(1, 2) = kLead;
  dpdx();
  zeremf();
  FLUOXR.flyldk[100] = -1.0;
  emfmnb();
  mulini();
  emfstp();
}

// Log-uniform energies (MeV) over [lo, hi].
std::vector<double> energies(double lo, double hi) {
  std::vector<double> e(1024);
  for (std::size_t i = 0; i < e.size(); ++i) e[i] = lo * std::pow(hi / lo, (i + 0.5) / e.size());
  return e;
}

void BM_gtemff_photon_total(benchmark::State& state) {
  build_once();
  const int m = kLeadMedium;
  std::vector<double> le = energies(EMFTHR.ephmin[m], EMFTHR.ephmax[m]);
  for (double& x : le) x = std::log(x);
  const double* t = BLNKCM.double_ptr(PHOINP.igsigt[m]);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(gtemff(le[i], t, PHOINP.ge1[m], PHOINP.ge0[m], EMFMAT.mxtbge[m]));
    i = (i + 1) & 1023;
  }
}
BENCHMARK(BM_gtemff_photon_total);

void BM_sigpho_lead(benchmark::State& state) {
  build_once();
  const std::vector<double> e = energies(1e-3, 1e3);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(sigpho(e[i], 82));
    i = (i + 1) & 1023;
  }
}
BENCHMARK(BM_sigpho_lead);

}  // namespace

BENCHMARK_MAIN();
