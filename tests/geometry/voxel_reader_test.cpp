// Voxel geometries read with the geometry: the VOXELS card and its file
// (written by tools/voxel/mkvxl.py), the tables in the work area, the
// generated bodies and regions, the listing, the stored cards and the
// refusals of bad cards and files.
#include <gtest/gtest.h>

#include <functional>

#include "geometry/bodies.h"
#include "geometry/voxels.h"
#include "voxel_fixture.h"

using namespace zqora;
using namespace zqtest;

namespace {

// The example of a 2 x 2 x 2 grid: organs 0 1 2 3 in each z layer, organ 1
// in voxel region 1 with organ 0, organs 2 and 3 in voxel region 2.
void make_cube(std::vector<std::string> extra = {}) {
  std::vector<std::string> args{"--grid", "2", "2", "2", "--size", "1", "1", "1", "--organs", "list:0,1,2,3,0,1,2,3",
                                "--regions", "0,1,1", "--title", "Two by two by two", "-o", "cube.vxl"};
  args.insert(args.end(), extra.begin(), extra.end());
  ASSERT_EQ(make_voxel_file(args), 0);
}

FString<8> body_name(int b) {
  FString<8> n;
  gtbdnm(b, n);
  return n;
}
FString<8> region_name(int r) {
  FString<8> n;
  reg2nm(r, n);
  return n;
}
// Stored parameter n (1..6) of body b.
double parameter(int b, int n) { return geometry_fpd()[geometry_ma()[8 * b - 1] + 1 + n]; }

struct Layout {
  const char* why;
  bool named;
  std::string world;
};

TEST_F(VoxelGeo, TwoByTwoByTwoGridGivesFiveBodiesThreeRegionsAndItsTables) {
  const std::vector<Layout> layouts = {
      {"name-based", true, named_world()},
      {"fixed", false, fixed_world()},
      {"fixed, wide regions", false, "    0  100          voxel test\n" + fixed_world().substr(31)},
  };
  for (const Layout& l : layouts) {
    reset();
    Capture c;
    make_cube();
    read(voxels_card(-1, -1, 0, "", 0, 0, "cube") + l.world, l.named);
    SCOPED_TRACE(l.why);
    ASSERT_TRUE(VXLGCM.lvxlgm);
    EXPECT_EQ(CI7FRM.li7frm, std::string(l.why).find("wide") != std::string::npos);
    // Bodies: the two of the user, the cage, the first and the second boxes.
    ASSERT_EQ(GOMLOC.numb, 7);
    const char* bodies[] = {"VOXEL", "VOXEL001", "VOXEL002", "VOXELB01", "VOXELB02"};
    for (int b = 3; b <= 7; ++b) EXPECT_EQ(body_name(b), FString<8>(bodies[b - 3])) << b;
    EXPECT_EQ(VXLGCM.nb0vxl, 3);
    EXPECT_EQ(VXLGCM.nbvxlg, 4);
    // Regions: the cage region, then one of two zones per voxel region.
    ASSERT_EQ(GOMLOC.irtru, 5);
    EXPECT_EQ(GOMLOC.numr, 2 + 1 + 2 * 2);
    EXPECT_EQ(region_name(3), FString<8>("VOXEL"));
    EXPECT_EQ(region_name(4), FString<8>("VOXEL001"));
    EXPECT_EQ(region_name(5), FString<8>("VOXEL002"));
    EXPECT_EQ(VXLGCM.nr0vxl, 3);
    EXPECT_EQ(VXLGCM.nrvxlg, 2);
    // The block from word 4 (the reader was offered word 3): 4 words of
    // organs, 2 of the organ table, 2 x 2 of box tables.
    EXPECT_EQ(ADDRCM.kvobgn, 3);
    EXPECT_EQ(ADDRCM.kvolst, 13);
    EXPECT_EQ(VXLGCM.jvobgn, 6);
    EXPECT_EQ(VXLGCM.jvrbgn, 15);
    EXPECT_EQ(VXLGCM.kvrbgn, 9);
    EXPECT_EQ(VXLGCM.kvvbgn, -2000000000);
    EXPECT_EQ(words(4, 10), (std::vector<std::int32_t>{1 << 16, 3 << 16 | 2, 1 << 16, 3 << 16 | 2, 1 << 16 | 1,
                                                       2 << 16 | 2, 1, 3, 2, 4}));
    // The geometry block follows the voxel block, and its length counts it.
    EXPECT_EQ(GOMLOC.kfpd, 15);
    EXPECT_EQ(GOMLOC.naad, GLTLOC.klat + GLTLOC.nltcll - 3);
    // The boxes sit on voxels 1 and 3 (first) and 2 and 4 (second).
    const double box[4][6] = {{-1, 0, -1, 0, 0, 1}, {-1, 0, 0, 1, 0, 1}, {0, 1, -1, 0, 0, 1}, {0, 1, 0, 1, 0, 1}};
    for (int b = 4; b <= 7; ++b)
      for (int n = 1; n <= 6; ++n) EXPECT_EQ(parameter(b, n), box[b - 4][n - 1]) << "body " << b << " parameter " << n;
    const double cage[6] = {-1, 1, -1, 1, 0, 2};
    for (int n = 1; n <= 6; ++n) EXPECT_EQ(parameter(3, n), cage[n - 1]);
    const std::string out = c.out();
    for (const char* line :
         {"\n  *** Geometry voxel capabilities activated ***\n",
          "\n *****NEXT CONTROL CARD *****   VOXELS    -1.000      -1.000       0.000       0.000       0.000     "
          "  0.000        cube    \n",
          "\n  Voxel title: \n Two by two by two",
          "\n  Voxel X axis starting at   -1.000000     cm, with        2 steps of dimension    1.000000     cm\n",
          "\n  Voxel Z axis starting at    0.000000     cm, with        2 steps of dimension    1.000000     cm\n",
          "\n Starting location in blank common of voxel data:         3\n"
          " Last location in blank common of voxel data:            13\n"})
      EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out.substr(0, 3000);
    EXPECT_EQ(out.find("Voxel geometry check requested"), std::string::npos);
  }
}

TEST_F(VoxelGeo, NegativeVoxelSizesGiveBoxesWithMinimumBelowMaximum) {
  ASSERT_EQ(make_voxel_file({"--grid", "3", "2", "2", "--size", "-1", "-2", "0.5", "--organs", "checker:1,2",
                             "--regions", "0,1", "-o", "neg.vxl"}),
            0);
  read(voxels_card(4, 5, 6, "", 0, 0, "neg") + named_world(), true);
  ASSERT_EQ(GOMLOC.numb, 2 + 1 + 4);
  // The cage runs from the corner towards lower x and y.
  const double cage[6] = {1, 4, 1, 5, 6, 7};
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(parameter(3, n), cage[n - 1]) << n;
  for (int b = 4; b <= 7; ++b)
    for (int n = 1; n <= 5; n += 2) {
      EXPECT_LT(parameter(b, n), parameter(b, n + 1)) << "body " << b;
      EXPECT_GE(parameter(b, n), cage[n - 1]);
      EXPECT_LE(parameter(b, n + 1), cage[n]);
    }
  // Voxel (1, 1, 1), the first of region 1 (organ 1 where ix + iy + iz is
  // odd): x from 4 - 1 to 4, y from 5 - 2 to 5, z from 6 to 6.5.
  const double first[6] = {3, 4, 3, 5, 6, 6.5};
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(parameter(4, n), first[n - 1]) << n;
}

TEST_F(VoxelGeo, CountsAndStoredCards) {
  make_cube({"--card", "ASSIGNMA       WATER  VOXEL002", "--card", "ASSIGNMA      VACUUM  VOXEL001"});
  read(voxels_card(-1, -1, 0, "", 1, 0, "cube") + named_world(), true);
  // WHAT(5) > 0: the voxel count of every voxel region after the tables.
  EXPECT_EQ(VXLGCM.kvvbgn, 14);
  EXPECT_EQ(ADDRCM.kvolst, 16);
  EXPECT_EQ(words(14, 3), (std::vector<std::int32_t>{0, 4, 4}));
  EXPECT_TRUE(VXLGCM.lvxcrd);
  // The stored cards one per call, then -1; a new pass reads them again.
  for (int pass = 0; pass < 2; ++pass) {
    std::string card(132, '#');
    int n = 0;
    vxlcrr(card, n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(card.substr(0, 80), std::string("ASSIGNMA       WATER  VOXEL002") + std::string(50, ' '));
    EXPECT_EQ(card.substr(80), std::string(52, '#'));
    vxlcrr(card, n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(card.substr(0, 30), "ASSIGNMA      VACUUM  VOXEL001");
    vxlcrr(card, n);
    EXPECT_EQ(n, -1);
  }
  // A file that ends after record 5 stores none.
  reset();
  make_cube();
  read(voxels_card(-1, -1, 0, "", 0, 0, "cube") + named_world(), true);
  EXPECT_FALSE(VXLGCM.lvxcrd);
  std::string card;
  int n = 0;
  vxlcrr(card, n);
  EXPECT_EQ(n, -1);
}

TEST_F(VoxelGeo, LastDigitOfWhat6AsksForTheCheck) {
  for (double w6 : {11.0, 10.0, 1.0}) {
    reset();
    Capture c;
    make_cube();
    read(voxels_card(-1, -1, 0, "", 0, w6, "cube") + named_world(), true);
    const std::string out = c.out();
    const bool checked = w6 != 10.0;
    EXPECT_EQ(VXLGCM.lvxchk, checked) << w6;
    EXPECT_EQ(VXLGCM.lvxdbg, w6 >= 10.0) << w6;
    // The check runs three times: with the region counts, after the
    // regions, at the end.
    std::size_t n = 0;
    for (std::size_t p = out.find("\n  *** Voxel geometry check requested ***\n"); p != std::string::npos;
         p = out.find("\n  *** Voxel geometry check requested ***\n", p + 1))
      ++n;
    EXPECT_EQ(n, checked ? 3u : 0u) << w6;
  }
}

TEST_F(VoxelGeo, CheckOfTheBoxTablesNamesTheWrongEntry) {
  make_cube();
  read(voxels_card(-1, -1, 0, "", 0, 1, "cube") + named_world(), true);
  struct Wrong {
    bool second;
    std::int32_t voxel;
    const char* reason;
    const char* text;
  };
  const Wrong cases[] = {
      {false, 0, "IMEM OUT OF RANGE",
       " !!!! 1st voxel address       0 corresponding to region       1\n out of range !!!!"},
      {true, 9, "IMEMM OUT OF RANGE",
       " !!!! 2nd voxel address       9 corresponding to region       1\n out of range !!!!"},
      {false, 3, " NR1ST", " !!!! Region       2 corresponding to 1st voxel address of region       1\n wrong !!!!"},
      {true, 4, " NR2ND", " !!!! Region       2 corresponding to 2nd voxel address of region       1\n wrong !!!!"},
  };
  for (const Wrong& w : cases) {
    Capture c;
    std::int32_t& entry = w.second ? second_box_voxel(1) : first_box_voxel(1);
    const std::int32_t kept = entry;
    entry = w.voxel;
    expect_abort([] { vxlchk(); }, "VXLCHK", w.reason);
    entry = kept;
    EXPECT_NE(c.out().find(w.text), std::string::npos) << w.reason << "\n" << c.out();
  }
}

TEST_F(VoxelGeo, RegionWithOneVoxelPutsBothBoxesOnIt) {
  // Organ 0 in voxel 1 only (region 1), organ 1 in voxels 2 and 3 (region 2).
  ASSERT_EQ(make_voxel_file({"--grid", "3", "1", "1", "--size", "1", "1", "1", "--organs", "list:0,1,1",
                             "--regions", "1", "-o", "one.vxl"}),
            0);
  read(voxels_card(0, 0, 0, "", 0, 11, "one") + named_world(), true);
  EXPECT_EQ(first_box_voxel(1), 1);
  EXPECT_EQ(second_box_voxel(1), 1);
  EXPECT_EQ(first_box_voxel(2), 2);
  EXPECT_EQ(second_box_voxel(2), 3);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(parameter(4, n), parameter(6, n));
  const std::string out = cap.out();
  EXPECT_NE(out.find("          !!!!!!!!!!!!! WARNING !!!!!!!!!!!!!!!\n\n   Organ #       0 (voxel region #      1) in "
                     "the voxel geometry has only one\n   corresponding voxel       1      1      1 are you sure ?"
                     "??\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("(voxel region #      2)"), std::string::npos);
}

TEST_F(VoxelGeo, LookAheadReadsPastCommentsDirectivesAndFormatSwitches) {
  make_cube();
  CHRTDF.rtname[7] = "rot7";
  RTDFCM.jaxrtn[7] = 3;
  // A free-format card after a FREE switch, a comment, a definition and an
  // inactive section; WHAT(4) names the inverse of transformation 7.
  read("FREE\n* a comment before the card\n#define VOX\n#if NOTDEF\nVOXELS 9 9 9 0 0 0 nofile\n#endif\n"
       "VOXELS -1 -1 0 -rot7 0 0 cube\nFIXED\n" +
           named_world(),
       true);
  EXPECT_FALSE(GLOBAL.lfrfmt);
  EXPECT_EQ(VXLGCM.irtvxl, -7);
  EXPECT_EQ(CTITLE.rungeo.trimmed(), "voxel test");
  // Every generated body carries the transformation, the user's none.
  auto ma = geometry_ma();
  for (int b = 1; b <= GOMLOC.numb; ++b) EXPECT_EQ(ma[8 * b], b >= 3 ? -7 : 0) << b;
  const std::string out = cap.out();
  EXPECT_NE(out.find(" *----------------    a comment before the card"), std::string::npos);
  EXPECT_NE(out.find("*****NEXT CONTROL CARD *****   VOXELS    -1.000      -1.000       0.000       7.000    "),
            std::string::npos)
      << out;
}

// A refused card or file: the run ends with status 1 after its message.
struct Refusal {
  const char* why;
  std::function<void()> file;  // writes the voxel file
  std::string cards;           // the voxel cards before the geometry
  std::string result;          // "ABORT routine:reason" or "STOP text"
  std::string text;            // a line of the message
  std::int64_t words = 400000;
  bool named = true;
};

std::string run_refusal(const Refusal& c, int& status) {
  try {
    GeoFixture::read(c.cards + (c.named ? named_world() : fixed_world()), c.named);
  } catch (const RunAborted& e) {
    status = e.status();
    return "ABORT " + e.routine() + ":" + e.reason();
  } catch (const RunStopped& e) {
    status = e.status();
    return "STOP " + e.text();
  }
  return "no stop";
}

// The cube with the four bytes at `offset` of record `k` replaced by v.
void patch_cube(int k, std::size_t offset, std::int32_t v) {
  make_cube();
  std::string b = file_bytes("cube.vxl");
  std::memcpy(b.data() + record_offset(b, k) + 4 + offset, &v, 4);
  put_bytes("cube.vxl", b);
}

// The cube with two stored cards, its bytes then changed by `edit`.
std::function<void()> cube_with_cards(std::function<std::string(const std::string&)> edit) {
  return [edit] {
    make_cube({"--card", "ASSIGNMA       WATER  VOXEL002", "--card", "ASSIGNMA      VACUUM  VOXEL001"});
    put_bytes("cube.vxl", edit(file_bytes("cube.vxl")));
  };
}

TEST_F(VoxelGeo, RefusedCardsAndFiles) {
  const std::string cube = voxels_card(-1, -1, 0, "", 0, 0, "cube");
  auto file = [](std::vector<std::string> args) {
    return [args] { ASSERT_EQ(make_voxel_file(args), 0); };
  };
  // Organ k in voxel k of a row, each its own voxel region.
  std::string many = "list:1";
  std::string table = "0";
  for (int k = 2; k <= 4999; ++k) {
    many += "," + std::to_string(k);
    table += "," + std::to_string(k - 1);
  }
  const std::vector<Refusal> cases = {
      {"a voxel region without voxels",
       file({"--grid", "2", "1", "1", "--size", "1", "1", "1", "--organs", "const:0", "--regions", "0,1", "-o",
             "cube.vxl"}),
       cube, "ABORT VXLBDY:NO NR_TH VOXEL FOUND",
       "   Region #       2 in the voxel geometry has no\n   corresponding voxel/organ, no way to continue"},
      {"a second VOXELS card", [] { make_cube(); }, cube + cube, "ABORT VXLINP:MORE THAN 1 VOXEL GEOMETRY", ""},
      {"a missing file", [] {}, voxels_card(0, 0, 0, "", 0, 0, "nofile"), "ABORT VXLINP:UNABLE TO OPEN VOXEL FILE",
       " *** Impossible to open file ***\n nofile.vxl"},
      {"an unknown transformation name", [] { make_cube(); }, voxels_card(0, 0, 0, "rotx", 0, 0, "cube"),
       "ABORT VXLINP:UNKNOWN ROTATION", ""},
      // An index that no ROT-DEFI card defined left the voxels untransformed.
      {"an undefined transformation number", [] { make_cube(); }, voxels_card(0, 0, 0, "-3.", 0, 0, "cube"),
       "ABORT VXLINP:UNKNOWN ROTATION", ""},
      {"a field that is not a number", [] { make_cube(); },
       "VOXELS          -1.0       one       0.0" + std::string(30, ' ') + "cube\n",
       "ABORT VXLINP:WHAT(2) IS NOT A NUMBER", ""},
      {"a free-format name over 10 characters", [] { make_cube(); },
       "FREE\nVOXELS -1 -1 0 rotationname 0 0 cube\nFIXED\n", "STOP ",
       " *** The 4th field rotationna of the following input card ***"},
      {"a file that ends before record 5",
       [] {
         make_cube();
         const std::string b = file_bytes("cube.vxl");
         put_bytes("cube.vxl", b.substr(0, record_offset(b, 5)));
       },
       cube, "ABORT VXLINP:ENDS BEFORE RECORD 5", " *** Voxel file cube.vxl: ENDS BEFORE RECORD 5 ***"},
      {"an organ record shorter than the grid", [] { patch_cube(2, 8, 3); }, cube,
       "ABORT VXLINP:RECORD 4 IS TOO SHORT", " *** Voxel file cube.vxl: RECORD 4 IS TOO SHORT ***"},
      {"a file cut inside its second stored card",
       cube_with_cards([](const std::string& b) { return b.substr(0, record_offset(b, 7) + 20); }), cube,
       "ABORT VXLINP:RECORD 7 IS CUT SHORT OR ITS FRAME IS DAMAGED",
       " *** Voxel file cube.vxl: RECORD 7 IS CUT SHORT OR ITS FRAME IS DAMAGED ***"},
      {"a flipped byte in the length of the first stored card",
       cube_with_cards([](std::string b) {
         b[record_offset(b, 6)] = static_cast<char>(~b[record_offset(b, 6)]);
         return b;
       }),
       cube, "ABORT VXLINP:RECORD 6 IS CUT SHORT OR ITS FRAME IS DAMAGED", ""},
      {"a flipped byte in the length of the voxel sizes",
       cube_with_cards([](std::string b) {
         b[record_offset(b, 3) + 1] = static_cast<char>(~b[record_offset(b, 3) + 1]);
         return b;
       }),
       cube, "ABORT VXLINP:RECORD 3 IS CUT SHORT OR ITS FRAME IS DAMAGED", ""},
      {"a stored card of 40 characters",
       cube_with_cards([](const std::string& b) {
         const std::string len("\x28\x00\x00\x00", 4);
         return b.substr(0, record_offset(b, 6)) + len + std::string(40, 'A') + len + b.substr(record_offset(b, 7));
       }),
       cube, "ABORT VXLINP:RECORD 6 IS TOO SHORT", " *** Voxel file cube.vxl: RECORD 6 IS TOO SHORT ***"},
      {"no voxels along x", [] { patch_cube(2, 0, 0); }, cube, "ABORT VXLINP:VOXEL COUNT BELOW 1", ""},
      {"a negative region count", [] { patch_cube(2, 12, -1); }, cube, "ABORT VXLINP:NEGATIVE REGION OR ORGAN COUNT",
       ""},
      {"a voxel size of 0", file({"--grid", "1", "1", "1", "--size", "1", "0", "1", "--organs", "const:0", "-o",
                                  "cube.vxl"}),
       cube, "ABORT VXLINP:VOXEL SIZE OF 0 OR NOT A NUMBER", ""},
      {"an organ beyond the largest", file({"--grid", "2", "1", "1", "--size", "1", "1", "1", "--organs", "list:0,5",
                                            "--regions", "0,1,1", "-o", "cube.vxl"}),
       cube, "ABORT VXLINP: JVSTOR (JVOBGN+IMEM)",
       " !!!! Organ       5 corresponding to voxel       2      1      1 out of range !!!!"},
      {"a negative organ", file({"--grid", "1", "1", "2", "--size", "1", "1", "1", "--organs", "list:0,-1",
                                 "--regions", "0", "-o", "cube.vxl"}),
       cube, "ABORT VXLINP: JVSTOR (JVOBGN+IMEM)",
       " !!!! Organ      -1 corresponding to voxel       1      1      2 out of range !!!!"},
      {"an organ in a region beyond the count", file({"--grid", "2", "1", "1", "--size", "1", "1", "1", "--organs",
                                                      "list:0,1", "--regions", "0,1,5", "--no", "1", "-o", "cube.vxl"}),
       cube, "ABORT VXLINP: JVSTOR (JVRBGN+NC)",
       " !!!! Region       6 corresponding to organ       3\n out of range !!!!"},
      {"an organ in region 0", file({"--grid", "2", "1", "1", "--size", "1", "1", "1", "--organs", "list:0,1",
                                     "--regions", "-1", "--no", "0", "-o", "cube.vxl"}),
       cube, "ABORT VXLINP: JVSTOR (JVRBGN+NC)", " !!!! Region       0 corresponding to organ       1"},
      {"tables beyond the work area", file({"--grid", "10", "10", "50", "--size", "1", "1", "1", "--organs", "const:0",
                                            "-o", "cube.vxl"}),
       cube, "ABORT VXLINP:VOXEL TABLES DO NOT FIT THE WORK AREA",
       " **** Blank common exhausted in Vxlinp by       1506 I*4 units ****", 1000},
      {"a fixed-format body number above 9999",
       file({"--grid", "4999", "1", "1", "--size", "1", "1", "1", "--organs", many, "--regions", table, "-o",
             "cube.vxl"}),
       cube, "ABORT VXLBDY:BODY NUMBER ABOVE 9999", "", 400000, false},
  };
  for (const Refusal& c : cases) {
    reset();
    blnk_reset(c.words);
    std::remove("cube.vxl");
    Capture cc;
    c.file();
    int status = 0;
    const std::string r = run_refusal(c, status);
    EXPECT_EQ(r.substr(0, c.result.size()), c.result) << c.why << ": " << r;
    EXPECT_EQ(status, 1) << c.why;
    const std::string all = cc.out() + cc.err();
    EXPECT_NE(all.find(c.text), std::string::npos) << c.why << "\n" << all.substr(0, 4000);
  }
}

}  // namespace
