// Cost of one ray-body intersection per body type, freshly computed on a new
// line (the tracker's common case), and of an answer taken from the cache.
//
// Each body is placed in the work area in its stored form and met by a fixed
// set of random lines around it. Heap allocations inside the timed loop are
// counted and reported as an error: the intersections make none.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "geometry/bodies.h"
#include "geometry/body_builder.h"
#include "records/geowrk.h"
#include "records/gomloc.h"
#include "allocation_count.h"

namespace {

using namespace zqora;

struct Body {
  const char* code;
  std::vector<double> par;
};

const Body kBodies[] = {
    {"ARB", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1,
             1234, 5678, 1265, 4378, 1584, 2376}},
    {"SPH", {0.5, 0.5, 0.5, 0.8}},
    {"RCC", {0.5, 0.5, 0, 0, 0, 1, 0.6}},
    {"REC", {0.5, 0.5, 0, 0, 0, 1, 0.6, 0, 0, 0, 0.3, 0}},
    {"TRC", {0.5, 0.5, 0, 0, 0, 1, 0.7, 0.3}},
    {"ELL", {0.2, 0.5, 0.5, 0.8, 0.5, 0.5, 1.0}},
    {"BOX", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}},
    {"WED", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}},
    {"RPP", {0, 1, 0, 1, 0, 1}},
    {"ZCC", {0.5, 0.5, 0.6}},
    {"ZEC", {0.5, 0.5, 0.6, 0.3}},
    {"XYP", {0.5}},
    {"PLA", {1, 1, 1, 0.5, 0.5, 0.5}},
    {"XCC", {0.5, 0.5, 0.6}},
    {"YEC", {0.5, 0.5, 0.6, 0.3}},
    {"QUA", {1, 2, 0.5, 0, 0, 0, -1, -2, -0.5, 0.6}},
};

constexpr int kLines = 1024;
struct Lines {
  double x[kLines][3], u[kLines][3];
};

// Lines from points around the unit cube in random directions.
const Lines& lines() {
  static Lines l = [] {
    Lines r;
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> pos(-1.0, 2.0);
    std::normal_distribution<double> g;
    for (int i = 0; i < kLines; ++i) {
      const zqtest::V3 u = zqtest::unit({g(rng), g(rng), g(rng)});
      for (int k = 0; k < 3; ++k) {
        r.x[i][k] = pos(rng);
        r.u[i][k] = u[k];
      }
    }
    return r;
  }();
  return l;
}

void place(const Body& b) {
  zqtest::Bodies bodies;
  bodies.add(b.code, b.par);
  bodies.place();
}

void set_line(int i) {
  const Lines& l = lines();
  for (int k = 0; k < 3; ++k) {
    COMLAT.sb[k + 1] = l.x[i][k];
    COMLAT.ub[k + 1] = l.u[i][k];
  }
}

void BM_Fresh(benchmark::State& state) {
  const Body& b = kBodies[state.range(0)];
  state.SetLabel(b.code);
  place(b);
  lines();
  const auto ma = geometry_ma();
  const auto fpd = geometry_fpd();
  const long before = zqbench::allocations.load();
  int i = 0;
  for (auto _ : state) {
    ++PAREM.kloop;  // a new line: nothing cached
    set_line(i);
    i = (i + 1) & (kLines - 1);
    PAREM.nbo = 1;
    CMNEAR.ldnear = true;
    zqxagg(1, ma, fpd);
    benchmark::DoNotOptimize(PAREM.rin);
    benchmark::DoNotOptimize(PAREM.rout);
  }
  if (zqbench::allocations.load() != before) state.SkipWithError("allocations in the timed loop");
}

void BM_Cached(benchmark::State& state) {
  place(kBodies[1]);
  const auto ma = geometry_ma();
  const auto fpd = geometry_fpd();
  set_line(0);
  ++PAREM.kloop;
  zqxagg(1, ma, fpd);
  const long before = zqbench::allocations.load();
  for (auto _ : state) {
    zqxagg(1, ma, fpd);
    benchmark::DoNotOptimize(PAREM.rin);
  }
  if (zqbench::allocations.load() != before) state.SkipWithError("allocations in the timed loop");
}

}  // namespace

BENCHMARK(BM_Fresh)->DenseRange(0, static_cast<int>(sizeof(kBodies) / sizeof(kBodies[0])) - 1);
BENCHMARK(BM_Cached);

BENCHMARK_MAIN();
