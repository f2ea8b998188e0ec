// The geometry reader on decks written in fixed columns and name-based: the
// tables of the work area, the names, the listing and the input errors.
#include <cmath>
#include <cstdio>

#include "geoinp_fixture.h"
#include "records/chrtdf.h"

namespace zqtest {
namespace {

using namespace zqora;

// One body of each type: type, name, parameters.
struct BodyDef {
  const char* type;
  const char* name;
  std::vector<double> p;
};

const std::vector<BodyDef>& all_bodies() {
  static const std::vector<BodyDef> b = {
      {"ARB", "arb", {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1,
                      4321, 5678, 1265, 2376, 3487, 4158}},
      {"SPH", "sph", {0, 0, 0, 10}},
      {"RCC", "rcc", {0, 0, -5, 0, 0, 10, 2}},
      {"REC", "rec", {0, 0, -5, 0, 0, 10, 2, 0, 0, 0, 1, 0}},
      {"TRC", "trc", {0, 0, -5, 0, 0, 10, 3, 1}},
      {"ELL", "ell", {0, 0, -1, 0, 0, 1, 4}},
      {"BOX", "box", {-1, -1, -1, 2, 0, 0, 0, 2, 0, 0, 0, 2}},
      {"WED", "wed", {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}},
      {"RPP", "rpp", {-20, 20, -20, 20, -20, 20}},
      {"ZCC", "zcc", {0.5, 0.25, 3}},
      {"ZEC", "zec", {0, 0, 1, 3}},
      {"XYP", "xyp", {5}},
      {"XZP", "xzp", {4}},
      {"YZP", "yzp", {3}},
      {"PLA", "pla", {0, 0, 2, 0, 0, 5}},
      {"XCC", "xcc", {0, 0, 1.5}},
      {"XEC", "xec", {0, 0, 1, 2}},
      {"YCC", "ycc", {0, 0, 2.5}},
      {"YEC", "yec", {0, 0, 2, 1}},
      {"QUA", "qua", {1, 1, 1, 0, 0, 0, 0, 0, 0, -100}},
      {"SPH", "blk", {0, 0, 0, 1000}},
  };
  return b;
}

// Regions as signed body numbers; 0 separates the zones (OR / "|").
struct RegionDef {
  const char* name;
  std::vector<int> terms;
};

const std::vector<RegionDef>& all_regions() {
  static const std::vector<RegionDef> r = {
      {"r1", {2, -3}},
      {"r2", {3, 0, 5, -4}},
      {"r3", {9, -2, 0, 6}},
      {"vacuum", {21, -9}},
      {"r5", {7, 8, -1, 0, 10, 11, -12, 0, 13, 14, -15}},
      {"r6", {16, 17, 0, 18, 19, -20}},
  };
  return r;
}

std::string f10(double v) {
  char s[32];
  std::snprintf(s, sizeof s, "%10.4f", v);
  return s;
}

std::string fixed_deck() {
  std::string d = "    0    0          equivalence\n";
  int k = 0;
  for (const BodyDef& b : all_bodies()) {
    ++k;
    char head[16];
    std::snprintf(head, sizeof head, "  %s%5d", b.type, k);
    std::string line = head;
    for (std::size_t i = 0; i < b.p.size(); ++i) {
      if (i >= 6 && (i - 6) % 6 == 0) {
        d += line + "\n";
        line = std::string(10, ' ');
      }
      line += f10(b.p[i]);
    }
    d += line + "\n";
  }
  d += "  END\n";
  for (const RegionDef& r : all_regions()) {
    std::string line = "  REG    5";
    int npair = 0;
    bool or_next = false;
    for (int t : r.terms) {
      if (t == 0) {
        or_next = true;
        continue;
      }
      if (npair == 9) {
        d += line + "\n";
        line = "          ";
        npair = 0;
      }
      char pair[16];
      std::snprintf(pair, sizeof pair, "%s%+5d", or_next ? "OR" : "  ", t);
      line += pair;
      or_next = false;
      ++npair;
    }
    d += line + "\n";
  }
  d += "  END\n";
  return d;
}

std::string named_deck() {
  std::string d = "0 0 equivalence\n";
  for (const BodyDef& b : all_bodies()) {
    std::string line = std::string(b.type) + " " + b.name;
    for (std::size_t i = 0; i < b.p.size(); ++i) {
      if (i >= 6 && i % 6 == 0) {  // six more on each continuation card
        d += line + "\n";
        line = "";
      }
      line += " " + f10(b.p[i]);
    }
    d += line + "\n";
  }
  d += "END\n";
  for (const RegionDef& r : all_regions()) {
    std::string line = std::string(r.name) + " 5";
    for (int t : r.terms) {
      if (t == 0) {
        line += " |";
        continue;
      }
      line += std::string(" ") + (t > 0 ? "+" : "-") + all_bodies()[static_cast<std::size_t>(std::abs(t) - 1)].name;
    }
    d += line + "\n";
  }
  d += "END\n";
  return d;
}

struct Tables {
  std::vector<std::int32_t> ma, zone, region;
  std::vector<double> fpd;  // without the name words
  std::vector<std::string> bodies, regions;
};

Tables snapshot() {
  Tables t;
  const Gomloc& g = GOMLOC;
  t.ma = GeoFixture::words(g.kma, g.ltma);
  for (std::int32_t k : {g.klcr, g.knbd, g.kior, g.krcz, g.kmcz}) {
    auto w = GeoFixture::words(k, g.numr);
    t.zone.insert(t.zone.end(), w.begin(), w.end());
  }
  for (std::int32_t k : {g.kriz, g.kmiz, g.kkr1, g.kkr2, g.krdn}) {
    auto w = GeoFixture::words(k, g.irtru);
    t.region.insert(t.region.end(), w.begin(), w.end());
  }
  std::vector<std::int32_t> name_word;
  for (int b = 1; b <= g.numb; ++b) name_word.push_back(t.ma[static_cast<std::size_t>(8 * b - 2)] - 2);
  auto fpd = geometry_fpd();
  for (int i = 1; i <= g.lfpd; ++i)
    if (std::find(name_word.begin(), name_word.end(), i) == name_word.end()) t.fpd.push_back(fpd[i]);
  FString<8> n;
  for (int b = 1; b <= g.numb; ++b) {
    gtbdnm(b, n);
    t.bodies.push_back(n.str());
  }
  for (int r = 1; r <= g.irtru; ++r) {
    gtrgnm(r, n);
    t.regions.push_back(n.str());
  }
  return t;
}

class Reader : public TransformFixture {};

TEST_F(Reader, FixedAndNameBasedGiveTheSameTables) {
  read(fixed_deck(), false);
  const Tables a = snapshot();
  const std::string listing_a = cap.out();
  ASSERT_EQ(GOMLOC.numb, 21) << listing_a;
  ASSERT_EQ(GOMLOC.irtru, 6);
  EXPECT_EQ(GOMLOC.numr, 11);
  reset();
  GLOBAL.ldpbdy = true;  // ARB, BOX and WED are accepted in name-based input
  read(named_deck(), true);
  const Tables b = snapshot();
  EXPECT_EQ(a.ma, b.ma);
  EXPECT_EQ(a.fpd, b.fpd);
  EXPECT_EQ(a.zone, b.zone);
  EXPECT_EQ(a.region, b.region);
  // names: generated from the numbers in fixed format, as written otherwise
  EXPECT_EQ(a.bodies[0], "Body.#1 ");
  EXPECT_EQ(a.bodies[20], "Body.#21");
  EXPECT_EQ(a.regions[0], "Reg.#1  ");
  EXPECT_EQ(a.regions[5], "Reg.#6  ");
  EXPECT_EQ(b.bodies[14], "pla     ");
  EXPECT_EQ(b.regions[3], "vacuum  ");
  EXPECT_NE(cap.out().find("Deprecated body! Temporarily tolerated"), std::string::npos);
}

TEST_F(Reader, StoredFormsOfTheBodies) {
  GLOBAL.ldpbdy = true;
  read(named_deck(), true);
  auto ma = geometry_ma();
  auto fpd = geometry_fpd();
  auto P = [&](int body, int n) { return fpd[ma[8 * body - 1] + 1 + n]; };
  auto code = [&](int body) { return ma[8 * body - 5]; };
  // sphere: R^2 in word 5
  EXPECT_EQ(code(2), 2);
  EXPECT_DOUBLE_EQ(P(2, 5), 100.0);
  // circular and elliptical cylinders: c1, c2, A^2, B^2, max, min
  EXPECT_EQ(code(10), 10);
  EXPECT_EQ((std::vector<double>{P(10, 1), P(10, 2), P(10, 3), P(10, 4), P(10, 5), P(10, 6)}),
            (std::vector<double>{0.5, 0.25, 9, 9, 3, 3}));
  EXPECT_EQ((std::vector<double>{P(11, 3), P(11, 4), P(11, 5), P(11, 6)}), (std::vector<double>{1, 9, 3, 1}));
  EXPECT_EQ(code(18), 14);
  EXPECT_EQ(code(19), 14);
  // axis planes: internal code 11, the axis number in word 2
  EXPECT_EQ(code(13), 11);
  EXPECT_DOUBLE_EQ(P(12, 2), 3.0);
  EXPECT_DOUBLE_EQ(P(13, 2), 2.0);
  EXPECT_DOUBLE_EQ(P(14, 2), 1.0);
  // general plane: unit normal and offset through the point
  EXPECT_EQ((std::vector<double>{P(15, 1), P(15, 2), P(15, 3), P(15, 4), P(15, 5), P(15, 6)}),
            (std::vector<double>{0, 0, 1, -5, 0, 0}));
  // quadric: coefficients over the root of the sum of their squares
  EXPECT_NEAR(P(20, 1), 1.0 / std::sqrt(10003.0), 1e-16);
  EXPECT_NEAR(P(20, 10), -100.0 / std::sqrt(10003.0), 1e-15);
  // polyhedron: six unit face planes, the smallest vertex distance, six faces
  EXPECT_DOUBLE_EQ(P(1, 25), 1.0);
  EXPECT_DOUBLE_EQ(P(1, 26), 6.0);
  for (int f = 1; f <= 6; ++f) {
    const double n2 = P(1, 4 * f - 3) * P(1, 4 * f - 3) + P(1, 4 * f - 2) * P(1, 4 * f - 2) +
                      P(1, 4 * f - 1) * P(1, 4 * f - 1);
    EXPECT_DOUBLE_EQ(n2, 1.0) << f;
  }
  // the inside of face 4321 (z = 0) is above it: n.x + d >= 0 at the vertices
  EXPECT_EQ((std::vector<double>{P(1, 1), P(1, 2), P(1, 3), P(1, 4)}), (std::vector<double>{0, 0, 1, 0}));
  // zone data of region 2: header, then (signed number, record word, 0, 0) per body
  const std::int32_t z2 = BLNKCM.nstor(GOMLOC.klcr + 1);
  EXPECT_EQ(words(GOMLOC.kma + z2 - 1, 5), (std::vector<std::int32_t>{2, 3, 17, 0, 0}));
  const std::int32_t z3 = BLNKCM.nstor(GOMLOC.klcr + 2);
  EXPECT_EQ(words(GOMLOC.kma + z3 - 1, 9), (std::vector<std::int32_t>{2, 5, 33, 0, 0, -4, 25, 0, 0}));
  // NAZ 5 per region gives ten free words each
  EXPECT_EQ(GOMLOC.ltma, GOMLOC.ldata + 6 * 10);
}

TEST_F(Reader, ListingAndModes) {
  GLOBAL.ldpbdy = true;
  read(named_deck(), true);
  const std::string out = cap.out();
  for (const char* s : {"Body data", "Input region data", " Interpreted body echo ", " Interpreted region echo ",
                        " Body n.       15  PLA  pla        Rot.     0", " Region n.        2 r2      ",
                        "  Accuracy parameter:  1.00E-04", " All region volumes set to 1",
                        " Number of input regions       6"})
    EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out;
  // region 2 has two zones: OR before the first body of both
  EXPECT_NE(out.find("          OR      3\n          OR      5       -4\n"), std::string::npos) << out;
  // modes: r1 has one zone; r3 (+rpp -sph | +ell): the ellipsoid lies in the sphere's inscribed cube?
  // its extent is unbounded to this test, so it may overlap
  EXPECT_EQ(words(GOMLOC.krdn, 6), (std::vector<std::int32_t>{1, 0, 0, 1, 0, 0}));
  EXPECT_NE(out.find(" *** Region #      2 r2       Dnear according to possible overlapping ORs ***"),
            std::string::npos);
}

TEST_F(Reader, RegionNamesResolveBothWays) {
  GLOBAL.ldpbdy = true;
  read(named_deck(), true);
  int nreg = 0, ierr = 0;
  geon2r("vacuum", nreg, ierr);
  EXPECT_EQ(nreg, 4);
  EXPECT_EQ(ierr, 0);
  geon2r("VACUUM", nreg, ierr);
  EXPECT_EQ(nreg, -1);
  EXPECT_EQ(ierr, 1);
  FString<8> name;
  geor2n(5, name, ierr);
  EXPECT_EQ(name, "r5");
  EXPECT_EQ(ierr, 0);
  geor2n(0, name, ierr);
  EXPECT_TRUE(name.blank());
  EXPECT_EQ(ierr, 1);
  // dummy regions beyond the geometry's
  ZQXMAT.nregs = 9;
  geor2n(8, name, ierr);
  EXPECT_EQ(name, "DUMMY002");
  geon2r("DUMMY002", nreg, ierr);
  EXPECT_EQ(nreg, 8);
  EXPECT_EQ(ierr, 0);
  int ib = 7;
  FString<8> bn("nothere");
  nm2bdy(bn, ib, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(ib, 7);
  EXPECT_EQ(bn, "@#@#@#@#");
  // no lattice cells: every cell number is out of range, DefaCell is 0
  int cell = 0, tr = 0;
  geon2l("DefaCell", cell, tr, ierr);
  EXPECT_EQ(cell, 0);
  EXPECT_EQ(ierr, 0);
  geol2n(0, name, tr, ierr);
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(regvol(3), 1.0);
}

// A body name longer than 8 characters, written alike on the body and in
// the regions (or cut to its 8 characters there), names that body.
TEST_F(Reader, LongBodyNamesWrittenAlikeNameTheirBody) {
  read("0 0 t\nSPH outer_sphere 0 0 0 10\nSPH inner_sphere 0 0 0 5\nEND\nshell 5 +outer_sphere\n -inner_sphere\n"
       "core 5 +inner_sp\nEND\n",
       true);
  FString<8> name;
  gtbdnm(1, name);
  EXPECT_EQ(name, "outer_sp");
  gtbdnm(2, name);
  EXPECT_EQ(name, "inner_sp");
  FString<8> in("inner_sp");
  int kb = 0, ierr = 0;
  nm2bdy(in, kb, ierr);
  EXPECT_EQ(kb, 2);
  EXPECT_EQ(GOMLOC.irtru, 2);
  EXPECT_EQ(GOMLOC.numb, 2);
}

TEST_F(Reader, VolumesReadFromInput) {
  std::string deck = "3 0 volumes\nSPH a 0 0 0 1\nSPH b 0 0 0 2\nEND\n";
  for (int r = 1; r <= 8; ++r) deck += "reg" + std::to_string(r) + " 5 +b -a\n";
  deck += "END\n*  a comment between the volume cards\n"
          "        1.       2.0    3.0E+0         4        5.        6.        7.\n"
          "        8.\n";
  read(deck, true);
  EXPECT_EQ(regvol(1), 1.0);
  EXPECT_EQ(regvol(4), 0.00004);
  EXPECT_EQ(regvol(8), 8.0);
  EXPECT_NE(cap.out().find("Region volumes read from input"), std::string::npos);
  reset();
  EXPECT_EQ(stop_text([&] { read("3 0 volumes\nSPH a 0 0 0 1\nEND\nreg 5 +a\nEND\n", true, 1e-4, 3, false); }),
            "ABORT ZQRVLI:EOF WHILE READING REGION VOLUMES");
}

// Input errors: the run stops with the message of each.
struct ErrorCase {
  const char* why;
  std::string deck;
  bool named;
  const char* result;
  const char* text;  // expected in the main output or the error log ("" for none)
  bool geoend = true;  // a GEOEND card follows the geometry
};

TEST_F(Reader, InputErrors) {
  const std::vector<ErrorCase> cases = {
      {"unknown body type", "0 0 t\nSPX a 0 0 0 1\nEND\n", true, "STOP ", " ITYPE = SPX  does not equal"},
      {"unknown fixed type", "    0    0\n  SPX    1       0.0\n  END\n", false, "STOP ", " ITYPE = SPX"},
      {"null body name", "0 0 t\nSPH a 0 0 0 1\nSPH\nEND\n", true, "STOP  ZQXCGI:NULL BODY NAME",
       " Null body name for type: SPH\n SPH  "},
      {"previous card of a null name", "0 0 t\nSPH a 0 0 0 1\nSPH\nEND\n", true, "STOP  ZQXCGI:NULL BODY NAME",
       " Previous card:\n SPH a 0 0 0 1"},
      {"three numbers for a sphere", "0 0 t\nSPH a 0 0 0\nEND\n", true, "STOP  INCONSISTENT BODY NUMERICAL INPUT",
       " For the body = a         type = SPH   3 numeric parameters were given instead of  4"},
      {"31 numbers", "0 0 t\nSPH a 1 2 3 4 5 6 7 8 9 10\n11 12 13 14 15 16 17 18 19 20\n"
                     "21 22 23 24 25 26 27 28 29 30 31\nEND\n",
       true, "STOP ", "31 numeric parameters were given (max: 30)"},
      {"duplicate body names", "0 0 t\nSPH a 0 0 0 1\nSPH a 0 0 0 2\nEND\nr 5 +a\nEND\n", true,
       "ABORT CMGCHK:BODNAM==BODCHK", " Body n.:         1 and body n.:         2 have the same name: a"},
      {"duplicate region names", "0 0 t\nSPH a 0 0 0 1\nEND\nr 5 +a\nr 5 -a\nEND\n", true,
       "ABORT CMGCHK:REGNAM==REGCHK", " Regions n.:         1 and n.:         2 have the same name: r"},
      // Of several namesakes the first name with a later namesake is
      // reported, with that later one.
      {"duplicate body names, first pair", "0 0 t\nSPH a 0 0 0 1\nSPH b 0 0 0 2\nSPH c 0 0 0 3\nSPH b 0 0 0 4\n"
                                          "SPH a 0 0 0 5\nSPH a 0 0 0 6\nEND\nr 5 +a\nEND\n",
       true, "ABORT CMGCHK:BODNAM==BODCHK", " Body n.:         1 and body n.:         5 have the same name: a"},
      {"duplicate region names, first pair", "0 0 t\nSPH a 0 0 0 1\nEND\nr 5 +a\ns 5 -a\nt 5 -a\ns 5 -a\nr 5 -a\nEND\n",
       true, "ABORT CMGCHK:REGNAM==REGCHK", " Regions n.:         1 and n.:         5 have the same name: r"},
      {"open expansion", "0 0 t\n$Start_expansion 2.0\nSPH a 0 0 0 1\nEND\n", true, "STOP ",
       " *** Start_expansion directive without corresponding End_expansion, execution terminated *** "},
      {"unmatched end", "0 0 t\n$End_translat\nSPH a 0 0 0 1\nEND\n", true, "STOP ",
       " *** End_translat directive without corresponding Start_translat"},
      {"unbalanced parenthesis", "0 0 t\nSPH a 0 0 0 1\nSPH b 0 0 0 2\nEND\nr 5 +a -( b\nEND\n", true,
       "STOP EXP2RP: Unbalanced parenthesis", ""},
      {"empty after optimisation", "0 0 t\nSPH a 0 0 0 1\nEND\nr 5 +a -(a)\nEND\n", true,
       "ABORT RP2EXP:After geometrical optimisation region ### is empty.", ""},
      {"unknown body in a region", "0 0 t\nSPH a 0 0 0 1\nEND\nr 5 +a -b\nEND\n", true,
       "ABORT ZQXCGI:UNKNOWN BODY NAME", " Invalid body name: b"},
      {"zero plane normal", "0 0 t\nPLA p 0 0 0 1 1 1\nEND\n", true, "ABORT BODYGN:PLA WITH A ZERO NORMAL",
       " *** Body p        (PLA): the normal of the plane has zero length"},
      {"all-zero quadric", "0 0 t\nQUA q 0 0 0 0 0 0 0 0 0 0\nEND\n", true,
       "ABORT BODYGN:QUA WITH ALL COEFFICIENTS ZERO", "(QUA)"},
      {"zero REC vector", "0 0 t\nREC r 0 0 0 0 0 1 0 0 0 0 1 0\nEND\n", true, "ABORT BODYGN:REC WITH A ZERO VECTOR",
       "(REC)"},
      {"REC not perpendicular", "0 0 t\nREC r 0 0 0 0 0 1 1 0 1 0 1 0\nEND\n", true,
       "ABORT BODYGN:REC HEIGHT NOT PERP. TO 1ST SEMIAXIS", ""},
      {"end of file in the bodies", "0 0 t\nSPH a 0 0 0 1\n", true, "ABORT ZQXCGI:4400: EOF", "End of the geometry input", false},
      {"fixed region field", "    0    0\n  SPH    1       0.0       0.0       0.0       1.0\n  END\n  REG    5     +1XX   +1\n  END\n",
       false, "STOP IOR-GEOMETRY-ERROR", " *** Check region data alignment!!! ***"},
      {"undefined body number", "    0    0\n  SPH    1       0.0       0.0       0.0       1.0\n  END\n  REG    5    +99\n  END\n",
       false, "STOP  REGNGN:UNDEFINED-BODY-NUMBER", " refers to body        99 but only       1 bodies are defined"},
      {"zero expansion factor", "0 0 t\n$Start_expansion 0.0\nQUA q 1 1 1 0 0 0 0 0 0 -1\n$End_expansion\nEND\n", true,
       "STOP  LEXTRT:INVALID-EXPANSION-FACTOR", "the factor is not a number, is zero or is beyond 1e30"},
      {"huge parameter", "0 0 t\nQUA q 1 1 1 0 0 0 0 0 0 1e308\nEND\n", true, "ABORT BODYGN:BODY PARAMETER OUT OF RANGE", "(QUA)"},
      {"deprecated body", "0 0 t\nBOX b 0 0 0 1 0 0 0 1 0 0 0 1\nEND\n", true, "STOP ",
       " *** Deprecated body! Execution terminated ***"},
      {"transformation by an unknown name", "0 0 t\n$Start_transform rot1\nSPH a 0 0 0 1\n$End_transform\nEND\n", true,
       "STOP ", "with ununderstandable name/numder"},
      // An index that no ROT-DEFI card defined left the body untransformed;
      // one beyond the table was read from outside it.
      {"transformation by an undefined number", "0 0 t\n$Start_transform 2\nSPH a 0 0 0 1\n$End_transform\nEND\n",
       true, "STOP ", "with ununderstandable name/numder"},
      {"transformation beyond the table", "0 0 t\n$Start_transform -12000\nSPH a 0 0 0 1\n$End_transform\nEND\n",
       true, "STOP ", "with ununderstandable name/numder"},
      // A zone without a body held every point: the region overlapped all
      // the others.
      {"region without an expression", "0 0 t\nSPH a 0 0 0 1\nEND\nr 5 +a\nempty 5\nEND\n", true,
       "STOP  REGNGN:ZONE-WITHOUT-BODIES",
       " *** Region        2 (empty) has a zone without a body, which would hold every point, execution terminated"},
      {"a bar with nothing after it", "0 0 t\nSPH a 0 0 0 1\nSPH b 0 0 0 2\nEND\nr 5 +a |\ns 5 +b -a\nEND\n", true,
       "STOP  REGNGN:ZONE-WITHOUT-BODIES", " *** Region        1 (r) has a zone without a body"},
      {"fixed region card without bodies",
       "    0    0\n  SPH    1       0.0       0.0       0.0       1.0\n  END\n  REG    5     +1\n  EMP    5\n  END\n",
       false, "STOP  REGNGN:ZONE-WITHOUT-BODIES", " *** Region        2 (Reg.#2) has a zone without a body"},
      // Names hold 8 characters: slab_in_b, never defined, was cut onto
      // slab_in_a, on the region card and on a continuation card alike.
      {"long body name cut onto another", "0 0 t\nSPH slab_in_a 0 0 0 1\nEND\nr 5 +slab_in_b\nEND\n", true,
       "ABORT ZQXCGI:UNKNOWN BODY NAME",
       " *** Region r: the body name slab_in_b holds more than 8 characters; cut to slab_in_ it is the name of body "
       "slab_in_a ***"},
      {"long body name cut onto another on a continuation card",
       "0 0 t\nSPH slab_in_a 0 0 0 1\nSPH big 0 0 0 2\nEND\nr 5 +big\n -slab_in_ab\nEND\n", true,
       "ABORT ZQXCGI:UNKNOWN BODY NAME", " Invalid body name: slab_in_ab"},
      {"long body name cut onto a short one", "0 0 t\nSPH slab_in_ 0 0 0 1\nEND\nr 5 +slab_in_a\nEND\n", true,
       "ABORT ZQXCGI:UNKNOWN BODY NAME", "cut to slab_in_ it is the name of body slab_in_ ***"},
  };
  for (const ErrorCase& c : cases) {
    reset();
    Capture cap2;
    const std::string r = stop_text([&] { read(c.deck, c.named, 1e-4, 3, c.geoend); });
    EXPECT_EQ(r.substr(0, std::string(c.result).size()), c.result) << c.why << ": " << r;
    const std::string all = cap2.out() + cap2.err();
    EXPECT_NE(all.find(c.text), std::string::npos) << c.why << "\n" << all;
  }
}

// Parameters that describe no solid stop the run with the body's name;
// before, a negative radius was kept as its square (RCC, ZCC) or made an
// empty sphere, a zero box edge opened the box into an infinite prism and
// slanted box edges clipped a different solid, all without a word.
TEST_F(Reader, ShapelessBodiesAreRefused) {
  struct Case {
    const char* why;
    const char* body;
    const char* result;  // "" when the body is accepted
  };
  const std::vector<Case> cases = {
      {"negative sphere radius", "SPH a 0 0 0 -5", "ABORT BODYGN:SPH WITH A NEGATIVE RADIUS"},
      {"negative cylinder radius", "RCC a 0 0 0 0 0 10 -2", "ABORT BODYGN:RCC WITH A NEGATIVE RADIUS"},
      {"negative cone radius", "TRC a 0 0 0 0 0 10 -2 1", "ABORT BODYGN:TRC WITH A NEGATIVE RADIUS"},
      {"negative ZCC radius", "ZCC a 0 0 -3", "ABORT BODYGN:ZCC WITH A NEGATIVE RADIUS"},
      {"negative YEC semi-axis", "YEC a 0 0 2 -1", "ABORT BODYGN:YEC WITH A NEGATIVE SEMI-AXIS"},
      {"ellipsoid shorter than its foci", "ELL a -3 0 0 3 0 0 4", "ABORT BODYGN:ELL AXIS SHORTER THAN FOCAL DISTANCE"},
      {"inverted RPP", "RPP a 5 -5 -5 5 -5 5", "ABORT BODYGN:RPP LIMITS INVERTED"},
      {"flat box", "BOX a 0 0 0 1 0 0 0 1 0 0 0 0", "ABORT BODYGN:BOX WITH A ZERO EDGE"},
      {"slanted box", "BOX a 0 0 0 1 0 0 0 1 0 1 1 1", "ABORT BODYGN:BOX EDGES NOT PERPENDICULAR"},
      {"slanted wedge", "WED a 0 0 0 1 0 0 0.1 1 0 0 0 1", "ABORT BODYGN:WED EDGES NOT PERPENDICULAR"},
      {"zero wedge height", "WED a 0 0 0 1 0 0 0 1 0 0 0 0", "ABORT BODYGN:WED WITH A ZERO EDGE"},
      // what may be meant stays accepted: empty bodies, typed-in cosines
      {"zero sphere radius", "SPH a 0 0 0 0", ""},
      {"zero cylinder height", "RCC a 0 0 0 0 0 0 2", ""},
      {"cone closing to a point", "TRC a 0 0 0 0 0 10 2 0", ""},
      {"flat RPP", "RPP a -5 5 -5 5 0 0", ""},
      {"box with 8-digit cosines", "BOX a 0 0 0 0.86602540 0.5 0 -0.50000001 0.86602540 0 0 0 1", ""},
  };
  GLOBAL.ldpbdy = true;
  for (const Case& c : cases) {
    reset();
    GLOBAL.ldpbdy = true;
    Capture cap2;
    const std::string deck = std::string("0 0 t\nSPH blk 0 0 0 100\n") + c.body + "\nEND\nr 5 +blk -a\ns 5 +a\nEND\n";
    const std::string r = stop_text([&] { read(deck, true); });
    EXPECT_EQ(r, *c.result ? std::string(c.result) : std::string("no stop")) << c.why;
    if (*c.result) {
      EXPECT_NE((cap2.out() + cap2.err()).find(" *** Body a        ("), std::string::npos) << c.why;
    }
  }
}

TEST_F(Reader, DirectivesExpandTranslateAndTie) {
  define_transformation(7);
  read("0 0 t\n$Start_expansion 2.0\n$start_translat 1.0 0.0 -1.0\nSPH a 1 2 3 4\nRPP b 0 1 0 1 0 1\n"
       "$End_translat\n$END_EXPANSION\n$Start_transform 7\nXYP c 5\n$End_transform\nEND\nr 5 +a -b\nEND\n",
       true);
  auto ma = geometry_ma();
  auto fpd = geometry_fpd();
  auto P = [&](int body, int n) { return fpd[ma[8 * body - 1] + 1 + n]; };
  // expansion first, then translation (the vector is not scaled)
  EXPECT_EQ((std::vector<double>{P(1, 1), P(1, 2), P(1, 3), P(1, 4)}), (std::vector<double>{3, 4, 5, 8}));
  EXPECT_EQ((std::vector<double>{P(2, 1), P(2, 2), P(2, 5), P(2, 6)}), (std::vector<double>{1, 3, -1, 1}));
  EXPECT_EQ(ma[8 * 3], 7);  // transformation index of body 3
  EXPECT_EQ(ma[8 * 1], 0);
  EXPECT_DOUBLE_EQ(P(3, 1), 5.0);
}

}  // namespace
}  // namespace zqtest

#include "geometry/bodies.h"

namespace zqtest {
namespace {

// The ray-body intersections read the bodies as the reader stored them.
TEST_F(Reader, IntersectionsReadTheStoredBodies) {
  GLOBAL.ldpbdy = true;
  read(named_deck(), true);
  auto ma = geometry_ma();
  auto fpd = geometry_fpd();
  struct Case {
    int body;
    double rin, rout;
    const char* why;
  };
  const double h = std::sqrt(100.0 - 0.5);  // half chord of a radius-10 sphere at distance sqrt(0.5)
  const Case cases[] = {
      {1, 50.0, 51.0, "the unit cube of the polyhedron"},
      {2, 50.0 - h, 50.0 + h, "sphere"},
      {9, 30.0, 70.0, "RPP"},
      {20, 50.0 - h, 50.0 + h, "quadric sphere"},
      {7, 49.0, 51.0, "BOX from -1 to 1"},
  };
  for (const Case& c : cases) {
    PAREM.kloop += 1;
    PAREM.dist = 0.0;
    CMNEAR.ldnear = false;
    COMLAT.sb[1] = -50.0;
    COMLAT.sb[2] = 0.5;
    COMLAT.sb[3] = 0.5;
    COMLAT.ub[1] = 1.0;
    COMLAT.ub[2] = 0.0;
    COMLAT.ub[3] = 0.0;
    PAREM.nbo = 1;
    zqxagg(8 * c.body - 7, ma, fpd);
    EXPECT_NEAR(PAREM.rin, c.rin, 1e-9) << c.why;
    EXPECT_NEAR(PAREM.rout, c.rout, 1e-9) << c.why;
  }
}

}  // namespace
}  // namespace zqtest

namespace zqtest {
namespace {

// IDBG -105: high-accuracy bodies on two cards, wide region fields, print level 5.
TEST_F(Reader, HighAccuracyAndWideFormats) {
  const std::string deck =
      "    0 -105          wide\n"
      "  SPH    1                   0.0                   0.0                   0.0\n"
      "                          12.5                   0.0                   0.0\n"
      "  RPP    2                  -1.0                   1.0                  -1.0\n"
      "                           1.0                  -1.0                   1.0\n"
      "  END\n"
      "  OUT    5       +1       -2\n"
      "  INN   -5       +2\n"
      "  END\n";
  read(deck, false);
  EXPECT_TRUE(CI7FRM.li7frm);
  EXPECT_EQ(PAREM.idbg, 5);
  auto ma = geometry_ma();
  auto fpd = geometry_fpd();
  EXPECT_DOUBLE_EQ(fpd[ma[7] + 5], 12.5);
  EXPECT_DOUBLE_EQ(fpd[ma[15] + 7], 1.0);
  EXPECT_EQ(GOMLOC.numr, 2);
  EXPECT_EQ(BLNKCM.nstor(GOMLOC.knbd), 2);
  const std::string out = cap.out();
  EXPECT_NE(out.find("  OUT    5        1       -2        0        0        0        0        0  Z      1"), std::string::npos) << out;
  EXPECT_NE(out.find("FPD Array"), std::string::npos);
  EXPECT_NE(out.find("  MA-Array"), std::string::npos);
  EXPECT_NE(out.find("                    IVLFLG= 0          IDBG = 5"), std::string::npos);
  // a single region of one zone each; the negative NAZ counts by its size
  EXPECT_EQ(GOMLOC.ltma, GOMLOC.ldata + 20);
}

TEST_F(Reader, AccuracyFromTheSizeOfTheGeometry) {
  GLOBAL.ldpbdy = true;
  read(named_deck(), true, 0.0);
  // sizes: 1000 (sphere), then 100 (the polyhedron): D = 100, x = D/2000
  const double x = 0.05;
  const double s = x * 1e-4 * std::sqrt((1.0 + 300.0 / (std::sqrt(x) + 1.0)) / (x + 150.0));
  EXPECT_DOUBLE_EQ(COMEPS.dsmamx, s);
  EXPECT_DOUBLE_EQ(COMEPS.dsmstd, std::max(1e-11, s * 1e-6));
  EXPECT_DOUBLE_EQ(COMEPS.dxbabs, s * 1e7);
  EXPECT_NE(cap.out().find("  Accuracy parameter:  6.40E-06 suggested:  6.40E-06"), std::string::npos) << cap.out();
  EXPECT_NE(cap.out().find("  Detected max. geometry dimension:  1.00E+02 cm"), std::string::npos);
}

TEST_F(Reader, RawIsAWedge) {
  GLOBAL.ldpbdy = true;
  read("0 0 t\nRAW w 0 0 0 1 0 0 0 1 0 0 0 1\nEND\nr 5 +w\nEND\n", true);
  EXPECT_EQ(geometry_ma()[3], 8);
  reset();
  read("    0    0\n  RAW    1       0.0       0.0       0.0       1.0       0.0       0.0\n"
       "                 0.0       1.0       0.0       0.0       0.0        1.\n  END\n  REG    5     +1\n  END\n",
       false);
  EXPECT_EQ(geometry_ma()[3], 8);
  EXPECT_DOUBLE_EQ(geometry_fpd()[geometry_ma()[7] + 13], 1.0);
}

TEST_F(Reader, LatticeCodesOfRegions) {
  read("0 0 t\nSPH a 0 0 0 1\nSPH b 0 0 0 2\nEND\nin 5 +a\nout 5 +b -a\nEND\n", true);
  EXPECT_EQ(iltcll(2), 0);
  EXPECT_EQ(iltcli(2, 1), -9001);
  EXPECT_EQ(iltcll(2), 1);
  EXPECT_EQ(iltcli(2, 0), 2);
  EXPECT_EQ(iltrti(1, 12), -9012);
  EXPECT_EQ(iltrtn(1), 12);
  EXPECT_EQ(iltrti(1, 0), 1);
  EXPECT_EQ(GLTLOC.nltcll, 0);
  EXPECT_EQ(GLTLOC.kltcl0, 0);
  EXPECT_EQ(GLTLOC.kljump, 1);
  EXPECT_TRUE(lttcnm(2).blank());
  EXPECT_EQ(wrltnm(7), "Cell0007");
  EXPECT_EQ(wrltnm(12345), "Cel12345");
  EXPECT_EQ(wrltnm(1234567), "C1234567");
  // the block ends after the lattice table's two spare words
  EXPECT_EQ(GOMLOC.naad, GLTLOC.klat - 3);
}

}  // namespace
}  // namespace zqtest
