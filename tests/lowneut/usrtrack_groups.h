// Test support of the low-energy neutron run tests: the group spectrum of a
// USRTRACK result file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"

namespace zqtest {

// The group spectrum of a USRTRACK file with one estimator: record B
// holds the number of groups, then their edges from the top; record C the
// bins above the groups (none here), then the groups. Empty when the file
// does not hold them.
struct GroupSpectrum {
  std::vector<float> edges, values;
};

inline GroupSpectrum group_spectrum(const std::vector<usrdump::Record>& recs) {
  GroupSpectrum s;
  if (recs.size() < 4 || recs[2].size() < 4) return s;
  std::int32_t ng = 0;
  std::memcpy(&ng, recs[2].data(), 4);
  if (ng < 1 || recs[2].size() < 4 * (static_cast<std::size_t>(ng) + 2)) return s;
  s.edges.resize(static_cast<std::size_t>(ng) + 1);
  std::memcpy(s.edges.data(), recs[2].data() + 4, 4 * s.edges.size());
  s.values = usrdump::reals(recs[3]);
  if (s.values.size() != static_cast<std::size_t>(ng)) s.values.clear();
  return s;
}

}  // namespace zqtest
