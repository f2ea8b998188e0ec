// Cost of one cascade event through virnak: a 1 GeV proton on hydrogen
// (entry, thresholds, start, the one collision, the final state), and on
// lead (the whole cascade, its closure and the residual's de-excitation).
#include <benchmark/benchmark.h>

#include <cmath>

#include "events/events.h"
#include "input/paprop.h"
#include "nuclear/nuclear.h"
#include "nuclear/structure.h"
#include "records/cmblnc.h"
#include "records/fheavy.h"
#include "records/genstk.h"
#include "records/part.h"
#include "records/resnuc.h"
#include "runtime/random.h"
#include "runtime/system.h"
#include "runtime/units.h"
#include "support/nuclear_load.h"
#include "xsection/xsection.h"

namespace {

using namespace zqora;

void set_up() {
  static const bool done = [] {
    unit_open(11, "/dev/null", OpenSpec{});
    unit_open(15, "/dev/null", OpenSpec{});
    load_nuclear_data();
    // The particle properties and pion tables the tracking's in-medium
    // cross sections read.
    cmsppr();
    derive_paprop();
    pisgrd();
    incini();
    zq64in(1234567, 0, 0, 0);
    return true;
  }();
  (void)done;
}

void BM_virnak_proton_on_hydrogen(benchmark::State& state) {
  set_up();
  const double eke = 1.0, m = PART.am[1];
  const double p = std::sqrt(eke * (eke + 2.0 * m));
  Resnuc& r = RESNUC;
  r.ibtar = r.ichtar = 1;
  r.amntar = nuclear_mass(1, 1);
  r.ammtar = amnama(r.amntar, 1, 1);
  for (auto _ : state) {
    Cmblnc& b = CMBLNC;
    b = Cmblnc{};
    b.pttot = b.pzttot = p;
    b.ettot = eke + m + r.amntar;
    b.umoini = std::sqrt((b.ettot - p) * (b.ettot + p));
    GENSTK.np0 = GENSTK.np = 0;
    FHEAVY.npheav = 0;
    virnak(1, eke, p, 0.0, 0.0, 1.0, 1.0);
    benchmark::DoNotOptimize(GENSTK.np);
  }
}
BENCHMARK(BM_virnak_proton_on_hydrogen);

void BM_virnak_proton_on_lead(benchmark::State& state) {
  set_up();
  const double eke = 1.0, m = PART.am[1];
  const double p = std::sqrt(eke * (eke + 2.0 * m));
  for (auto _ : state) {
    Resnuc& r = RESNUC;
    r = Resnuc{};
    r.ibtar = 208, r.ichtar = 82;
    r.amntar = nuclear_mass(208, 82);
    r.ammtar = amnama(r.amntar, 208, 82);
    r.anow = 208, r.znow = 82;
    Cmblnc& b = CMBLNC;
    b = Cmblnc{};
    b.pttot = b.pzttot = p;
    b.ettot = eke + m + r.amntar;
    b.umoini = std::sqrt((b.ettot - p) * (b.ettot + p));
    GENSTK.np0 = GENSTK.np = 0;
    GENSTK.tvcms = GENSTK.tvrecl = 0.0;
    FHEAVY.npheav = 0;
    virnak(1, eke, p, 0.0, 0.0, 1.0, 1.0);
    benchmark::DoNotOptimize(GENSTK.np);
  }
}
BENCHMARK(BM_virnak_proton_on_lead);

}  // namespace

BENCHMARK_MAIN();
