// Cost of one absorption call in carbon-12: a stopped negative pion on a
// proton-neutron pair, a positive pion of 0.1 GeV on a neutron-proton pair
// in flight, a stopped negative muon on one proton. Each iteration is a
// fresh event with the partners booked as the transport books them; the
// set-up alone is measured too, so that the routine's cost is the
// difference.
#include <benchmark/benchmark.h>

#include "cascade/cascade.h"
#include "incoll/absorb.h"
#include "records/nucflg.h"
#include "runtime/random.h"

namespace {

using namespace zqora;
using incoll_probe::AbsorbChannel;

struct Case {
  incoll_probe::CollideOptions o;
  incoll_probe::AbsorbOptions a;
  CollisionPoint c;
};

Case carbon_case(int kp, double t, AbsorbChannel ch, int k1, int k2) {
  static bool built = false;
  if (!built) {
    int inseed = 1;
    rninit(inseed, 1, 0, 0);
    build_target(12, 6);
    dflgft();
    built = true;
  }
  Case s;
  s.o.proj = kp, s.o.ekin = t, s.o.radius = 1.0;
  s.a.channel = ch;
  s.a.targ[0] = k1, s.a.targ[1] = k2;
  s.a.ntarg = k2 > 0 ? 2 : 1;
  s.c = set_collision_point(kp, t, 1.0);
  return s;
}

// One fresh event; the routine is called when `call` is set.
void attempt(const Case& s, bool call) {
  incoll_probe::fresh_event(false);
  if (!incoll_probe::set_absorption(s.o, s.a, s.c)) return;
  incoll_probe::Routine r = incoll_probe::absorption_routine(s.o, s.a);
  if (!call) {
    NUCFLG.clear_channels();
    return;
  }
  int ikpmx = 0, krflin = 0, icycl = 0, nhole = 0, nprot = 0, nneut = 0, npro0 = 0, nneu0 = 0;
  double wee = 1, erecmn = 0;
  bool lbimpc = true, ltrnxt = false;
  r(ikpmx, krflin, wee, erecmn, lbimpc, icycl, nhole, nprot, nneut, npro0, nneu0, ltrnxt);
  benchmark::DoNotOptimize(ltrnxt);
}

void run(benchmark::State& state, const Case& s) {
  const bool call = state.range(0) != 0;
  for (auto _ : state) attempt(s, call);
  state.SetLabel(call ? "set-up and call" : "set-up only");
}

void BM_PioabsRestCarbon(benchmark::State& state) {
  static const Case s = carbon_case(14, 0.0, AbsorbChannel::abrst, 1, 8);
  run(state, s);
}
BENCHMARK(BM_PioabsRestCarbon)->Arg(0)->Arg(1);

void BM_PioabsFlightCarbon(benchmark::State& state) {
  static const Case s = carbon_case(13, 0.1, AbsorbChannel::absrp, 8, 1);
  run(state, s);
}
BENCHMARK(BM_PioabsFlightCarbon)->Arg(0)->Arg(1);

void BM_MuoabsCarbon(benchmark::State& state) {
  static const Case s = carbon_case(11, 0.0, AbsorbChannel::abrst, 1, 0);
  run(state, s);
}
BENCHMARK(BM_MuoabsCarbon)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
