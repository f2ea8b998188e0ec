// Test support: the example deck with one more card before START, its run
// shortened to two primaries.
#pragma once

#include <string>

#include "support/child.h"

namespace zqtest {

inline std::string example_deck_with(const std::string& card_line) {
  std::string d = slurp(ZQORA_SOURCE_DIR "/examples/example.inp");
  const auto at = d.find("START");
  d.insert(at, card_line + "\n");
  d.replace(d.find("100.0", at), 5, "  2.0");
  return d;
}

}  // namespace zqtest
