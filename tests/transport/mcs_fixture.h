// Fixture of the scattering tests: copper (material 12) and a water
// compound (material 26, hydrogen and oxygen slots) set up by mulmix, each
// with its own electromagnetic medium, the particle table derived, and the
// main output and error log on files of their own.
#pragma once

#include <gtest/gtest.h>

#include "input/paprop.h"
#include "records/atffac.h"
#include "records/dpdxcm.h"
#include "records/emfcmp.h"
#include "records/emfmat.h"
#include "records/fluoxr.h"
#include "records/mcshlp.h"
#include "records/mulhd.h"
#include "records/paprop.h"
#include "records/usplc.h"
#include "records/zqxcmp.h"
#include "records/zqxmat.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "support/datadir.h"
#include "transport/mulhad.h"

namespace zqtest {

constexpr int kCopper = 12;
constexpr int kWater = 26;

inline void define_water() {
  using namespace zqora;
  ZQXMAT.nmat = kWater;
  CHZQXM.matnam[kWater] = "WATER";
  ZQXMAT.rho[kWater] = 1.0;
  ZQXMAT.icomp[kWater] = 100;
  ZQXCMP.icompl[kWater] = 2;
  ZQXCMP.matnum[100] = 3;  // hydrogen
  ZQXCMP.matnum[101] = 8;  // oxygen
  ZQXCMP.sumacn[100] = 2.0 / 3.0;
  ZQXCMP.sumacn[101] = 1.0;
  ZQXCMP.contnt[100] = 0.111894;
  ZQXCMP.contnt[101] = 0.888106;
}

struct McsFixture : ::testing::Test {
  Capture cap;
  void SetUp() override {
    using namespace zqora;
    PAPROP = Paprop{};
    compute_discard_energies();
    derive_paprop();
    atffac_screening_startup();
    // The K edges the set-up reads from the fluorescence data, weighted by
    // atom fraction alone as in every run.
    use_data_directory();
    FLUOXR.lnwpex = true;
    ZQXMAT = Zqxmat{};
    ZQXCMP = Zqxcmp{};
    DPDXCM = Dpdxcm{};
    MULHD = Mulhd{};
    USPLC = Usplc{};
    EMFMAT = Emfmat{};
    EMFCMP = Emfcmp{};
    MCSHLP = Mcshlp{};
    EMGTRN = Emgtrn{};
    define_water();
    EMFMAT.nmdemf = 2;
    EMFCMP.metozq[1] = kCopper;
    EMFCMP.metozq[2] = kWater;
    ZQXMAT.nregs = 3;
    ZQXMAT.medzqx(1, 1) = 1;
    ZQXMAT.medzqx(2, 1) = kCopper;
    ZQXMAT.medzqx(3, 1) = kWater;
    mcs_setup_reset();
    reset_random_generator();
    zq64in(1234, 5678, 0, 0);
  }
};

}  // namespace zqtest
