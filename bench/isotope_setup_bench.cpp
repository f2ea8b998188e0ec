// Cost of the nuclear model set-up of a run: wstoap for one lead-208
// block, and the isotope lists the full set-up makes for a lead, an iron
// and a water target (the natural isotopes of the elements, A >= 2, with
// the transported light ions 2H, 3He and 4He), first call of the run each
// time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "cascade/setup.h"
#include "records/blnkcm.h"
#include "records/isotop.h"
#include "records/nucdat.h"
#include "runtime/workarea.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;

struct List {
  std::vector<int> a, z, slot;
};

void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  blnk_reset(1 << 20);
  load_nuclear_data();
  NUCDAT.amnucl[1] = 0.93827231, NUCDAT.amnucl[2] = 0.93956563;
  for (int k = 1; k <= 2; ++k) NUCDAT.amnusq[k] = NUCDAT.amnucl[k] * NUCDAT.amnucl[k];
}

void add_element(List& l, int z) {
  const Isotop& s = ISOTOP;
  for (int is = s.isondx(1, z); is >= 1 && is <= s.isondx(2, z); ++is) {
    if (s.isomnm[is] < 2) continue;
    l.a.push_back(s.isomnm[is]);
    l.z.push_back(z);
    l.slot.push_back(is);
  }
}

List target(std::initializer_list<int> elements) {
  List l;
  for (const int z : elements) add_element(l, z);
  add_element(l, 2);  // 3He, 4He
  if (std::find(elements.begin(), elements.end(), 1) == elements.end()) add_element(l, 1);  // 2H
  return l;
}

void run(const List& l) {
  ADDRCM.kblnkl = 0;
  ADDRCM.kisbgn = ADDRCM.kislst = 0;
  wstoap(static_cast<int>(l.a.size()), l.a.data(), l.z.data(), l.slot.data(), false, true, true, -15);
}

void BM_WstoapLead208(benchmark::State& state) {
  prepare();
  List l;
  l.a = {208}, l.z = {82}, l.slot = {282};
  for (auto _ : state) run(l);
}
BENCHMARK(BM_WstoapLead208)->Unit(benchmark::kMillisecond);

void BM_SetupList(benchmark::State& state, std::initializer_list<int> elements) {
  prepare();
  const List l = target(elements);
  for (auto _ : state) run(l);
  state.counters["isotopes"] = static_cast<double>(l.a.size());
}
BENCHMARK_CAPTURE(BM_SetupList, lead, {82})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetupList, iron, {26})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SetupList, water, {1, 8})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
