// LATTICE cards through the real geometry reader: numeric and name-based
// cards in fixed and free format, the cell numbers, names and
// transformations recorded per region, the cell table, the look-ups
// between cell numbers and names, and the cards the reader refuses.
#include <string>
#include <vector>

#include "geoinp_fixture.h"
#include "records/chrtdf.h"

namespace zqtest {
namespace {

using namespace zqora;

// A fixed-format geometry of `n` regions (every one the inside of body 1).
std::string fixed_geometry(int n) {
  std::string g = "    0    0\n  SPH    1       0.0       0.0       0.0       1.0\n  END\n";
  for (int r = 1; r <= n; ++r) g += "  REG    5     +1\n";
  return g + "  END\n";
}

// A name-based geometry of regions reg1 .. regN.
std::string named_geometry(int n) {
  std::string g = "0 0 lattice test\nSPH a 0 0 0 1\nEND\n";
  for (int r = 1; r <= n; ++r) g += "reg" + std::to_string(r) + " 5 +a\n";
  return g + "END\n";
}

// A fixed-format LATTICE card: the WHATs right-aligned in their 10 columns,
// SDUM from column 71.
std::string lattice(std::vector<std::string> whats, const std::string& sdum = "") {
  std::string c = "LATTICE   ";
  whats.resize(6);
  for (const std::string& w : whats) c += std::string(10 - std::min<std::size_t>(10, w.size()), ' ') + w;
  return c + sdum + "\n";
}

struct CellOf {
  int region, cell;
  const char* name;
  int transformation;
};

struct Lattice : TransformFixture {
  void expect_cells(const std::vector<CellOf>& want, const char* why) {
    for (const CellOf& w : want) {
      EXPECT_EQ(iltcll(w.region), w.cell) << why << ": region " << w.region;
      EXPECT_EQ(lttcnm(w.region), w.name) << why << ": region " << w.region;
      if (w.cell > 0) {
        EXPECT_EQ(iltrtn(w.region), w.transformation) << why << ": region " << w.region;
      }
    }
  }
};

TEST_F(Lattice, NumericCardsGiveRegionsTheirCellsNamesAndTable) {
  define_transformation(12);
  read(fixed_geometry(12) + lattice({"5.", "9.", "2."}) + lattice({"11."}, "ROT#12"), false);
  expect_cells({{5, 1, "Cell0001", 0},
                {7, 2, "Cell0002", 0},
                {9, 3, "Cell0003", 0},
                {11, 4, "Cell0004", 12},
                {6, 0, "", 0},
                {12, 0, "", 0}},
               "two numeric cards");
  EXPECT_EQ(GLTLOC.nltcll, 4);
  EXPECT_EQ(GLTLOC.kltcl0, 1);
  EXPECT_EQ(words(GLTLOC.klat, 4), (std::vector<std::int32_t>{5, 7, 9, 11}));
  EXPECT_EQ(GOMLOC.naad, GLTLOC.klat + 4 - 3);
  // The banner once, the echo of every card.
  const std::string out = cap.out();
  EXPECT_NE(out.find("  *** Geometry lattice capabilities activated ***"), std::string::npos) << out;
  EXPECT_EQ(out.find("capabilities", out.find("capabilities") + 1), std::string::npos);
  EXPECT_NE(out.find("\n *****NEXT CONTROL CARD *****   LATTICE    5.000       9.000       2.000       0.000    "
                     "   0.000       0.000                \n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("   LATTICE    11.00       0.000       0.000       0.000       0.000       0.000      ROT#12    \n"),
            std::string::npos);
  // Look-ups: names and numbers both ways.
  FString<8> name;
  int tr = -5, ierr = -5, cell = -5;
  geol2n(4, name, tr, ierr);
  EXPECT_EQ(name, "Cell0004");
  EXPECT_EQ(tr, 12);
  EXPECT_EQ(ierr, 0);
  geon2l("Cell0003", cell, tr, ierr);
  EXPECT_EQ(cell, 3);
  EXPECT_EQ(ierr, 0);
  geon2l("Cell0009", cell, tr, ierr);
  EXPECT_EQ(cell, -1);
  EXPECT_EQ(ierr, 1);
  // Cell numbers start at 1: 0 is outside the table, but it is the cell of
  // no lattice, "DefaCell".
  tr = 7;
  geol2n(0, name, tr, ierr);
  EXPECT_TRUE(name.blank());
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(tr, 7);
  lat2nm(0, name, tr);
  EXPECT_EQ(name, "DefaCell");
  geon2l("DefaCell", cell, tr, ierr);
  EXPECT_EQ(cell, 0);
  EXPECT_EQ(ierr, 0);
}

// What one card (or a few) gives, case by case.
struct CardCase {
  const char* why;
  std::string deck;
  bool named, free_format;
  std::vector<CellOf> want;
};

TEST_F(Lattice, CardsOfEveryFormAssignTheExpectedCells) {
  const std::vector<CardCase> cases = {
      {"explicit step of cells", fixed_geometry(9) + lattice({"5.", "9.", "2.", "10.", "", "5."}), false, false,
       {{5, 10, "Cell0010", 0}, {7, 15, "Cell0015", 0}, {9, 20, "Cell0020", 0}}},
      {"last region below the first", fixed_geometry(9) + lattice({"5.", "4.", "2."}) + lattice({"3."}), false, false,
       {{5, 0, "", 0}, {4, 0, "", 0}, {3, 1, "Cell0001", 0}}},
      {"defaults: region 2, numbering on from the highest", fixed_geometry(9) + lattice({"", "", "", "7."}) +
       lattice({"3.", "4."}), false, false, {{2, 7, "Cell0007", 0}, {3, 8, "Cell0008", 0}, {4, 9, "Cell0009", 0}}},
      {"five digits", fixed_geometry(3) + lattice({"3.", "", "", "12345."}), false, false, {{3, 12345, "Cel12345", 0}}},
      {"seven digits", fixed_geometry(3) + lattice({"3.", "", "", "1234567."}), false, false,
       {{3, 1234567, "C1234567", 0}}},
      {"a region on two cards keeps the last cell and a transformation", fixed_geometry(4) +
       lattice({"3.", "", "", "5."}, "ROT#12") + lattice({"3.", "", "", "6."}), false, false,
       {{3, 6, "Cell0006", 12}}},
      {"name-based: one region, one named cell", named_geometry(4) + lattice({"reg3", "", "", "MyCell"}), true, false,
       {{3, 1, "MyCell", 0}}},
      {"name-based: automatic numbering", named_geometry(6) + lattice({"reg2", "reg4", "2."}) + lattice({"reg5"}), true,
       false, {{2, 1, "Cell0001", 0}, {4, 2, "Cell0002", 0}, {5, 3, "Cell0003", 0}}},
      {"name-based: two cells named", named_geometry(4) + lattice({"reg2", "reg3", "", "Left", "Right"}), true, false,
       {{2, 1, "Left", 0}, {3, 2, "Right", 0}}},
      {"name-based: cell numbers with decimal points", named_geometry(4) + lattice({"reg2", "reg3", "", "3.", "4."}),
       true, false, {{2, 3, "Cell0003", 0}, {3, 4, "Cell0004", 0}}},
      {"free format: an omitted WHAT(5) numbers the second cell on",
       named_geometry(4) + "LATTICE reg2 reg3 , , Left\n", true, true, {{2, 1, "Left", 0}, {3, 2, "Cell0002", 0}}},
      {"free format: transformation by name", named_geometry(4) + "LATTICE reg4 , , , Box4 , , , ROT12\n", true, true,
       {{4, 1, "Box4", 12}}},
      {"free format numeric", fixed_geometry(4) + "LATTICE 2 4 2 , , , , ROT#12\n", false, true,
       {{2, 1, "Cell0001", 12}, {4, 2, "Cell0002", 12}}},
  };
  for (const CardCase& c : cases) {
    reset();
    define_transformation(12);
    Capture cap2;
    GLOBAL.lfrfmt = c.free_format;
    const std::string r = stop_text([&] { read(c.deck, c.named); });
    EXPECT_EQ(r, "no stop") << c.why << "\n" << cap2.out();
    if (r == "no stop") expect_cells(c.want, c.why);
  }
}

TEST_F(Lattice, ACellNumberNoRegionHoldsHasABlankName) {
  read(fixed_geometry(4) + lattice({"2.", "", "", "1."}) + lattice({"3.", "", "", "3."}), false);
  FString<8> name("x");
  int tr = 9, ierr = 9;
  geol2n(2, name, tr, ierr);
  EXPECT_TRUE(name.blank());
  EXPECT_EQ(tr, 0);
  EXPECT_EQ(ierr, 0);
}

// Cards the reader refuses: the stop (or abort) and a text of its message.
struct RefusedCase {
  const char* why;
  std::string deck;
  bool named, free_format;
  const char* result;
  const char* text;
};

TEST_F(Lattice, InconsistentOrBadCardsStopTheRunWithTheirReason) {
  const std::string long_name(41, 'x');
  const std::vector<RefusedCase> cases = {
      {"region and cell counts differ", fixed_geometry(9) + lattice({"5.", "9.", "2.", "10.", "19.", "5."}), false,
       false, "STOP ", " *** Inconsistent region/cell numbering ***"},
      {"name-based: three regions with cell names", named_geometry(6) + lattice({"reg2", "reg5", "", "A", "B"}), true,
       false, "ABORT LATINP:NR1+NRD!=NR2 FOR NAME INPUT", ""},
      {"name-based: one name for two regions", named_geometry(4) + lattice({"reg2", "reg3", "", "Same", "Same"}),
       true, false, "STOP ", " *** Inconsistent region/cell numbering ***"},
      {"name-based: a blank fixed-format WHAT(5) for two regions",
       named_geometry(4) + lattice({"reg2", "reg3", "", "Same"}), true, false, "STOP ",
       " *** Inconsistent region/cell numbering ***"},
      {"name-based: cell number without a decimal point", named_geometry(4) + lattice({"reg2", "reg3", "", "3", "4."}),
       true, false, "STOP ", " *** The 4th field          3 of the following LATTICE card ***"},
      {"name-based: unknown region", named_geometry(4) + lattice({"nowhere"}), true, false, "ABORT LATINP:IERR>0", ""},
      {"name-based: automatic cells with a step", named_geometry(4) + lattice({"reg2", "reg3", "", "", "", "2."}), true,
       false, "ABORT LATINP:NONSENSE WHAT(6)", ""},
      {"name-based: region step below 1", named_geometry(4) + lattice({"reg2", "reg3", "-1."}), true, false,
       "ABORT LATINP:NONSENSE WHAT(3)", ""},
      {"region beyond the geometry", fixed_geometry(4) + lattice({"3.", "5."}), false, false,
       "ABORT LATINP:REGION NUMBER OUT OF RANGE", ""},
      {"a WHAT that is not a number", fixed_geometry(4) + lattice({"3.", "", "two"}), false, false,
       "ABORT LATINP:WHAT(3) IS NOT A NUMBER", ""},
      {"no integer after ROT#", fixed_geometry(4) + lattice({"3."}, "ROT#1.5"), false, false,
       "ABORT LATINP:SDUM: NO INTEGER AFTER #", ""},
      {"transformation not defined", fixed_geometry(4) + lattice({"3."}, "ROT#13"), false, false,
       "ABORT LATINP:UNKNOWN TRANSFORMATION", ""},
      // A SDUM that names no transformation left the cell untransformed.
      {"transformation name not defined", named_geometry(4) + lattice({"reg3", "", "", "MyCell"}, "ROT12x"), true,
       false, "ABORT LATINP:UNKNOWN TRANSFORMATION", ""},
      {"free-format WHAT of 41 characters", named_geometry(4) + "LATTICE reg2 , , , " + long_name + "\n", true, true,
       "STOP ", " *** The 4th field xxxxxxxxxx of the following input card ***"},
      {"one cell for two regions", fixed_geometry(4) + lattice({"2.", "", "", "5."}) + lattice({"3.", "", "", "5."}),
       false, false, "STOP ", " *** LATSET: cell 5 is given to regions 2 and 3 ***"},
      // Cells are found by name: the second of two cells of one name, or of
      // names cut to the same 8 characters, could never be reached.
      {"two cells of one name", named_geometry(4) + lattice({"reg2", "", "", "Same"}) + lattice({"reg3", "", "", "Same"}),
       true, false, "STOP ", "*** LATSET: cells 1 and 2 have the same name Same ***"},
      {"two cell names cut to one", named_geometry(4) + lattice({"reg2", "", "", "TheCell_10"}) +
       lattice({"reg3", "", "", "TheCell_11"}), true, false, "STOP ",
       "*** LATSET: cells 1 and 2 have the same name TheCell_ ***"},
      {"a cell table beyond the work area", fixed_geometry(4) + lattice({"2.", "", "", "1."}) +
       lattice({"3.", "", "", "9999999."}), false, false, "STOP  ZQXCGI:INSUFFICIENT-SPACE",
       "***** Insufficient space for geometry allocation in the blank common *****"},
      {"cell name beyond seven digits", fixed_geometry(4) + lattice({"2.", "", "", "10000000."}), false, false,
       "ABORT WRLTNM:LT TOO LARGE", ""},
  };
  for (const RefusedCase& c : cases) {
    reset();
    define_transformation(12);
    Capture cap2;
    GLOBAL.lfrfmt = c.free_format;
    int status = 0;
    std::string r;
    try {
      read(c.deck, c.named);
      r = "no stop";
    } catch (const RunAborted& e) {
      r = "ABORT " + e.routine() + ":" + e.reason();
      status = e.status();
    } catch (const RunStopped& e) {
      r = "STOP " + e.text();
      status = e.status();
    }
    EXPECT_EQ(r, c.result) << c.why;
    EXPECT_EQ(status, 1) << c.why;
    const std::string all = cap2.out() + cap2.err();
    EXPECT_NE(all.find(c.text), std::string::npos) << c.why << "\n" << all;
  }
}

TEST_F(Lattice, AmbiguousNumberMessageGoesToBothUnits) {
  const std::string r = stop_text([&] { read(named_geometry(4) + lattice({"reg2", "reg3", "", "3.", "4"}), true); });
  EXPECT_EQ(r, "STOP ");
  for (const std::string& text : {cap.out(), cap.err()}) {
    const auto lines = lines_of(text);
    std::size_t at = 0;
    while (at < lines.size() && lines[at].find("th field") == std::string::npos) ++at;
    ASSERT_LE(at + 6, lines.size()) << text;
    EXPECT_EQ(lines[at], " *** The 5th field          4 of the following LATTICE card ***");
    EXPECT_EQ(lines[at + 1].substr(0, 11), " LATTICE   ");
    EXPECT_EQ(lines[at + 2], " *** does not contain a valid formatted real number ***");
    EXPECT_EQ(lines[at + 5], " *** are read as zeros ***");
  }
}

}  // namespace
}  // namespace zqtest
