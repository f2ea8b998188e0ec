// A small nucleus store for the tests of the nuclear medium: fresh records,
// a small work area, and blocks whose table words are easy to recognise.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "cascade/medium.h"
#include "cascade/rhohar.h"
#include "records/blnkcm.h"
#include "records/cmpisg.h"
#include "records/currpt.h"
#include "records/incpot.h"
#include "records/ncdnvp.h"
#include "records/ncsfta.h"
#include "records/nucflg.h"
#include "records/nucge.h"
#include "records/nucgeo.h"
#include "records/nuclev.h"
#include "records/nucpot.h"
#include "records/nucsft.h"
#include "records/nucsfx.h"
#include "runtime/abort.h"
#include "runtime/workarea.h"
#include "support/kept_records.h"

namespace zqtest {

using namespace zqora;

// Every record the nuclear medium reads or writes, back at its load state.
inline void reset_medium_records() {
  static const Ncsfta ncsfta{};
  static const Nucsft nucsft{};
  static const Nucgeo nucgeo{};
  static const Nucpot nucpot{};
  static const Nucsfx nucsfx{};
  static const Incpot incpot{};
  static const Nucflg nucflg{};
  static const Nuclev nuclev{};
  static const Ncdnvp ncdnvp{};
  static const Cmpisg cmpisg{};
  NCSFTA = ncsfta;
  NUCSFT = nucsft;
  NUCGEO = nucgeo;
  NUCPOT = nucpot;
  NUCSFX = nucsfx;
  INCPOT = incpot;
  NUCFLG = nucflg;
  NUCLEV = nuclev;
  NCDNVP = ncdnvp;
  CMPISG = cmpisg;
  CURRPT = Currpt{};
  NUCGE2 = Nucge2{};
  NUCGE3 = Nucge3{};
}

// The records reset_medium_records writes, put back after each test for the
// later tests of the process.
struct KeptMediumRecords : KeptRecords<Ncsfta, Nucsft, Nucgeo, Nucpot, Nucsfx, Incpot, Nucflg, Nuclev, Ncdnvp, Cmpisg,
                                       Currpt, Nucge2, Nucge3> {
  KeptMediumRecords()
      : KeptRecords(NCSFTA, NUCSFT, NUCGEO, NUCPOT, NUCSFX, INCPOT, NUCFLG, NUCLEV, NCDNVP, CMPISG, CURRPT, NUCGE2,
                    NUCGE3) {}
};

// The reason of the abort that f() ends with ("" when it returns).
template <class F>
std::string abort_reason(F f) {
  try {
    f();
  } catch (const RunAborted& a) {
    return a.reason();
  }
  return "";
}

class MediumTest : public ::testing::Test {
 protected:
  KeptMediumRecords kept_medium_;
  void SetUp() override {
    blnk_reset(200000);
    reset_medium_records();
  }
  // The run's work area again for the later tests of the process.
  void TearDown() override { blnk_reset(kBlnkWords); }

  // Write the block of (a, z) into `slot` from the members of table set 2:
  // radius edge k at `dr` k fm, proton Fermi momentum 0.2 + 0.001 k and
  // neutron 0.25 + 0.001 k in bin k, density of kind c in bin k of
  // definition d 0.01 d + 0.001 k + 0.0001 c, potentials -0.04 (protons)
  // and -0.045 (neutrons) from the centre to the edge of the density
  // bins, half that beyond, Coulomb 0.02 - 0.0001 k, every other word 0.5.
  int write_block(int slot, int a, int z, int nr = 16, int nv = 22, int nc = 32, double dr = 0.5) {
    IsotopeBlock b{slot, a, z, 2, nr, nv, nc, false, 0};
    auto t = std::make_unique<IsotopeTables>();
    for (int k = 0; k <= nc; ++k) t->radsft[k] = dr * k;
    for (int c = 1; c <= 2; ++c) {
      for (int k = 1; k <= nv; ++k) {
        for (int d = 1; d <= 6; ++d) t->rhosfj(k, d, c) = 0.01 * d + 0.001 * k + 0.0001 * c;
        const double v = c == 1 ? -0.04 : -0.045;
        t->vposft(k, c) = k <= nr ? v : v / 2;
        t->rlpsft(k, c) = t->vpesft(k, c) = 0.5;
      }
      for (int k = 1; k <= nr; ++k) t->pfrsft(k, c) = (c == 1 ? 0.2 : 0.25) + 0.001 * k;
      for (int j = 1; j <= MXNCLV; ++j) t->elvsft(j, c) = t->rlvsft(j, c) = t->rexsft(j, c) = t->eexsft(j, c) = 0.5;
    }
    for (int k = 1; k <= nc; ++k) t->vcosft[k] = 0.02 - 0.0001 * k;
    return wstblk(b, *t);
  }

  // Make (a, z) of `slot` current in table set ipt.
  void load(int ipt, int slot, int a, int z) {
    CURRPT.iptcur = ipt;
    CURRPT.ibcur = a;
    CURRPT.ichcur = z;
    CURRPT.abcur = a;
    CURRPT.zzcur = z;
    NCSFTA.icriso[ipt] = slot;
    rtwstp(a, z);
  }
};

}  // namespace zqtest
