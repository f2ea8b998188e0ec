// The bundled deck of 100 MeV protons along a column of voxels whose first
// five layers are vacuum and whose other fifteen an ASSIGNMA card stored
// in the voxel file makes water: the depth-dose curve must put its distal
// 80 % point 5 cm beyond the continuous-slowing-down range of 100 MeV
// protons in water (7.718 g/cm2, published), hold all the beam energy,
// leave the vacuum layers empty, and agree with the same column built from
// ordinary bodies. Rays that start on a voxel edge cross the voxels of the
// exact geometry. The listing shows the voxel input; GEOEND DEBUG over the
// phantom finds nothing; the committed voxel file is what the generator
// writes; bad voxel cards end the run with status 1.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "input/deck_helpers.h"
#include "support/balance.h"
#include "support/child.h"
#include "support/depth_dose.h"
#include "support/records.h"
#include "support/voxel_file.h"

namespace {

using zqtest::distal_80;
using zqtest::dose_integral;
using cardtest::card;
using zqtest::with_line;

constexpr double kCsdaRange = 7.718;  // cm, 100 MeV protons in water
constexpr double kVacuum = 5.0;       // cm of vacuum voxels before the water
constexpr double kDz = 0.05;          // depth bins of the deck, cm
const double kBinVolume = std::numbers::pi * 2.5 * 2.5 * kDz;

std::string example(const char* name) { return zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/" + name); }

using zqtest::DepthDose;

DepthDose run(const std::string& deck, bool with_file = true) {
  zqtest::TempDir dir;
  if (with_file) zqtest::spit(dir / "phantom.vxl", example("phantom.vxl"));
  return zqtest::run_depth_dose(dir, deck);
}

std::string tail(const std::string& s) { return s.substr(s.size() > 4000 ? s.size() - 4000 : 0); }

TEST(VoxelDeck, DepthDoseThroughTheVoxelsLiesFiveCentimetresBeyondTheRange) {
  const DepthDose v = run(example("voxel_phantom.inp"));
  ASSERT_EQ(v.status, 0) << tail(v.out);
  ASSERT_EQ(v.dose.size(), 400u);
  for (const char* line :
       {"  *** Geometry voxel capabilities activated ***", "\n  Voxel title: \n A water column behind five layers",
        "  Voxel X axis starting at   -2.500000     cm, with        5 steps of dimension    1.000000     cm",
        "  Voxel Z axis starting at    0.000000     cm, with       20 steps of dimension    1.000000     cm",
        " Starting location in blank common of voxel data:"})
    EXPECT_NE(v.out.find(line), std::string::npos) << line;
  // The binning holds what the summary says was deposited in the water
  // (the beam energy less the binding energy of the nuclear interactions
  // and the neutrons that escape).
  EXPECT_NEAR(dose_integral(v.dose, kBinVolume), zqtest::deposited_in_matter(v.out), 1e-4);
  EXPECT_GT(zqtest::deposited_in_matter(v.out), 0.1 * (1.0 - zqtest::kBindingShare));
  for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(v.dose[i], 0.0f) << "vacuum voxel, depth bin " << i;
  EXPECT_NEAR(distal_80(v.dose, kDz), kVacuum + kCsdaRange, 0.015 * kCsdaRange);

  // The same column as ordinary bodies: a water box behind the vacuum.
  std::string deck = with_line(example("voxel_phantom.inp"), "VOXELS ", "");
  deck = with_line(deck, "SPH void", "SPH void 0.0 0.0 0.0 100.0\nRPP column -2.5 2.5 -2.5 2.5 5.0 20.0");
  deck = with_line(deck, "vacuum 5", "vacuum 5 +void -column\ncolumn 5 +column");
  deck = with_line(deck, "ASSIGNMA      VACUUM  VOXEL001", "ASSIGNMA       WATER    column");
  const DepthDose plain = run(deck, false);
  ASSERT_EQ(plain.status, 0) << tail(plain.out);
  ASSERT_EQ(plain.dose.size(), 400u);
  EXPECT_EQ(plain.out.find("voxel capabilities"), std::string::npos);
  // Two random sequences: the share of the nuclear secondaries fluctuates.
  EXPECT_NEAR(dose_integral(plain.dose, kBinVolume), dose_integral(v.dose, kBinVolume), 1e-3);
  EXPECT_NEAR(distal_80(plain.dose, kDz), distal_80(v.dose, kDz), 0.003 * kCsdaRange);
}

TEST(VoxelDeck, GeometryDebuggingOverThePhantomFindsNoError) {
  std::string deck = with_line(example("voxel_phantom.inp"), "GEOEND",
                               "GEOEND           3.0       3.0      21.0      -3.0      -3.0      -1.0DEBUG\n"
                               "GEOEND          24.0      24.0      44.0                              &");
  deck = with_line(deck, "START ", "START          10.0");
  const DepthDose d = run(deck);
  ASSERT_EQ(d.status, 0) << tail(d.out);
  EXPECT_NE(d.out.find(" **** Geometry debugging requested and activated ****"), std::string::npos);
  EXPECT_EQ(d.out.find("Geometry error found"), std::string::npos);
}

// Rays from a point on the edge where four voxels meet, (0, 0, 1.5) in a
// 10 x 10 x 10 block of 1 cm voxels from (-5, -5, 0): water with an
// aluminium slab in the layers 4 and 5. Whichever of the four voxels a ray
// enters, it crosses 1.5 cm of water, the 2 cm slab and water again to the
// side of the block at |x| = |y| = 5, as through the plain geometry. (Before
// the voxel the ray enters was looked up on the face it leaves at once:
// three of the four rays ran the 8.333 cm through the block as vacuum.)
TEST(VoxelDeck, RaysFromAVoxelEdgeCrossTheVoxelsTheyEnter) {
  const double w = std::sqrt(1.0 - 2 * 0.36);
  const double path[3] = {1.5 / w, 2.0 / w, (1.5 + 5.0 / 0.6 * w - 5.0) / w};
  const char* material[3] = {"WATER   ", "ALUMINUM", "WATER   "};
  for (const char* ux : {"0.6", "-0.6"})
    for (const char* uy : {"0.6", "-0.6"}) {
      SCOPED_TRACE(std::string("direction ") + ux + " " + uy);
      zqtest::TempDir dir;
      ASSERT_EQ(zqtest::make_voxel_file({"--grid", "10", "10", "10", "--size", "1", "1", "1", "--organs",
                                         "slabs:z:1*3,2*2,1*5", "--regions", "0,1", "-o", (dir / "blk.vxl").string()}),
                0);
      const std::string deck =
          "TITLE\nRays from a voxel edge\nGLOBAL\n" + card("BEAM", {"-1.0"}, "RAY") +
          card("BEAMPOS", {"0.0", "0.0", "1.5", ux, uy}) + card("GEOBEGIN", {}, "COMBNAME") +
          card("VOXELS", {"-5.0", "-5.0", "0.0"}, "blk") +
          "  0 0 voxels\nSPH blkbody 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 100.0\nEND\n"
          "blkhole 5 +blkbody -void\nvacuum 5 +void -VOXEL\nEND\nGEOEND\n" +
          card("MATERIAL", {"", "", "1.0"}, "WATER") + card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") +
          card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
          card("ASSIGNMA", {"WATER", "VOXEL001"}) + card("ASSIGNMA", {"ALUMINUM", "VOXEL002"}) +
          card("EMF", {}, "EMF-OFF") + card("OPEN", {"-10.0"}, "NEW") + "rays.dat\n" + card("START", {"1.0"}) +
          "STOP\n";
      const auto r = zqtest::run_zqora(dir.path(), deck);
      ASSERT_EQ(r.status, 0) << tail(zqtest::slurp(dir / "fort.11"));
      const auto recs = zqtest::records_of(zqtest::slurp(dir / "rays.dat"));
      // Start, then per region left its record, the crossing point and the
      // path lengths, and a fourth record.
      ASSERT_GE(recs.size(), 3u + 4 * 3);
      for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("segment " + std::to_string(k));
        EXPECT_EQ(recs[3 + 4 * k].substr(12, 8), material[k]);
        EXPECT_NEAR(zqtest::real_word(recs[5 + 4 * k], 0), path[k], 1e-4);
      }
    }
}

TEST(VoxelDeck, CommittedVoxelFileIsTheGeneratorsOutput) {
  zqtest::TempDir dir;
  const std::string out = (dir / "phantom.vxl").string();
  ASSERT_EQ(zqtest::make_voxel_file({"--grid", "5", "5", "20", "--size", "1", "1", "1", "--organs", "slabs:z:1*5,2*15",
                                     "--regions", "0,1", "--title", "A water column behind five layers of vacuum",
                                     "--card", "ASSIGNMA       WATER  VOXEL002", "-o", out}),
            0);
  EXPECT_EQ(zqtest::slurp(out), example("phantom.vxl"));
}

TEST(VoxelDeck, StoredCardsAreReadInFixedFormatInAFreeFormatDeck) {
  // The stored card has its fields side by side: read free-form it would
  // name the material WATERVOXEL002.
  zqtest::TempDir dir;
  ASSERT_EQ(zqtest::make_voxel_file({"--grid", "5", "5", "20", "--size", "1", "1", "1", "--organs", "slabs:z:1*5,2*15",
                                     "--regions", "0,1", "--card", "ASSIGNMA       WATERVOXEL002", "-o",
                                     (dir / "phantom.vxl").string()}),
            0);
  const std::string deck =
      "TITLE\nFree-format voxel deck\nGLOBAL                                   3.0\n"
      "BEAM -0.1 0.0 0.0 0.0 0.0 0.0 PROTON\nBEAMPOS 0.0 0.0 -1.0\n"
      "GEOBEGIN 0.0 0.0 0.0 0.0 0.0 0.0 COMBNAME\nVOXELS -2.5 -2.5 0.0 0 0 0 phantom\n  0 0 Phantom\n"
      "SPH blkbody 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 100.0\nEND\nblkhole 5 +blkbody -void\n"
      "vacuum 5 +void -VOXEL\nEND\nGEOEND\nMATERIAL 0 0 1.0 0 0 0 WATER\n"
      "COMPOUND 2.0 HYDROGEN 1.0 OXYGEN 0 0 WATER\nASSIGNMA BLCKHOLE blkhole\nASSIGNMA VACUUM vacuum\n"
      "ASSIGNMA VACUUM VOXEL001\nSTART 10.0\nSTOP\n";
  const auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << tail(out);
  // Region 5, VOXEL002, is water.
  EXPECT_NE(out.find(" ***** Next control card *****   ASSIGNMA   26.00       5.000 "), std::string::npos) << tail(out);
}

TEST(VoxelDeck, BadVoxelCardsEndTheRunWithStatusOne) {
  const std::string voxels = "VOXELS          -2.5      -2.5       0.0                              phantom";
  struct Case {
    const char* why;
    std::string card;
    bool file;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"a missing file", voxels, false, "Abort called from VXLINP reason UNABLE TO OPEN VOXEL FILE"},
      {"a second VOXELS card", voxels + "\n" + voxels, true,
       "Abort called from VXLINP reason MORE THAN 1 VOXEL GEOMETRY"},
      {"an unknown transformation name",
       "VOXELS          -2.5      -2.5       0.0nowhere                       phantom", true,
       "Abort called from VXLINP reason UNKNOWN ROTATION"},
  };
  for (const Case& c : cases) {
    const DepthDose r = run(with_line(example("voxel_phantom.inp"), "VOXELS ", c.card), c.file);
    EXPECT_EQ(r.status, 1) << c.why;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << c.why << "\n" << tail(r.out);
  }
}

// A voxel size that is not a number (record 3 of a damaged copy) is refused
// naming the file; the test of the size compared the NaN first, which
// raised the invalid-operation trap and ended the run on a signal.
TEST(VoxelDeck, AVoxelSizeThatIsNotANumberIsRefusedNamingTheFile) {
  std::string vxl = example("phantom.vxl");
  // Records 1 (the title) and 2 (five counts) before it, each framed by
  // two 4-byte lengths; DY is the second double of record 3.
  const std::size_t dy = (8 + 80) + (8 + 20) + 4 + 8;
  ASSERT_EQ(vxl.substr(dy, 8), std::string("\0\0\0\0\0\0\xf0\x3f", 8));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::memcpy(vxl.data() + dy, &nan, 8);
  zqtest::TempDir dir;
  zqtest::spit(dir / "phantom.vxl", vxl);
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), example("voxel_phantom.inp"));
  const std::string out = zqtest::slurp(dir / "fort.11");
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(out.find(" *** Voxel file phantom.vxl: VOXEL SIZE OF 0 OR NOT A NUMBER ***"), std::string::npos)
      << tail(out);
}

}  // namespace
