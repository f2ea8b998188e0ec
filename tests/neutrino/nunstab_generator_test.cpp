// The committed neutrino tables file is what its generator writes: the
// records of one energy point made again agree with the file's.
#include <fstream>
#include <sstream>

#include "nu_fixture.h"

namespace zqtest {
namespace {

// The lines of a file from the first one that starts with `from` up to and
// including the first one after it that starts with `to`.
std::string block(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t a = text.find("\n" + from);
  if (a == std::string::npos) return "";
  const std::size_t b = text.find("\n" + to, a + 1);
  if (b == std::string::npos) return "";
  return text.substr(a + 1, text.find('\n', b + 1) - a);
}

TEST(Nunstab, LongRunningCommittedPointIsWhatTheGeneratorWrites) {
  TempDir dir;
  const std::string out = (dir / "part").string();
  const ChildResult r = run_test_driver(dir.path(), ZQORA_GENNUNSTAB, {out, "test", "32", "32"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string made = slurp(out);
  const std::string committed = slurp(std::filesystem::path(kDataDir) / "nunstab.data");
  ASSERT_NE(made, "");
  EXPECT_EQ(made, block(committed, "* point 32", "* end of point 32"));
  // The header the reader checks: its options and grid.
  EXPECT_NE(committed.find("\n 4 2 0 0 2\n"), std::string::npos);
  EXPECT_NE(committed.find("\n 1.4 2.0 1.0 2\n -1.0 0.04\n"), std::string::npos);
  EXPECT_EQ(committed.rfind("GENERATED APPROXIMATE", 0), 0u);
}

}  // namespace
}  // namespace zqtest
