// The test driver zqnu run as a program: the quasi-elastic cross sections
// against their measured size and their numerical integral, the lepton's
// helicity, the charged-lepton collisions, the stops and the usage line.
#include <cmath>

#include "nu_fixture.h"

namespace zqtest {
namespace {

// Starts zqnu as a child process and judges it only by its exit status, standard output, error
// text and the fort.11 it leaves behind. qe_args puts together the common qe command line,
// run_zqnu runs it in the test's own temporary directory, and values_of turns the printed name and
// value pairs into a map. Runs within one test share that directory, so a file has to be read
// before a later run can replace it.
std::vector<std::string> qe_args(const char* proj, const char* targ, const char* energy,
                                 std::vector<std::string> more = {}) {
  std::vector<std::string> a{"qe", "--proj", proj, "--targ", targ, "--energy", energy};
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

TEST(Zqnu, QuasiElasticCrossSectionsAndTheirIntegrals) {
  TempDir dir;
  struct Case {
    const char* proj;
    const char* targ;
    const char* current;
  };
  double sigma[4];
  int i = 0;
  // The order fixes the indices used after the loop: sigma[0] is 27 on 8 and sigma[1] is 28 on 1,
  // both cc, while sigma[2] and sigma[3] are the nc runs.
  for (const Case c : {Case{"27", "8", "cc"}, Case{"28", "1", "cc"}, Case{"27", "8", "nc"}, Case{"27", "1", "nc"}}) {
    const ChildResult r = run_zqnu(dir.path(), qe_args(c.proj, c.targ, "1", {"--current", c.current}));
    ASSERT_EQ(r.status, 0) << r.err;
    auto v = values_of(r.out);
    EXPECT_EQ(v["threshold"], 0.0);
    // The tolerance scales with the cross section: at 1.0 the integral may differ by 1e-6.
    EXPECT_NEAR(v["sigma_numeric_1e38"], v["sigma_1e38"], 1e-6 * v["sigma_1e38"]) << c.proj << c.current;
    sigma[i++] = v["sigma_1e38"];
  }
  // nu_mu n -> mu- p with M_A = 1.03 GeV: about 1.0e-38 cm2 measured
  EXPECT_NEAR(sigma[0], 1.0, 0.15);
  EXPECT_LT(sigma[1], sigma[0]);
  EXPECT_GT(sigma[2], 0.0);
  EXPECT_GT(sigma[3], 0.0);
}

TEST(Zqnu, WritesItsValuesInOrderAndRepeatsForASeed) {
  TempDir dir;
  const auto args = qe_args("27", "8", "10", {"--events", "300", "--seed", "5"});
  const ChildResult a = run_zqnu(dir.path(), args), b = run_zqnu(dir.path(), args);
  ASSERT_EQ(a.status, 0) << a.err;
  // The whole text can be compared because the timing, events_per_second, goes to the error stream
  // and not to standard output.
  EXPECT_EQ(a.out, b.out);
  std::istringstream s(a.out);
  std::string name, names;
  double x;
  while (s >> name >> x) names += name + " ";
  // The loop ends at the first pair that does not parse, so a value that is not a number would cut
  // the list short and fail here. Each name is added with a space after it, hence the space at the
  // end of the expected text.
  EXPECT_EQ(names,
            "threshold q2_min q2_max sigma_1e38 sigma_numeric_1e38 events mean_q2 trials_per_event "
            "mean_helicity max_polarisation ");
  EXPECT_EQ(a.err.rfind("events_per_second ", 0), 0u) << a.err;
  // Only the seed differs from the first run, so a changed mean_q2 shows that it reaches the
  // sampling.
  const ChildResult c = run_zqnu(dir.path(), qe_args("27", "8", "10", {"--events", "300", "--seed", "6"}));
  EXPECT_NE(values_of(c.out)["mean_q2"], values_of(a.out)["mean_q2"]);
}

TEST(Zqnu, ChargedLeptonHelicityOfTheVMinusACurrent) {
  TempDir dir;
  struct Case {
    const char* proj;
    const char* targ;
    double helicity;
  };
  for (const Case c : {Case{"27", "8", -1.0}, Case{"28", "1", +1.0}}) {
    const ChildResult r = run_zqnu(dir.path(), qe_args(c.proj, c.targ, "10", {"--events", "20000"}));
    ASSERT_EQ(r.status, 0) << r.err;
    auto v = values_of(r.out);
    EXPECT_EQ(v["events"], 20000.0);
    EXPECT_NEAR(v["mean_helicity"], c.helicity, 0.05) << c.proj;
    EXPECT_GE(v["max_polarisation"], 0.99);
    // A polarisation cannot exceed 1, so the extra 0.001 is numerical tolerance.
    EXPECT_LE(v["max_polarisation"], 1.001);
    // More than one trial per event means that some trials are rejected; for 20000 events the
    // bounds allow between 20000 and 60000 trials.
    EXPECT_GT(v["trials_per_event"], 1.0);
    EXPECT_LT(v["trials_per_event"], 3.0);
  }
}

TEST(Zqnu, ChargedLeptonsScatterOnProtonsOnly) {
  TempDir dir;
  // The lepton mode takes a kinetic energy through --ekin; giving it --energy is a usage error, as
  // the last test checks.
  ChildResult r =
      run_zqnu(dir.path(), {"lepton", "--proj", "11", "--targ", "1", "--ekin", "1", "--events", "10000"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto v = values_of(r.out);
  EXPECT_EQ(v["threshold"], 0.0);
  EXPECT_GT(v["sigma_mb"], 0.0);
  EXPECT_EQ(v["rejected"], 0.0);
  EXPECT_LE(v["max_q2_fraction"], 1.0);
  EXPECT_GT(v["mean_q2"], 0.0);
  EXPECT_LE(v["max_energy_error"], 1e-9);
  EXPECT_LE(v["max_momentum_error"], 1e-9);
  r = run_zqnu(dir.path(), {"lepton", "--proj", "11", "--targ", "8", "--ekin", "1", "--events", "100"});
  ASSERT_EQ(r.status, 0) << r.err;
  v = values_of(r.out);
  // Target 8 is the neutron: all its events are rejected, yet the run still ends with status 0.
  EXPECT_EQ(v["rejected"], v["events"]);
}

TEST(Zqnu, ThresholdAndStops) {
  TempDir dir;
  ChildResult r = run_zqnu(dir.path(), qe_args("27", "1", "5"));
  ASSERT_EQ(r.status, 0);
  // More energy does not help here: a neutrino has no charged-current quasi-elastic channel on a
  // proton. This is a normal end, with status 0 and no value after the flag.
  EXPECT_EQ(r.out, "threshold 1\n");
  r = run_zqnu(dir.path(), qe_args("7", "8", "1"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("STOP  STOP:NIKNST-NOT-A-NEUTRINO statement executed"), std::string::npos) << r.err;
  // Read before the next run, which works in the same directory.
  EXPECT_NE(slurp(dir / "fort.11").find(" *** Non-neutrino projectile"), std::string::npos);
  // Projectile 1 ends at the mass stop and not at the non-neutrino one. Both give status 1, so
  // only the message tells them apart.
  r = run_zqnu(dir.path(), qe_args("1", "8", "1"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(" STOP:NINKST-NON-ZERO-NEUTRINO-MASS"), std::string::npos) << r.err;
}

TEST(Zqnu, BadArgumentsGiveTheUsageLine) {
  TempDir dir;
  // Each entry has one fault: no arguments, an unknown mode, a target other than 1 or 8, a
  // negative energy, no energy, an unknown projectile, an unknown current, the wrong energy option
  // for lepton, and an option without its value.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"dis", "--proj", "27", "--targ", "8", "--energy", "1"},
      {"qe", "--proj", "27", "--targ", "2", "--energy", "1"},
      {"qe", "--proj", "27", "--targ", "8", "--energy", "-1"},
      {"qe", "--proj", "27", "--targ", "8"},
      {"qe", "--proj", "99", "--targ", "8", "--energy", "1"},
      {"qe", "--proj", "27", "--targ", "8", "--energy", "1", "--current", "xx"},
      {"lepton", "--proj", "11", "--targ", "1", "--energy", "1"},
      {"qe", "--proj", "27", "--targ", "8", "--energy", "1", "--events"},
  };
  for (const auto& args : bad) {
    const ChildResult r = run_zqnu(dir.path(), args);
    EXPECT_EQ(r.status, 1);
    // Empty output means the arguments are refused before any result is printed.
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("usage: zqnu qe --proj K", 0), 0u) << r.err;
  }
}

}  // namespace
}  // namespace zqtest
