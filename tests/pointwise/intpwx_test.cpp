// Interpolation in a single-precision table of points by one ENDF law,
// with the ends held constant and a point repeated at an edge. The
// logarithms of table entries are single precision: log laws agree with
// the exact values to float precision.
#include <gtest/gtest.h>

#include <cmath>

#include "pointwise/intpwx.h"
#include "runtime/abort.h"
#include "support/capture.h"

namespace {

using zqora::intpwx;

// Energy, two values per point; the value jumps at the repeated point 4.
const float kTable[] = {1.0f, 10.0f, 1.0f,  2.0f, 20.0f, 4.0f,  4.0f, 40.0f, 16.0f,
                        4.0f, 80.0f, 32.0f, 8.0f, 160.0f, 64.0f};

double at(double e, int law, int column = 0) {
  double r[2] = {};
  intpwx(e, kTable, 3, 5, law, r);
  return r[column];
}

TEST(Intpwx, LawsEndsAndTheRepeatedPoint) {
  const double r2 = std::sqrt(2.0);
  const struct {
    const char* why;
    double e;
    int law, column;
    double value, tolerance;
  } cases[] = {
      {"histogram takes the lower point", 3.9, 1, 0, 20.0, 0},
      {"lin-lin", 3.0, 2, 0, 30.0, 0},
      {"law 0 is lin-lin", 3.0, 0, 0, 30.0, 0},
      {"lin in ln E", 2.0 * r2, 3, 0, 30.0, 3e-7},
      {"ln y lin in E", 3.0, 4, 0, 20.0 * r2, 3e-7},
      {"log-log", 2.0 * r2, 5, 0, 20.0 * r2, 3e-7},
      {"log-log, second value", 2.0 * r2, 5, 1, 8.0, 3e-7},
      {"an interior energy gives its own values", 2.0, 5, 0, 20.0, 0},
      {"below the table", 0.5, 5, 0, 10.0, 0},
      {"the first energy counts as below", 1.0, 5, 0, 10.0, 0},
      {"above the table", 100.0, 5, 1, 64.0, 0},
      {"at the repeated energy the upper value", 4.0, 5, 0, 80.0, 0},
      {"just below it the lower", 4.0 * (1 - 1e-9), 5, 0, 40.0, 3e-7},
      {"above it from the upper", 4.0 * r2, 5, 0, 80.0 * r2, 3e-7},
  };
  for (const auto& c : cases) {
    if (c.tolerance == 0) {
      EXPECT_EQ(at(c.e, c.law, c.column), c.value) << c.why;
    } else {
      EXPECT_NEAR(at(c.e, c.law, c.column) / c.value, 1.0, c.tolerance) << c.why;
    }
  }
  // One point only: its values at any energy.
  double r[2];
  intpwx(5.0, kTable, 3, 1, 5, r);
  EXPECT_EQ(r[1], 1.0);
}

TEST(Intpwx, UnknownLawAborts) {
  zqtest::Capture cap;
  for (int law : {-1, 6}) zqtest::expect_abort([law] { at(3.0, law); }, "INTPWX", "Unimplemented interpolation law");
}

}  // namespace
