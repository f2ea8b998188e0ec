// The printout of the per-region biasing tables: its layouts, the user hook
// on the way and the analogue-run flag.
#include <cmath>
#include <string>

#include "biasing_fixture.h"
#include "runtime/fortfmt.h"

namespace zqtest {
// This is the one definition of the hook that the fixture declares extern. SetUp empties it before
// each test, so a hook installed by one test does not reach the next.
std::function<void(int ir, int& imphad, double& wwlow)> biasing_hook;
}  // namespace zqtest

namespace zqora {
// The user hook of this test program: the default round trip of the
// importances, or the hook a test installed.
void ubsset(int& ir, double&, int& imphad, int& implow, int& impemf, int&, int&, double&, int&, double&, int&,
            double& wwlow, double&, double&, double&, double&, double&, int&, double&, double&) {
  // An installed hook replaces the default entirely and sees just three of the arguments; the
  // others keep the values they came in with.
  if (zqtest::biasing_hook) {
    zqtest::biasing_hook(ir, imphad, wwlow);
    return;
  }
  // Importances are integers in units of 1/10000, so 20000 means 2. The product may come back a
  // hair below the integer, and a plain cast would then lose one unit; rounding returns the same
  // number.
  for (int* imp : {&imphad, &implow, &impemf}) *imp = static_cast<int>(std::lround(*imp * 1.0e-4 * 1.0e4));
}
}  // namespace zqora

namespace zqtest {
namespace {

using namespace zqora;

class Printout : public BiasingTest {
 protected:
  std::string print() {
    // The capture keeps everything printed since the test began, blnset's output included, so only
    // the text added after this length is returned.
    const std::size_t before = cap.out().size();
    blnpro();
    return cap.out().substr(before);
  }
};

// The lone 1 is the Fortran carriage control for a new page. The window and profile tables start
// with it as well.
const char* kFirstHeader =
    "1\n"
    "  Region        Particle   importances         RR factor   Cut off  N.A. abs.   N.A. abs.  Bias. Dow.  Bias. Dow.\n"
    "  number  Zqora part.   EM part.  Low en. n.                group     group      factor       group      factor\n"
    "\n";

TEST_F(Printout, NothingWithoutBiasingAndLowEnergyNeutrons) {
  THRSCM.llownt = false;
  blnset();
  EXPECT_EQ(print(), "");
  EXPECT_TRUE(GLOBAL.lgbana);
}

TEST_F(Printout, LowEnergyNeutronsWithoutCardsShowTheDefaultsAndClearTheAnalogueFlag) {
  ZQXMAT.nregs = 2;
  blnset();
  int calls = 0;
  biasing_hook = [&](int, int&, double&) { ++calls; };
  // The default cut-off group is one past the last group, 260 + 1 = 261, and the default
  // absorption limit is group 260 itself. The 16 blanks are the empty roulette column.
  const std::string row = "       2      1.0000     1.0000     1.0000" + std::string(16, ' ') + "   261    " + "   260" +
                          std::string(7, ' ') + "8.500E-01" + "  " + "     0" + std::string(7, ' ') + "1.500E+00\n";
  // The region number is the character at index 7, so swapping it turns the row of region 2 into
  // that of region 1. A blank line precedes each row here.
  EXPECT_EQ(print(), std::string(kFirstHeader) + "\n" + row.substr(0, 7) + "1" + row.substr(8) + "\n" + row);
  EXPECT_EQ(calls, 0);  // no importance table: the hook is not called for the first table
  EXPECT_FALSE(GLOBAL.lgbana);  // the default group limit nmgp + 0 counts as biasing
}

TEST_F(Printout, IneffectiveWindowsWithoutLowEnergyNeutronsPrintOnlyTheHeader) {
  THRSCM.llownt = false;
  // A lower limit of -1 and an upper limit of 0 give region 2 no window. The threshold factor 2
  // alone neither prints a row nor clears the analogue flag.
  bias(kWwFacto, {-1, 0, 2, 2});
  blnset();
  EXPECT_EQ(print(), kFirstHeader);
  EXPECT_TRUE(GLOBAL.lgbana);
}

TEST_F(Printout, TheHookChangesWhatIsPrintedAndUsed) {
  THRSCM.llownt = false;
  EMFSWT.lemfon = false;
  // Importance 1 everywhere biases nothing, but it creates the importance table, without which the
  // hook is not called for the first printout.
  bias(1, {1, 0, 1, 1, 6});
  bias(kWwFacto, {0.1, 0.5, 2, 3});
  blnset();
  std::string seen;
  biasing_hook = [&](int ir, int& imphad, double& wwlow) {
    seen += std::to_string(ir) + " ";
    if (ir == 5) imphad = 20000;
    if (ir == 3) wwlow = 0.2;
    ir = 99;  // a copy: the region number cannot be changed
  };
  const std::string out = print();
  EXPECT_NE(out.find("\n       4      1.0000     1.0000\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\n       5      2.0000     1.0000\n"), std::string::npos) << out;
  // The hook's value is written back to the permanent table that transport reads, and is not
  // merely printed.
  EXPECT_EQ(entry("hadron", 5), 20000);
  // The window table without low-energy neutrons, after the first one.
  EXPECT_NE(out.find("1\n  Region       Weight Window          Threshold mult.  \n"
                     "  number    lower limit   upper limit     factor\n"
                     "\n       1     *********     1.000E+30      1.000E+00\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n       3     2.000E-01     5.000E-01      2.000E+00\n"), std::string::npos) << out;
  EXPECT_EQ(entry("lower", 3), 0.2);
  // The hook runs once per region for the importances and once more for the windows, so a hook
  // with side effects must expect two passes.
  EXPECT_EQ(seen, "1 2 3 4 5 6 1 2 3 4 5 6 ");
  EXPECT_FALSE(GLOBAL.lgbana);
}

TEST_F(Printout, RouletteColumnAndTheWindowTableWithProfiles) {
  // Twelve groups make one full block of ten and a short one of two, which covers both block
  // lengths.
  LOWNEU.nmgp = 12;
  ZQXMAT.nregs = 2;
  bias(1, {1, 0.5, 1, 1, 2});
  bias(kLowBias, {10, 11, 0.5, 1});
  bias(kWwFacto, {0.5, 5, 1, 2}, "2");
  // Group 11 is the first entry of the second block, so profile 2 differs from profile 1 only in
  // its last row.
  LOWNEU.wshpln(11, 2) = 0.25;
  blnset();
  const std::string out = print();
  EXPECT_NE(out.find("\n       1      1.0000     1.0000     1.0000     5.000E-01      10        11       5.000E-01       0"
                     "       1.500E+00\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\n       2     5.000E-01     5.000E+00      1.000E+00         2\n"), std::string::npos) << out;
  // Both profiles share this text up to the heading of the second block; each expected string then
  // adds its own values for groups 11 and 12.
  const std::string groups =
      "\n   Group       1         2         3         4         5         6         7         8         9        10\n"
      "         1.000E+00 1.000E+00 1.000E+00 1.000E+00 1.000E+00 1.000E+00 1.000E+00 1.000E+00 1.000E+00 1.000E+00\n"
      "\n   Group      11        12\n";
  EXPECT_NE(out.find("1\n   Weight Profile for Low Energy Neutrons Groups #  1\n" + groups +
                     "         1.000E+00 1.000E+00\n   Weight Profile for Low Energy Neutrons Groups #  2\n" + groups +
                     "         2.500E-01 1.000E+00\n"),
            std::string::npos)
      << out;
}

}  // namespace
}  // namespace zqtest
