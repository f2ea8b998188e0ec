// Whole runs with point-wise data asked for (LOW-NEUT WHAT(6) = 1): water
// (bound hydrogen with recoil protons), lithium-6 and argon-40 get their
// point-wise sets; without the argon-40 file argon stays on group data and
// the run goes to its end. And the committed data are what their
// generators write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "input/deck_helpers.h"
#include "pointwise/pointwise.h"
#include "pointwise/pw_fixture.h"
#include "records/lwnpwx.h"
#include "support/child.h"
#include "support/python.h"

namespace {

using cardtest::card;

// The text starts right after the opening parenthesis, so GEOBEGIN stands in the first column with
// no empty line before it. The three slabs follow one another along z and share their faces at 10
// and 12; the vacuum region subtracts all three, so no point belongs to two regions.
const char* kGeometry = R"(GEOBEGIN                                                              COMBNAME
  0 0 Water, lithium-6 and argon-40
SPH blkbody 0.0 0.0 0.0 1000.0
SPH void 0.0 0.0 0.0 100.0
RPP water -10.0 10.0 -10.0 10.0 0.0 10.0
RPP li -10.0 10.0 -10.0 10.0 10.0 12.0
RPP ar -10.0 10.0 -10.0 10.0 12.0 14.0
END
blkhole 5 +blkbody -void
vacuum 5 +void -water -li -ar
water 5 +water
li 5 +li
ar 5 +ar
END
GEOEND
)";

// Both run tests use this same input, so what differs between them comes from the data directory
// alone. Water is declared with its density only and gets its composition, two hydrogen to one
// oxygen, from the COMPOUND card.
std::string deck() {
  return card("TITLE") + "Point-wise media\n" + card("BEAM", {"-0.01"}, "NEUTRON") +
         card("BEAMPOS", {"0.0", "0.0", "-10.0"}) + kGeometry + card("MATERIAL", {"3.0", "6.0151", "0.46"}, "LITHIU-6") +
         card("MATERIAL", {"18.0", "39.9624", "0.0017"}, "ARGON-40") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
         card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"WATER", "water"}) +
         card("ASSIGNMA", {"LITHIU-6", "li"}) + card("ASSIGNMA", {"ARGON-40", "ar"}) +
         card("LOW-NEUT", {"", "", "", "", "", "1.0"}) + card("START", {"20.0"}) + card("STOP");
}

TEST(PointwiseRun, WaterLithiumAndArgonGetTheirSets) {
  const cardtest::DeckRun r = cardtest::run_deck(deck());
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* l : {" *** Recoil proton production activated for Xsec mat. #    1 ***",
                        "  **** No bound pointwise H cross sections below  3.059E-09 GeV ****",
                        " *** Pointwise cross sections activated for Xsec mat. #    1 HYDROGEN   ***",
                        " *** Pointwise cross sections activated for Xsec mat. #    3 LITHIU-6   ***",
                        " *** Pointwise cross sections activated for Xsec mat. #    4 ARGON-40   ***"})
    EXPECT_TRUE(r.has_line(l)) << l;
  const std::string m = r.main_out;
  const std::size_t h = m.find("mat. #    1 HYDROGEN"), li = m.find("mat. #    3 LITHIU-6"), ar = m.find("mat. #    4 ARGON-40");
  // Returns the text between the first newline after the position and the next one. If the search
  // had failed, npos + 1 wraps to 0 and the first line of the output comes back, so the comparison
  // fails without an exception.
  auto next_line = [&m](std::size_t at) { return m.substr(m.find('\n', at) + 1, m.find('\n', m.find('\n', at) + 1) - m.find('\n', at) - 1); };
  // Hydrogen in water uses the bound tables, whose range begins at 3.059E-09 GeV; the other two
  // sets reach down to 1.0E-14 GeV.
  EXPECT_EQ(next_line(h), " *** from  3.05902E-09 GeV to  2.00000E-02 GeV ***");
  EXPECT_EQ(next_line(li), " *** from  1.00000E-14 GeV to  2.00000E-02 GeV ***");
  EXPECT_EQ(next_line(ar), " *** from  1.00000E-14 GeV to  2.00000E-02 GeV ***");
  EXPECT_FALSE(r.contains("cannot be accessed"));
}

TEST(PointwiseRun, WithoutTheArgonFileArgonStaysOnGroupData) {
  zqtest::TempDir data, dir;
  // The data directory is rebuilt from links without its .pwx files. Lithium-6 still gets its set,
  // since that one is built in and needs no such file.
  for (const auto& f : std::filesystem::directory_iterator(ZQORA_SOURCE_DIR "/data"))
    if (f.path().extension() != ".pwx") std::filesystem::create_symlink(f.path(), data / f.path().filename());
  // ZQOPRO and HOME both point to the reduced directory, so neither leads the program back to the
  // full data.
  const zqtest::ChildResult c =
      zqtest::run_zqora(dir.path(), deck(), {"ZQOPRO=" + data.path().string() + "/", "HOME=" + data.path().string()});
  const std::string m = zqtest::slurp(dir / "fort.11");
  EXPECT_EQ(c.status, 0) << c.err;
  EXPECT_NE(m.find("\n  **** The file 180400-293.pwx                 for pointwise ****\n"
                   "  **** neutron cross sections cannot be accessed ****\n"),
            std::string::npos);
  EXPECT_NE(m.find("mat. #    3 LITHIU-6"), std::string::npos);
  EXPECT_EQ(m.find("mat. #    4 ARGON-40"), std::string::npos);
  EXPECT_NE(m.find("GeV particles escaping the system"), std::string::npos) << "the run went to its end";
}

TEST(PointwiseData, ArgonFileLoadsWithItsLevelsAndThermalValues) {
  zqtest::Capture cap;
  pwtest::fresh_records();
  // pwxsrd looks for the file in the working directory under its 293 name, which also serves the
  // request for 296 K below. copy_file throws if a file of that name is already there.
  std::filesystem::copy_file(ZQORA_SOURCE_DIR "/data/180400-293.pwx", "180400-293.pwx");
  int k = 0;
  zqora::pwxsrd(180400, 296, 4, k);
  ASSERT_EQ(k, 1000);
  const zqora::Lwnpwx& p = zqora::LWNPWX;
  EXPECT_EQ(p.nrcpwx[1], 9);
  EXPECT_EQ(p.nnglev[1], 5);
  // Row 5 of the triangle starts after 4 * 5 / 2 = 10 values, and the count word adds 1. The first
  // value of a row is the level energy in GeV.
  EXPECT_NEAR(zqora::BLNKCM.siggtt(p.kngpwx[1] + 10 + 1), 6.0989e-3, 1e-9);  // the capture state
  EXPECT_EQ(p.ninlev[1], 4);
  // Row 1 is left out; rows 2, 3 and 4 start at offsets 2, 4 and 7 from the count word.
  for (int i = 2; i <= 4; ++i) {
    const double level[] = {1.4608e-3, 2.1208e-3, 2.5241e-3};
    EXPECT_NEAR(zqora::BLNKCM.siggtt(p.kinpwx[1] + (i - 1) * i / 2 + 1), level[i - 2], 1e-9);
  }
  // One place for each of the channels 1 to 76, with channel c in s[c - 1]: the total in s[0],
  // elastic in s[1] and capture, channel 6, in s[5].
  double s[76];
  zqora::sgpwxs(2.53e-11, 1, s, 1, 76);
  EXPECT_NEAR(s[5], 0.66, 0.005);                 // capture at 0.0253 eV
  EXPECT_NEAR(s[0], s[1] + s[5], 1e-4 * s[0]);    // the total below every threshold
  for (int c : {3, 7, 8, 9, 64, 68}) EXPECT_EQ(s[c - 1], 0.0) << c;
  // At 14 MeV the channels that were exactly zero at thermal energy are open. Together with total,
  // elastic and capture they make nine, the number of reactions checked above.
  zqora::sgpwxs(0.014, 1, s, 1, 76);
  for (int c : {3, 7, 8, 9, 64, 68}) EXPECT_GT(s[c - 1], 0.0) << c;
}

// Fails when a generator or its committed output is changed without the other, so both have to be
// committed together.
TEST(PointwiseData, CommittedFilesAreTheGeneratorsOutput) {
  ZQTEST_PYTHON(py, "numpy", "periodictable");
  const auto run_python = [&py](const std::string& args) {
    // Nothing is put between the command and the path, so the command text must end with its own
    // blank.
    return py.command() + ZQORA_SOURCE_DIR + "/tools/neutlib/" + args;
  };
  zqtest::TempDir dir;
  ASSERT_EQ(std::system((run_python("genpwx.py ") + dir.path().string()).c_str()), 0);
  // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both files whole on a mismatch.
  EXPECT_TRUE(zqtest::slurp(dir / "180400-293.pwx") == zqtest::slurp(ZQORA_SOURCE_DIR "/data/180400-293.pwx"));
  const std::string tables = (dir / "pwxs_tables.h").string();
  ASSERT_EQ(std::system((run_python("genpwtables.py > ") + tables).c_str()), 0);
  EXPECT_TRUE(zqtest::slurp(tables) == zqtest::slurp(ZQORA_SOURCE_DIR "/src/records/pwxs_tables.h"));
}

}  // namespace
