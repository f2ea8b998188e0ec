// Test support: the records of an unformatted sequential file.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zqtest {

// The data of each record, with the length framing before and after each
// checked and no bytes left over.
inline std::vector<std::string> records_of(const std::string& file) {
  std::vector<std::string> recs;
  std::size_t p = 0;
  while (p + 4 <= file.size()) {
    std::int32_t n = 0, m = 0;
    std::memcpy(&n, file.data() + p, 4);
    if (n < 0 || p + 8 + static_cast<std::size_t>(n) > file.size()) break;
    std::memcpy(&m, file.data() + p + 4 + n, 4);
    EXPECT_EQ(m, n) << "record framing at byte " << p;
    recs.push_back(file.substr(p + 4, static_cast<std::size_t>(n)));
    p += 8 + static_cast<std::size_t>(n);
  }
  EXPECT_EQ(p, file.size()) << "trailing bytes";
  return recs;
}

// The single-precision reals of one record.
inline std::vector<float> reals_of(const std::string& record) {
  std::vector<float> v(record.size() / 4);
  std::memcpy(v.data(), record.data(), v.size() * 4);
  return v;
}

// The 4-byte integer and single-precision real at word `word` (from 0) of a record.
// The values of the last record of a result file (the data record of a
// file of one USRBDX or USRTRACK detector); empty when it has no record.
inline std::vector<float> last_record_reals(const std::string& file) {
  const std::vector<std::string> recs = records_of(file);
  return recs.empty() ? std::vector<float>{} : reals_of(recs.back());
}

inline std::int32_t int_word(const std::string& record, std::size_t word) {
  std::int32_t v = 0;
  std::memcpy(&v, record.data() + 4 * word, 4);
  return v;
}
inline float real_word(const std::string& record, std::size_t word) {
  float v = 0;
  std::memcpy(&v, record.data() + 4 * word, 4);
  return v;
}

// One record pair of the default user dump: a source (first word negative),
// a point deposit (0) or a track segment (the number of its steps) with its
// points; the particle code and its total energy.
struct DumpEntry {
  int first, code;
  float etot;
  std::vector<std::array<double, 3>> points;
};

inline std::vector<DumpEntry> dump_entries(const std::string& file) {
  const auto recs = records_of(file);
  std::vector<DumpEntry> out;
  for (std::size_t i = 0; i + 1 < recs.size(); i += 2) {
    const std::string& h = recs[i];
    if (h.size() != 20) continue;
    DumpEntry e{int_word(h, 0), int_word(h, 2), real_word(h, 3), {}};
    for (int k = 0; e.first > 0 && k <= e.first; ++k)
      e.points.push_back({real_word(recs[i + 1], 3 * k), real_word(recs[i + 1], 3 * k + 1),
                          real_word(recs[i + 1], 3 * k + 2)});
    out.push_back(e);
  }
  return out;
}

}  // namespace zqtest
