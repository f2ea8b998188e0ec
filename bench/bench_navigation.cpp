// Steps per second of the navigation through a geometry of a few hundred
// bodies: a 7 x 7 x 7 lattice of spheres, each its own region, in air split
// into seven layer zones, inside a black-hole sphere. Particles start at
// random points with random directions and take exponential steps,
// scattering now and then, as a transport drives geofar.
//
// The same walk through an N x N array of boxes, each holding a water ball,
// built twice: as lattice cells of one prototype box (placed beside the
// array) and as ordinary regions, two per box.
//
// The same walk through a voxel phantom of 100 x 100 x 100 voxels read
// through the VOXELS card, with its work-area words per voxel.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>

#include "geometry/zone_builder.h"
#include "input/inputfiles.h"
#include "input/preproc.h"
#include "records/ctitle.h"
#include "records/global.h"
#include "runtime/units.h"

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

// A particle walk as a transport drives geofar: new particles at random
// points of a box with random directions, exponential steps, a change of
// direction now and then within a region, new particles once in the black
// hole (region 1).
struct Walker {
  std::mt19937_64 rng;
  std::uniform_real_distribution<double> uni{0.0, 1.0};
  double lo[3], hi[3], mean_step;
  double x = 0, y = 0, z = 0, u = 1, v = 0, w = 0;
  int reg = 1, nsurf = 0;
  long crossings = 0;

  Walker(unsigned seed, std::array<double, 3> l, std::array<double, 3> h, double mean)
      : rng(seed), lo{l[0], l[1], l[2]}, hi{h[0], h[1], h[2]}, mean_step(mean) {}
  void direction() {
    const double c = 2 * uni(rng) - 1, phi = 2 * M_PI * uni(rng), s = std::sqrt(1 - c * c);
    u = s * std::cos(phi);
    v = s * std::sin(phi);
    w = c;
  }
  void start() {
    x = lo[0] + (hi[0] - lo[0]) * uni(rng);
    y = lo[1] + (hi[1] - lo[1]) * uni(rng);
    z = lo[2] + (hi[2] - lo[2]) * uni(rng);
    direction();
    georst();
    geocrs(u, v, w);
    int idisc;
    georeg(x, y, z, reg, idisc);
    nsurf = 0;
  }
  void step() {
    if (reg == 1) start();
    double ustep = -std::log(1 - uni(rng)) * mean_step;
    int nnreg = reg, idisc = 0, newreg = 0, nfrom = 3;
    geofar(x, y, z, u, v, w, nnreg, ustep, idisc, newreg, nsurf, nfrom);
    x += ustep * u;
    y += ustep * v;
    z += ustep * w;
    if (newreg != reg) ++crossings;
    LTCLCM.mlattc = LTCLCM.newlat;
    reg = idisc == 1 ? 1 : newreg;
    if (reg != 1 && newreg == nnreg && uni(rng) < 0.2) {
      direction();
      nsurf = 0;
    }
  }
  void report(benchmark::State& state) const {
    state.SetItemsProcessed(state.iterations());
    state.counters["crossings/step"] = benchmark::Counter(static_cast<double>(crossings) / state.iterations());
  }
};

void BM_GeofarRandomWalk(benchmark::State& state) {
  build();
  Walker walk(7, {-6, -6, -6}, {6, 6, 6}, 1.5);
  for (auto _ : state) walk.step();
  walk.report(state);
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

// --- Lattice cells against ordinary regions -------------------------------

constexpr int kCells = 6;                   // cells along x and along y
constexpr double kHalf = kCells;            // the array spans [-kHalf, kHalf] in x and y, [-1, 1] in z
constexpr double kBall = 0.7;               // radius of each box's ball
const double kProto[3] = {kHalf + 3, 0, 0};  // centre of the prototype box

// Bodies and regions common to both forms: the world, the air around the
// array, and the prototype box with its ball and water (an ordinary part
// of the geometry, reached also in the global frame).
void common(Geometry& g) {
  const int world = g.body("SPH", {0, 0, 0, 2 * kHalf + 6});
  const int area = g.body("RPP", {-kHalf, kHalf, -kHalf, kHalf, -1, 1});
  const int proto = g.body("RPP", {kProto[0] - 1, kProto[0] + 1, -1, 1, -1, 1});
  const int ball = g.body("SPH", {kProto[0], kProto[1], kProto[2], kBall});
  g.region("BLKHOLE", {{-world}}, 1);
  g.region("AIR", {{world, -area, -proto}});
  g.region("WATER", {{proto, -ball}});
  g.region("BALL", {{ball}});
}

// The box of cell (i, j) and its centre.
std::vector<double> cell_box(int i, int j) {
  return {-kHalf + 2.0 * i, -kHalf + 2.0 * i + 2, -kHalf + 2.0 * j, -kHalf + 2.0 * j + 2, -1, 1};
}

void place_array(bool lattice) {
  static Geometry cells, regions;
  static bool built = false;
  if (!built) {
    common(cells);
    common(regions);
    for (int j = 0; j < kCells; ++j)
      for (int i = 0; i < kCells; ++i) {
        const auto b = cell_box(i, j);
        const V3 centre = {b[0] + 1, b[2] + 1, 0};
        const int k = 1 + i + kCells * j;
        const int box = cells.body("RPP", b);
        cells.cell(cells.region("CELL", {{box}}, 2), k, k);
        const int rbox = regions.body("RPP", b);
        const int rball = regions.body("SPH", {centre[0], centre[1], 0, kBall});
        regions.region("WATER", {{rbox, -rball}});
        regions.region("BALL", {{rball}});
      }
    built = true;
  }
  clear_transformations();
  for (int j = 0; j < kCells && lattice; ++j)
    for (int i = 0; i < kCells; ++i) {
      const auto b = cell_box(i, j);
      define_transformation(1 + i + kCells * j, 0.0, {b[0] + 1, b[2] + 1, 0}, {kProto[0], kProto[1], kProto[2]});
    }
  (lattice ? cells : regions).place();
  GEODEB.ljomes = false;
  MULBOU.lstnew = true;
}

void BM_GeofarArrayWalk(benchmark::State& state) {
  place_array(state.range(0) == 1);
  Walker walk(11, {-kHalf, -kHalf, -1}, {kHalf, kHalf, 1}, 0.5);
  for (auto _ : state) walk.step();
  walk.report(state);
}
// Argument 1: lattice cells of one prototype; 0: ordinary regions.
BENCHMARK(BM_GeofarArrayWalk)->Arg(1)->Arg(0);

// --- A voxel phantom ----------------------------------------------------

// 100 x 100 x 100 voxels of 2 mm, a 20 cm cube centred on the origin, in a
// vacuum sphere inside a black hole. The organs: six concentric spherical
// shells of 2 cm (most voxel faces lie inside one voxel region), or a
// checkerboard of two organs (every voxel face is a region boundary).
constexpr int kVoxels = 100;
constexpr double kVoxel = 0.2;

void write_phantom(const std::string& name, bool checker) {
  OpenSpec o;
  o.status = FileStatus::Replace;
  o.form = FileForm::Unformatted;
  unit_open(1, name, o);
  const int mo = checker ? 2 : 6;
  RecordWriter().chars("Benchmark phantom", 80).write(1);
  RecordWriter().i4(kVoxels).i4(kVoxels).i4(kVoxels).i4(mo - 1).i4(mo).write(1);
  RecordWriter().r8(kVoxel).r8(kVoxel).r8(kVoxel).write(1);
  std::vector<std::int16_t> organs;
  for (int iz = 1; iz <= kVoxels; ++iz)
    for (int iy = 1; iy <= kVoxels; ++iy)
      for (int ix = 1; ix <= kVoxels; ++ix) {
        if (checker) {
          organs.push_back((ix + iy + iz) % 2 != 0 ? 1 : 2);
          continue;
        }
        const double h = kVoxels * kVoxel / 2;
        const double x = (ix - 0.5) * kVoxel - h, y = (iy - 0.5) * kVoxel - h, z = (iz - 0.5) * kVoxel - h;
        const int shell = static_cast<int>(std::sqrt(x * x + y * y + z * z) / 2) + 1;
        organs.push_back(static_cast<std::int16_t>(std::min(6, shell)));
      }
  RecordWriter().bytes(organs.data(), 2 * organs.size()).write(1);
  RecordWriter w;  // organ k in voxel region k
  for (int k = 1; k <= mo; ++k) w.bytes(std::array<std::int16_t, 1>{static_cast<std::int16_t>(k - 1)}.data(), 2);
  w.write(1);
  unit_close(1);
}

// The phantom read as a run reads it, with fresh records and work area;
// the words per voxel of its tables.
double place_phantom(bool checker) {
  static bool written[2] = {false, false};
  const std::string name = checker ? "checker" : "shells";
  if (!written[checker]) write_phantom(name + ".vxl", checker);
  written[checker] = true;
  blnk_reset(1000000);
  GOMLOC = Gomloc{};
  COMEPS = Comeps{};
  COMLIO = Comlio{};
  PAREM = Parem{};
  GLTLOC = Gltloc{};
  CI7FRM = Ci7frm{};
  GLOBAL = Global{};
  ZQXMAT = Zqxmat{};
  input_reset();
  preproc_reset();
  OpenSpec listing;
  unit_open(11, "/dev/null", listing);
  GLOBAL.lnmgeo = true;
  COMEPS.dsmamx = 1e-4;
  COMEPS.ipropt = 3;
  input_set_stdin("VOXELS         -10.0     -10.0     -10.0                              " + name +
                  "\n  0 0 phantom\nSPH blk 0 0 0 1000\nSPH void 0 0 0 18\nEND\n"
                  "blkhole 5 +blk -void\nvacuum 5 +void -VOXEL\nEND\nGEOEND\n");
  std::int32_t nadd = 3;
  zqxcgi(nadd, 5, 11);
  ZQXMAT.nregs = ZQXMAT.nregcg = GOMLOC.irtru;
  for (int r = 1; r <= GOMLOC.irtru; ++r) ZQXMAT.medzqx(r, 1) = ZQXMAT.medzqx(r, 2) = r == 1 ? 1 : 3;
  ORGI = Orgi{};
  NORLAT = Norlat{};
  MULBOU = Mulbou{};
  LTCLCM = Ltclcm{};
  TRACKR.iprodc = 1;
  GEODEB.ljomes = false;
  MULBOU.lstnew = true;
  return static_cast<double>(ADDRCM.kvolst - ADDRCM.kvobgn) / (static_cast<double>(kVoxels) * kVoxels * kVoxels);
}

void BM_GeofarVoxelWalk(benchmark::State& state) {
  const double words = place_phantom(state.range(0) == 1);
  Walker walk(13, {-10, -10, -10}, {10, 10, 10}, 1.5);
  for (auto _ : state) walk.step();
  walk.report(state);
  state.counters["words/voxel"] = words;
}
// Argument 0: concentric shells; 1: checkerboard.
BENCHMARK(BM_GeofarVoxelWalk)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
