// Test support for the biasing module: a small work area, the biasing
// records at their start-up values, the main output in a file, and readers
// of the permanent tables by name.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "biasing/biasing.h"
#include "biasing/blnmod.h"
#include "records/blnkcm.h"
#include "records/blntmp.h"
#include "records/dcdrbs.h"
#include "records/emfswt.h"
#include "records/global.h"
#include "records/lowneu.h"
#include "records/paprop.h"
#include "records/rrcoun.h"
#include "records/thrscm.h"
#include "records/wwindw.h"
#include "records/zqxmat.h"
#include "run/setup_services.h"
#include "runtime/abort.h"
#include "runtime/workarea.h"
#include "support/capture.h"

namespace zqtest {

// The user hook of the biasing printout in this test program: the default
// behaviour unless a test installs its own.
extern std::function<void(int ir, int& imphad, double& wwlow)> biasing_hook;

class BiasingTest : public ::testing::Test {
 protected:
  Capture cap;
  static constexpr int kWords = 400000;

  void SetUp() override {
    using namespace zqora;
    static const Blntmp blntmp{};
    static const Rrcoun rrcoun{};
    static const Wwindw wwindw{};
    static const Lowneu lowneu{};
    static const Emfswt emfswt{};
    static const Dcdrbs dcdrbs{};
    static const Zqxmat zqxmat{};
    static const Thrscm thrscm{};
    static const Global global{};
    blnk_reset(kWords);
    BLNTMP = blntmp;
    RRCOUN = rrcoun;
    WWINDW = wwindw;
    LOWNEU = lowneu;
    EMFSWT = emfswt;
    DCDRBS = dcdrbs;
    ZQXMAT = zqxmat;
    THRSCM = thrscm;
    GLOBAL = global;
    reset_biasing_for_tests();
    biasing_hook = nullptr;
    // The start-up values of the per-particle and per-group settings.
    RRCOUN.extimp.fill(1.0);
    RRCOUN.extext.fill(1.0);
    WWINDW.wwexwd.fill(10.0);
    WWINDW.extwwn.fill(1.0);
    LOWNEU.shpimp.fill(1.0);
    LOWNEU.extetl.fill(1.0);
    LOWNEU.wshpln.fill(1.0);
    PAPROP.biasdc.fill(0.0);
    PAPROP.biasin.fill(0.0);
    PAPROP.lbsdcy.fill(false);
    PAPROP.lprbsd = PAPROP.lprbsi = false;
    // Low-energy neutrons and showers transported, 6 regions in 11 slots.
    THRSCM.llownt = true;
    EMFSWT.lemfon = true;
    BLNTMP.nxxrgn = 11;
    ZQXMAT.nregs = 6;
    LOWNEU.nmgp = 260;
    ADDRCM.kblnkl = 1000;
  }
  void TearDown() override { zqora::blnk_reset(170000000); }

  static zqora::Array<double, 1, 6> whats(std::initializer_list<double> w) {
    zqora::Array<double, 1, 6> what{};
    int i = 1;
    for (double x : w) what[i++] = x;
    return what;
  }
  // One biasing card of code `code`, one LAM-BIAS card.
  static void bias(int code, std::initializer_list<double> w, const char* sdum = "") {
    auto what = whats(w);
    zqora::blnini(code, what, sdum);
  }
  static void lambias(std::initializer_list<double> w, const char* sdum = "") {
    auto what = whats(w);
    zqora::lmbsin(what, sdum);
  }
  // Runs f, which must stop the run with status 1.
  static void expect_stop(const std::function<void()>& f) {
    try {
      f();
      ADD_FAILURE() << "the run did not stop";
    } catch (const zqora::RunStopped& e) {
      EXPECT_EQ(e.status(), 1);
    }
  }


 public:
  // The permanent entry of region r of a table named by its contents.
  static double entry(const std::string& table, int r) {
    using namespace zqora;
    const Addrcm& a = ADDRCM;
    if (table == "hadron") return BLNKCM.nstor(a.kihbgn + r);
    if (table == "emf") return BLNKCM.nstor(a.kiebgn + r);
    if (table == "lowneu") return BLNKCM.nstor(a.kinbgn + r);
    if (table == "roulette") return BLNKCM.gmstor(RRCOUN.irrbgn + r);
    if (table == "survival") return BLNKCM.gmstor(LOWNEU.inabgn + r);
    if (table == "down factor") return BLNKCM.gmstor(LOWNEU.idwbgn + r);
    if (table == "group limit") return BLNKCM.nstor(a.kglbgn + r);
    if (table == "down group") return BLNKCM.nstor(a.kgdbgn + r);
    if (table == "cut-off") return BLNKCM.nstor(a.kgcbgn + r);
    if (table == "lower") return BLNKCM.gmstor(WWINDW.iwlbgn + r);
    if (table == "upper") return BLNKCM.gmstor(WWINDW.iwhbgn + r);
    if (table == "factor") return BLNKCM.gmstor(WWINDW.iwmbgn + r);
    if (table == "profile") return BLNKCM.nstor(a.kwsbgn + r);
    ADD_FAILURE() << "no table " << table;
    return -999.0;
  }
};

}  // namespace zqtest
