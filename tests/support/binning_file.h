// Test support of the binary mesh files: the data record of every binning
// in a file (after the header, each binning's definition and data records).
#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"

namespace zqtest {

inline std::vector<std::vector<float>> binning_data(const std::filesystem::path& file) {
  const auto recs = usrdump::read_records(file.string());
  std::vector<std::vector<float>> data;
  for (std::size_t i = 2; i < recs.size(); i += 2) data.push_back(usrdump::reals(recs[i]));
  return data;
}

}  // namespace zqtest
