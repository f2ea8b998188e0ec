// A user's own hooks replace the defaults at link time: this test program
// defines usrein and usreou, and the event loop calls them once per event.
#include <gtest/gtest.h>

#include <filesystem>

#include "records/beamcm.h"
#include "records/caslim.h"
#include "records/zqxstk.h"
#include "run/run.h"
#include "run/user.h"
#include "runtime/random.h"
#include "runtime/system.h"
#include "support/capture.h"

namespace {
int starts = 0, ends = 0, top_at_start = -1;
}  // namespace

namespace zqora {
void usrein() {
  ++starts;
  top_at_start = ZQXSTK.npzqxa;  // the primary is on the stack before transport
}
void usreou() { ++ends; }
}  // namespace zqora

namespace {

TEST(UserHooks, ReplacedHooksAreCalledOncePerEvent) {
  using namespace zqora;
  zqtest::Capture cap;
  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(cap.dir.path());
  BEAMCM = Beamcm{};
  CASLIM = Caslim{};
  CASLIM.ncases = 12;
  dtimst(1.0e30);
  int inseed = 1;
  rninit(inseed, 99, 0, 0);
  starts = ends = 0;
  int kendcn = 0;
  feeder(kendcn);
  std::filesystem::current_path(old);
  EXPECT_EQ(kendcn, 1);
  EXPECT_EQ(starts, 12);
  EXPECT_EQ(ends, 12);
  EXPECT_EQ(top_at_start, 1);
  EXPECT_EQ(ZQXSTK.npzqxa, 0);  // the transport emptied the stack
}

}  // namespace
