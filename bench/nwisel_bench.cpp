// Cost of one tracking call on the lead-208 target: a neutron of 0.1 GeV
// placed at a point drawn from the nucleon density with an isotropic
// direction, in a fresh nucleus, carried by nwisel to its first accepted
// collision or out of the nucleus (in-medium cross sections, curved path).
#include <benchmark/benchmark.h>

#include <cmath>

#include "cascade/cascade.h"
#include "cascade/rhohar.h"
#include "cascade/struck.h"
#include "intra/projectile.h"
#include "lead_target.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nucgii.h"
#include "records/nucpot.h"
#include "records/parnuc.h"
#include "records/part.h"
#include "runtime/random.h"
#include "runtime/variates.h"

namespace {

using namespace zqora;

constexpr int kCode = 8;
constexpr double kEkin = 0.1;

void neutron_in_lead() {
  Parnuc& s = PARNUC;
  nclvin();
  NUCGII.nuscin[2] = 0;
  NUCGII.nncexi(0, 2) = NUCGII.nncexi(1, 2) = 0;
  NUCFLG.clear_channels();
  NUCGEO.ntargt[2] = 0;
  const int n = NCSFTA.mrsfbn[2];
  const double target = zqrndm() * rhittb(n);
  int bin = 1;
  while (bin < n && !(target < rhittb(bin))) ++bin;
  const double r = 0.5 * (radtba(bin) + radtbb(bin));
  double ux = 0, uy = 0, uz = 0, dx = 0, dy = 0, dz = 0;
  raco(ux, uy, uz);
  raco(dx, dy, dz);
  const double m = PART.am[kCode], p = std::sqrt(kEkin * (kEkin + 2 * m));
  s.kpnucl[1] = kCode;
  s.xstnuc[1] = r * ux, s.ystnuc[1] = r * uy, s.zstnuc[1] = r * uz, s.rstnuc[1] = r;
  s.isfnuc[1] = bin;
  s.pnucl[1] = p, s.pxnucl[1] = p * dx, s.pynucl[1] = p * dy, s.pznucl[1] = p * dz;
  s.ennuc[1] = m + kEkin;
  s.freepa[1] = s.taufpa[1] = 0, s.crrpap[1] = s.crrpan[1] = 100, s.agenuc[1] = 0;
  s.ilinuc(1, 2) = 0;
  s.bstnuc[1] = NUCGE3.bndpot;
  NUCGE3.kprin = kCode;
  NUCGE2.ekecon = kEkin, NUCGE2.pnucco = p, NUCGE2.wllred = 1.0;
}

void BM_NwiselNeutronLead(benchmark::State& state) {
  lead_current();
  projectile_tables(kCode, kEkin);
  for (auto _ : state) {
    state.PauseTiming();
    neutron_in_lead();
    state.ResumeTiming();
    bool check = false, trapped = false;
    nwisel(1, check, trapped, 0.0);
    benchmark::DoNotOptimize(NUCGE2.bimpct);
  }
  const NwiselDiagnostics& d = nwisel_diagnostics();
  state.counters["segments_per_call"] = static_cast<double>(d.segments) / std::max<long>(d.calls, 1);
}
BENCHMARK(BM_NwiselNeutronLead);

}  // namespace

BENCHMARK_MAIN();
