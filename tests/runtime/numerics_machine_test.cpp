// Machine constants of IEEE double precision, found by experiment.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>

#include "runtime/abort.h"
#include "runtime/numerics.h"
#include "runtime/units.h"
#include "support/child.h"

using namespace zqora;

namespace {

// Compares the arithmetic constants that d1mach and dblpri return, and those the dblpr routines
// work out by experiment, with the IEEE double values from cfloat and ldexp. The comparisons are
// almost all exact, since a constant off by one bit is a different constant. dblpr1 finds base and
// precision, dblpr2 the full set, and dblpr3 to dblpr5 are called directly as well. The last two
// tests cover the abort on a bad index and the silence of the experiments.
TEST(MachineConstants, D1machOffersTheIeeeDoubleConstants) {
  EXPECT_EQ(d1mach(1), DBL_MIN);
  EXPECT_EQ(d1mach(2), DBL_MAX);
  EXPECT_EQ(d1mach(3), std::ldexp(1.0, -53));
  EXPECT_EQ(d1mach(4), std::ldexp(1.0, -52));
  EXPECT_DOUBLE_EQ(d1mach(5), 0.3010299956639812);
}

TEST(MachineConstants, DblpriByLetterInEitherCase) {
  struct Row {
    const char* letter;
    double value;
  } rows[] = {{"B", 2.0},      {"E", std::ldexp(1.0, -53)}, {"L", 1024.0},  {"M", -1021.0},
              {"N", 53.0},     {"O", DBL_MAX},              {"P", DBL_EPSILON}, {"R", 1.0},
              {"S", DBL_MIN},  {"U", DBL_MIN},              {"eps", std::ldexp(1.0, -53)},
              {"base", 2.0}};
  for (const Row& r : rows) EXPECT_EQ(dblpri(r.letter), r.value) << r.letter;
  // Another letter repeats the previous answer.
  dblpri("N");
  // The stored answer is the 53 of the N call just above, so these two checks depend on that call
  // coming first.
  EXPECT_EQ(dblpri("X"), 53.0);
  EXPECT_EQ(dblpri(""), 53.0);
}

TEST(MachineConstants, TheExperimentsFindIeeeParameters) {
  int beta, t, emin, emax;
  bool rnd, ieee1;
  double eps, rmin, rmax;
  dblpr1(beta, t, rnd, ieee1);
  EXPECT_EQ(beta, 2);
  EXPECT_EQ(t, 53);
  EXPECT_TRUE(rnd);
  EXPECT_TRUE(ieee1);
  dblpr2(beta, t, rnd, eps, emin, rmin, emax, rmax);
  EXPECT_EQ(eps, std::ldexp(1.0, -53));
  // The exponents belong to a mantissa in [0.5, 1), so the least normal number 2^-1022 is 0.5 *
  // 2^-1021 and gives -1021, not -1022.
  EXPECT_EQ(emin, -1021);
  EXPECT_EQ(rmin, DBL_MIN);
  EXPECT_EQ(emax, 1024);
  EXPECT_EQ(rmax, DBL_MAX);
  // Gradual underflow: from 1 the quotients stay exact down to the least
  // subnormal 2^-1074; from 1 + 1/8 three steps earlier.
  dblpr4(emin, 1.0, 2);
  EXPECT_EQ(emin, -1073);
  dblpr4(emin, -1.125, 2);
  EXPECT_EQ(emin, -1070);
  dblpr5(2, 53, -1021, true, emax, rmax);
  EXPECT_EQ(emax, 1024);
  EXPECT_EQ(rmax, DBL_MAX);
  double c;
  dblpr3(0.1, 0.2, c);
  EXPECT_EQ(c, 0.1 + 0.2);
}

TEST(MachineConstants, IndexOutsideOneToFiveAborts) {
  for (int i : {0, 6, -3}) {
    try {
      d1mach(i);
      ADD_FAILURE() << "no abort for " << i;
    } catch (const RunAborted& e) {
      EXPECT_EQ(e.routine(), "D1MACH");
      EXPECT_EQ(e.reason(), "I OUT OF BOUNDS");
    }
  }
}

TEST(MachineConstants, NoDiagnosticsOnIeeeArithmetic) {
  zqtest::TempDir dir;
  reset_units();
  OpenSpec opts;
  ASSERT_TRUE(unit_open(11, (dir.path() / "out").string(), opts));
  ASSERT_TRUE(unit_open(15, (dir.path() / "err").string(), opts));
  int beta, t, emin, emax;
  bool rnd;
  double eps, rmin, rmax, c;
  dblpr2(beta, t, rnd, eps, emin, rmin, emax, rmax);
  dblpr3(1.0e300, -1.0e300, c);
  // 2^53 + 1 has no double of its own and rounds back to 2^53, so this sum loses its second term.
  dblpr3(std::ldexp(1.0, 53), 1.0, c);
  reset_units();
  EXPECT_EQ(zqtest::slurp(dir.path() / "out"), "");
  EXPECT_EQ(zqtest::slurp(dir.path() / "err"), "");
}

}  // namespace
