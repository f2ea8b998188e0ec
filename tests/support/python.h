// Test support: the Python interpreter that runs a generator under tools/.
//
// Every test that runs a generator finds its interpreter here, the same way:
// the first of the candidates that imports every module the generator
// needs. The candidates are each python3 on PATH, then the system's own
// /usr/bin/python3 (which sees the Debian packages python3-numpy,
// python3-scipy, python3-xraylib, python3-periodictable); ZQORA_TEST_PYTHON,
// when set, is the only candidate (a test stands for a machine without the
// packages with it). When none has the modules the test is skipped with
// one line naming them, or fails when ZQORA_TEST_PYTHON_REQUIRED is set
// (continuous integration installs the packages and runs every generator).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zqtest {

struct Python {
  std::string path;  // the interpreter; empty when none imports the modules
  std::string why;   // then the one line the test is skipped with
  // The interpreter for a shell command line, quoted, followed by a blank.
  std::string command() const { return "'" + path + "' "; }
  explicit operator bool() const { return !path.empty(); }
};

inline std::vector<std::string> python_candidates() {
  if (const char* only = std::getenv("ZQORA_TEST_PYTHON"); only && *only) return {only};
  std::vector<std::string> v;
  auto add = [&v](const std::string& p) {
    if (access(p.c_str(), X_OK) != 0) return;
    for (const std::string& q : v)
      if (q == p) return;
    v.push_back(p);
  };
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "";
  for (std::size_t b = 0; b <= dirs.size();) {
    std::size_t e = dirs.find(':', b);
    if (e == std::string::npos) e = dirs.size();
    if (e > b) add(dirs.substr(b, e - b) + "/python3");
    b = e + 1;
  }
  add("/usr/bin/python3");
  return v;
}

// The modules `python` cannot import; `runs` tells whether it ran at all.
inline std::vector<std::string> missing_modules(const std::string& python, const std::vector<std::string>& modules,
                                                bool& runs) {
  std::string cmd = "'" + python +
                    "' -c 'import sys\nfor m in sys.argv[1:]:\n  try: __import__(m)\n  except Exception: print(m)\n"
                    "print(\"ok\")'";
  for (const std::string& m : modules) cmd += " " + m;
  cmd += " 2>/dev/null";
  std::vector<std::string> lines;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) {
      std::string l = buf;
      while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
      lines.push_back(l);
    }
    pclose(p);
  }
  runs = !lines.empty() && lines.back() == "ok";
  if (!runs) return modules;
  lines.pop_back();
  return lines;
}

inline std::string joined(const std::vector<std::string>& v, const std::string& prefix = "") {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : ", ") + prefix + x;
  return s;
}

// The interpreter that imports every one of `modules` (none: any that runs).
inline Python python_with(const std::vector<std::string>& modules) {
  const std::vector<std::string> candidates = python_candidates();
  static std::map<std::pair<std::vector<std::string>, std::vector<std::string>>, Python> found;
  const auto key = std::make_pair(modules, candidates);
  if (auto it = found.find(key); it != found.end()) return it->second;
  Python py;
  std::vector<std::string> fewest;
  bool any_runs = false;
  for (const std::string& c : candidates) {
    bool runs = false;
    const std::vector<std::string> missing = missing_modules(c, modules, runs);
    if (!runs) continue;
    if (missing.empty()) {
      py.path = c;
      break;
    }
    if (!any_runs || missing.size() < fewest.size()) fewest = missing;
    any_runs = true;
  }
  if (py.path.empty()) {
    std::vector<std::string> packages;
    for (std::string m : fewest) {
      for (char& ch : m) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      packages.push_back(m);
    }
    py.why = any_runs ? "no Python interpreter here imports " + joined(fewest) + " (Debian " +
                            (fewest.size() > 1 ? "packages " : "package ") + joined(packages, "python3-") +
                            "; tried " + joined(candidates) + ")"
                      : "no Python interpreter runs here (tried " + joined(candidates) + ")";
  }
  found[key] = py;
  return py;
}

inline bool python_required() {
  const char* r = std::getenv("ZQORA_TEST_PYTHON_REQUIRED");
  return r && *r && std::string(r) != "0";
}

}  // namespace zqtest

// In a test body: `var` becomes the interpreter that imports the modules
// named after it (strings), or the test stops here with the one line.
#define ZQTEST_PYTHON(var, ...)                                     \
  const ::zqtest::Python var = ::zqtest::python_with({__VA_ARGS__}); \
  if (!var) {                                                       \
    if (::zqtest::python_required()) FAIL() << var.why;             \
    GTEST_SKIP() << var.why;                                        \
  }
