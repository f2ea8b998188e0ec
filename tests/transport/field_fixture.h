// Test fixture of the field movers: the field, step and lattice records at
// their load values, a proton in transport (TRACKR) and helpers for the
// uniform fields of the cards and the analytic helix.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "input/paprop.h"
#include "records/blnkcm.h"
#include "records/cmemfl.h"
#include "records/cmmdnr.h"
#include "records/global.h"
#include "records/ltclcm.h"
#include "records/mcshlp.h"
#include "records/mulbou.h"
#include "records/paprop.h"
#include "records/stepsz.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "runtime/workarea.h"
#include "support/capture.h"
#include "transport/field.h"

namespace fieldtest {

using namespace zqora;

constexpr double kCurv = 0.00299792458;  // 1/cm per (T / (GeV/c))
constexpr double kPi = 3.141592653589793;

template <class Rec>
void reset_record(Rec& r) {
  static const Rec fresh{};
  r = fresh;
}

struct V {
  double x, y, z;
};

inline double dist(const V& a, const V& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// Records at their load values, a proton (code 1) of the prompt phase.
inline void reset_field_records() {
  reset_record(CMEMFL);
  reset_record(TRACKR);
  reset_record(MULBOU);
  reset_record(PAPROP);
  derive_paprop();
  LTCLCM = Ltclcm{};
  EMGTRN = Emgtrn{};
  CMMDNR = Cmmdnr{};
  GLOBAL.kfldnr = 0;
  STEPSZ = Stepsz{};
  reset_field_step_counts();
  TRACKR.jtrack = 1;
  TRACKR.iprodc = 1;
  TRACKR.cxtrpl = -2.0;
}

constexpr long kAreaWords = 200000;

struct FieldTest : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    blnk_reset(kAreaWords);
    ZQXMAT.nregs = 3;
    reset_field_records();
  }
  void TearDown() override { blnk_reset(170000000); }

  // A uniform magnetic field of `b` tesla along (u, v, w) in region reg.
  static void magnetic(double b, V dir, int reg = 2) {
    CMEMFL.bifuni = b;
    CMEMFL.umgfld = dir.x;
    CMEMFL.vmgfld = dir.y;
    CMEMFL.wmgfld = dir.z;
    CMEMFL.lmgfon(reg, 1) = true;
  }
  // A uniform electric field of `e` GV/cm along dir in region reg.
  static void electric(double e, V dir, int reg = 2) {
    CMEMFL.elfuni = e;
    CMEMFL.uelfld = dir.x;
    CMEMFL.velfld = dir.y;
    CMEMFL.welfld = dir.z;
    CMEMFL.lelfon(reg, 1) = true;
  }
  // The STEPSIZE minimum of region reg, in a table near the top of the
  // work area (a geometry is laid out at its bottom).
  static void step_minimum(int reg, double v) {
    ADDRCM.ksmbgn = kAreaWords - 200;
    ADDRCM.ksmlst = kAreaWords - 100;
    STEPSZ.ismbgn = ADDRCM.ksmbgn / 2;
    BLNKCM.gmstor(STEPSZ.ismbgn + reg) = v;
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }
};

// Proton of momentum p (GeV/c) starting at the origin along +z in a field
// along +x: it turns towards +y on a circle of radius R.
inline double radius(double p, double b, double z = 1.0) { return p / (kCurv * z * b); }
inline V on_circle(double R, double s) { return {0.0, R * (1.0 - std::cos(s / R)), R * std::sin(s / R)}; }

}  // namespace fieldtest
