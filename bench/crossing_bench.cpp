// Cost of scoring one boundary crossing: usrscx with ten USRBDX estimators
// and usrscy with ten USRYIELD estimators on the crossed boundary (and, for
// comparison, ten estimators of other boundaries, and the straight step of
// the navigation that finds the crossing).
#include <benchmark/benchmark.h>

#include <cmath>

#include "geometry/zone_builder.h"
#include "input/paprop.h"
#include "records/paprop.h"
#include "records/trackr.h"
#include "runtime/units.h"
#include "scoring/usrbdx.h"
#include "scoring/usrscx.h"
#include "scoring/usrscy.h"
#include "scoring/usryld.h"

namespace {

using namespace zqora;

Array<double, 1, 6> W(double a, double b = 0, double c = 0, double d = 0, double e = 0, double f = 0) {
  Array<double, 1, 6> w;
  w[1] = a, w[2] = b, w[3] = c, w[4] = d, w[5] = e, w[6] = f;
  return w;
}

// A box [-1,1]^3 (region 2) in a sphere (region 3); the estimators count
// crossings from region `from` into region 2.
void set_up(int from) {
  static zqtest::Geometry* g = nullptr;
  if (g == nullptr) {
    OpenSpec opts;
    unit_open(11, "/dev/null", opts);
    unit_open(15, "/dev/null", opts);
    compute_discard_energies();
    derive_paprop();
    g = new zqtest::Geometry;
    const int box = g->body("RPP", {-1, 1, -1, 1, -1, 1});
    const int sph = g->body("SPH", {0, 0, 0, 5});
    g->region("BLKHOLE", {{-sph}}, 1);
    g->region("BOX", {{box}});
    g->region("AIR", {{sph, -box}});
  }
  g->place();
  georst();
  ADDRCM.kblnkl = static_cast<std::int32_t>(ADDRCM.mblnmx - 801);
  usrbdx_reset();
  usryld_reset();
  usrbdx(W(0), "INI-ONLY");
  usryld(W(0), "INI-ONLY");
  // Ten boundary-crossing estimators: currents and fluences, linear and
  // logarithmic energy and angle binnings, all particles or protons.
  const double kinds[10] = {1, -1, 101, -101, 2, -2, 111, 1, 99, 11};
  for (int n = 0; n < 10; ++n) {
    usrbdx(W(kinds[n], n % 2 ? 1 : 201, 0, from, 2), "bdx");
    usrbdx(W(10, 0.001, 10, 0, 0, n % 3 + 1), "&");
  }
  usxset();
  // Ten yields: kinetic energy, momentum, rapidities, pT, angles, x_F.
  const double vars[10] = {1401, 1402, 1403, 904, 1409, 314, 1415, 908, 1605, 1411};
  for (int n = 0; n < 10; ++n) {
    usryld(W(vars[n], n % 2 ? 1 : 201, 0, from, 2), "yld");
    usryld(W(100, -10, 20, 10, -10, n == 3 ? 2 : 3), "&");
  }
  usyset();
  // The crossing itself: the navigation knows the surface crossed.
  double x = -3, y = 0.1, z = 0.2, u = 0.96, v = 0.28, w = 0.0, ustep = 100;
  int nnreg = 3, idisc = 0, newreg = 0, nsurf = 0, nfrom = 3;
  geofar(x, y, z, u, v, w, nnreg, ustep, idisc, newreg, nsurf, nfrom);
  TRACKR.ktrack = 0;
}

void BM_usrscx(benchmark::State& state) {
  set_up(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    usrscx(1, -1, 0.68333, 0.2, 0.96, 0.28, 0.0, 3, 2, 1.0, 201, 1, 1.5);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_usrscx)->Arg(3)->Arg(1);  // 3: the estimators' boundary; 1: another one

void BM_usrscy(benchmark::State& state) {
  set_up(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    usrscy(1, -1, 0.68333, 0.2, 0.96, 0.28, 0.0, 3, 2, 1.0, 201, 1, 1.5, 2.2);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_usrscy)->Arg(3)->Arg(1);

// The navigation step that finds the crossing, for scale.
void BM_geofar_to_the_box(benchmark::State& state) {
  set_up(3);
  for (auto _ : state) {
    double x = -3, y = 0.1, z = 0.2, u = 0.96, v = 0.28, w = 0.0, ustep = 100;
    int nnreg = 3, idisc = 0, newreg = 0, nsurf = 0, nfrom = 3;
    geofar(x, y, z, u, v, w, nnreg, ustep, idisc, newreg, nsurf, nfrom);
    benchmark::DoNotOptimize(ustep);
  }
}
BENCHMARK(BM_geofar_to_the_box);

}  // namespace

BENCHMARK_MAIN();
