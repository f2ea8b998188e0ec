// Fission-yield library: loading the yield files against loading the cache,
// and the sampling of the products of one fission.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "lowneut/fisyld.h"
#include "lowneut/lowneut.h"
#include "records/blnkcm.h"
#include "records/comput.h"
#include "records/xcfisb.h"
#include "runtime/units.h"

namespace {

using namespace zqora;
namespace fs = std::filesystem;

// A scratch working directory, the installed data as the prefix, the main
// output discarded.
struct Setting {
  Setting() {
    char tmpl[] = "/tmp/zqbench-fy.XXXXXX";
    if (mkdtemp(tmpl) != nullptr && chdir(tmpl) == 0) dir = tmpl;
    unit_open(11, "/dev/null", OpenSpec{});
    unit_open(15, "/dev/null", OpenSpec{});
    BLNKCM.reserve(100000);
  }
  ~Setting() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
  void prefix(const std::string& p) {
    CHCMPT.hfldir = p;
    COMPUT.kfldir = static_cast<int>(p.size());
  }
  void load() {
    ADDRCM.kblnkl = 1000;
    reset_xnloan();
    xnloan();
  }
  std::string dir;
};

Setting& setting() {
  static Setting s;
  return s;
}

void BM_LoadYieldFiles(benchmark::State& state) {
  Setting& s = setting();
  s.prefix(ZQORA_SOURCE_DIR "/data/");
  for (auto _ : state) {
    s.load();
    state.PauseTiming();
    fs::remove("xnloan.dat");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadYieldFiles)->Unit(benchmark::kMillisecond);

void BM_LoadCache(benchmark::State& state) {
  Setting& s = setting();
  s.prefix(ZQORA_SOURCE_DIR "/data/");
  s.load();  // writes xnloan.dat in the working directory
  s.prefix(s.dir + "/");
  for (auto _ : state) s.load();
  fs::remove("xnloan.dat");
}
BENCHMARK(BM_LoadCache)->Unit(benchmark::kMillisecond);

void BM_Xnfisn(benchmark::State& state) {
  Setting& s = setting();
  s.prefix(ZQORA_SOURCE_DIR "/data/");
  s.load();
  int izaff[3];
  float e = 0.0253f;
  for (auto _ : state) {
    xnfisn(922350, e, izaff);
    benchmark::DoNotOptimize(izaff);
  }
  fs::remove("xnloan.dat");
}
BENCHMARK(BM_Xnfisn);

}  // namespace

BENCHMARK_MAIN();
