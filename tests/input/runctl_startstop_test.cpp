// START and STOP: the run limits, the time kept to finish the run, the
// sequence of the set-up, and the ends of the run.
#include <ctime>
#include <cmath>
#include <cstdio>

#include "input/startstop.h"
#include "input/zeroin.h"
#include "records/comput.h"
#include "records/global.h"
#include "runctl_helpers.h"
#include "support/datadir.h"
#include "runtime/system.h"

namespace zqtest {
namespace {

using namespace zqora;

class StartLimits : public RunctlTest {};

TEST_F(StartLimits, NumberOfPrimaries) {
  struct Row {
    double w1;
    int mcases, ncases;
  } rows[] = {{0, 0, 5000},         {-7, 0, 5000},          {0.4, 0, 5000},
              {2.5, 0, 3},          {1e9, 0, 1000000000},   {3000000123.0, 3, 123},
              {1000000000.4, 0, 1000000000}};
  for (const Row& r : rows) {
    int m = -1, n = -1;
    start_cases(r.w1, m, n);
    EXPECT_EQ(m, r.mcases) << r.w1;
    EXPECT_EQ(n, r.ncases) << r.w1;
  }
  int m = 0, n = 0;
  EXPECT_THROW(start_cases(1e30, m, n), RunStopped);
}

TEST_F(StartLimits, ReservedTime) {
  struct Row {
    double what3, tleft, want;
    const char* why;
  } rows[] = {
      {0, 100000, 2000, "2 % of the time left is above the default 80 s"},
      {5000, 100000, 5000, "kept"},
      {0, 1000, 80, "the default"},
      {1, 1000, 20, "raised to 2 % of the time left"},
      {50000, 100000, 10000, "capped"},
      {0, 1e30, 10000, "no CPU limit"},
      {3, 1e30, 10000, "no CPU limit"},
  };
  for (const Row& r : rows) EXPECT_DOUBLE_EQ(start_reserved_time(r.what3, r.tleft, r.tleft), r.want) << r.why;
  EXPECT_DOUBLE_EQ(start_reserved_time(100, 1000, 500), 200.0);  // a CPU twice as fast as the reference
}

class StartCard : public RunctlTest {
 protected:
  void SetUp() override {
    RunctlTest::SetUp();
    COMPUT = Comput{};
    use_data_directory();
    reset_cpu_accounting();
    ZQXMAT.nregs = ZQXMAT.nregcg = 2;
    for (int r = 1; r <= 2; ++r) ZQXMAT.medzqx(r, 1) = ZQXMAT.medzqx(r, 2) = 2;
  }
  Array<double, 1, 6> whats(std::initializer_list<double> w) { return card(w).what; }
  // The generator counts as started: the seed file is left to the child test.
  StartState started() {
    StartState st;
    st.lseedi = true;
    return st;
  }
};

TEST_F(StartCard, WholeSequence) {
  StartState st = started();
  EXPECT_TRUE(zqoram_start(whats({2.5, 0, 0, 1.2, 1, 0}), st));
  EXPECT_TRUE(st.lstart);
  EXPECT_EQ(CASLIM.ncases, 3);
  EXPECT_EQ(CASLIM.mcases, 0);
  EXPECT_TRUE(CASLIM.lpseed);
  EXPECT_TRUE(GLOBAL.ldmpcr);
  EXPECT_DOUBLE_EQ(CASLIM.trnlim, 10000.0);  // no CPU limit
  std::vector<std::string> l = lines(11);
  ASSERT_GE(l.size(), 5u);
  EXPECT_EQ(l[0], "");
  EXPECT_EQ(l[1], "");
  EXPECT_EQ(l[2].substr(0, 36), " Total time used for input reading: ");
  EXPECT_EQ(l[2].size(), 48u);
  EXPECT_EQ(l[2].substr(46), " s");
  bool init = false, all = false;
  for (const std::string& x : l) {
    init = init || x.rfind(" Total time used for initialization: ", 0) == 0;
    all = all || x == " All cases handled by Feeder.";
  }
  EXPECT_TRUE(init);
  EXPECT_TRUE(all);
  GLOBAL.ldmpcr = false;

  // A second START prints the restart box and ends the run with the summary.
  EXPECT_FALSE(zqoram_start(whats({}), st));
  EXPECT_TRUE(has_line(11, " *** Restart option no longer supported!!! ***"));
  EXPECT_TRUE(has_line(11, " Prompt radiation      Radioactive decays"));
}

TEST_F(StartCard, ReservedTimeUnderTheCardsCpuLimit) {
  StartState st = started();
  ASSERT_TRUE(zqoram_start(whats({0, 0, 0, 0, 0, 100000}), st));
  EXPECT_NEAR(CASLIM.trnlim, 2000.0, 0.1);
  EXPECT_FALSE(CASLIM.lpseed);
  SetUp();
  StartState st2 = started();
  ASSERT_TRUE(zqoram_start(whats({0, 0, 1, 0, 0, 1000}), st2));
  // 2 % of the time left under the 1000 s limit: the CPU this process has
  // used so far (more in a sanitizer build) comes off the limit.
  const double used = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
  EXPECT_LE(CASLIM.trnlim, 20.0 + 1e-9);
  EXPECT_GE(CASLIM.trnlim, 0.02 * (1000.0 - used) - 1e-9);
}

TEST_F(StartCard, UnknownStartOptionStopsBeforeTheInitialisation) {
  StartState st;
  EXPECT_EQ(stop_of([&] { zqoram_start(whats({0, 0, 0, 2, 0, 0}), st); }).second, 1);
  EXPECT_TRUE(has_line(11, " *** Unknown start option: maybe you need to use the SOURCE card instead ***"));
  EXPECT_FALSE(has_line(11, " *** The initialisation of the transport subsystems is not supported yet ***"));
  EXPECT_FALSE(st.lstart);
}

TEST_F(StartCard, ChecksRunFirst) {
  ZQXMAT.medzqx(2, 1) = -1;
  StartState st;
  EXPECT_EQ(abort_of([&] { zqoram_start(whats({}), st); }).second, "NO MATERIAL ASSIGNED TO A REGION");
}

TEST_F(StartCard, StopInAGeometryOnlyRun) {
  GLOBAL.kflgeo = -1;
  zqoram_stop();
  EXPECT_EQ(text(11), "");
  GLOBAL.kflgeo = 0;
  zqoram_stop();
  EXPECT_TRUE(has_line(11, " Prompt radiation      Radioactive decays"));
}

// The CPU limit of the environment (95 % of it is used) bounds the run's.
TEST(StartCpuLimit, FromTheEnvironment) {
  TempDir dir;
  ChildResult r = run_child(dir.path(), [] {
    setenv("CPULIMIT", "105263.1578947", 1);
    use_data_directory();
    zqoram_start_up(0);
    ZQXMAT.nregs = ZQXMAT.nregcg = 1;
    ZQXMAT.medzqx(1, 1) = 2;
    StartState st;
    Array<double, 1, 6> w{};
    zqoram_start(w, st);
    std::printf("%.3f\n", CASLIM.trnlim);
    return 0;
  });
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NEAR(std::stod(r.out), 2000.0, 0.1);
  const std::string out = slurp(dir / "fort.11");
  EXPECT_NE(out.find(" DATE: "), std::string::npos);
  EXPECT_NE(out.find(" All cases handled by Feeder."), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir / "fort.1"));  // the generator's seed file
}

}  // namespace
}  // namespace zqtest
