// Fixture of the low-energy neutron set-up tests: the main output and the
// error log on files of their own, the records the set-up reads or writes at
// their load values with the start-up settings of the input, a work area,
// the installed library as the data directory, and helpers to lay out
// materials and regions and to patch a copy of the library.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "lowneut/low_records.h"
#include "lowneut/lowneut.h"
#include "run/setup_services.h"
#include "support/capture.h"
#include "support/child.h"
#include "support/datadir.h"
#include "support/records.h"

namespace lowtest {

inline std::string write_records(const std::vector<std::string>& recs) {
  std::string out;
  for (const std::string& r : recs) {
    const std::uint32_t n = static_cast<std::uint32_t>(r.size());
    out.append(reinterpret_cast<const char*>(&n), 4).append(r).append(reinterpret_cast<const char*>(&n), 4);
  }
  return out;
}

inline std::string installed_library() { return zqtest::slurp(std::string(zqtest::kDataDir) + "neuxsc.bin"); }

// Word i (from 0) of a record as an integer, and setting it.
inline std::int32_t word(const std::string& rec, std::size_t i) {
  std::int32_t v;
  std::memcpy(&v, rec.data() + 4 * i, 4);
  return v;
}
inline void set_word(std::string& rec, std::size_t i, std::int32_t v) { std::memcpy(rec.data() + 4 * i, &v, 4); }

// Records of the library: 7 leading ones, then 11 per medium (header, data
// block, identification, table, kerma, partials, residual length, residual
// nuclei, partial kermas, fission-neutron length, fission-neutron values).
constexpr int kLeading = 7, kPerMedium = 11;
inline std::size_t header_record(int medium) { return kLeading + kPerMedium * (medium - 1); }

class LowneutTest : public ::testing::Test {
 protected:
  zqtest::Capture cap;

  void SetUp() override { fresh_start(); }

  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove("neuxsc.bin", ec);
  }

  // A copy of the installed library, changed by `edit`, as "neuxsc.bin" in
  // the working directory (found there before the installation directory).
  template <class F>
  static void patched_library(F edit) {
    std::vector<std::string> recs = zqtest::records_of(installed_library());
    edit(recs);
    zqtest::spit("neuxsc.bin", write_records(recs));
  }

  double edge(int g) const { return zqora::BLNKCM.gmstor(zqora::LOWNEU.idxsec + g); }
};

}  // namespace lowtest
