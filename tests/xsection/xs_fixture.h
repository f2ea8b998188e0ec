// Test set-up of the hadron-nucleon cross sections: the particle table as
// the start-up derives it, the module's start-up, the pion data file read
// from data/, and the main output and error log on files of their own.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/paprop.h"
#include "records/paprop.h"
#include "support/capture.h"
#include "support/datadir.h"
#include "xsection/xsection.h"

namespace xstest {

struct XsTest : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    zqora::PAPROP = zqora::Paprop{};
    zqora::compute_discard_energies();
    zqora::derive_paprop();
    zqora::shxini(1);
    zqtest::use_data_directory();
    zqora::pisgrd();
  }
  // Lines of the main output or of the error log that hold `text`.
  int count(const std::string& log, const std::string& text) {
    int n = 0;
    for (const std::string& l : zqtest::lines_of(log)) n += l.find(text) != std::string::npos;
    return n;
  }
};

inline double kinetic(int ip, double p) {
  const double m = zqora::PAPROP.am[ip];
  return std::sqrt(p * p + m * m) - m;
}

// A fit row A + B p^n + C ln^2 p + D ln p.
inline double fit_row(double a, double b, double n, double c, double d, double p) {
  const double l = std::log(p);
  return a + b * std::pow(p, n) + c * l * l + d * l;
}

}  // namespace xstest
