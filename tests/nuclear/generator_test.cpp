// The committed nuclear data file and preset shell sets are what the
// generator writes (skipped where the generator's Python package is missing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/child.h"

namespace {

TEST(NuclearGenerator, CommittedFilesAreTheGeneratorOutput) {
  if (std::system("/usr/bin/python3 -c 'import periodictable, numpy' > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-periodictable is not installed";
  zqtest::TempDir dir;
  const std::string src = ZQORA_SOURCE_DIR;
  const std::string bin = (dir / "nuclear.bin").string(), sets = (dir / "sets.h").string();
  const std::string cmd = "/usr/bin/python3 " + src + "/tools/nucdata/gennucdat.py " + bin + " " + sets + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_TRUE(zqtest::slurp(bin) == zqtest::slurp(src + "/data/nuclear.bin"));
  EXPECT_TRUE(zqtest::slurp(sets) == zqtest::slurp(src + "/src/records/cmshpr_sets.h"));
}

}  // namespace
