// Interpolation in a single-precision table of points by one ENDF law,
// with the ends held constant and a point repeated at an edge.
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

TEST(Intpwx, EachLawBetweenTwoPoints) {
  // Between (2, 20) and (4, 40) at e = 3, and e = 2 sqrt 2 for the log laws.
  EXPECT_DOUBLE_EQ(at(3.0, 1), 20.0);
  EXPECT_DOUBLE_EQ(at(3.0, 2), 30.0);
  EXPECT_NEAR(at(2.0 * std::sqrt(2.0), 3), 30.0, 1e-12);
  EXPECT_NEAR(at(3.0, 4), 20.0 * std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(at(2.0 * std::sqrt(2.0), 5), 20.0 * std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(at(2.0 * std::sqrt(2.0), 5, 1), 8.0, 1e-12);
}

TEST(Intpwx, EndsAndTheRepeatedPoint) {
  EXPECT_EQ(at(0.5, 5), 10.0);
  EXPECT_EQ(at(1.0, 5), 10.0);
  EXPECT_EQ(at(100.0, 5, 1), 64.0);
  // At and above the repeated energy the upper value, below it the lower.
  EXPECT_EQ(at(4.0, 5), 80.0);
  EXPECT_NEAR(at(4.0 * (1 - 1e-9), 5), 40.0, 1e-6);
  EXPECT_NEAR(at(4.0 * std::sqrt(2.0), 5), 80.0 * std::sqrt(2.0), 1e-9);
}

TEST(Intpwx, UnknownLawAborts) {
  zqtest::Capture cap;
  for (int law : {0, 6}) zqtest::expect_abort([law] { at(3.0, law); }, "INTPWX", "Unimplemented interpolation law");
}

}  // namespace
