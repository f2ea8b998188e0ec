// Cost of the fission and spin services of the evaporation per call: the
// barrier of 238U, the fission probability of 208Pb at 60 MeV (the path
// through the level densities, Z <= 87) and a spin choice over 31 values;
// and of whole evaporation chains of 208Pb at 100 MeV and 238U at 20 MeV
// (items are chains: items_per_second is the chains per second); of one
// gamma de-excitation of 208Pb at rest at 5 MeV; and of whole
// de-excitations through the driver (evaporation, fragments, photons,
// products stacked) of 208Pb at 100 MeV and 16O at 40 MeV.
#include <benchmark/benchmark.h>

#include "deexcite/deexcite.h"
#include "deexcite/evaporation.h"
#include "events/events.h"
#include "nuclear/nuclear.h"
#include "records/frbkcm.h"
#include "records/higfis.h"
#include "records/cmblnc.h"
#include "records/evaprd.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "runtime/units.h"
#include "nuclear/structure.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;

void set_up() {
  static const bool done = [] {
    unit_open(11, "/dev/null", OpenSpec{});
    unit_open(15, "/dev/null", OpenSpec{});
    load_nuclear_data();
    incini();
    zq64in(1234567, 0, 0, 0);
    return true;
  }();
  (void)done;
}

void BM_fssbrr(benchmark::State& state) {
  set_up();
  double db = 0;
  for (auto _ : state) benchmark::DoNotOptimize(fssbrr(92.0, 238.0, 0.0, db, true));
}
BENCHMARK(BM_fssbrr);

void BM_fprob_level_densities(benchmark::State& state) {
  set_up();
  const LevelDensityMode mode = evprtn_state().ilvflg;
  for (auto _ : state) benchmark::DoNotOptimize(fprob(82.0, 208.0, 60.0, true, mode));
}
BENCHMARK(BM_fprob_level_densities);

void BM_jspcho(benchmark::State& state) {
  set_up();
  for (auto _ : state) benchmark::DoNotOptimize(jspcho(3.0e6, 15.0, 40.0, 1, 61, 5));
}
BENCHMARK(BM_jspcho);

// One chain of (a, z) at rest with excitation u, as the driver hands it over.
void chain(int a, int z, double u) {
  HIGFIS.nfiss = 0;
  CMBLNC.lresmp = false;
  int izz0 = 0, ia = a, iz = z, ist = 0, ism = 0, ihy = 0;
  double am = exmsaz(a, z, FRBKCM.lncmss, izz0) + a * EVAPRD.amumev, uu = u, ek = 0, p = 0, px = 0, py = 0, pz = 0;
  double an = 0, ax = 0, ay = 0, az = 0;
  Array<int, 1, 5> khy{};
  Array<double, 1, 5> bhy{};
  evprtn(ia, iz, am, uu, ek, p, px, py, pz, an, ax, ay, az, ist, ism, ihy, khy, bhy, 0, a, z, 0, 1, -1);
}

void BM_evprtn_lead_100MeV(benchmark::State& state) {
  set_up();
  for (auto _ : state) chain(208, 82, 100.0);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_evprtn_lead_100MeV);

void BM_evprtn_uranium_20MeV(benchmark::State& state) {
  set_up();
  for (auto _ : state) chain(238, 92, 20.0);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_evprtn_uranium_20MeV);

void BM_evdeex_lead_5MeV(benchmark::State& state) {
  set_up();
  int izz0 = 0;
  const double m = (exmsaz(208, 82, FRBKCM.lncmss, izz0) + 208 * EVAPRD.amumev) * 0.001;
  for (auto _ : state) {
    Resnuc& r = RESNUC;
    r.ibres = 208, r.icres = 82, r.istres = 0;
    r.amnres = r.ammres = m;
    r.pxres = r.pyres = r.pzres = r.ptres = r.ekres = 0.0;
    GENSTK.np = 0;
    GENSTK.tvcms = 0.005;
    r.eres = m + 0.005;
    evdeex(1.0);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_evdeex_lead_5MeV);

// One de-excitation of (a, z) at rest with excitation u (GeV) through the
// driver, as an interaction model hands it over.
void driver(int a, int z, double u) {
  Resnuc& r = RESNUC;
  r.ibres = r.ibtar = a, r.icres = r.ichtar = z, r.istres = r.ismres = r.ihyres = 0;
  r.amnres = nuclear_mass(a, z);
  r.ammres = amnama(r.amnres, a, z);
  r.pxres = r.pyres = r.pzres = r.ptres = r.ptres2 = r.ekres = 0.0;
  r.angres = r.anxres = r.anyres = r.anzres = 0.0;
  r.lrnfss = r.lfragm = false;
  Genstk& g = GENSTK;
  g.np = g.np0 = 0;
  g.tvcms = u, g.tvrecl = 0.0;
  FHEAVY.npheav = 0;
  CMBLNC.lresmp = false;
  CMBLNC.kpprct = 0, CMBLNC.llprct = -1;
  evevap(1.0);
}

void BM_evevap_lead_100MeV(benchmark::State& state) {
  set_up();
  for (auto _ : state) driver(208, 82, 0.100);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_evevap_lead_100MeV);

void BM_evevap_oxygen_40MeV(benchmark::State& state) {
  set_up();
  for (auto _ : state) driver(16, 8, 0.040);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_evevap_oxygen_40MeV);

}  // namespace

BENCHMARK_MAIN();
