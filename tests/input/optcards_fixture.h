// Fixture of the option-card tests: a temporary working directory (the main
// output and the error log land there as fort.11 and fort.15), every record
// the readers write back at its load values, and small card builders.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "../support/child.h"
#include "input/cardreader.h"
#include "input/decaycards.h"
#include "input/emfcards.h"
#include "input/inputfiles.h"
#include "input/mulscards.h"
#include "input/scorecards.h"
#include "records/brprhv.h"
#include "records/cexpck.h"
#include "records/clsccm.h"
#include "records/cmelds.h"
#include "records/cmphnu.h"
#include "records/cmshpr.h"
#include "records/dpdxcm.h"
#include "records/emfmat.h"
#include "records/emfrgn.h"
#include "records/emfswt.h"
#include "records/enlssf.h"
#include "records/evaflg.h"
#include "records/frbkcm.h"
#include "records/genflg.h"
#include "records/genthr.h"
#include "records/lowneu.h"
#include "records/lwnpwx.h"
#include "records/mgddcm.h"
#include "records/mulhd.h"
#include "records/parevt.h"
#include "records/phnccm.h"
#include "records/prvsdc.h"
#include "records/quemgd.h"
#include "records/rdcycm.h"
#include "records/scexfl.h"
#include "records/thrscm.h"
#include "records/usplc.h"
#include "records/usrbn.h"
#include "records/usrbx.h"
#include "records/usrsnc.h"
#include "records/usrtc.h"
#include "records/usryl.h"
#include "records/zqgsco.h"
#include "records/paprop.h"
#include "records/part.h"
#include "records/zqxmat.h"
#include "records/beamcm.h"
#include "records/cmemfl.h"
#include "runtime/abort.h"
#include "runtime/units.h"

namespace optcards_test {

// A card as a reader receives it.
inline zqora::CardIo card(const char* keyword, std::vector<double> w = {}, const char* sdum = "") {
  zqora::CardIo io;
  io.keyword = keyword;
  // Missing WHATs become 0, which is how the tests write blank fields; values past the sixth are
  // dropped silently.
  w.resize(6, 0.0);
  // what counts from 1, the vector from 0.
  for (int k = 1; k <= 6; ++k) io.what[k] = w[k - 1];
  io.sdum10 = sdum;
  return io;
}

// Run a reader on a card and hand back the card (with the WHATs it rewrote).
inline zqora::CardIo run(void (*reader)(zqora::CardIo&), const char* keyword, std::vector<double> w = {},
                         const char* sdum = "") {
  zqora::CardIo io = card(keyword, std::move(w), sdum);
  // If the reader stops, the exception passes through here and the caller gets no card back, so
  // tests of a stop look at the records and the output instead.
  reader(io);
  return io;
}

// Googletest builds a new object for each test, so every test gets its own directory. The records
// are globals that outlive the object, which is why SetUp has to restore them.
class OptCards : public ::testing::Test {
 protected:
  void SetUp() override {
    char buf[PATH_MAX];
    old_cwd_ = getcwd(buf, sizeof buf) ? buf : ".";
    // A failure here leaves SetUp at once and the test body is not run, so no test writes its
    // output into the caller's directory.
    ASSERT_EQ(chdir(dir_.path().c_str()), 0);
    // Units and input state are reset after the directory change, so files opened from now on land
    // in the temporary directory.
    zqora::reset_units();
    zqora::input_reset();
    reset_records();
  }
  void TearDown() override {
    zqora::reset_units();
    zqora::input_reset();
    // The process has to leave the directory before dir_ is destroyed, which happens after
    // TearDown.
    if (chdir(old_cwd_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_cwd_;
  }

  // The decay options as loaded, kept before the first test changes them.
  static const zqora::Array<int, -6, 64>& saved_idcflg() {
    // Copied once, on the first call. That call comes from reset_records in the first SetUp,
    // before a test body can change the table; nothing may alter PART.idcflg earlier than that.
    static const zqora::Array<int, -6, 64> load = zqora::PART.idcflg;
    return load;
  }

  // Static and callable in the middle of a test, as the table-driven tests do for each case. It
  // leaves units and files alone, so the output of earlier cases stays in main_out().
  static void reset_records() {
    using namespace zqora;
    static const Lowneu lowneu{};
    LOWNEU = lowneu;
    CHLWNT.titlow.fill(FString<10>());
    LWNPWX = Lwnpwx{};
    THRSCM = Thrscm{};
    GENFLG = Genflg{};
    PAREVT = Parevt{};
    MULHD = Mulhd{};
    USPLC = Usplc{};
    EMFSWT = Emfswt{};
    EMFRGN = Emfrgn{};
    EMFMAT = Emfmat{};
    DPDXCM = Dpdxcm{};
    ENLSSF = Enlssf{};
    BRPRHV = Brprhv{};
    CMPHNU = Cmphnu{};
    PHNCCM = Phnccm{};
    PHMPCM = Phmpcm{};
    GDRDCM = Gdrdcm{};
    CLSCCM = Clsccm{};
    static const Cmelds fresh_cmelds{};  // megabytes: not a temporary on the stack
    CMELDS = fresh_cmelds;
    GENTHR = Genthr{};
    EVAFLG = Evaflg{};
    CMSHPR = Cmshpr{};
    // The old object's destructor is not run, so the type must hold nothing that would need
    // releasing.
    std::construct_at(&FRBKCM);  // in place: its channel tables are megabytes
    RDCYCM = Rdcycm{};
    PRVSDC = Prvsdc{};
    CEXPCK = Cexpck{};
    MGDDCM = Mgddcm{};
    CHMGDD = Chmgdd{};
    QUEMGD = Quemgd{};
    ZQGSCO = Zqgsco{};
    SCEXFL = Scexfl{};
    USRBN = Usrbn{};
    USRCH.dequsb.fill(FString<10>());
    USRBX = Usrbx{};
    USXCH.dequsx.fill(FString<10>());
    USRTC = Usrtc{};
    USTCH.dequtc.fill(FString<10>());
    USRYL = Usryl{};
    USYCH.dequyl.fill(FString<10>());
    USRSNC = Usrsnc{};
    // From here on records are restored field by field. Other fields, such as PAPROP.am, keep what
    // an earlier test stored, so a test that depends on one must set it itself.
    ZQXMAT.mulflg.fill(0);
    PAPROP.iscore = Array<int, 1, 12>{{201, 210, 208, 211, 0, 0, 0, 0, 0, 0, 0, 0}};
    PAPROP.lsclwf = PAPROP.lscnbl = false;
    PART.idcflg = saved_idcflg();
    CMEMFL.delfld = 0.05;
    CMEMFL.anglmg = 1.0;
    CMEMFL.dstpmg = 0.1;
    CMEMFL.bifuni = CMEMFL.umgfld = CMEMFL.vmgfld = CMEMFL.wmgfld = 0.0;
    CMEMFL.elfuni = CMEMFL.uelfld = CMEMFL.velfld = CMEMFL.welfld = 0.0;
    BEAMCM.nucdbm = 3333;
    BEAMCM.lnufin = true;
    // These readers keep state of their own outside the records, such as the parts MULSOPT applies
    // again on a later card. Without these calls it would leak into the next case.
    mlscrd_reset_for_tests();
    efxcrd_reset_for_tests();
    dsccrd_reset_for_tests();
    scorecards_reset_for_tests();
  }

  std::string file(const std::string& name) {
    // Output still in a buffer would be missing from the file read on the next line.
    zqora::flush_all_units();
    return zqtest::slurp(dir_ / name);
  }
  std::string main_out() { return file("fort.11"); }
  std::string err_log() { return file("fort.15"); }
  std::vector<std::string> main_lines() { return zqtest::lines_of(main_out()); }
  const zqtest::TempDir& dir() const { return dir_; }

  // Run the reader and expect an error stop with this stop text.
  template <class F>
  static void expect_error_stop(F f, const std::string& text = "") {
    try {
      f();
      // Reached only when f returns normally, which means that the card was accepted.
      ADD_FAILURE() << "no stop";
    } catch (const zqora::RunAborted&) {
      ADD_FAILURE() << "aborted instead of stopped";
    } catch (const zqora::RunStopped& s) {
      EXPECT_EQ(s.status(), 1);
      // The default text is compared too: leaving it out demands an empty stop text, it does not
      // accept any text.
      EXPECT_EQ(s.text(), text);
    }
  }

 private:
  zqtest::TempDir dir_;
  std::string old_cwd_;
};

}  // namespace optcards_test
