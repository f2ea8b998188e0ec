// Fixture of the electromagnetic set-up tests: the main output and the
// error log on files of their own, every record the set-up reads or writes
// at its load value followed by the start-up reset, the data files of
// data/, a work area of 3,000,000 words, and
// helpers to lay out materials and regions by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "dedx/dedxtab.h"
#include "dedx/dpdxtab_setup.h"
#include "emf/emfset.h"
#include "nuclear/nuclear.h"
#include "records/atffac.h"
#include "records/beamcm.h"
#include "records/blnkcm.h"
#include "records/dpdxcm.h"
#include "records/emfbcm.h"
#include "records/emfbrm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/emfrgn.h"
#include "records/emfstk.h"
#include "records/emfswt.h"
#include "records/enlssf.h"
#include "records/fluoxr.h"
#include "records/global.h"
#include "records/isotop.h"
#include "records/mulhd.h"
#include "records/thrscm.h"
#include "records/usplc.h"
#include "records/zqgsco.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/workarea.h"
#include "transport/mulhad.h"
#include "support/capture.h"
#include "support/datadir.h"

namespace emftest {

// Every record back to its load value; each is copied from one static fresh
// instance (the records are large and sanitizer builds keep temporaries on
// the stack).
template <class R>
void reset_record(R& r) {
  static const R fresh{};
  r = fresh;
}

inline void reset_em_records() {
  using namespace zqora;
  reset_record(EMFRGN);
  reset_record(EMFMAT);
  reset_record(EMFMCH);
  reset_record(EMFCMP);
  reset_record(ELEINP);
  reset_record(PHOINP);
  reset_record(MULTS);
  reset_record(EMFTHR);
  reset_record(BREANG);
  reset_record(CMPEMF);
  reset_record(EMFBCM);
  reset_record(EMFBRM);
  reset_record(EMFSTK);
  reset_record(EMFAUX);
  reset_record(EMFTRN);
  reset_record(EMFSWT);
  reset_record(ATFFAC);
  reset_record(ISOTOP);
  reset_record(ZQXMAT);
  reset_record(CHZQXM);
  reset_record(ZQXCMP);
  reset_record(DPDXCM);
  reset_record(MULHD);
  reset_record(ENLSSF);
  reset_record(THRSCM);
  reset_record(BEAMCM);
  reset_record(GLOBAL);
  reset_record(ZQGSCO);
  reset_record(USPLC);
  FLUOXR.flyldk[100] = -1.0;
}

struct EmfSetup : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    reset_em_records();
    zqtest::use_data_directory();
    // Room for the form factors, the element tables of the photon library
    // and the tables of a few media.
    zqora::blnk_reset(3000000);
    zqora::zeremf();
  }
  // The records, the scattering set-up's record of the media it has
  // treated and the work area as at load again: a run started later in the
  // same process must not meet this test's media, nor skip its own media
  // as treated already (their radiation lengths would stay 0). The nuclear
  // data a test read live in the isotope record and the work area cleared
  // here, so the reader must read them again for a later run.
  void TearDown() override {
    reset_em_records();
    zqora::mcs_setup_reset();
    zqora::blnk_reset(zqora::kBlnkWords);
    zqora::reset_nuclear_data();
  }

  // Regions 1..n with the given prompt and decay materials.
  static void regions(std::initializer_list<std::pair<int, int>> mats) {
    int r = 0;
    for (const auto& [prompt, decay] : mats) {
      ++r;
      zqora::ZQXMAT.medzqx(r, 1) = prompt;
      zqora::ZQXMAT.medzqx(r, 2) = decay;
    }
    zqora::ZQXMAT.nregs = r;
  }
  // Material m as a single element of charge z, weight a and density rho,
  // with its atom and electron densities as the material set-up stores them.
  static void element(int m, const char* name, double z, double a, double rho) {
    using namespace zqora;
    CHZQXM.matnam[m] = name;
    ZQXMAT.ztar[m] = z;
    ZQXMAT.amss[m] = a;
    ZQXMAT.rho[m] = rho;
    ZQXMAT.icomp[m] = 0;
    ZQXMAT.aocmbm[m] = rho * 6.0221367e23 * 1e-24 / a;
    ZQXMAT.eocmbm[m] = ZQXMAT.aocmbm[m] * z;
    MULHD.rldzqo[m] = 1.0;
    MULHD.elmcsf(m, 2) = 1.0;
  }
  std::string out() { return cap.out(); }
};

// The set-up with real stopping powers: the materials, particle tables and
// thresholds of the stopping-power tests, whose tables dpdx builds for the
// materials of the regions; the transport thresholds are then cleared, so
// that the shower limits take their defaults.
struct EmfTables : EmfSetup {
  void SetUp() override {
    EmfSetup::SetUp();
    zqora::dpdxtab_setup::set_up(3000000);
  }
  // Regions of the given materials and their stopping powers.
  static void regions_with_stopping(std::initializer_list<std::pair<int, int>> mats) {
    regions(mats);
    zqora::dpdx();
    reset_record(zqora::THRSCM);
  }
};

}  // namespace emftest
