// Cost of the high-energy hadron-nucleus set-up: corevt for 100 GeV/c
// protons on lead-208 (the records set as the dispatcher sets them), and
// the whole interaction of a 10 GeV proton on iron through the dispatcher
// with the cascade off (set-up, grey nucleons, the chains and the residual
// closure); the set-up alone and the set-up with the chains of nucevv for
// 50 GeV/c positive pions on lead (the difference is the chains' cost).
#include <benchmark/benchmark.h>

#include <cmath>

#include "events/events.h"
#include "events/hadron_nucleus.h"
#include "nuclear/nuclear.h"
#include "records/cmblnc.h"
#include "records/corinc.h"
#include "records/genstk.h"
#include "records/nucflg.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "support/event_models.h"

namespace {

using namespace zqora;

void set_up() {
  static const bool done = [] {
    prepare_event_models();
    zq64in(1234567, 0, 0, 0);
    NUCFLG.lpreeq = false;
    return true;
  }();
  (void)done;
}

void BM_corevt_100GeV_proton_on_lead(benchmark::State& state) {
  set_up();
  constexpr double p = 100.0;
  const double m = PART.am[1], eke = std::sqrt(p * p + m * m) - m;
  constexpr int ia = 208, iz = 82;
  int izz = 0;
  const double mt = 0.9312389069362119 * ia + 0.001 * exmsaz(ia, iz, true, izz);
  Resnuc& r = RESNUC;
  Cmblnc& b = CMBLNC;
  r.ibtar = ia, r.ichtar = iz, r.amntar = mt;
  for (auto _ : state) {
    r.anow = ia, r.znow = iz;
    r.ktarp = r.ktarn = 0;
    b.ptprct = b.pzprct = p;
    b.pxprct = b.pyprct = 0.0;
    corevt(iz, ia, 1, p, eke);
    benchmark::DoNotOptimize(CORINC.nsea);
  }
}
BENCHMARK(BM_corevt_100GeV_proton_on_lead);

void BM_eventv_10GeV_proton_on_iron_high_energy(benchmark::State& state) {
  set_up();
  PAREVT.levprt = false;
  for (auto _ : state) {
    interact_on_nucleus(1, 10.0, 56, 26);
    benchmark::DoNotOptimize(GENSTK.np);
  }
}
BENCHMARK(BM_eventv_10GeV_proton_on_iron_high_energy);

// The records of a 50 GeV/c positive pion on lead as the dispatcher sets
// them before corevt; the kinetic energy.
double pion_on_lead() {
  const double eke = prepare_high_energy(13, 50.0, 208, 82);
  corevt(82, 208, 13, 50.0, eke);
  return eke;
}

void BM_corevt_50GeV_piplus_on_lead(benchmark::State& state) {
  set_up();
  for (auto _ : state) benchmark::DoNotOptimize(pion_on_lead());
}
BENCHMARK(BM_corevt_50GeV_piplus_on_lead);

void BM_corevt_nucevv_50GeV_piplus_on_lead(benchmark::State& state) {
  set_up();
  for (auto _ : state) {
    double ek = pion_on_lead();
    int n = 0;
    nucevv(n, 13, 50.0, ek, 0.0, 0.0, 1.0);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_corevt_nucevv_50GeV_piplus_on_lead);

}  // namespace

BENCHMARK_MAIN();
