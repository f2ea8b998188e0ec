// How the generator tests find their Python interpreter: past a python3 on
// PATH that lacks the modules, on to one that has them; and, where none has
// them, a skip with one line that names the missing module and its package
// (a machine without the Debian packages, stood for by an interpreter that
// does not load its site packages).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/child.h"
#include "support/python.h"

namespace {

// A python3 in `dir` that runs `real` without its site packages.
std::string bare_python(const zqtest::TempDir& dir, const std::string& real) {
  const std::string path = (dir / "python3").string();
  zqtest::spit(path, "#!/bin/sh\nexec '" + real + "' -S \"$@\"\n");
  chmod(path.c_str(), 0755);
  return path;
}

TEST(GeneratorPython, PassesOverAnInterpreterWithoutTheModules) {
  ZQTEST_PYTHON(real, "numpy");
  zqtest::TempDir dir;
  const std::string bare = bare_python(dir, real.path);
  const zqtest::ChildResult r = zqtest::run_child(dir.path(), [&] {
    setenv("PATH", (dir.path().string() + ":" + std::getenv("PATH")).c_str(), 1);
    unsetenv("ZQORA_TEST_PYTHON");
    const zqtest::Python first = zqtest::python_with({}), with = zqtest::python_with({"numpy"});
    std::printf("%s\n%s\n", first.path.c_str(), with.path.c_str());
    return 0;
  });
  ASSERT_EQ(r.status, 0) << r.err;
  const auto lines = zqtest::lines_of(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  EXPECT_EQ(lines[0], bare);  // the first on PATH runs the generators that need no module
  EXPECT_NE(lines[1], bare);
  EXPECT_FALSE(lines[1].empty());
}

// The generator test of the nucleus tables (it needs numpy), run again in
// a child of this program with only the bare interpreter to try: skipped,
// with one line naming numpy; and failed instead where every generator
// must run.
TEST(GeneratorPython, WithoutTheModulesTheGeneratorTestSkipsWithOneLine) {
  ZQTEST_PYTHON(real);
  zqtest::TempDir dir;
  const std::string bare = bare_python(dir, real.path);
  for (const bool required : {false, true}) {
    SCOPED_TRACE(required);
    const zqtest::ChildResult r = zqtest::run_child(dir.path(), [&] {
      setenv("ZQORA_TEST_PYTHON", bare.c_str(), 1);
      if (required) setenv("ZQORA_TEST_PYTHON_REQUIRED", "1", 1);
      else unsetenv("ZQORA_TEST_PYTHON_REQUIRED");
      execl("/proc/self/exe", "xsection_tests", "--gtest_filter=DataFiles.BuiltInNucleusTablesAreReproduced",
            static_cast<char*>(nullptr));
      return 127;
    });
    const std::string line =
        "no Python interpreter here imports numpy (Debian package python3-numpy; tried " + bare + ")";
    EXPECT_NE(r.out.find(line), std::string::npos) << r.out;
    if (required) {
      EXPECT_NE(r.status, 0);
      EXPECT_NE(r.out.find("[  FAILED  ] DataFiles.BuiltInNucleusTablesAreReproduced"), std::string::npos);
    } else {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_NE(r.out.find("[  SKIPPED ] DataFiles.BuiltInNucleusTablesAreReproduced"), std::string::npos);
    }
  }
}

}  // namespace
