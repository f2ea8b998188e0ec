// Glauber configurations through the test driver (zqintra glauber): the
// collision points found along the straight path against their expected
// number, the hit nucleons of pions and protons on lead, a configuration
// without a Glauber length, and the arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/nucmod_driver.h"

namespace zqtest {
namespace {

std::map<std::string, double> glauber(TempDir& dir, const std::string& args) {
  const ChildResult r = run_tool(ZQORA_ZQINTRA, dir, "glauber " + args);
  EXPECT_EQ(r.status, 0) << r.err;
  return values_of(r.out);
}

void expect_consistent(const std::map<std::string, double>& v) {
  EXPECT_LE(v.at("max_x_sum_error"), 1e-12);
  EXPECT_EQ(v.at("count_violations"), 0);
  EXPECT_EQ(v.at("cluster_mass_violations"), 0);
}

TEST(GlauberDriver, PointsFollowTheOpacityOfTheStraightPath) {
  TempDir dir;
  for (const char* length : {"", " --length 8"}) {
    auto v = glauber(dir, std::string("--uniform --A 208 --Z 82 --code 13 --plab 100 --events 2000") + length);
    const double n = v.at("events"), mu = v.at("expected_points");
    EXPECT_EQ(n, 2000);
    EXPECT_GT(mu, 0.1) << length;
    // Poisson along the path: the variance of the sum is the sum of the means.
    EXPECT_NEAR(v.at("mean_points"), mu, 3.0 * std::sqrt(mu / n)) << length;
    expect_consistent(v);
  }
}

TEST(GlauberDriver, HitNucleonsOnLead) {
  TempDir dir;
  auto pion = glauber(dir, "--A 208 --Z 82 --code 13 --plab 100 --events 2000");
  auto proton = glauber(dir, "--A 208 --Z 82 --code 1 --plab 100 --events 2000");
  // About A sigma_piN / sigma_piPb = 2.6, less diffraction, vetoes and
  // merged soft pairs.
  EXPECT_GT(pion.at("mean_hit_nucleons"), 1.5);
  EXPECT_LT(pion.at("mean_hit_nucleons"), 4.0);
  EXPECT_GT(proton.at("mean_hit_nucleons"), pion.at("mean_hit_nucleons"));
  EXPECT_NEAR(pion.at("mean_sea_pairs"), pion.at("mean_hit_nucleons") - 1.0, 1e-12);
  EXPECT_GT(pion.at("strange_pair_fraction"), 0.0);
  expect_consistent(pion);
  expect_consistent(proton);
  // The same seed gives the same lines.
  const std::string args = "glauber --A 208 --Z 82 --code 13 --plab 100 --events 50";
  EXPECT_EQ(run_tool(ZQORA_ZQINTRA, dir, args).out, run_tool(ZQORA_ZQINTRA, dir, args + " --seed 1").out);
}

TEST(GlauberDriver, NoLengthGivesOneHitNucleon) {
  TempDir dir;
  auto v = glauber(dir, "--A 208 --Z 82 --code 1 --plab 100 --events 500 --length 0");
  EXPECT_EQ(v.at("mean_hit_nucleons"), 1.0);
  EXPECT_EQ(v.at("max_hit_nucleons"), 1.0);
  EXPECT_EQ(v.at("mean_points"), 0.0);
  EXPECT_EQ(v.at("mean_sea_pairs"), 0.0);
  EXPECT_LE(v.at("max_x_sum_error"), 1e-15);
  expect_consistent(v);
}

TEST(GlauberDriver, BadArgumentsGiveTheUsage) {
  TempDir dir;
  for (const char* args : {"glauber", "glauber --A 208 --Z 82 --code 13 --plab 100",
                           "glauber --A 208 --Z 82 --code 0 --plab 100 --events 5",
                           "glauber --A 208 --Z 82 --code 13 --plab x --events 5",
                           "glauber --A 208 --Z 82 --code 13 --plab 100 --events 5 --length -1",
                           "glauber --A 8 --Z 82 --code 13 --plab 100 --events 5"}) {
    const ChildResult r = run_tool(ZQORA_ZQINTRA, dir, args);
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_NE(r.err.find("usage: zqintra glauber"), std::string::npos) << args;
  }
}

}  // namespace
}  // namespace zqtest
