// Test support of the test drivers under tools/: one run in a child process
// working in a directory, and the "name value" lines it writes.
#pragma once

#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/child.h"

namespace zqtest {

// The driver at `exe` run with `args` in `dir`.
inline ChildResult run_test_driver(const std::filesystem::path& dir, const char* exe, std::vector<std::string> args) {
  return run_child(dir, [&]() -> int {
    std::vector<char*> argv{const_cast<char*>(exe)};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe, argv.data());
    return 127;
  });
}

// The "name value" lines of a driver's standard output.
inline std::map<std::string, double> values_of(const std::string& out) {
  std::map<std::string, double> v;
  std::istringstream s(out);
  std::string name;
  double x = 0.0;
  while (s >> name >> x) v[name] = x;
  return v;
}

}  // namespace zqtest
