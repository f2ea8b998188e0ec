// The test driver zqnucmod run in a directory of its own, and the text of
// a file it wrote.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "support/child.h"

namespace zqtest {

inline ChildResult driver(const TempDir& dir, const std::string& args) {
  return run_child(dir.path(), [args] {
    const int rc = std::system((std::string(ZQORA_ZQNUCMOD) + " " + args).c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : 99;
  });
}

inline std::string file_text(const std::filesystem::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace zqtest
