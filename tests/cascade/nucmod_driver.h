// The test driver zqnucmod run in a directory of its own, and the text of
// a file it wrote.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>

#include "support/child.h"

namespace zqtest {

// The test driver `exe` with arguments `args`, run in `dir`.
inline ChildResult run_tool(const char* exe, const TempDir& dir, const std::string& args) {
  return run_child(dir.path(), [exe, args] {
    const int rc = std::system((std::string(exe) + " " + args).c_str());
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : 99;
  });
}

inline ChildResult driver(const TempDir& dir, const std::string& args) { return run_tool(ZQORA_ZQNUCMOD, dir, args); }

inline std::string file_text(const std::filesystem::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The "name value" lines of the driver's output by name.
inline std::map<std::string, double> values_of(const std::string& out) {
  std::map<std::string, double> v;
  for (const std::string& line : lines_of(out)) {
    const auto sp = line.find(' ');
    v[line.substr(0, sp)] = std::stod(line.substr(sp + 1));
  }
  return v;
}

}  // namespace zqtest
