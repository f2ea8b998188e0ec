// Set-up cost of the biasing tables of a 20,000-region run (the GLOBAL
// maximum) with every table: the cards of every kind over all regions, the
// permanent tables at START and their printout through the user hook. The
// printout goes to a scratch file.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <string>

#include "biasing/biasing.h"
#include "records/blnkcm.h"
#include "records/blntmp.h"
#include "records/emfswt.h"
#include "records/lowneu.h"
#include "records/rrcoun.h"
#include "records/thrscm.h"
#include "records/wwindw.h"
#include "records/zqxmat.h"
#include "run/setup_services.h"
#include "runtime/units.h"
#include "runtime/workarea.h"

namespace {

using namespace zqora;

constexpr int kRegions = 20000;

void card(int code, std::initializer_list<double> w, const char* sdum = "") {
  Array<double, 1, 6> what{};
  int i = 1;
  for (double x : w) what[i++] = x;
  blnini(code, what, sdum);
}

// A fresh start: the records as at start-up, a work area of 170M words with
// the geometry's share taken.
void fresh() {
  static const Rrcoun rrcoun{};
  static const Wwindw wwindw{};
  static const Lowneu lowneu{};
  static const Emfswt emfswt{};
  static const Blntmp blntmp{};
  RRCOUN = rrcoun;
  WWINDW = wwindw;
  LOWNEU = lowneu;
  EMFSWT = emfswt;
  BLNTMP = blntmp;
  reset_biasing_for_tests();
  RRCOUN.extimp.fill(1.0);
  LOWNEU.wshpln.fill(1.0);
  ADDRCM = Addrcm{};
  ADDRCM.kblnkl = 100000;
  BLNTMP.nxxrgn = kRegions;
  ZQXMAT.nregs = kRegions;
  THRSCM.llownt = EMFSWT.lemfon = true;
}

void reading_the_cards() {
  const double n = kRegions;
  card(kBlniniFirstCall, {});
  card(0, {0, 0.5, 2, 1, n, 2}, "PRINT");
  card(0, {0, 0.7, 3, 2, n, 2});
  card(kLowBias, {250, 200, 0.9, 1, n});
  card(kLowDown, {150, 1.5, 0, 1, n});
  card(kWwFacto, {0.5, 5, 1, 1, n}, "2");
  card(kWwThres, {10, 100, 3, 40, 40});
  card(kWwThres, {1, 0.1, 0, 1, 64});
  card(kWwProfi, {0.5, 2, 1, 100, 0, 2});
  card(kExpTrans, {-0.5, 1, 64});
}

void BM_BiasingSetUp20000Regions(benchmark::State& state) {
  OpenSpec opts;
  opts.status = FileStatus::Scratch;
  unit_open(11, "", opts);
  for (auto _ : state) {
    state.PauseTiming();
    fresh();
    state.ResumeTiming();
    reading_the_cards();
    blnset();
    blnpro();
    benchmark::DoNotOptimize(BLNKCM.nstor(ADDRCM.kihbgn + kRegions));
  }
  reset_units();
}
BENCHMARK(BM_BiasingSetUp20000Regions)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
