// The test driver zqintra: the services of the intranuclear transport on the
// particle table and options of a run.
#include <gtest/gtest.h>

#include <cmath>

#include "cascade/nucmod_driver.h"
#include "input/paprop.h"
#include "records/paprop.h"

namespace zqtest {
namespace {

TEST(IntraDriver, FuncsGiveTheWorkedValues) {
  TempDir dir;
  const ChildResult r = run_tool(ZQORA_ZQINTRA, dir, "funcs");
  ASSERT_EQ(r.status, 0) << r.err;
  auto v = values_of(r.out);
  EXPECT_NEAR(v.at("fpauco_0"), 0.5, 1e-15);
  EXPECT_NEAR(v.at("fpauco_j1zero"), 1.0, 1e-12);
  EXPECT_NEAR(v.at("paufnp_full"), 0.0, 1e-14);
  EXPECT_NEAR(v.at("paufnp_zero"), 1.0, 1e-14);
  EXPECT_NEAR(v.at("rnccrr_default_fm"), 0.56, 1e-15);
  // The charged-pion mass of the particle table.
  zqora::derive_paprop();
  EXPECT_NEAR(v.at("rtaufr_mean_fm") / (2.0 / zqora::PAPROP.am[13]), 1.0, 0.01);
  EXPECT_NEAR(v.at("cstabs_mean_pizero"), 0.0, 0.01);
  const double t = 100.0;
  const double a1 = std::exp(-1.0004403762 / t) * (1.0 + 1.583565e-10 * t * t) / (1.0 + 2.83579e-05 * t * t);
  EXPECT_NEAR(v.at("cstabs_mean_piplus"), a1 / 3.0, 0.006);
  // The same seed gives the same lines.
  EXPECT_EQ(run_tool(ZQORA_ZQINTRA, dir, "funcs --seed 1").out, r.out);
  EXPECT_NE(run_tool(ZQORA_ZQINTRA, dir, "funcs --seed 7").out, r.out);
}

TEST(IntraDriver, BadArgumentsGiveTheUsage) {
  TempDir dir;
  for (const char* args : {"", "funcs --seed", "funcs --seed 0", "funcs --seed x", "path"}) {
    const ChildResult r = run_tool(ZQORA_ZQINTRA, dir, args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_NE(r.err.find("usage: zqintra"), std::string::npos) << args;
  }
}

}  // namespace
}  // namespace zqtest
