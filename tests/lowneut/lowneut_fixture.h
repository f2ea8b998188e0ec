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

#include "lowneut/lowneut.h"
#include "records/blnkcm.h"
#include "records/global.h"
#include "records/lowneu.h"
#include "records/lwnpwx.h"
#include "records/paprop.h"
#include "records/thrscm.h"
#include "records/usrsnc.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "run/setup_services.h"
#include "runtime/workarea.h"
#include "support/capture.h"
#include "support/child.h"
#include "support/datadir.h"
#include "support/records.h"

namespace lowtest {

template <class R>
void reset_record(R& r) {
  static const R fresh{};
  r = fresh;
}

constexpr double kNeutronMass = 0.93956563;
constexpr int kHydrogen = 3, kOxygen = 8, kIron = 11, kWater = 26;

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

// Records of the library: 7 leading ones, then 9 per medium (header, data
// block, identification, table, kerma, partials, residual length, residual
// nuclei, partial kermas).
constexpr int kLeading = 7, kPerMedium = 9;
inline std::size_t header_record(int medium) { return kLeading + kPerMedium * (medium - 1); }

class LowneutTest : public ::testing::Test {
 protected:
  zqtest::Capture cap;

  void SetUp() override {
    using namespace zqora;
    reset_record(LOWNEU);
    reset_record(LOWNPT);
    reset_record(CHLWNT);
    reset_record(LWNPWX);
    reset_record(ZQXMAT);
    reset_record(CHZQXM);
    reset_record(ZQXCMP);
    reset_record(THRSCM);
    reset_record(GLOBAL);
    reset_record(USRSNC);
    blnk_reset(4000000);
    zqtest::use_data_directory();
    PAPROP.am[8] = kNeutronMass;
    THRSCM.llownt = true;
    THRSCM.ennmax = 0.02;
    THRSCM.ethrij[8] = 1e-14;
    for (int m = 1; m <= 710; ++m) {
      LOWNEU.tmrtln[m] = 1.0;
      LOWNEU.tmnmln[m] = -1.0;
    }
    ZQXMAT.aocmbm[kIron] = 0.084911;
    ZQXMAT.aocmbm[kHydrogen] = 4.1e-5;
    ZQXMAT.aocmbm[kOxygen] = 5.0e-5;
  }

  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove("neuxsc.bin", ec);
  }

  // Regions 1 and 2 are the black hole and the vacuum; the others take the
  // given materials.
  static void regions(const std::vector<int>& materials) {
    using namespace zqora;
    ZQXMAT.medzqx(1, 1) = 1;
    ZQXMAT.medzqx(2, 1) = 2;
    for (std::size_t i = 0; i < materials.size(); ++i) ZQXMAT.medzqx(static_cast<int>(i) + 3, 1) = materials[i];
    ZQXMAT.nregs = static_cast<int>(materials.size()) + 2;
  }

  // Material 26: water, a compound of hydrogen and oxygen.
  static void define_water() {
    using namespace zqora;
    ZQXMAT.nmat = kWater;
    CHZQXM.matnam[kWater] = "WATER";
    ZQXMAT.icomp[kWater] = 100;
    ZQXCMP.icompl[kWater] = 2;
    ZQXCMP.matnum[100] = kHydrogen;
    ZQXCMP.matnum[101] = kOxygen;
    ZQXCMP.aocmbc[100] = 0.066856;
    ZQXCMP.aocmbc[101] = 0.033428;
    ZQXMAT.aocmbm[kWater] = 0.100284;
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
