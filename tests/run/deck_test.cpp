// A beam problem through the real readers, START and STOP: the event loop
// runs the requested primaries from the BEAM definition and the summary
// accounts for them; a stop file ends the run early, the summary is still
// written at STOP.
#include <filesystem>
#include <fstream>

#include "input/beamcards.h"
#include "input/runctl_helpers.h"
#include "input/startstop.h"
#include "records/comput.h"
#include "records/sumcou.h"
#include "records/zqxstk.h"
#include "support/datadir.h"
#include "runtime/system.h"

namespace zqtest {
namespace {

using namespace zqora;

class BeamDeck : public RunctlTest {
 protected:
  std::filesystem::path old_cwd = std::filesystem::current_path();
  void SetUp() override {
    RunctlTest::SetUp();
    std::filesystem::current_path(dir.path());
    COMPUT = Comput{};
    use_data_directory();
    reset_cpu_accounting();
    SUMCOU = Sumcou{};
    ZQXSTK.npzqxa = 0;
    ZQXMAT.nregs = ZQXMAT.nregcg = 2;
    for (int r = 1; r <= 2; ++r) ZQXMAT.medzqx(r, 1) = ZQXMAT.medzqx(r, 2) = r;
    CardIo beam = card({10.0, 0.2, 0.001, 1.0, 1.0, 0}, "PROTON");
    beacrd(beam);
  }
  void TearDown() override {
    std::filesystem::current_path(old_cwd);
    RunctlTest::TearDown();
  }
  int progress_lines() {
    int n = 0;
    const std::vector<std::string> l = lines(11);
    for (std::size_t i = 0; i + 1 < l.size(); ++i)
      if (l[i + 1].rfind(" NEXT SEEDS:", 0) == 0 && l[i].find("E+") != std::string::npos) ++n;
    return n;
  }
};

TEST_F(BeamDeck, FiveThousandPrimariesToTheSummary) {
  StartState s;
  s.lseedi = true;
  ASSERT_TRUE(zqoram_start(card({5000, 0, 0, 0, 0, 0}).what, s));
  EXPECT_TRUE(has_line(11, " All cases handled by Feeder."));
  EXPECT_EQ(CASLIM.ncase, 5000);
  EXPECT_GE(progress_lines(), 51);  // the first, every 100th, and the last 50
  EXPECT_TRUE(std::filesystem::exists("fort.2"));
  zqoram_stop();
  EXPECT_NE(text(11).find("  Total number of primaries run:           5000 for a weight of: 5.000000E+03"),
            std::string::npos);
  EXPECT_NE(text(11).find(" GeV available per beam particle divided into"), std::string::npos);
}

TEST_F(BeamDeck, StopFileEndsTheRunAndTheSummaryFollows) {
  std::ofstream("zqora.stop") << "\n";
  StartState s;
  s.lseedi = true;
  ASSERT_TRUE(zqoram_start(card({5000, 0, 0, 0, 0, 0}).what, s));
  EXPECT_TRUE(has_line(11, " Feeder ended due to timeout."));
  EXPECT_FALSE(std::filesystem::exists("zqora.stop"));
  EXPECT_NE(text(11).find(" *** RUN TERMINATION FORCED FROM OUTSIDE ***"), std::string::npos);
  zqoram_stop();
  EXPECT_NE(text(11).find("  Total number of primaries run:              1 for a weight of: 1.000000E+00"),
            std::string::npos);
}

}  // namespace
}  // namespace zqtest
