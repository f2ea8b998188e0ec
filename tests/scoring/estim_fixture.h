// Test fixture of the estimator writers: main output and error log on files,
// a small work area, fresh records, and a temporary working directory in
// which the writers create their fort.NN files.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "records/beamcm.h"
#include "records/blnkcm.h"
#include "records/caslim.h"
#include "records/cexpck.h"
#include "records/ctitle.h"
#include "records/detct.h"
#include "records/lowneu.h"
#include "records/parevt.h"
#include "records/sumcou.h"
#include "records/thrscm.h"
#include "records/usrbn.h"
#include "records/usrsnc.h"
#include "records/usrtc.h"
#include "runtime/workarea.h"
#include "scoring/detect.h"
#include "scoring/rsncli.h"
#include "scoring/usrbdx.h"
#include "scoring/usrbin.h"
#include "scoring/usrtrk.h"
#include "scoring/usryld.h"
#include "support/capture.h"
#include "../../tools/usrdump/usrdump_core.h"

namespace zqtest {

using zqora::Array;

// Builds the six numeric values of one input card, indexed from 1 as the estimator routines take
// them. Trailing values left out are zero, so W(10, 0.001) stands for 10, 0.001, 0, 0, 0, 0.
inline Array<double, 1, 6> W(double a, double b = 0, double c = 0, double d = 0, double e = 0, double f = 0) {
  Array<double, 1, 6> w;
  w[1] = a, w[2] = b, w[3] = c, w[4] = d, w[5] = e, w[6] = f;
  return w;
}

// Each test gets its own Capture and starts in its directory, because the writers open their files
// by bare name in the current directory.
class EstimTest : public ::testing::Test {
 protected:
  Capture cap;
  std::filesystem::path old_cwd;

  void SetUp() override {
    // Must be saved before the directory changes: TearDown goes back to it while cap still exists,
    // so the process has left the temporary directory by the time cap is destroyed.
    old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(cap.dir.path());
    reset();
  }
  // Fresh records and work area (a test may start over with it).
  void reset() {
    zqora::blnk_reset(2000000);
    zqora::usrbin_reset();
    zqora::usrtrk_reset();
    zqora::usrbdx_reset();
    zqora::usryld_reset();
    // The INI-ONLY calls come after the matching resets and with all values zero, so they define
    // no estimator and the first one of a test gets number 1.
    zqora::usrbin(W(0), "INI-ONLY");
    zqora::usrtrk(W(0), "INI-ONLY");
    zqora::usrbdx(W(0), "INI-ONLY");
    zqora::usryld(W(0), "INI-ONLY");
    zqora::rsncli_reset();
    zqora::rsncli(W(0), "INI-ONLY  ");
    static const zqora::Detct fresh_detct{};
    static const zqora::Detch fresh_detch{};
    static const zqora::Detloc fresh_detloc{};
    zqora::DETCT = fresh_detct;
    zqora::DETCH = fresh_detch;
    zqora::DETLOC = fresh_detloc;
    zqora::detect_reset();
    // Of PAREVT, THRSCM, LOWNEU and BEAMCM only the fields named here are set. The records are
    // global, so a test that changes another field of them leaves it changed for the next test in
    // the process.
    zqora::PAREVT.lismrs = false;
    zqora::CASLIM = zqora::Caslim{};
    zqora::SUMCOU = zqora::Sumcou{};
    zqora::CEXPCK = zqora::Cexpck{};
    zqora::CTITLE = zqora::Ctitle{};
    zqora::CTITLE.runtit = "Test of the estimator files";
    zqora::CTITLE.runtim = " DATE: 21/12/26,  TIME: 21:00:00";
    zqora::THRSCM.llownt = false;
    zqora::THRSCM.ennmax = 0.0;
    zqora::LOWNEU.idxsec = 0;
    zqora::LOWNEU.nmgp = 260;
    zqora::BEAMCM.pbeam = 200.0;
  }
  void TearDown() override { std::filesystem::current_path(old_cwd); }

  std::string file(const std::string& name) { return slurp(cap.dir.path() / name); }
  bool exists(const std::string& name) { return std::filesystem::exists(cap.dir.path() / name); }
  // Lengths in bytes of the record contents, in file order and without the record markers: six
  // single-precision cells count as 24.
  std::vector<size_t> record_sizes(const std::string& name) {
    std::vector<size_t> s;
    for (const auto& r : usrdump::read_records((cap.dir.path() / name).string())) s.push_back(r.size());
    return s;
  }
  std::string dump(const std::string& name) { return usrdump::dump_file((cap.dir.path() / name).string()); }
};

}  // namespace zqtest
