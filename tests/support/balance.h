// Test support: the values of the energy-balance lines of the run summary.
#pragma once

#include <sstream>
#include <string>

namespace zqtest {

// The prompt-radiation value (first number) of the summary line that ends
// in `label`; -1 when there is none.
inline double balance_value(const std::string& out, const std::string& label) {
  const std::size_t at = out.find(label);
  if (at == std::string::npos) return -1.0;
  const std::size_t bol = out.rfind('\n', at) + 1;
  std::istringstream line(out.substr(bol, at - bol));
  double v = -1.0;
  line >> v;
  return v;
}

}  // namespace zqtest
