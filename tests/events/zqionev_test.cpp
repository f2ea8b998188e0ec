// The test driver zqionev run as a program: ion projectiles through the
// interaction dispatcher on one nucleus. Fast ions on hydrogen, with the
// cascade and, with it off, through the intermediate- and high-energy
// models on the ion in its own frame, and the ion-ion model below 0.15 GeV
// per nucleon, close energy, momentum, charge and baryon number in every
// event; a fast ion on a heavier nucleus, for which no model is present,
// passes through; bad arguments are refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/driver.h"

namespace {

using zqtest::TempDir;

zqtest::ChildResult zqionev(const TempDir& dir, const std::vector<std::string>& args) {
  return zqtest::run_test_driver(dir.path(), ZQORA_ZQIONEV, args);
}

TEST(Zqionev, EventsCloseOnEveryRoadOfTheIonEntry) {
  struct Case {
    const char *what, *ion, *tn, *targ, *cascade;
    const char* remnant;  // a remnant every such collision leaves often
  };
  const Case cases[] = {
      {"carbon on hydrogen, cascade", "6,12", "0.4", "1,1", "on", "remnant_share_6_11"},
      {"carbon on hydrogen, intermediate-energy model", "6,12", "0.4", "1,1", "off", "remnant_share_6_11"},
      {"carbon on hydrogen, high-energy model", "6,12", "5.0", "1,1", "off", "remnant_share_6_11"},
      {"alpha on hydrogen, cascade", "2,4", "0.2", "1,1", "on", nullptr},
      {"oxygen on carbon, ion-ion model", "8,16", "0.1", "6,12", "on", "remnant_share_6_12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const auto r = zqionev(dir, {"--ion", c.ion, "--tn", c.tn, "--targ", c.targ, "--cascade", c.cascade,
                                 "--events", "300", "--seed", "4711"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto v = zqtest::values_of(r.out);
    EXPECT_EQ(v["events"], 300.0);
    EXPECT_EQ(v["passed_through"], 0.0);
    EXPECT_LE(v["max_energy_imbalance"], 1e-9) << r.out;
    EXPECT_LE(v["max_momentum_imbalance"], 1e-9) << r.out;
    EXPECT_EQ(v["charge_not_closed"], 0.0);
    EXPECT_EQ(v["baryons_not_closed"], 0.0);
    if (c.remnant) {
      EXPECT_GT(v[c.remnant], 0.05) << r.out;
    }
  }
}

TEST(Zqionev, FastCarbonOnOxygenPassesThroughAndBadArgumentsAreRefused) {
  TempDir dir;
  const auto r = zqionev(dir, {"--ion", "6,12", "--tn", "0.4", "--targ", "8,16", "--events", "20"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto v = zqtest::values_of(r.out);
  EXPECT_EQ(v["passed_through"], 20.0);
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--ion", "6", "--tn", "0.4", "--targ", "1,1"},
           {"--ion", "6,12", "--tn", "-1", "--targ", "1,1"},
           {"--ion", "7,6", "--tn", "0.4", "--targ", "1,1"},
           {"--ion", "6,12", "--tn", "0.4"},
           {"--ion", "6,12", "--tn", "0.4", "--targ", "1,1", "--cascade", "maybe"}}) {
    const auto b = zqionev(dir, bad);
    EXPECT_EQ(b.status, 2) << bad[1];
    EXPECT_NE(b.err.find("usage: zqionev"), std::string::npos);
  }
}

}  // namespace
