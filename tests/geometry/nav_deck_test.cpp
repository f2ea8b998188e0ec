// Navigation through geometries read from input text by the geometry
// reader: a random walk through a name-based geometry with parentheses,
// and the DEBUG point test on a deck whose regions overlap.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "geoinp_fixture.h"
#include "geometry/body_builder.h"
#include "geometry/navigation.h"
#include "records/ltclcm.h"
#include "records/mulbou.h"
#include "records/trackr.h"

using namespace zqora;
using namespace zqtest;

namespace {

struct DeckNav : GeoFixture {
  FpTraps traps;
  void ready(int blackhole) {
    for (int r = 1; r <= GOMLOC.irtru; ++r) ZQXMAT.medzqx(r, 1) = ZQXMAT.medzqx(r, 2) = 3;
    ZQXMAT.medzqx(blackhole, 1) = 1;
    MULBOU = Mulbou{};
    LTCLCM = Ltclcm{};
    TRACKR.iprodc = 1;
    georst();
  }
};

const char* kDeck =
    "0 0 nav\n"
    "SPH blk 0 0 0 50\n"
    "SPH ball 0 0 0 3\n"
    "RPP box -1 1 -1 1 -1 1\n"
    "ZCC rod 0 0 0.5\n"
    "END\n"
    "BLKHOLE 5 -blk\n"
    "ROD 5 +box +rod\n"
    "CUBE 5 +box -rod\n"
    "SHAFT 5 +ball +rod -box\n"
    "SHELL 5 +ball -( box | rod )\n"
    "AIR 5 +blk -ball\n"
    "END\n";

int oracle(const V3& p) {
  const double r2 = p[0] * p[0] + p[1] * p[1] + p[2] * p[2], rho2 = p[0] * p[0] + p[1] * p[1];
  if (r2 >= 2500) return 1;
  if (r2 >= 9) return 6;
  if (std::fabs(p[0]) < 1 && std::fabs(p[1]) < 1 && std::fabs(p[2]) < 1) return rho2 < 0.25 ? 2 : 3;
  return rho2 < 0.25 ? 4 : 5;
}

}  // namespace

TEST_F(DeckNav, RandomWalkThroughAReadGeometryAgreesWithTheRegionsEverywhere) {
  read(kDeck, true);
  ASSERT_EQ(GOMLOC.irtru, 6);
  ready(1);
  std::mt19937_64 rng(99);
  std::uniform_real_distribution<double> uni(0.0, 1.0);
  long steps = 0, crossings = 0;
  for (int particle = 0; particle < 300; ++particle) {
    V3 x;
    for (double& c : x) c = 8 * uni(rng) - 4;
    const double c = 2 * uni(rng) - 1, phi = 2 * M_PI * uni(rng), s = std::sqrt(1 - c * c);
    V3 u = {s * std::cos(phi), s * std::sin(phi), c};
    georst();
    geocrs(u[0], u[1], u[2]);
    int reg = -1, idisc = -1;
    georeg(x[0], x[1], x[2], reg, idisc);
    ASSERT_EQ(reg, oracle(x));
    int nsurf = 0;
    for (int k = 0; k < 500 && reg != 1; ++k) {
      double ustep = -std::log(1 - uni(rng)) * 0.5;
      double px = x[0], py = x[1], pz = x[2], uu = u[0], vv = u[1], ww = u[2];
      int nnreg = reg, newreg = -1, nfrom = 3;
      geofar(px, py, pz, uu, vv, ww, nnreg, ustep, idisc, newreg, nsurf, nfrom);
      ++steps;
      ASSERT_NE(idisc, 1);
      for (int i = 0; i < 3; ++i) x[i] += ustep * u[i];
      if (newreg != reg) {
        ++crossings;
        const V3 past = {x[0] + 1e-9 * u[0], x[1] + 1e-9 * u[1], x[2] + 1e-9 * u[2]};
        ASSERT_EQ(newreg, oracle(past)) << "step " << steps;
        reg = newreg;
      } else {
        ASSERT_EQ(reg, oracle(x)) << "step " << steps;
        if (uni(rng) < 0.3) {  // scatter: a new line
          const double c2 = 2 * uni(rng) - 1, p2 = 2 * M_PI * uni(rng), s2 = std::sqrt(1 - c2 * c2);
          u = {s2 * std::cos(p2), s2 * std::sin(p2), c2};
          nsurf = 0;
        }
      }
    }
  }
  EXPECT_GT(steps, 3000);
  EXPECT_GT(crossings, 800);
  EXPECT_EQ(cap.err().find("causing trouble"), std::string::npos);
}

TEST_F(DeckNav, DebugPointTestNamesTheOverlappingRegionsOfADeck) {
  read("0 0 ovl\nSPH blk 0 0 0 50\nSPH a 0 0 0 2\nRPP box 0 3 -1 1 -1 1\nEND\n"
       "BLKHOLE 5 -blk\nBALL 5 +a\nSLAB 5 +box\nREST 5 +blk -a -box\nEND\n",
       true);
  const ZoneTables t = zone_tables();
  const char* rgnm = BLNKCM.chblnk((GOMLOC.krnm + 1) / 2);
  int allowance = 10;
  zqxldb(1.5, 0.1, 0.2, t.ma, t.fpd, t.locreg, t.numbod, t.iror, t.irlt, rgnm, rgnm + 8 * GOMLOC.irtru, allowance);
  EXPECT_EQ(allowance, 9);
  EXPECT_NE(cap.out().find("  **** (regions:  2 BALL      3 SLAB     ) ****"), std::string::npos) << cap.out();
}
