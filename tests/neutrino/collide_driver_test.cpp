// The channel cross sections and the collision driver through the test
// driver: the tables against the measured charged-current sizes and against
// the deep-inelastic integral they were made from, the quasi-elastic and
// resonance sizes, and collisions whose channel shares follow the cross
// sections, with their Delta codes, balance and polarisation.
#include <cmath>
#include <map>
#include <sstream>

#include "nu_fixture.h"

namespace zqtest {
namespace {

// Every "name value" line of a driver's output, the value as written.
std::map<std::string, std::string> lines_of(const std::string& out) {
  std::map<std::string, std::string> m;
  std::istringstream s(out);
  std::string name, value;
  while (s >> name >> value) m[name] = value;
  return m;
}

std::map<std::string, double> xs(const char* proj, const char* energy) {
  TempDir dir;
  const ChildResult r = run_zqnu(dir.path(), {"xs", "--proj", proj, "--energy", energy});
  EXPECT_EQ(r.status, 0) << r.err;
  return values_of(r.out);
}

TEST(ZqnuChannels, CrossSectionsOfTheTablesAndTheQuasiElasticModel) {
  struct Case {
    const char* proj;
    double measured;  // sigma/E of the charged current on an isoscalar nucleon, 1e-38 cm2/GeV
  };
  for (const Case c : {Case{"27", 0.677}, Case{"28", 0.334}}) {
    auto v = xs(c.proj, "50");
    const double cc = (v["dis_cc_p"] + v["charm_cc_p"] + v["dis_cc_n"] + v["charm_cc_n"]) / 2.0 / 50.0;
    EXPECT_NEAR(cc, c.measured, 0.15 * c.measured) << c.proj;
    for (const char* t : {"_p", "_n"}) {
      double sum = 0.0;
      for (const char* ch : {"qe_cc", "qe_nc", "res_cc", "res_nc", "dis_cc", "dis_nc", "charm_cc", "charm_nc"})
        sum += v[std::string(ch) + t];
      EXPECT_NEAR(v[std::string("total") + t], sum, 1e-9 * sum);
    }
  }
  // The tables hold the deep-inelastic integral of the generator.
  TempDir dir;
  const auto v = xs("27", "50");
  struct Dis {
    const char* targ;
    const char* type;
    const char* name;
  };
  for (const Dis d : {Dis{"1", "3", "dis_cc_p"}, Dis{"8", "3", "dis_cc_n"}, Dis{"1", "4", "charm_cc_p"}}) {
    const ChildResult r =
        run_zqnu(dir.path(), {"disxs", "--proj", "27", "--targ", d.targ, "--energy", "50", "--type", d.type});
    ASSERT_EQ(r.status, 0) << r.err;
    const double integral = values_of(r.out)["sigma_over_e_1e38"] * 50.0;
    EXPECT_NEAR(v.at(d.name), integral, 0.02 * integral) << d.name;
  }
  auto one = xs("27", "1");
  EXPECT_NEAR(one["qe_cc_n"], 1.0, 0.15);
  EXPECT_EQ(one["qe_cc_p"], 0.0);
  auto two = xs("27", "2");
  EXPECT_NEAR(two["res_cc_p"] / two["res_cc_n"], 3.0, 0.15);
  EXPECT_GT(two["res_nc_n"], 0.0);
}

struct Collide {
  const char* proj;
  const char* targ;
  const char* energy;
  const char* deltas;
};

// n collisions of each run: the Delta codes seen, no balance failure, the
// polarisation limited to 1, and each channel's share within four binomial
// standard deviations of its share of the cross section.
void collide_runs(long n) {
  TempDir dir;
  const Collide runs[] = {{"27", "8", "2", "54,55"}, {"27", "1", "2", "53,54"}, {"28", "8", "10", "55,56"}};
  for (const Collide c : runs) {
    const ChildResult r = run_zqnu(dir.path(), {"collide", "--proj", c.proj, "--targ", c.targ, "--energy", c.energy,
                                                "--events", std::to_string(n), "--seed", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.rfind("events_per_second ", 0), 0u) << r.err;
    auto m = lines_of(r.out);
    EXPECT_EQ(m["events"], std::to_string(n));
    EXPECT_EQ(m["delta_codes"], c.deltas) << c.proj << " " << c.targ;
    EXPECT_EQ(m["balance_failures"], "0");
    EXPECT_LE(std::stod(m["max_polarisation"]), 1.0);
    EXPECT_GT(std::stod(m["max_polarisation"]), 0.9);
    auto v = xs(c.proj, c.energy);
    const std::string t = std::string(c.targ) == "1" ? "_p" : "_n";
    const double total = v["total" + t];
    for (const char* ch : {"qe_cc", "qe_nc", "res_cc", "res_nc", "dis_cc", "dis_nc", "charm_cc", "charm_nc"}) {
      const double share = v[ch + t] / total;
      const double f = std::stod(m[std::string(ch) + "_fraction"]);
      EXPECT_NEAR(f, share, 4.0 * std::sqrt(share * (1.0 - share) / n) + 1e-12) << c.proj << " " << c.targ << " " << ch;
    }
  }
}

TEST(ZqnuChannels, LongRunningFiveThousandCollisionsPerRun) { collide_runs(5000); }

TEST(ZqnuChannels, CollisionsFollowTheChannelCrossSections) {
  collide_runs(600);
  TempDir dir;
  // Protons take no quasi-elastic charged current of a neutrino.
  const ChildResult r = run_zqnu(dir.path(), {"collide", "--proj", "27", "--targ", "1", "--energy", "2", "--events", "200"});
  EXPECT_EQ(lines_of(r.out)["qe_cc_fraction"], "0");
  // The same seed gives the same collisions.
  const ChildResult a = run_zqnu(dir.path(), {"collide", "--proj", "27", "--targ", "8", "--energy", "50", "--events",
                                              "100", "--seed", "4"});
  const ChildResult b = run_zqnu(dir.path(), {"collide", "--proj", "27", "--targ", "8", "--energy", "50", "--events",
                                              "100", "--seed", "4"});
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_EQ(a.out, b.out);
  EXPECT_EQ(lines_of(a.out)["balance_failures"], "0");
}

TEST(ZqnuChannels, BadArgumentsGiveTheUsage) {
  TempDir dir;
  for (std::vector<std::string> args : {std::vector<std::string>{"collide", "--proj", "27", "--targ", "8", "--energy", "2"},
                                        std::vector<std::string>{"xs", "--proj", "27"},
                                        std::vector<std::string>{"xs", "--proj", "27", "--energy", "2", "--targ", "1"}}) {
    const ChildResult r = run_zqnu(dir.path(), args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("zqnu collide --proj K"), std::string::npos);
  }
}

}  // namespace
}  // namespace zqtest
