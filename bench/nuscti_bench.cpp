// Cost of one outside neutrino event: a full call of the neutrino event
// source on water with events from a nu-tape file of 1000 quasi-elastic
// nu_mu events (the draw, the record read when the event lies in another
// record, the storing and rescaling of the event, the isotope table and
// the target choice), and the same for nu_tau events with their decay.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "cascade/encoded_entries.h"
#include "cascade/nuevent_fixture.h"
#include "records/ndnicm.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/random.h"
#include "scratch_units.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;
using namespace zqora::nutest;

constexpr int kWater = 700;

void water() {
  Zqxmat& x = ZQXMAT;
  x.icomp[kWater] = 3990;
  ZQXCMP.icompl[kWater] = 2;
  ZQXCMP.matnum[3990] = 3, ZQXCMP.matnum[3991] = 8;
  const double h = 2 * x.amss[3], o = x.amss[8];
  ZQXCMP.contnt[3990] = h / (h + o), ZQXCMP.contnt[3991] = o / (h + o);
}

// 1000 events of energy e in isotropic directions; nu_tau events carry the
// tau's two-body decay into nu_tau and pi-.
void write_tape(bool tau, double e) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  TapeFile f;
  for (int k = 0; k < 1000; ++k) {
    const double n[3] = {u(rng), u(rng), u(rng)}, w[3] = {u(rng), u(rng), u(rng)};
    V4 l{};
    auto es = quasi_elastic(tau ? 43 : 27, tau ? 42 : 11, e, n, w, &l);
    if (tau) {
      V4 a{}, b{};
      two_body(l, mass(43), mass(14), w[1], w[2], w[0], a, b);
      es.push_back({-(43 + 100000), a.x, a.y, a.z});
      es.push_back({-(14 + 100000), b.x, b.y, b.z});
    }
    f.add(es);
  }
  f.write("nu-tape");
}

void run(benchmark::State& state, bool tau) {
  const auto dir = std::filesystem::temp_directory_path() / ("zqbench-nuscti-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  zqbench::scratch_main_output();
  load_nuclear_data();
  water();
  write_tape(tau, tau ? 10.0 : 2.0);
  nuscti_reset();
  zq64in(1, 0, 0, 0);
  const int ijij = (tau ? 43 : 27) * 10000 - 1;
  for (auto _ : state) {
    int ij = 0;
    double eke = 0.0;
    bool lnupau = false;
    nuscti(ij, ijij, eke, kWater, lnupau);
    benchmark::DoNotOptimize(NDNICM.etndni[0]);
  }
  state.SetItemsProcessed(state.iterations());
  nuscti_reset();
  std::filesystem::current_path(here);
  std::filesystem::remove_all(dir);
}

void BM_NusctiStoredEventNuMuWater(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_NusctiStoredEventNuMuWater);

void BM_NusctiStoredEventNuTauWater(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_NusctiStoredEventNuTauWater);

}  // namespace

BENCHMARK_MAIN();
