// The geometry section in whole runs of the program: the input and listing
// units, the reservations, the closing card and the later input passes.
#include <fstream>

#include "../input/deck_helpers.h"

namespace {

using cardtest::DeckRun;
using cardtest::run_deck;

std::string card(const std::string& key, const std::vector<std::string>& what = {}, const std::string& sdum = "") {
  std::string l = key;
  l.resize(10, ' ');
  for (std::size_t i = 0; i < 6; ++i) {
    std::string w = i < what.size() ? what[i] : "";
    l += std::string(10 - std::min<std::size_t>(10, w.size()), ' ') + w;
  }
  return l + sdum + "\n";
}

std::string input_file(const char* name) { return zqtest::slurp(std::string(ZQORA_TEST_INPUTS) + "/" + name); }

TEST(GeometryDeck, NameBasedGeometryWithParentheses) {
  DeckRun r = run_deck(input_file("geo_names.inp"));
  EXPECT_EQ(r.status, 0) << r.main_out << r.err;
  EXPECT_EQ(r.echoed(), (std::vector<std::string>{"GLOBAL", "GEOBEGIN", "BEAM", "STOP"}));
  // the vacuum outside (target or cube) is one zone at level 1
  EXPECT_TRUE(r.has_line("vacuum      5 +        void     -        cube     -        target")) << r.main_out;
  for (const char* s : {" Number of input regions       5", " Number of  code zones         5",
                        "  Detected max. geometry dimension:  1.00E+02 cm", " *** Deprecated body! Temporarily tolerated ***",
                        " **** Stars/Energy accumulation arrays start at location",
                        " **** Geometry debugging requested and activated ****"})
    EXPECT_TRUE(r.contains(s)) << s;
  EXPECT_TRUE(r.contains("\nGEOEND          20.0                                                  &"));
}

TEST(GeometryDeck, GeometryAndListingOnFiles) {
  const std::string geo = "  0 0 from a file\nSPH blk 0.0 0.0 0.0 100.0\nSPH in 0.0 0.0 0.0 10.0\nEND\n"
                          "outer 5 +blk -in\ninner 5 +in\nEND\nthis line is after the geometry and ignored\n";
  std::string deck = card("GEOBEGIN", {"", "", "20.", "21."}, "COMBNAME") + "geo.dat\ngeo.lis\n" + card("GEOEND") +
                     card("BEAM", {"1."}) + card("STOP");
  DeckRun r = run_deck(deck, {{"geo.dat", geo}});
  EXPECT_EQ(r.status, 0) << r.main_out << r.err;
  EXPECT_EQ(r.echoed(), (std::vector<std::string>{"GEOBEGIN", "BEAM", "STOP"}));
  EXPECT_TRUE(r.contains(" *** Geometry input  unit #  20 file: geo.dat")) << r.main_out;
  EXPECT_TRUE(r.contains(" *** Geometry output unit #  21 file: geo.lis"));
  EXPECT_FALSE(r.contains("Input region data"));  // the listing went to its file
  EXPECT_TRUE(r.contains("  Accuracy parameter:"));
  // After the geometry file the next card of the input must close the section.
  DeckRun open = run_deck(card("GEOBEGIN", {"", "", "20."}, "COMBNAME") + "geo.dat\n" + card("BEAM", {"1."}) +
                          card("STOP"), {{"geo.dat", geo}});
  EXPECT_EQ(open.status, 1);
  EXPECT_TRUE(open.contains("UNEXPECTED INPUT CARD") || open.contains(" *** Geoinp: unknown input card BEAM ***"))
      << open.main_out;
  // A unit the program uses itself is refused.
  DeckRun bad = run_deck(card("GEOBEGIN", {"", "", "", "16."}, "COMBNAME") + "geo.lis\n" + card("GEOEND") +
                         card("STOP"));
  EXPECT_EQ(bad.status, 1);
  EXPECT_TRUE(bad.contains(" *** Geometry output unit          16 is reserved by the program")) << bad.main_out;
}

TEST(GeometryDeck, FixedFormatAndAMissingClosingCard) {
  const std::string geo = "    0    0          fixed\n  SPH    1       0.0       0.0       0.0     100.0\n"
                          "  RPP    2     -10.0      10.0     -10.0      10.0     -10.0      10.0\n  END\n"
                          "  BHL    5     +1     -2\n  TGT    5     +2\n  END\n";
  DeckRun r = run_deck(card("GEOBEGIN") + geo + card("GEOEND") + card("STOP"));
  EXPECT_EQ(r.status, 0) << r.main_out << r.err;
  EXPECT_TRUE(r.has_line("  TGT    5      2      0      0      0      0      0      0      0      0  Z      2"))
      << r.main_out;
  EXPECT_TRUE(r.has_line(" Region n.        2 Reg.#2  "));
  DeckRun u = run_deck(card("GEOBEGIN") + geo + card("BEAM") + card("STOP"));
  EXPECT_EQ(u.status, 1);
  // without its GEOEND card the section runs to the end of the input
  EXPECT_TRUE(u.contains("Abort called from GEOSKP reason EOF WHILE LOOKING FOR GEOEND")) << u.main_out;
}

}  // namespace

namespace {

TEST(GeometryDeck, RegionNamesOnOtherCards) {
  std::string deck = input_file("geo_names.inp");
  const std::string at = "BEAM             1.0\n";
  std::string good = deck;
  good.replace(good.find(at), 0, "ASSIGNMA  BLCKHOLE   blkhole\nASSIGNMA    COPPER    tgtlow   tgthigh\n");
  DeckRun r = run_deck(good);
  EXPECT_EQ(r.status, 0) << r.main_out;
  EXPECT_TRUE(r.contains("ASSIGNMA   1.000       1.000      0.0000E+00")) << r.main_out;
  EXPECT_TRUE(r.contains("ASSIGNMA   12.00       3.000       4.000      0.0000E+00"));
  std::string bad = deck;
  bad.replace(bad.find(at), 0, "ASSIGNMA      IRON    nosuch\n");
  DeckRun b = run_deck(bad);
  EXPECT_EQ(b.status, 1);
  EXPECT_TRUE(b.contains("Unable to resolve name element nosuch"));
}

}  // namespace

namespace {

// The GEOEND DEBUG scan from the input: two regions that overlap in the
// slab 5 < z < 10 are reported with their names, and the run goes on.
TEST(GeometryDeck, DebugScanReportsOverlapsFromTheInput) {
  const std::string deck = card("GEOBEGIN", {}, "COMBNAME") +
                           "  0 0 overlapping regions\n"
                           "SPH blk 0.0 0.0 0.0 100.0\nRPP box1 -5.0 5.0 -5.0 5.0 -5.0 10.0\n"
                           "RPP box2 -5.0 5.0 -5.0 5.0 5.0 15.0\nEND\n"
                           "outer 5 +blk -box1 -box2\nlow 5 +box1\nhigh 5 +box2\nEND\n" +
                           card("GEOEND", {"6.0", "6.0", "16.0", "-6.0", "-6.0", "-6.0"}, "DEBUG") +
                           card("GEOEND", {"4.0", "4.0", "22.0"}, "&") + card("STOP");
  DeckRun r = run_deck(deck);
  EXPECT_TRUE(r.contains(" **** is contained in more than 1 region ****")) << r.main_out;
  EXPECT_TRUE(r.contains("low")) << r.main_out;
  EXPECT_TRUE(r.contains("high")) << r.main_out;
  EXPECT_FALSE(r.contains(" **** is not contained in any region ****"));
}

}  // namespace

namespace {

// A generated geometry: a stack of n water slabs of 30/n cm each (planes
// sXXXX), every slab a region of its own named on the ASSIGNMA cards one by
// one, hit by 200 MeV protons; or the same 30 cm of water as one region.
std::string slab_stack_deck(int n, bool one_region) {
  auto num = [](int k) {
    std::string s = std::to_string(k);
    return std::string(5 - s.size(), '0') + s;
  };
  std::string d = "TITLE\nslab stack\n" + card("GLOBAL", {"20000.0"}) + card("BEAM", {"-0.2"}, "PROTON") +
                  card("BEAMPOS", {"0.0", "0.0", "-10.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
                  "  0 0 slabs\nSPH blkbody 0.0 0.0 0.0 10000.0\nSPH void 0.0 0.0 0.0 1000.0\n"
                  "RPP stack -50 50 -50 50 0 30\n";
  if (!one_region)
    for (int k = 0; k < n; ++k) d += "XYP s" + num(k) + " " + std::to_string(30.0 * (k + 1) / n) + "\n";
  d += "END\nblkhole 5 +blkbody -void\nvacuum 5 +void -stack\n";
  if (one_region) d += "r00000 5 +stack\n";
  else
    for (int k = 0; k < n; ++k)
      d += "r" + num(k) + " 5 +stack +s" + num(k) + (k > 0 ? " -s" + num(k - 1) : std::string()) + "\n";
  d += "END\n" + card("GEOEND") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
       card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
       card("ASSIGNMA", {"VACUUM", "vacuum"});
  for (int k = 0; k < (one_region ? 1 : n); ++k) d += card("ASSIGNMA", {"WATER", "r" + num(k)});
  return d + card("START", {"200.0"}) + card("STOP");
}

// The ionisation deposit per primary from the run summary.
double hadron_dedx(const DeckRun& r) {
  for (const auto& l : r.lines())
    if (l.find("GeV hadron and muon dE/dx") != std::string::npos) return std::stod(l);
  return -1.0;
}

// 1,000 slab regions, each named on its own card, stop the protons as the
// one region of the same water does: the deposits agree within their
// statistics (0.2 GeV protons leave about 94 % of their energy).
TEST(GeometryDeck, SlabStackDepositsWhatOneSlabDoes) {
  const DeckRun one = run_deck(slab_stack_deck(1, true));
  const DeckRun many = run_deck(slab_stack_deck(1000, false));
  ASSERT_EQ(one.status, 0) << one.err;
  ASSERT_EQ(many.status, 0) << many.err;
  EXPECT_TRUE(many.contains(" 1002  r00999"));
  const double a = hadron_dedx(one), b = hadron_dedx(many);
  EXPECT_NEAR(a, 0.188, 0.01);
  EXPECT_NEAR(b, a, 0.004);
}

// The zone room asked for by the regions' NAZ counts adds up past what a
// word index holds: the run stops on the work area's size. Before, the sum
// wrapped round, passed the size check and the tables were written outside
// the work area (a crash).
TEST(GeometryDeck, NazRoomBeyondTheWorkAreaStopsTheRun) {
  const std::string deck = card("GEOBEGIN", {}, "COMBNAME") +
                           "  0 0 huge naz\nSPH blk 0.0 0.0 0.0 100.0\nSPH in 0.0 0.0 0.0 10.0\nEND\n"
                           "outer 1000000000 +blk -in\ninner 1000000000 +in\nEND\n" +
                           card("GEOEND") + card("STOP");
  const DeckRun r = run_deck(deck);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_TRUE(r.contains("***** Insufficient space for geometry allocation in the blank common *****")) << r.main_out;
  // From the block's first word: fpd one word on, 30 doubles (4, two
  // spheres of 6 + 4, 6 for END), then ma of 31 words (1, 8 a body, the
  // zones 1 + 8 and 1 + 4) and 2 x 2e9 words of NAZ room.
  EXPECT_TRUE(r.contains("   4000000093 cells needed")) << r.main_out;
  EXPECT_NE(r.err.find("ZQXCGI:INSUFFICIENT-SPACE"), std::string::npos) << r.err;
}

}  // namespace
