// The abort routine: its lines on the main output, the error log and
// standard output, the stop line, the exit status and the core-dump request.
#include "runtime/abort.h"

#include <gtest/gtest.h>

#include <csignal>

#include "records/global.h"
#include "runtime/units.h"
#include "support/child.h"

using namespace zqora;

namespace {

// Expected for the arguments TESTRT and SOME REASON. The leading blank belongs to the record. This
// line is checked in fort.11 and fort.15 but is absent from standard output, which gets kLine2
// alone.
const char* kLine1 = " Abort called from TESTRT reason SOME REASON Run stopped!";
const char* kLine2 = " STOP SOME REASON";

TEST(Abort, ThrowsWithRoutineAndReason) {
  zqtest::TempDir dir;
  // The value the lambda returns becomes the child's exit status, so it tells the outcomes apart:
  // 0 when the exception carries all four expected values, 2 when one differs, 3 when zqabrt
  // returns without throwing.
  auto r = zqtest::run_child(dir.path(), [] {
    reset_units();
    try {
      zqabrt("TESTRT", "SOME REASON");
    } catch (const RunAborted& a) {
      return (a.routine() == "TESTRT" && a.reason() == "SOME REASON" && a.status() == 1 &&
              a.text() == "STOP: ZQORA ABORTED")
                 ? 0
                 : 2;
    }
    return 3;
  });
  EXPECT_EQ(r.status, 0);
}

TEST(Abort, WritesItsLinesAndEndsWithStatusOne) {
  zqtest::TempDir dir;
  auto r = zqtest::run_child(dir.path(), [] {
    reset_units();
    return run_program([] { zqabrt("TESTRT", "SOME REASON"); });
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, std::string(kLine2) + "\n");
  // STOP appears twice because the stop line puts its own STOP in front of the exception's text,
  // which itself begins with STOP:.
  EXPECT_EQ(r.err, "STOP STOP: ZQORA ABORTED statement executed\n");
  std::string both = std::string(kLine1) + "\n" + kLine2 + "\n";
  EXPECT_EQ(zqtest::slurp(dir / "fort.11"), both);
  EXPECT_EQ(zqtest::slurp(dir / "fort.15"), both);
}

TEST(Abort, KeepsTrailingBlanksOfItsArguments) {
  zqtest::TempDir dir;
  auto r = zqtest::run_child(dir.path(), [] {
    reset_units();
    return run_program([] { zqabrt("AB  ", "WHY  "); });
  });
  EXPECT_EQ(r.out, " STOP WHY  \n");
  // Two trailing blanks of the argument plus the separating blank give three blanks after AB and
  // after WHY.
  EXPECT_EQ(zqtest::lines_of(zqtest::slurp(dir / "fort.11"))[0], " Abort called from AB   reason WHY   Run stopped!");
}

TEST(Abort, CoreDumpRequestEndsOnTheArithmeticTrap) {
  zqtest::TempDir dir;
  auto r = zqtest::run_child(dir.path(), [] {
    reset_units();
    // Set inside the lambda, so the flag changes in the child process and the other tests keep
    // their own value.
    GLOBAL.ldmpcr = true;
    return run_program([] { zqabrt("TESTRT", "SOME REASON"); });
  });
  EXPECT_EQ(r.signal, SIGFPE);
  EXPECT_EQ(r.out, std::string(kLine2) + "\n");
  EXPECT_EQ(r.err, "");  // no stop line: the trap ends the process first
}

TEST(Abort, StopsCarryTheirStatus) {
  zqtest::TempDir dir;
  // An empty text with status 0 ends the run without any stop line.
  auto normal = zqtest::run_child(dir.path(), [] { return run_program([] { zqstop("", 0); }); });
  EXPECT_EQ(normal.status, 0);
  EXPECT_EQ(normal.err, "");
  // The text's leading blank is kept, hence two blanks after STOP in the expected line.
  auto error = zqtest::run_child(dir.path(), [] { return run_program([] { zqstop(" NO/UNKNOWN DEFAULT", 1); }); });
  EXPECT_EQ(error.status, 1);
  EXPECT_EQ(error.err, "STOP  NO/UNKNOWN DEFAULT statement executed\n");
}

TEST(Abort, RealProgramRunsAndExitsNormally) {
  zqtest::TempDir dir;
  auto r = zqtest::run_zqora(dir.path(), zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/example.inp"));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.err, "");
  // An empty input assumes START, which refuses a problem without a
  // geometry: an abort, with its status and stop line, but no trap.
  zqtest::TempDir empty;
  auto e = zqtest::run_zqora(empty.path(), "");
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.signal, 0);
  EXPECT_EQ(e.err, "STOP STOP: ZQORA ABORTED statement executed\n");
  EXPECT_NE(zqtest::slurp(empty / "fort.11").find(" Abort called from PRCHCK reason NREGS!=NREGCG Run stopped!"),
            std::string::npos);
}

}  // namespace
