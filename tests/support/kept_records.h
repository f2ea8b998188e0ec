// Shared records kept over a fixture: a test that writes records the later
// tests of the process read (thresholds, model switches, the current
// nucleus) puts them back as it found them, so each test runs as in a
// process of its own.
#pragma once

#include <tuple>

namespace zqtest {

// Copies the records when made and writes the copies back when destroyed;
// as a member of a fixture, declared before anything SetUp writes, it spans
// SetUp, the test and TearDown.
template <class... R>
class KeptRecords {
 public:
  explicit KeptRecords(R&... records) : live_(records...), saved_(records...) {}
  ~KeptRecords() { live_ = saved_; }
  KeptRecords(const KeptRecords&) = delete;
  KeptRecords& operator=(const KeptRecords&) = delete;

 private:
  std::tuple<R&...> live_;
  std::tuple<R...> saved_;
};

}  // namespace zqtest
