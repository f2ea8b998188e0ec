// The 8Be excitation tables of the 8B and 8Li decays: the committed source
// table is the generator's output, keeps the measured rows exactly, and its
// trapezoid sums reach the stated integrals without falling below them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "records/b8l8cm.h"
#include "support/child.h"
#include "support/python.h"

namespace {

using namespace zqora;

TEST(B8l8Tables, CommittedTableIsTheGeneratorOutput) {
  ZQTEST_PYTHON(py);
  zqtest::TempDir dir;
  const std::string src = ZQORA_SOURCE_DIR, out = (dir / "b8l8.h").string();
  const std::string cmd = py.command() + src + "/tools/decay/genb8l8.py " + out + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_TRUE(zqtest::slurp(out) == zqtest::slurp(src + "/src/records/b8l8cm_data.h"));
}

TEST(B8l8Tables, RowsPeakEndsAndIntegrals) {
  const B8l8cm t{};
  struct Row {
    int i;
    double b8, li8;
  };
  // Ex = (i - 1) x 20 keV.
  const Row rows[] = {{6, 0, 0},           {7, 0.000993911, 0.000994309}, {51, 3.81264, 3.95337},
                      {101, 90.3912, 94.8332}, {148, 471.862, 494.028},    {151, 468.882, 489.642},
                      {201, 200.713, 201.622}, {301, 58.0702, 54.343},     {501, 9.78307, 7.18388},
                      {701, 0.846812, 0.218748}};
  for (const Row& r : rows) {
    EXPECT_EQ(t.fsdib8[r.i], r.b8) << r.i;
    EXPECT_EQ(t.fsdli8[r.i], r.li8) << r.i;
  }
  struct Table {
    const Array<double, 1, MXB8L8>& f;
    double integral;
    int last;  // last non-zero point: 16.78 and 15.74 MeV
  };
  for (const Table& c : {Table{t.fsdib8, t.aintb8, 840}, Table{t.fsdli8, t.ainli8, 788}}) {
    double sum = 0.0;
    int peak = 1, last = 0;
    for (int i = 1; i <= MXB8L8; ++i) {
      if (i < 7) {
        EXPECT_EQ(c.f[i], 0.0);
      }
      if (c.f[i] > c.f[peak]) peak = i;
      if (c.f[i] > 0.0) last = i;
      if (i < MXB8L8) sum += (c.f[i] + c.f[i + 1]) * 0.00001;
    }
    EXPECT_EQ(peak, 148);
    EXPECT_EQ(last, c.last);
    EXPECT_GE(sum, c.integral);
    EXPECT_NEAR(sum, c.integral, 1e-12);
  }
  EXPECT_EQ(t.aintb8, 1.0000000448720607);
  EXPECT_EQ(t.ainli8, 1.0000000564098404);
}

}  // namespace
