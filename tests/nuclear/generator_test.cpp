// The committed nuclear data file, preset shell sets and lowest-level table
// are what the generators write (the data file skipped where the
// generator's Python packages are missing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/child.h"
#include "support/python.h"

namespace {

TEST(NuclearGenerator, CommittedFilesAreTheGeneratorOutput) {
  ZQTEST_PYTHON(py, "periodictable", "numpy", "xraylib");
  zqtest::TempDir dir;
  const std::string src = ZQORA_SOURCE_DIR;
  const std::string bin = (dir / "nuclear.bin").string(), sets = (dir / "sets.h").string();
  const std::string cmd = py.command() + src + "/tools/nucdata/gennucdat.py " + bin + " " + sets + " > /dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_TRUE(zqtest::slurp(bin) == zqtest::slurp(src + "/data/nuclear.bin"));
  EXPECT_TRUE(zqtest::slurp(sets) == zqtest::slurp(src + "/src/records/cmshpr_sets.h"));
}

TEST(NuclearGenerator, CommittedLowestLevelTableIsTheGeneratorOutput) {
  ZQTEST_PYTHON(py);
  zqtest::TempDir dir;
  const std::string src = ZQORA_SOURCE_DIR, out = (dir / "table.h").string();
  const std::string cmd = py.command() + src + "/tools/nucdata/geneexlv.py " + out;
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_TRUE(zqtest::slurp(out) == zqtest::slurp(src + "/src/nuclear/eexlvl_table.h"));
}

}  // namespace
