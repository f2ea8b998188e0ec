// The event loop with the default beam source: progress table, seeds,
// seed file, stop files, source exhaustion; and the run summary it feeds.
#include <gtest/gtest.h>
#include <iostream>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "records/beamcm.h"
#include "records/caslim.h"
#include "records/comput.h"
#include "records/paprop.h"
#include "records/sourcm.h"
#include "records/sumcou.h"
#include "records/zqxstk.h"
#include "run/run.h"
#include "run/user.h"
#include "runtime/random.h"
#include "runtime/system.h"
#include "support/capture.h"

namespace {

using namespace zqora;

// Runs in a temporary working directory (seed and stop files live there).
class EventLoop : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  std::filesystem::path old_cwd = std::filesystem::current_path();
  void SetUp() override {
    std::filesystem::current_path(cap.dir.path());
    BEAMCM = Beamcm{};
    CASLIM = Caslim{};
    SOURCM = Sourcm{};
    SUMCOU = Sumcou{};
    ZQXSTK.npzqxa = 0;
    PAPROP.am[1] = 0.93827231;
    PAPROP.am[-6] = 3.72737824;
    COMPUT.komput = 9;
    dtimst(1.0e30);
    reset_random_generator();
    int inseed = 1;
    rninit(inseed, 1234, 0, 0);
    CASLIM.trnlim = 1.0;
  }
  void TearDown() override { std::filesystem::current_path(old_cwd); }
  std::vector<std::string> lines() {
    std::istringstream in(cap.out());
    std::vector<std::string> v;
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }
  // Event numbers of the progress lines, each checked to be followed by its
  // seeds line.
  std::vector<int> progress_events() {
    const std::vector<std::string> v = lines();
    std::vector<int> ev;
    const std::regex row(R"(^ +(\d+) +(\d+) +(\d+) +\d\.\d{7}E[+-]\d\d +\S+ +\d+ *$)");
    for (std::size_t i = 0; i < v.size(); ++i) {
      std::smatch m;
      if (std::regex_match(v[i], m, row)) {
        ev.push_back(std::stoi(m[1]));
        EXPECT_LT(i + 1, v.size());
        if (i + 1 < v.size()) {
          EXPECT_EQ(v[i + 1].rfind(" NEXT SEEDS:", 0), 0u) << v[i + 1];
        }
      }
    }
    return ev;
  }
};

TEST_F(EventLoop, FiveThousandPrimariesPrintTheProgressTableAndTheSummary) {
  CASLIM.ncases = 5000;
  int kendcn = -1;
  feeder(kendcn);
  EXPECT_EQ(kendcn, 1);
  EXPECT_EQ(CASLIM.ncase, 5000);
  EXPECT_DOUBLE_EQ(SUMCOU.weipri, 5000.0);
  // Progress lines at the first primary, every 100th (one fiftieth cut to
  // one digit) and at each of the last 50; no CPU limit, so no others.
  std::vector<int> lines_at{1};
  for (int n = 100; n < 4950; n += 100) lines_at.push_back(n);
  for (int n = 4950; n <= 5000; ++n) lines_at.push_back(n);
  EXPECT_EQ(progress_events(), lines_at);
  const std::string out = cap.out();
  EXPECT_NE(out.find("1NUMBER OF BEAM       NUMBER OF BEAM        APPROXIMATE NUMBER    AVERAGE TIME USED"),
            std::string::npos);
  EXPECT_NE(out.find(" PARTICLES HANDLED    PARTICLES LEFT        OF BEAM PARTICLES     BY A BEAM PARTICLE         1.0 SECONDS      CREATED"),
            std::string::npos);
  // The line of event 100: handled, left, and what can still be handled.
  const std::string row100 = std::string(" ") + "       100" + std::string(11, ' ') + " " + "      4900" +
                             std::string(11, ' ') + " " + "      4900" + std::string(11, ' ');
  EXPECT_NE(out.find("\n" + row100), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists("fort.2"));

  // The last seeds line: numbers drawn (units, billions), two zero spare
  // doubles, then the two seeds and two zero words.
  {
    int is1, is2, c1, c2;
    zqrnoc(is1, is2, c1, c2);
    char seeds[200];
    std::snprintf(seeds, sizeof seeds, " NEXT SEEDS:%8X%8X%8X%8X%8X%8X%8X%8X%8X%8X", unsigned(c1), unsigned(c2), 0u, 0u,
                  0u, 0u, unsigned(is1), unsigned(is2), 0u, 0u);
    EXPECT_EQ(lines().back(), seeds);
  }
  // The seed file continues the sequence: reading it back gives the next number.
  const double next = zqrndm();
  reset_random_generator();
  std::filesystem::copy_file("fort.2", "seeds.in");
  OpenSpec old;
  old.status = FileStatus::Old;
  ASSERT_TRUE(unit_open(1, "seeds.in", old));
  int inseed = 1;
  bool lseedi = false;
  rnread(inseed, -1, lseedi);
  EXPECT_EQ(zqrndm(), next);

  zqxend();
  const std::string sum = cap.out();
  EXPECT_NE(sum.find("  Total number of primaries run:           5000 for a weight of: 5.000000E+03"),
            std::string::npos);
  EXPECT_NE(sum.find(" The main stack maximum occupancy was          1 out of      70000 available"),
            std::string::npos);
  // Every primary escapes (transport stand-in): 200 GeV/c protons.
  const double e = std::sqrt(200.0 * 200.0 + 0.93827231 * 0.93827231) - 0.93827231;
  char want[128];
  std::snprintf(want, sizeof want, "%.4E  (100.%%) GeV available per beam particle divided into", e);
  EXPECT_NE(sum.find(want), std::string::npos) << want;
  EXPECT_NE(sum.find("  (100.%)   0.0000E+00 ( 0.0%) GeV particles escaping the system"), std::string::npos);
  EXPECT_NE(sum.find("%)                      GeV missing"), std::string::npos);
}

TEST_F(EventLoop, StopFilesEndTheRunAtTheNextProgressLine) {
  struct Case {
    const char* file;
    bool deleted;
  } cases[] = {{"zqora.stop", true}, {"rzqora.stop", false}};
  for (const Case& c : cases) {
    SetUp();
    std::ofstream(c.file) << "stop\n";
    CASLIM.ncases = 5000;
    int kendcn = -1;
    feeder(kendcn);
    EXPECT_EQ(kendcn, 2) << c.file;
    EXPECT_EQ(CASLIM.ncase, 1) << c.file;  // the first primary prints a line
    EXPECT_EQ(std::filesystem::exists(c.file), !c.deleted) << c.file;
    EXPECT_NE(cap.out().find(" *** RUN TERMINATION FORCED FROM OUTSIDE ***"), std::string::npos);
    std::filesystem::remove(c.file);
  }
}

TEST_F(EventLoop, SmallRunsPrintEveryPrimary) {
  CASLIM.ncases = 7;
  int kendcn = -1;
  feeder(kendcn);
  EXPECT_EQ(kendcn, 1);
  EXPECT_TRUE(CASLIM.lpseed);
  EXPECT_EQ(progress_events(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(EventLoop, UnknownSourceOptionAborts) {
  BEAMCM.lsourc = true;
  BEAMCM.isourc = 5;
  int kendcn = 0;
  zqtest::expect_abort([&] { feeder(kendcn); }, "FEEDER", "UNKNOWN ISOURC OPTION");
}

}  // namespace

namespace {

TEST_F(EventLoop, DefaultUserSourceWeightsAMaxwellianSpectrum) {
  BEAMCM.lsourc = true;
  BEAMCM.isourc = 0;
  SOURCM.whasou[1] = 200.0;  // keV
  CASLIM.ncases = 3;
  int kendcn = -1;
  feeder(kendcn);
  EXPECT_EQ(kendcn, 1);
  EXPECT_TRUE(SOURCM.lussrc);
  const std::string out = cap.out();
  EXPECT_NE(out.find(" Source: X-ray spectrum from a laser plasma: C/E exp(-E/T_h)"), std::string::npos);
  EXPECT_EQ(out.find("Source: X-ray"), out.rfind("Source: X-ray"));  // the banner once
  // Energies in [10 keV, 200 MeV); the summed weight matches the spectrum.
  const double e = ZQXSTK.tkezqx[1];
  EXPECT_GE(e, 1e-5);
  EXPECT_LT(e, 0.2);
  const double ek = e * 1e6;
  EXPECT_DOUBLE_EQ(ZQXSTK.wtzqx[1], std::sqrt(ek) * std::exp(-ek / 200.0) / std::pow(200.0, 1.5));
  EXPECT_GT(SOURCM.tkesum, 0.0);
  // A temperature that is not positive, or one whose powers overflow,
  // stops the run with a message.
  for (double t : {0.0, 1e-320, 1e308}) {
    SOURCM.whasou[1] = t;
    int nomore = 0;
    EXPECT_THROW(source(nomore), RunStopped) << t;
  }
  EXPECT_NE(cap.out().find("must lie within 1E-30 to 1E+30 keV"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(EventLoop, CountsBeyondABillionWrapAndPrintWithoutDecimalPoints) {
  CASLIM.ncases = 3;
  CASLIM.ncase = 999999999;  // the next event starts the second billion
  SUMCOU.ntstar = 5;
  SUMCOU.mtstar = 2;  // 2,000,000,005 stars: the last column goes to 17 characters
  int kendcn = -1;
  feeder(kendcn);
  EXPECT_EQ(kendcn, 1);
  EXPECT_EQ(CASLIM.ncase, 0);
  EXPECT_EQ(CASLIM.mcase, 1);
  EXPECT_EQ(CASLIM.ncoinc, 0);
  EXPECT_EQ(CASLIM.mcoinc, 1);
  // One line, in the 22-character texts: the event number 1,000,000,000.
  const std::string out = cap.out();
  EXPECT_NE(out.find("\n     1000000000            -999999997                     0 "), std::string::npos) << out;
  EXPECT_NE(out.find("       2000000005\n NEXT SEEDS:"), std::string::npos) << out;
  EXPECT_EQ(out.find("1000000000."), std::string::npos);
}

}  // namespace
