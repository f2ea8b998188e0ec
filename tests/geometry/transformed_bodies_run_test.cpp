// Whole runs of 100 MeV protons into a water body placed through a
// $Start_transform block against the same body written with its
// coordinates worked out by hand: a global mesh must hold the same
// deposits, cell for cell. A body in a block of transformation T is the
// body as written carried by T (new = R (old + offset)), one in a block of
// -T carried by the inverse, and a translation block inside or around the
// transformation block shifts the body as written, before T carries it.
// The transformation turns 30 degrees about x with the offset
// (0.5, -0.5, 1.0): it takes (x, y, z) to (x + 0.5, c (y - 0.5) + s (z + 1),
// -s (y - 0.5) + c (z + 1)), c = cos 30, s = sin 30.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "support/child.h"

namespace zqtest {
namespace {

using cardtest::card;
using V3 = std::array<double, 3>;

const double kC = std::cos(std::numbers::pi / 6), kS = std::sin(std::numbers::pi / 6);

V3 carry(const V3& x) { return {x[0] + 0.5, kC * (x[1] - 0.5) + kS * (x[2] + 1.0), -kS * (x[1] - 0.5) + kC * (x[2] + 1.0)}; }
V3 carry_back(const V3& x) {
  return {x[0] - 0.5, kC * x[1] - kS * x[2] + 0.5, kS * x[1] + kC * x[2] - 1.0};
}
V3 turn(const V3& u) { return {u[0], kC * u[1] + kS * u[2], -kS * u[1] + kC * u[2]}; }
V3 turn_back(const V3& u) { return {u[0], kC * u[1] - kS * u[2], kS * u[1] + kC * u[2]}; }

std::string rcc(const V3& v, const V3& h) {
  char b[200];
  std::snprintf(b, sizeof b, "RCC targ %.15g %.15g %.15g %.15g %.15g %.15g 1.5\n", v[0], v[1], v[2], h[0], h[1], h[2]);
  return b;
}

std::string deck(const std::string& bodies) {
  return card("TITLE") + "a transformed body\n" + card("GLOBAL") + card("BEAM", {"-0.1"}, "PROTON") +
         card("BEAMPOS", {"0.3", "0.2", "-1.0"}) + card("ROT-DEFI", {"101.0", "0.0", "30.0", "0.5", "-0.5", "1.0"}, "tilt") +
         card("GEOBEGIN", {}, "COMBNAME") + "  0 0 a transformed body\n" +
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 100.0\n" +
         bodies +
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -targ\n"
         "water 5 +targ\n"
         "END\n" +
         card("GEOEND") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
         card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"WATER", "water"}) +
         card("USRBIN", {"10.0", "ENERGY", "-21.0", "4.0", "4.0", "12.0"}, "energy") +
         card("USRBIN", {"-4.0", "-4.0", "-2.0", "8.0", "8.0", "14.0"}, "&") + card("START", {"200.0"}) + card("STOP");
}

std::vector<float> mesh(const std::filesystem::path& file) {
  const auto recs = usrdump::read_records(file.string());
  return recs.size() >= 3 ? usrdump::reals(recs[2]) : std::vector<float>{};
}

TEST(TransformedBodiesRun, BodiesInTransformBlocksLieWhereTheyWereWorkedOut) {
  const V3 v = {0.0, 0.0, 0.0}, h = {0.0, 0.0, 10.0}, t = {0.5, -1.0, 2.0};
  const V3 vt = {v[0] + t[0], v[1] + t[1], v[2] + t[2]};
  struct Case {
    const char* name;
    std::string block, hand;
  };
  const Case cases[] = {
      {"transformation", "$Start_transform tilt\n" + rcc(v, h) + "$End_transform\n", rcc(carry(v), turn(h))},
      {"inverse", "$Start_transform -tilt\n" + rcc(v, h) + "$End_transform\n", rcc(carry_back(v), turn_back(h))},
      {"translation inside", "$Start_transform tilt\n$Start_translat 0.5 -1.0 2.0\n" + rcc(v, h) +
                                 "$End_translat\n$End_transform\n",
       rcc(carry(vt), turn(h))},
      {"translation around", "$Start_translat 0.5 -1.0 2.0\n$Start_transform tilt\n" + rcc(v, h) +
                                 "$End_transform\n$End_translat\n",
       rcc(carry(vt), turn(h))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir block_dir, hand_dir;
    const ChildResult block = run_zqora(block_dir.path(), deck(c.block));
    ASSERT_EQ(block.status, 0) << block.out << block.err;
    const ChildResult hand = run_zqora(hand_dir.path(), deck(c.hand));
    ASSERT_EQ(hand.status, 0) << hand.out << hand.err;
    const auto got = mesh(block_dir / "fort.21"), want = mesh(hand_dir / "fort.21");
    ASSERT_EQ(got.size(), 896u);
    ASSERT_EQ(want.size(), got.size());
    double total = 0.0;
    for (std::size_t i = 0; i < want.size(); ++i) {
      total += want[i];
      EXPECT_NEAR(got[i], want[i], 1e-6 * std::fabs(want[i])) << "cell " << i;
    }
    EXPECT_GT(total, 0.01);
  }
}

}  // namespace
}  // namespace zqtest
