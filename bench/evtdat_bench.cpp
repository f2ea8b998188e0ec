// Cost of one event of the event-by-event output: four SCORE distributions
// over 1000 regions, unformatted, written to /dev/null. Every event makes
// one pass over the 4000 saved copies and writes 2 + 2 x 4 records.
#include <benchmark/benchmark.h>

#include "records/blnkcm.h"
#include "records/paprop.h"
#include "records/zqxmat.h"
#include "run/evtdat.h"
#include "runtime/units.h"
#include "runtime/workarea.h"

namespace {

using namespace zqora;

void set_up() {
  static bool done = false;
  if (done) return;
  done = true;
  unit_open(11, "/dev/null", OpenSpec{});
  OpenSpec u;
  u.form = FileForm::Unformatted;
  unit_open(40, "/dev/null", u);  // already open: the module writes on it as it is
  blnk_reset(1000000);
  ADDRCM.kblnkl = 1001;
  ZQXMAT.nregs = 1000;
  for (int i = 1; i <= 4; ++i) PAPROP.iscore[i] = 208;
  Array<double, 1, 6> what{};
  what[1] = -40.0;
  evtdat(what, FString<10>(""));
  evtset();
}

void BM_EvtprnFourDistributions1000Regions(benchmark::State& st) {
  set_up();
  for (auto _ : st) evtprn();
}
BENCHMARK(BM_EvtprnFourDistributions1000Regions)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
