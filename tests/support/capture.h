// Test support: the main output and the error log on files of their own,
// and a check that a call aborts with a given routine and reason.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "runtime/abort.h"
#include "runtime/units.h"
#include "support/child.h"

namespace zqtest {

// Units 11 and 15 connected to files in a temporary directory for the
// lifetime of the object.
struct Capture {
  TempDir dir;
  Capture() {
    zqora::reset_units();
    zqora::OpenSpec opts;
    zqora::unit_open(11, (dir.path() / "out").string(), opts);
    zqora::unit_open(15, (dir.path() / "err").string(), opts);
  }
  ~Capture() { zqora::reset_units(); }
  std::string out() {
    zqora::flush_all_units();
    return slurp(dir.path() / "out");
  }
  std::string err() {
    zqora::flush_all_units();
    return slurp(dir.path() / "err");
  }
};

inline void expect_abort(const std::function<void()>& f, const char* routine, const char* reason) {
  try {
    f();
    ADD_FAILURE() << "no abort: " << reason;
  } catch (const zqora::RunAborted& e) {
    EXPECT_EQ(e.routine(), routine);
    EXPECT_EQ(e.reason(), reason);
  }
}

}  // namespace zqtest
