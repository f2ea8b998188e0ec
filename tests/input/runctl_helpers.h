// Test support for the run-control readers: a fixture that puts every record
// they touch back to its load values, connects the main output and the error
// log to files in a temporary directory, and builds CardIo values.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/cardreader.h"
#include "input/cmpcrd.h"
#include "records/geowrk.h"
#include "records/blntmp.h"
#include "records/beamcm.h"
#include "records/caslim.h"
#include "records/emfswt.h"
#include "records/cmemfl.h"
#include "records/dpdxcm.h"
#include "records/genflg.h"
#include "records/global.h"
#include "records/lowneu.h"
#include "records/paprop.h"
#include "records/parevt.h"
#include "records/rrcoun.h"
#include "records/sourcm.h"
#include "records/thrscm.h"
#include "records/usrbn.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/abort.h"
#include "runtime/units.h"
#include "support/child.h"
#include "support/nuclear_load.h"

namespace zqtest {

inline zqora::CardIo card(std::initializer_list<double> w, std::string_view sdum = "") {
  zqora::CardIo io;
  int i = 1;
  for (double x : w) io.what[i++] = x;
  io.sdum10 = std::string(sdum);
  return io;
}

class RunctlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    using namespace zqora;
    reset_units();
    GLOBAL = Global{};
    BEAMCM = Beamcm{};
    IOIOCM = Ioiocm{};
    SOURCM = Sourcm{};
    CHSOCM = Chsocm{};
    ZQXMAT = Zqxmat{};
    CHZQXM = Chzqxm{};
    ZQXCMP = Zqxcmp{};
    THRSCM = Thrscm{};
    CMTIME = Cmtime{};
    PAPROP = Paprop{};
    PAREVT = Parevt{};
    GENFLG = Genflg{};
    static const Lowneu lowneu{};
    LOWNEU = lowneu;
    DPDXCM = Dpdxcm{};
    RRCOUN = Rrcoun{};
    CMEMFL = Cmemfl{};
    EMFSWT = Emfswt{};
    CASLIM = Caslim{};
    USRBN.lusqlt = false;
    VXLGCM = Vxlgcm{};
    BLNTMP.nxxrgn = 1000;
    reset_compound_list_for_tests();
    // The start-up values the readers build on.
    for (int k = 1; k <= 710; ++k) {
      DPDXCM.rhorfl[k] = 1.0;
      DPDXCM.gaspfl[k] = (k >= 3 && ZQXMAT.ztar[k] > 0.0 && ZQXMAT.rho[k] <= 0.01) ? 1.0 : 0.0;
      LOWNEU.tmrtln[k] = 1.0;
      LOWNEU.tmnmln[k] = -1.0;
      ZQXMAT.dmgene[k] = 3.0e-8;
    }
    for (int r = 1; r <= 20000; ++r) ZQXMAT.medzqx(r, 1) = ZQXMAT.medzqx(r, 2) = -1;
    for (int ip = -6; ip <= 64; ++ip) CMTIME.tctffp[ip] = 1.0e30;
    PAPROP.am[1] = 0.938272310;
    PAPROP.am[8] = 0.939565630;
    zqora::load_nuclear_data();
    zqora::OpenSpec how;
    ASSERT_TRUE(zqora::unit_open(11, (dir / "out11").string(), how));
    ASSERT_TRUE(zqora::unit_open(15, (dir / "out15").string(), how));
  }
  void TearDown() override { zqora::reset_units(); }

  // The lines written so far on unit n.
  std::vector<std::string> lines(int n) {
    zqora::flush_all_units();
    return lines_of(slurp(dir / ("out" + std::to_string(n))));
  }
  std::string text(int n) {
    zqora::flush_all_units();
    return slurp(dir / ("out" + std::to_string(n)));
  }
  bool has_line(int n, const std::string& l) {
    for (const std::string& x : lines(n))
      if (x == l) return true;
    return false;
  }

  TempDir dir;
};

// The routine and reason of the abort fn() ends with.
template <class F>
std::pair<std::string, std::string> abort_of(F fn) {
  try {
    fn();
  } catch (const zqora::RunAborted& a) {
    return {a.routine(), a.reason()};
  } catch (const zqora::RunStopped& s) {
    return {"<stop>", s.text()};
  }
  return {"", ""};
}

// The stop text and status of the stop fn() ends with; status -1 when none.
template <class F>
std::pair<std::string, int> stop_of(F fn) {
  try {
    fn();
  } catch (const zqora::RunAborted&) {
    return {"<abort>", -1};
  } catch (const zqora::RunStopped& s) {
    return {s.text(), s.status()};
  }
  return {"", -1};
}

}  // namespace zqtest
