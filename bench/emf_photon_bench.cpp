// Micro-benchmarks of the photon interaction samplers, one event per
// iteration on a photon put back on the shower stack: Compton (on free
// electrons with the incoherent scattering function, and on bound electrons
// with the Compton profiles), Rayleigh, photoelectric (with
// fluorescence) and e+e- pairs, in lead and in water.
#include <benchmark/benchmark.h>

#include <cstring>

#include "emf/emfint.h"
#include "emf/emfset.h"
#include "nuclear/nuclear.h"
#include "records/atffac.h"
#include "records/comput.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfstk.h"
#include "records/fluoxr.h"
#include "runtime/units.h"
#include "runtime/workarea.h"

namespace {

using namespace zqora;

constexpr int kLead = 1, kWater = 2;

void slot(int s, int z, double aocmbe, double pz) {
  EMFCMP.zetemf[s] = z;
  EMFCMP.aocmbe[s] = aocmbe;
  EMFCMP.pzemf[s] = pz;
}

// Media 1 (lead) and 2 (water) laid out by hand, the form factors and the
// photon library of data/.
void build_once() {
  static bool done = false;
  if (done) return;
  done = true;
  unit_open(11, "/dev/null", OpenSpec{});
  unit_open(15, "/dev/null", OpenSpec{});
  static const char* dir = ZQORA_SOURCE_DIR "/data/";
  CHCMPT.hfldir = dir;
  COMPUT.kfldir = static_cast<int>(std::strlen(dir));
  blnk_reset(3000000);
  zeremf();
  FLUOXR.flyldk[100] = -1.0;
  EMFMAT.nmdemf = 2;
  EMFCMP.ic0emf[kLead] = 0;
  EMFCMP.iclemf[kLead] = 1;
  slot(1, 82, 11.35 * 0.60221367 / 207.2, 1.0);
  const double mol = 0.60221367 / 18.0153;
  EMFCMP.ic0emf[kWater] = 1;
  EMFCMP.iclemf[kWater] = 2;
  slot(2, 1, 2.0 * mol, 2.0 / 3.0);
  slot(3, 8, mol, 1.0 / 3.0);
  // The materials of the elements (hydrogen, oxygen, lead) for the isotope
  // of the struck atom, and the nuclear data file for their isotopes.
  EMFCMP.memfmt[1] = 17;
  EMFCMP.memfmt[2] = 3;
  EMFCMP.memfmt[3] = 8;
  CMPEMF.lmigdp = false;
  rdatff();
  rdgmxs();
  ncdtrd();
  cmpdin(true, 11);
}

void photon(double e) {
  Emfstk& s = EMFSTK;
  s.npemf = 1;
  s.etemf[1] = s.pmemf[1] = e;
  s.uemf[1] = 0.0, s.vemf[1] = 0.6, s.wemf[1] = 0.8;
  s.upol[1] = -2.0, s.vpol[1] = s.wpol[1] = 0.0;
  s.ichemf[1] = 0;
}

void BM_comptn(benchmark::State& state) {
  build_once();
  const int m = static_cast<int>(state.range(0));
  bool rej;
  for (auto _ : state) {
    photon(1.0);
    comptn(true, rej, m);
    benchmark::DoNotOptimize(EMFSTK.etemf[2]);
  }
}
BENCHMARK(BM_comptn)->Arg(kLead)->Arg(kWater);

void BM_compdp(benchmark::State& state) {
  build_once();
  const int m = static_cast<int>(state.range(0));
  bool rej;
  for (auto _ : state) {
    photon(1.0);
    compdp(false, 0.001, 0.51099906 + 0.001, rej, m);
    benchmark::DoNotOptimize(EMFSTK.etemf[2]);
  }
}
BENCHMARK(BM_compdp)->Arg(kLead)->Arg(kWater);

void BM_raylgh(benchmark::State& state) {
  build_once();
  const int m = static_cast<int>(state.range(0));
  for (auto _ : state) {
    photon(0.1);
    raylgh(m);
    benchmark::DoNotOptimize(EMFSTK.wemf[1]);
  }
}
BENCHMARK(BM_raylgh)->Arg(kLead)->Arg(kWater);

void BM_photfl(benchmark::State& state) {
  build_once();
  const int m = static_cast<int>(state.range(0));
  const double e = m == kLead ? 0.1 : 0.03;
  int iblobe;
  double sg = 0.0;
  for (auto _ : state) {
    photon(e);
    photfl(false, sg, 0.51099906 + 0.001, 0.001, m, iblobe);
    benchmark::DoNotOptimize(EMFSTK.npemf);
  }
}
BENCHMARK(BM_photfl)->Arg(kLead)->Arg(kWater);

void BM_pair(benchmark::State& state) {
  build_once();
  const int m = static_cast<int>(state.range(0));
  bool rej;
  for (auto _ : state) {
    photon(100.0);
    pair(m, 1, rej);
    benchmark::DoNotOptimize(EMFSTK.etemf[2]);
  }
}
BENCHMARK(BM_pair)->Arg(kLead)->Arg(kWater);

}  // namespace

BENCHMARK_MAIN();
