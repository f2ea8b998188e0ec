// Steps per second of the navigation through a geometry of a few hundred
// bodies: a 7 x 7 x 7 lattice of spheres, each its own region, in air split
// into seven layer zones, inside a black-hole sphere. Particles start at
// random points with random directions and take exponential steps,
// scattering now and then, as a transport drives geofar.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "geometry/zone_builder.h"

namespace {

using namespace zqora;
using namespace zqtest;

constexpr int kSide = 7;
constexpr double kPitch = 2.0, kRadius = 0.7;

void build() {
  static Geometry g;
  static bool built = false;
  if (!built) {
    const double half = kSide * kPitch / 2;
    std::vector<int> spheres;
    for (int k = 0; k < kSide; ++k)
      for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i)
          spheres.push_back(g.body("SPH", {-half + (i + 0.5) * kPitch, -half + (j + 0.5) * kPitch,
                                           -half + (k + 0.5) * kPitch, kRadius}));
    std::vector<int> layers;
    for (int k = 0; k < kSide; ++k)
      layers.push_back(g.body("RPP", {-half, half, -half, half, -half + k * kPitch, -half + (k + 1) * kPitch}));
    const int world = g.body("SPH", {0, 0, 0, 3 * half});
    const int cube = g.body("RPP", {-half, half, -half, half, -half, half});
    g.region("BLKHOLE", {{-world}}, 1);
    for (int s : spheres) g.region("BALL", {{s}});
    std::vector<std::vector<int>> air;
    for (int k = 0; k < kSide; ++k) {
      std::vector<int> zone{layers[k]};
      for (int s = 0; s < kSide * kSide; ++s) zone.push_back(-spheres[k * kSide * kSide + s]);
      air.push_back(zone);
    }
    g.region("AIR", air, 3, 500);
    g.region("OUTSIDE", {{world, -cube}}, 2);
    built = true;
  }
  g.place();
  GEODEB.ljomes = false;
  MULBOU.lstnew = true;  // every line starts a new transport step
}

void BM_GeofarRandomWalk(benchmark::State& state) {
  build();
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  auto direction = [&](double& u, double& v, double& w) {
    const double c = 2 * uni(rng) - 1, phi = 2 * M_PI * uni(rng), s = std::sqrt(1 - c * c);
    u = s * std::cos(phi);
    v = s * std::sin(phi);
    w = c;
  };
  double x = 0, y = 0, z = 0, u = 1, v = 0, w = 0;
  int reg = 1, nsurf = 0;
  long crossings = 0;
  for (auto _ : state) {
    if (reg == 1) {
      x = 12 * uni(rng) - 6;
      y = 12 * uni(rng) - 6;
      z = 12 * uni(rng) - 6;
      direction(u, v, w);
      georst();
      geocrs(u, v, w);
      int idisc;
      georeg(x, y, z, reg, idisc);
      nsurf = 0;
    }
    double ustep = -std::log(1 - uni(rng)) * 1.5;
    int nnreg = reg, idisc = 0, newreg = 0, nfrom = 3;
    geofar(x, y, z, u, v, w, nnreg, ustep, idisc, newreg, nsurf, nfrom);
    x += ustep * u;
    y += ustep * v;
    z += ustep * w;
    if (newreg != reg) ++crossings;
    reg = idisc == 1 ? 1 : newreg;
    if (reg != 1 && newreg == nnreg && uni(rng) < 0.2) {
      direction(u, v, w);
      nsurf = 0;
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["crossings/step"] = benchmark::Counter(static_cast<double>(crossings) / state.iterations());
}
BENCHMARK(BM_GeofarRandomWalk);

void BM_GeoregRandomPoint(benchmark::State& state) {
  build();
  std::mt19937_64 rng(9);
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  for (auto _ : state) {
    double x = 14 * uni(rng) - 7, y = 14 * uni(rng) - 7, z = 14 * uni(rng) - 7;
    int reg, idisc;
    geocrs(0.6, 0.0, 0.8);
    georeg(x, y, z, reg, idisc);
    benchmark::DoNotOptimize(reg);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GeoregRandomPoint);

}  // namespace

BENCHMARK_MAIN();
