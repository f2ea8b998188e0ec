// Deep-inelastic and charm events of the test driver zqnu (disgen): the
// balance of every event and its summary on fort.77, the mean inelasticity
// of the charged current on both nucleons, and events of every tabulated
// kind from 1 GeV to 10 TeV without an envelope stop.
#include <filesystem>
#include <string>

#include "nu_fixture.h"

namespace zqtest {
namespace {

std::map<std::string, double> disgen(const std::filesystem::path& dir, std::vector<std::string> args,
                                     int& status) {
  args.insert(args.begin(), "disgen");
  const ChildResult r = run_zqnu(dir, args);
  status = r.status;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("events_per_second "), std::string::npos);
  return values_of(r.out);
}

void expect_balanced(std::map<std::string, double>& v, const std::string& what) {
  EXPECT_LE(v["max_energy_error"], 1e-6) << what;
  EXPECT_LE(v["max_momentum_error"], 1e-6) << what;
  EXPECT_EQ(v["charge_violations"], 0.0) << what;
  EXPECT_EQ(v["baryon_violations"], 0.0) << what;
}

TEST(Zqnu, DisgenEventsBalanceAndWriteTheSummary) {
  TempDir dir;
  int status = 0;
  auto v = disgen(dir.path(), {"--proj", "27", "--targ", "1", "--energy", "50", "--events", "300", "--seed", "1"},
                  status);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(v["events"], 300.0);
  expect_balanced(v, "numu p");
  EXPECT_GT(v["valence_fraction"], 0.3);
  EXPECT_GT(v["mean_hadrons"], 2.0);
  EXPECT_GT(v["mean_w2"], 4.0);
  const std::string s = slurp(dir.path() / "fort.77");
  for (const char* line : {"--> In NUNSUM", " PXBMIN   |", " Type of simulation: 1 = random x, random Q2",
                           " Incident lepton type:  mu-nu", " PDF-set:               4 = GRV98-PA-LO",
                           "            SIMULATION SUMMARY"}) {
    EXPECT_NE(s.find(line), std::string::npos) << line << "\n" << s;
  }
  // A charm event balances too.
  v = disgen(dir.path(),
             {"--proj", "27", "--targ", "1", "--type", "4", "--energy", "50", "--events", "50", "--seed", "2"},
             status);
  expect_balanced(v, "charm");
}

TEST(Zqnu, DisgenRefusesAMissingEventCount) {
  TempDir dir;
  const ChildResult r = run_zqnu(dir.path(), {"disgen", "--proj", "27", "--targ", "1", "--energy", "50"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("usage: zqnu"), std::string::npos);
}

// The mean inelasticity at 50 GeV, averaged over the two nucleons: about
// 0.48 for nu_mu and 0.34 for nu_mu-bar in quark-parton-model calculations.
TEST(Zqnu, LongRunningDisgenMeanInelasticity) {
  TempDir dir;
  struct Case {
    const char* proj;
    double mean_y;
  };
  for (const Case c : {Case{"27", 0.48}, Case{"28", 0.34}}) {
    double y = 0.0;
    for (const char* targ : {"1", "8"}) {
      int status = 0;
      auto v = disgen(dir.path(),
                      {"--proj", c.proj, "--targ", targ, "--energy", "50", "--events", "3000", "--seed", "1"},
                      status);
      ASSERT_EQ(status, 0);
      expect_balanced(v, std::string(c.proj) + " " + targ);
      EXPECT_GT(v["valence_fraction"], 0.3);
      y += 0.5 * v["mean_y"];
    }
    EXPECT_NEAR(y, c.mean_y, 0.05) << c.proj;
  }
}

// Every kind of collision the tables cover, from its lowest energy on.
TEST(Zqnu, LongRunningDisgenCoversEveryEnergy) {
  TempDir dir;
  struct Case {
    std::vector<std::string> args;
    double from;
  };
  const Case cases[] = {
      {{"--proj", "27", "--targ", "1"}, 1.0},
      {{"--proj", "28", "--targ", "8"}, 1.0},
      {{"--proj", "5", "--targ", "1", "--current", "nc"}, 1.0},
      {{"--proj", "43", "--targ", "8"}, 10.0},
      {{"--proj", "27", "--targ", "1", "--type", "4"}, 20.0},
  };
  for (const Case& c : cases) {
    for (const double e : {1.0, 3.0, 10.0, 20.0, 100.0, 1000.0, 10000.0}) {
      if (e < c.from || (e == 20.0 && c.from != 20.0)) continue;
      std::vector<std::string> args = c.args;
      for (const std::string& a : {std::string("--energy"), std::to_string(e), std::string("--events"),
                                   std::string("300"), std::string("--seed"), std::string("1")})
        args.push_back(a);
      int status = 0;
      auto v = disgen(dir.path(), args, status);
      EXPECT_EQ(status, 0) << c.args[1] << " " << e;
      expect_balanced(v, c.args[1] + " " + std::to_string(e));
    }
  }
}

}  // namespace
}  // namespace zqtest
