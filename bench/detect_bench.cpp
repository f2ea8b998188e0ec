// Cost of one energy deposit reaching the DETECT detectors: ten detectors
// of ten regions each. A deposit within the event adds to the sums of the
// detectors holding its region (one slot, or the same region in all ten
// detectors); the first deposit of a new event also closes the previous
// event into the histograms of all ten.
#include <benchmark/benchmark.h>

#include "records/blnkcm.h"
#include "records/caslim.h"
#include "records/detct.h"
#include "runtime/units.h"
#include "runtime/workarea.h"
#include "scoring/detect.h"

namespace {

using namespace zqora;

Array<double, 1, 6> W(double a, double b = 0, double c = 0, double d = 0, double e = 0, double f = 0) {
  Array<double, 1, 6> w;
  w[1] = a, w[2] = b, w[3] = c, w[4] = d, w[5] = e, w[6] = f;
  return w;
}

// Detector d (1..10) sums regions first + 10 (d - 1) .. + 9 when `distinct`,
// else regions first .. first + 9 (every region in all ten detectors).
void set_up(bool distinct) {
  static bool units = false;
  if (!units) {
    units = true;
    OpenSpec opts;
    unit_open(11, "/dev/null", opts);
    unit_open(15, "/dev/null", opts);
  }
  blnk_reset(20000);
  static const Detct fresh_detct{};
  static const Detch fresh_detch{};
  static const Detloc fresh_detloc{};
  DETCT = fresh_detct;
  DETCH = fresh_detch;
  DETLOC = fresh_detloc;
  detect_reset();
  CASLIM = Caslim{};
  CASLIM.ncoinc = 1;
  for (int d = 1; d <= 10; ++d) {
    const int r0 = distinct ? 10 * (d - 1) + 1 : 1;
    detini(W(0, 0, 1, 0, 0, r0), "det");
    detini(W(0, r0 + 1, r0 + 2, r0 + 3, r0 + 4, r0 + 5), "&");
    detini(W(0, r0 + 6, r0 + 7, r0 + 8, r0 + 9), "&");
  }
  detset();
}

void BM_DepositDistinctRegions(benchmark::State& state) {
  set_up(true);
  int r = 0;
  for (auto _ : state) {
    detect(r + 1, 1e-6, 1);
    r = (r + 1) % 100;
  }
}
BENCHMARK(BM_DepositDistinctRegions);

void BM_DepositSharedRegion(benchmark::State& state) {
  set_up(false);
  int r = 0;
  for (auto _ : state) {
    detect(r + 1, 1e-6, 1);
    r = (r + 1) % 10;
  }
}
BENCHMARK(BM_DepositSharedRegion);

void BM_DepositOpeningAnEvent(benchmark::State& state) {
  set_up(true);
  int r = 0;
  for (auto _ : state) {
    ++CASLIM.ncoinc;
    detect(r + 1, 0.5, 1);
    r = (r + 1) % 100;
  }
}
BENCHMARK(BM_DepositOpeningAnEvent);

}  // namespace

BENCHMARK_MAIN();
