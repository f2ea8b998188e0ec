// A working folder the run cannot write in, and units whose file cannot
// take the abort's own report: the report goes to standard error, once,
// and the run ends with status 1 instead of aborting again and again.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/child.h"
#include "support/example_deck.h"

namespace {

namespace fs = std::filesystem;

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(UnwritableFolder, AListingThatCannotBeOpenedReportsOnStandardError) {
  // fort.11 a directory: the open fails as it does in a folder without
  // write permission, whoever runs the test.
  zqtest::TempDir dir;
  fs::create_directory(dir / "fort.11");
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), zqtest::example_deck_with(""));
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            " *** Cannot open unit 11, file fort.11: is a directory ***\n"
            " Abort called from UNITS reason CANNOT OPEN fort.11: is a directory Run stopped!\n"
            " STOP CANNOT OPEN fort.11: is a directory\n"
            "STOP STOP: ZQORA ABORTED statement executed\n");
  // The error log still takes the report.
  EXPECT_TRUE(has(zqtest::slurp(dir / "fort.15"), " Abort called from UNITS reason CANNOT OPEN fort.11"));
}

TEST(UnwritableFolder, AFolderWithoutWritePermission) {
  if (geteuid() == 0) GTEST_SKIP() << "run as root: every folder is writable";
  zqtest::TempDir dir;
  // The child takes the write permission away once its standard streams
  // are open, then runs the program there.
  const zqtest::ChildResult r = zqtest::run_child(
      dir.path(),
      [] {
        if (chmod(".", 0555) != 0) return 126;
        execl(ZQORA_BIN, "zqora", static_cast<char*>(nullptr));
        return 127;
      },
      zqtest::example_deck_with(""));
  chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.err, " *** Cannot open unit 11, file fort.11: Permission denied ***")) << r.err;
  EXPECT_TRUE(has(r.err, " *** Cannot open unit 15, file fort.15: Permission denied ***")) << r.err;
}

TEST(UnwritableFolder, AListingOnAFullDiskReportsOnStandardError) {
  zqtest::TempDir dir;
  fs::create_symlink("/dev/full", dir / "fort.11");
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), zqtest::example_deck_with(""));
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(has(r.err, " Abort called from UNITS reason WRITE ERROR ON UNIT 11, FILE fort.11: No space left on device"))
      << r.err;
}

}  // namespace
