// The GCR-SPE set-up: decoding of the card, the built-in atmosphere shells
// and their surfaces, the description file and its errors.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "cosmic/cosmic.h"
#include "records/csmcry.h"
#include "runtime/abort.h"
#include "support/capture.h"

namespace zqtest {
namespace {

using namespace zqora;

constexpr double kFourPi = 4.0 * 3.14159265358979323846;

Array<double, 1, 6> what(double w1, double w2 = 0, double w3 = 0, double w4 = 0, double w5 = 0) {
  Array<double, 1, 6> w{};
  w[1] = w1, w[2] = w2, w[3] = w3, w[4] = w4, w[5] = w5;
  return w;
}

class Gcrini : public ::testing::Test {
 protected:
  void SetUp() override {
    CSMCRY = Csmcry{};
    ATNUCM = Atnucm{};
    ATNUCH = Atnuch{};
  }
  Capture cap;
};

// The rows the standard atmosphere geometries are built with.
TEST(AtmosphereShells, TablesHoldTheGeometriesRadii) {
  struct Row {
    int n, i;
    double r;
  } rows[] = {
      {51, 1, 644513136}, {51, 2, 644163653}, {51, 3, 643830813}, {51, 49, 637879600}, {51, 50, 637846000},
      {51, 51, 637814000}, {101, 1, 644969163}, {101, 2, 644817107}, {101, 3, 644667740}, {101, 99, 637866468},
      {101, 100, 637840000}, {101, 101, 637814000}, {201, 1, 648221325}, {201, 2, 648125147}, {201, 3, 648029638},
      {201, 199, 637862168}, {201, 200, 637838000}, {201, 201, 637814000},
  };
  for (const Row& r : rows) EXPECT_EQ(atmosphere_shell_radius(r.n, r.i), r.r) << r.n << " " << r.i;
  for (int n : {51, 101, 201})
    for (int i = 2; i <= n; ++i) EXPECT_LT(atmosphere_shell_radius(n, i), atmosphere_shell_radius(n, i - 1));
}

TEST_F(Gcrini, DecodesShellsAndFieldOption) {
  struct Case {
    double w1;
    int natmsh, imgflg;
    bool field;
  } cases[] = {
      {0, 101, 0, true},    {201002, 201, 2, false}, {10000003, 10000, 3, true},
      {-1, 101, -1, false}, {-1000, 101, 0, true},   {51001, 51, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w1);
    gcrini(what(c.w1), "");
    EXPECT_EQ(ATNUCM.natmsh, c.natmsh);
    EXPECT_EQ(ATNUCM.imgflg, c.imgflg);
    EXPECT_EQ(CSMCRY.lgmfld, c.field);
    EXPECT_TRUE(CSMCRY.lgcrin);
    EXPECT_EQ(ATNUCH.fldate.view(), "0000000");
  }
  // Unit shells: every surface 1 cm2, no outer radius.
  gcrini(what(10000003, 45.0), "");
  EXPECT_NEAR(CSMCRY.srscrn[1], 1.0, 1e-15);
  EXPECT_NEAR(CSMCRY.srscrn[201], 1.0, 1e-15);
  EXPECT_EQ(CSMCRY.ratmsp, 1e30);
  // The vertical axis of option 3 at 45 degrees.
  EXPECT_NEAR(ATNUCM.wdipol, std::sqrt(0.5), 1e-15);
  EXPECT_NEAR(ATNUCM.udipol, std::sqrt(0.5), 1e-15);
  EXPECT_NE(cap.out().find(" *** Gcrini initialization terminated ***"), std::string::npos);
}

TEST_F(Gcrini, AnotherPlanetKeepsTheAltitudes) {
  gcrini(what(0, 0, 0, 7e8, 0), "");
  const double r1 = atmosphere_shell_radius(101, 1) + 7e8 - 6.37814e8;
  EXPECT_DOUBLE_EQ(CSMCRY.ratmsp, r1);
  EXPECT_DOUBLE_EQ(CSMCRY.srscrn[1], kFourPi * r1 * r1);
  EXPECT_DOUBLE_EQ(ATNUCM.eardip, 3.12e-5 * 7e8 * 7e8 * 7e8);
  EXPECT_EQ(ATNUCM.wdipol, -1.0);
  // WHAT(3) split, WHAT(2) kept.
  gcrini(what(0, 2.6, -12345.0, 0, 4e-5), "");
  EXPECT_EQ(ATNUCM.iflg3d, 3);
  EXPECT_EQ(ATNUCM.iflams, -12);
  EXPECT_EQ(ATNUCM.iflosc, -345);
  EXPECT_DOUBLE_EQ(ATNUCM.eardip, 4e-5 * 6.37814e8 * 6.37814e8 * 6.37814e8);
}

TEST_F(Gcrini, CardSetsTheNormalisationSwitch) {
  gcrcrd(what(0), "NO-NORM");
  EXPECT_FALSE(CSMCRY.lgcrnr);
  EXPECT_EQ(ATNUCH.fldate.view(), "NO-NORM");
  gcrcrd(what(0), "OTHER");
  EXPECT_FALSE(CSMCRY.lgcrnr);
  gcrcrd(what(0), "NORMALIZ");
  EXPECT_TRUE(CSMCRY.lgcrnr);
  EXPECT_EQ(ATNUCH.fldate.view(), "NORMALI");
}

void write_sur(const std::string& name, int natmsh, int bad_index_at = 0) {
  std::ofstream f(name);
  const double v[11] = {60, 0, 0.4, 5, 360, 90, 12.566370614359172, 0, 180, -180, 180};
  for (double x : v) f << "label    " << x << "\n";
  for (int k = 1; k <= natmsh; ++k) f << "shell    " << (k == bad_index_at ? k + 1 : k) << " " << 1000.0 * k << "\n";
  f << "beyond   ignored\n";
}

TEST_F(Gcrini, DescriptionFileReplacesWindowsAndSurfaces) {
  write_sur("WINDOW6.sur", 51);
  gcrini(what(51000), "WINDOW6");
  EXPECT_EQ(CSMCRY.almgmg, 60.0);
  EXPECT_EQ(CSMCRY.doscrn, 0.4);
  EXPECT_EQ(CSMCRY.alpscr, 5.0);
  EXPECT_EQ(CSMCRY.pmnsmp, -180.0);
  EXPECT_EQ(CSMCRY.srscrn[1], 1000.0);
  EXPECT_EQ(CSMCRY.srscrn[51], 51000.0);
  // The radius of the outer shell stays that of the built-in table.
  EXPECT_EQ(CSMCRY.ratmsp, atmosphere_shell_radius(51, 1));
  // A second card starts again from the defaults.
  gcrini(what(51000), "");
  EXPECT_EQ(CSMCRY.almgmg, 0.0);
  EXPECT_EQ(CSMCRY.doscrn, 12.566370614359172);
}

TEST_F(Gcrini, MissingOrEmptyDescriptionFileKeepsTheDefaults) {
  gcrini(what(51000), "NOFILE1");
  EXPECT_EQ(CSMCRY.alpscr, 90.0);
  // A six-character stem keeps the seventh, blank character: "LAT60W.sur"
  // is not the file of SDUM "LAT60W", and the message shows the name tried.
  write_sur("LAT60W.sur", 51);
  gcrini(what(51000), "LAT60W");
  EXPECT_EQ(CSMCRY.alpscr, 90.0);
  EXPECT_NE(cap.out().find(" *** Impossible to open file ***\n LAT60W .sur\n"), std::string::npos) << cap.out();
  EXPECT_NE(cap.out().find(" *** Gcrini: cannot open \"LAT60W .sur\" (the stem is the first 7 characters of SDUM,"
                           " blanks included); the default windows and shell surfaces stay ***\n"),
            std::string::npos);
  std::ofstream("EMPTY01.sur").close();
  gcrini(what(51000), "EMPTY01");
  EXPECT_EQ(CSMCRY.alpscr, 90.0);
}

// A description file with record k replaced: a value beyond the range of a
// real, a sampling solid angle or a surface that is not positive, or a
// file cut short, stops the run naming the record; the first record read
// in error keeps the defaults. A value beyond a real's range overflowed
// where the source prints the windows, a solid angle of 0 divided the flux
// normalisation.
TEST_F(Gcrini, DamagedDescriptionFileStopsNamingTheRecord) {
  struct Case {
    const char* what;
    int record;        // replaced (from 1)
    const char* text;  // its new text; nullptr: the file ends before it
    bool stops;
  };
  const Case cases[] = {
      {"a latitude beyond a real: the defaults stay", 1, "label    1e300", false},
      {"a scoring solid angle beyond a real", 3, "label    -1e39", true},
      {"a sampling solid angle of 0", 7, "label    0.0", true},
      {"a negative sampling solid angle", 7, "label    -12.566370614359172", true},
      {"a surface of 0", 14, "shell    3 0.0", true},
      {"a surface beyond a real", 12, "shell    1 1e39", true},
      {"a file cut inside the shells", 21, nullptr, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    write_sur("DAMAGED.sur", 51);
    std::ifstream in("DAMAGED.sur");
    std::string all, line;
    for (int k = 1; std::getline(in, line); ++k) {
      if (k == c.record && !c.text) break;
      all += (k == c.record ? std::string(c.text) : line) + "\n";
    }
    in.close();
    std::ofstream("DAMAGED.sur") << all;
    bool stopped = false;
    try {
      gcrini(what(51000), "DAMAGED");
    } catch (const RunStopped& e) {
      stopped = true;
      EXPECT_EQ(e.status(), 1);
    }
    EXPECT_EQ(stopped, c.stops);
    if (c.stops) {
      EXPECT_NE(cap.out().find(" *** Unreadable record " + std::to_string(c.record) + "of file DAMAGED.sur"),
                std::string::npos)
          << cap.out();
    } else {
      EXPECT_EQ(CSMCRY.almgmg, 0.0);
      EXPECT_EQ(CSMCRY.alpscr, 90.0);
    }
  }
}

TEST_F(Gcrini, Errors) {
  write_sur("BADIDX3.sur", 51, 3);
  expect_abort([] { gcrini(what(51000), "BADIDX3"); }, "GCRINI", "GCRINI-J-NOT-I");
  expect_abort([] { gcrini(what(77000), ""); }, " GCRINI", " UNKNOWN ATM. SHELL NUMBER");
  expect_abort([] { gcrini(what(51000), "../etc/"); }, "GCRINI", "INVALID FILE STEM");
  // Unit shells with a description file: records beyond 201 are checked
  // for their index, not stored.
  write_sur("UNITS10.sur", 10000, 9000);
  expect_abort([] { gcrini(what(10000000), "UNITS10"); }, "GCRINI", "GCRINI-J-NOT-I");
  EXPECT_EQ(CSMCRY.srscrn[201], 201000.0);
}

}  // namespace
}  // namespace zqtest
