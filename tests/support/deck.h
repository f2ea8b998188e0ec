// Test support: cards of an input deck in the fixed format.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

namespace zqtest {

// One fixed-format card: keyword, six numbers in 10 columns each, name.
inline std::string card(const char* kw, std::initializer_list<const char*> what = {}, const char* sdum = "") {
  char field[128];
  std::string s = kw;
  s.resize(10, ' ');
  for (const char* w : what) {
    std::snprintf(field, sizeof field, "%10s", w);
    s += field;
  }
  if (*sdum) {
    s.resize(70, ' ');
    s += sdum;
  }
  return s + "\n";
}

}  // namespace zqtest
