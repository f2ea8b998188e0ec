// Shared set-up of the optical tests: fresh optical records, materials of
// regions, the main output and error log written in-process.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../support/child.h"
#include "optical/optical.h"
#include "records/mulbou.h"
#include "records/opphcm.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "runtime/random.h"
#include "runtime/units.h"

namespace optest {

using zqora::Array;

inline Array<double, 1, 6> whats(double w1 = 0, double w2 = 0, double w3 = 0, double w4 = 0, double w5 = 0,
                                 double w6 = 0) {
  Array<double, 1, 6> w{};
  w[1] = w1, w[2] = w2, w[3] = w3, w[4] = w4, w[5] = w5, w[6] = w6;
  return w;
}

class OpticalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static const zqora::Opphcm fresh{};
    zqora::OPPHCM = fresh;
    zqora::OPPHST.lstopp = 0;
    zqora::SUMCOU = zqora::Sumcou{};
    zqora::TRACKR.iprodc = 1;
    zqora::reset_units();
    std::filesystem::remove("fort.11");
    std::filesystem::remove("fort.15");
  }
  void TearDown() override { zqora::reset_units(); }

  // Region r made of material m.
  static void region_material(int r, int m) { zqora::ZQXMAT.medzqx(r, 1) = zqora::ZQXMAT.medzqx(r, 2) = m; }

  static std::string unit_text(int unit) {
    zqora::flush_all_units();
    return zqtest::slurp("fort." + std::to_string(unit));
  }
};

}  // namespace optest
