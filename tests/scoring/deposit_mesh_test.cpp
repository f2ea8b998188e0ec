// Mesh scoring of the derived deposit quantities (NIEL, restricted NIEL,
// displacements per atom, dose), Birks quenching of deposits at points,
// along whole steps and per segment, the response factors of track-length
// binnings and the user-defined meshes with the default hooks.
#include <cmath>
#include <string>

#include "dedx/dedxtab.h"
#include "estim_fixture.h"
#include "input/paprop.h"
#include "records/blnkcm.h"
#include "records/lowneu.h"
#include "records/mulbou.h"
#include "records/paprop.h"
#include "records/sidmcm.h"
#include "records/trackr.h"
#include "records/usrbn.h"
#include "records/zqxmat.h"
#include "scoring/hooks.h"
#include "scoring/responses.h"
#include "scoring/usrscs.h"
#include "scoring/usrstb.h"

namespace zqtest {
namespace {

using namespace zqora;

constexpr int kIron = 10, kWater = 26;

struct DepositBins : EstimTest {
  void SetUp() override {
    EstimTest::SetUp();
    static const Zqxmat fresh{};
    ZQXMAT = fresh;
    static const Paprop fresh_pp{};
    PAPROP = fresh_pp;
    derive_paprop();
    TRACKR = Trackr{};
    MULBOU = Mulbou{};
    TRACKR.iprodc = 1;
    TRACKR.wscrng = 1.0;
    // Region 1 iron, 2 vacuum, 3 water; every density factor 1.
    ZQXMAT.nmat = kWater;
    ZQXMAT.rho[kWater] = 1.0;
    ZQXMAT.aocmbm[kIron] = ZQXMAT.rho[kIron] / ZQXMAT.amss[kIron] * 6.0221367e23 * 1e-24;
    ZQXMAT.dmgene[kIron] = 4.0e-8;
    const int media[3] = {kIron, 2, kWater};
    for (int r = 1; r <= 3; ++r) ZQXMAT.medzqx(r, 1) = ZQXMAT.medzqx(r, 2) = media[r - 1];
    // Water is the LET material.
    CHZQXM.matnam[kWater] = "WATER";
    ZQXMAT.matqlt = kWater;
    ZQXMAT.mrgqlt = 3;
    qltwei_reset();
    ADDRCM.krfbgn = 1900000;
    for (int r = 1; r <= 3; ++r) strhsc(r, 1.0, 1.0);
  }
  double cell(int nb, int k) { return BLNKCM.gmstor(USRBN.kbusbn[nb] + k); }
  // A region binning of quantity id over regions 1 to 3, one cell each.
  void region_binning(double id, const char* name, double kind = 2) {
    usrbin(W(kind, id, -21, 3, 0, 0), name);
    usrbin(W(1, 0, 0, 1, 1, 1), "&");
  }
  // A straight step along x through the given x values.
  void step_along_x(std::initializer_list<double> xs) {
    int i = 0;
    double len = 0.0;
    for (double x : xs) {
      TRACKR.xtrack[i] = x, TRACKR.ytrack[i] = 0.5, TRACKR.ztrack[i] = 0.5;
      if (i > 0) len += TRACKR.ttrack[i] = x - TRACKR.xtrack[i - 1];
      ++i;
    }
    TRACKR.ntrack = i - 1;
    TRACKR.ctrack = len;
  }
};

TEST_F(DepositBins, NonIonisingAndDamageDeposits) {
  region_binning(238, "niel");
  region_binning(244, "resniel");
  region_binning(239, "dpa");
  region_binning(228, "dose");
  region_binning(243, "doseqlet");
  usbset();
  TRACKR.wscrng = 2.0;
  TRACKR.tkniel = 1e-4, TRACKR.tkrnie = 6e-5, TRACKR.tkedpa = 3e-5;
  // Through the hook, which clears the step's non-ionising energies.
  geoden(208, 0, 0, 0, 1, 0.02, 131, 1, 0.02, 0);
  EXPECT_DOUBLE_EQ(cell(1, 0), 2e-4);
  EXPECT_DOUBLE_EQ(cell(2, 0), 1.2e-4);
  // Displacements by the NRT model, 0.8 E_damage / (2 E_d), per atom per cm3.
  const double atoms = ZQXMAT.aocmbm[kIron] * 1e24;
  EXPECT_NEAR(cell(3, 0), 2 * 0.8 * 3e-5 / (2 * 4.0e-8) / atoms, 1e-12 * cell(3, 0));
  EXPECT_DOUBLE_EQ(cell(4, 0), 0.02 / ZQXMAT.rho[kIron]);
  EXPECT_DOUBLE_EQ(cell(5, 0), cell(4, 0));  // a point deposit without a road to its LET: Q = 1
  EXPECT_EQ(TRACKR.tkniel + TRACKR.tkrnie + TRACKR.tkedpa, 0.0);

  // In vacuum no dose and no damage is added, and the quality factor is
  // never asked for.
  TRACKR.tkedpa = 3e-5;
  usrsco(208, 0, 0, 0, 2, 0.02, 131, 1, 0.02);
  for (int nb = 3; nb <= 5; ++nb) EXPECT_EQ(cell(nb, 1), 0.0) << nb;
}

TEST_F(DepositBins, QuenchingOfDeposits) {
  const double kb = 12.6;  // g/(GeV cm2): 0.0126 g/(MeV cm2) on the card
  usrbin(W(10, 208, -21, 2, 1, 1), "along");  // x 0..2 in 2 cells
  usrbin(W(0, 0, 0, 2, 1, 1), "&");
  region_binning(208, "region");
  region_binning(208, "calib");
  region_binning(208, "plain");
  for (int nb = 1; nb <= 3; ++nb) extpar(1, W(0, 0.0126, 0, nb, nb, 1), "");
  extpar(1, W(2.0, 0, 0, 3, 3, 1), "CALIBRAT");
  usbset();
  auto quenched = [&](double e, double s) { return e / (1.0 + kb * s); };

  // One deposit per segment: each segment quenched by its own stopping
  // power; the region cell by the step's mean one, deposit over length,
  // whatever the calibration factor.
  step_along_x({0.0, 1.0, 1.5});
  TRACKR.mtrack = 2;
  TRACKR.dtrack[1] = 0.002, TRACKR.dtrack[2] = 0.006;
  usrsco(208, 1.0, 0.5, 0.5, 3, 0.008, 131, 1, 0.008);
  EXPECT_NEAR(cell(1, 0), quenched(0.002, 0.002), 1e-16);
  EXPECT_NEAR(cell(1, 1), quenched(0.006, 0.012), 1e-16);
  EXPECT_NEAR(cell(2, 2), quenched(0.008, 0.008 / 1.5), 1e-16);
  EXPECT_NEAR(cell(3, 2), 2.0 * cell(2, 2), 1e-16);
  EXPECT_EQ(cell(4, 2), 0.008);

  // Fewer deposit records than segments: one stopping power for the step.
  for (int k = 0; k < 2; ++k) BLNKCM.gmstor(USRBN.kbusbn[1] + k) = 0.0;
  TRACKR.mtrack = 1;
  TRACKR.dtrack[1] = 0.008;
  usrsco(208, 1.0, 0.5, 0.5, 3, 0.008, 131, 1, 0.008);
  EXPECT_NEAR(cell(1, 0), quenched(0.008 / 1.5, 0.008 / 1.5), 1e-16);
  EXPECT_NEAR(cell(1, 1), quenched(0.004 / 1.5, 0.008 / 1.5), 1e-16);

  // A point deposit of a fragment stopping on the spot (100 GeV cm2/g).
  TRACKR.mtrack = 0;
  BLNKCM.gmstor(USRBN.kbusbn[2] + 2) = 0.0;
  usrsco(208, 1.0, 0.5, 0.5, 3, 0.001, 405, 1, 0.001);
  EXPECT_NEAR(cell(2, 2), quenched(0.001, 100.0), 1e-16);
}

TEST_F(DepositBins, ResponseFactorsOfTrackLengthBinnings) {
  region_binning(249, "hehad", 12);
  region_binning(250, "thneu", 12);
  region_binning(236, "si1mev", 12);
  region_binning(237, "hadgt20", 12);
  usbset();
  LOWNEU.idxsec = 0;
  SIDMCM = Sidmcm{};
  usrstb(1, 0, 0, 0, 1, 2.0, 1, 1, 0.05);   // a proton above 20 MeV
  usrstb(1, 0, 0, 0, 2, 2.0, 1, 1, 0.01);   // and below
  usrstb(8, 0, 0, 0, 3, 3.0, 1, 1, 2.53e-9);  // a thermal-range neutron
  EXPECT_EQ(cell(1, 0), 2.0);
  EXPECT_EQ(cell(1, 1), 0.0);
  EXPECT_EQ(cell(4, 0), 2.0);
  EXPECT_EQ(cell(4, 1), 0.0);
  EXPECT_NEAR(cell(2, 2), 0.3, 1e-15);
  EXPECT_EQ(cell(2, 0), 0.0);
  // Without the multigroup library every damage weight is 0.
  for (int k = 0; k < 3; ++k) EXPECT_EQ(cell(3, k), 0.0);
  EXPECT_TRUE(SIDMCM.lclsdi);
  EXPECT_EQ(cap.out().find("score nothing"), std::string::npos);
}

TEST_F(DepositBins, UserDefinedMeshesWithTheDefaultHooksAreRegionMeshes) {
  region_binning(208, "region", 2);
  usrbin(W(8, 208, -21, 3, 0, 1), "user");  // regions 1..3, lattice cell 0, U -1..1
  usrbin(W(1, 0, -1, 1, 1, 1), "&");
  region_binning(8, "trkregion", 12);
  usrbin(W(18, 8, -21, 3, 0, 1), "trkuser");
  usrbin(W(1, 0, -1, 1, 1, 1), "&");
  usrbin(W(8, 208, -21, 3, 1, 1), "lattice1");  // lattice cell 1 only
  usrbin(W(1, 1, -1, 1, 1, 1), "&");
  // Stars too: star binnings of protons of both kinds.
  region_binning(1, "starreg", 2);
  usrbin(W(8, 1, -21, 3, 0, 1), "staruser");
  usrbin(W(1, 0, -1, 1, 1, 1), "&");
  usbset();
  for (int r : {1, 3}) usrsco(208, 0, 0, 0, r, 0.25 * r, 131, 1, 0.25 * r);
  usrstb(8, 0, 0, 0, 2, 1.5, 1, 1, 0.1);
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(cell(2, k), cell(1, k)) << k;
    EXPECT_EQ(cell(4, k), cell(3, k)) << k;
  }
  EXPECT_EQ(cell(1, 2), 0.75);
  EXPECT_EQ(cell(3, 1), 1.5);
  // A step from lattice cell 1 into cell 2: half of it lies in the mesh.
  TRACKR.mtrack = 1;
  TRACKR.lt1trk = 1, TRACKR.lt2trk = 2;
  usrsco(208, 0, 0, 0, 3, 0.5, 131, 1, 0.5);
  EXPECT_EQ(cell(5, 2), 0.25);
  EXPECT_EQ(cell(2, 2), 0.75);  // lattice cell 0: neither end
  TRACKR.lt2trk = 1;
  usrsco(208, 0, 0, 0, 3, 0.5, 131, 1, 0.5);
  EXPECT_EQ(cell(5, 2), 0.75);
  TRACKR.mtrack = 0;
  TRACKR.lt1trk = TRACKR.lt2trk = 0;
  usrscs(1, 0, 0, 0, 2, 0.5, 101, 1, 0.2);
  EXPECT_EQ(cell(6, 1), 0.5);
  EXPECT_EQ(cell(7, 1), 0.5);
}

}  // namespace
}  // namespace zqtest
