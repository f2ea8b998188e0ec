// Test support: the matrix of one RESNUCLE estimator read back from its
// formatted result file, as residual nuclei per primary by (A, Z).
#pragma once

#include <cstddef>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>

namespace zqtest {

struct Residuals {
  bool found = false;
  std::map<std::pair<int, int>, double> by_az;  // (A, Z) -> nuclei per primary (per cm3 of the volume given)
  double total = 0.0;
  double of(int a, int z) const {
    const auto it = by_az.find({a, z});
    return it == by_az.end() ? 0.0 : it->second;
  }
  int highest_z() const {
    int z = 0;
    for (const auto& [az, v] : by_az)
      if (v > 0.0 && az.second > z) z = az.second;
    return z;
  }
};

// The estimator named `name` (its SDUM, 10 characters or fewer) of a
// formatted RESNUCLE file: the Z x (N - Z) matrix after the "format" line,
// Z running fastest, N - Z from -4.
inline Residuals residuals_of(const std::string& file, const std::string& name) {
  Residuals r;
  const std::size_t at = file.find("\"" + name);
  if (at == std::string::npos) return r;
  std::smatch m;
  const std::string tail = file.substr(at);
  if (!std::regex_search(tail, m, std::regex(R"(Max\. Z:\s*(\d+), Max\. N-Z:\s*(-?\d+))"))) return r;
  const int zmax = std::stoi(m[1]), nm = std::stoi(m[2]) + 5;
  const std::size_t data = tail.find('\n', tail.find("format"));
  if (data == std::string::npos) return r;
  std::istringstream in(tail.substr(data));
  r.found = true;
  for (int i = 0; i < zmax * nm; ++i) {
    double v = 0.0;
    if (!(in >> v)) {
      r.found = false;
      break;
    }
    if (v == 0.0) continue;
    const int z = i % zmax + 1, nz = i / zmax - 4;
    r.by_az[{2 * z + nz, z}] += v;
    r.total += v;
  }
  return r;
}

}  // namespace zqtest
