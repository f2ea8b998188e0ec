// Shower photons handed to the main stack: the forced photonuclear
// interaction and the muon pair, with their biasing, the room test and
// the fields of the pushed entries; the muon pair sampled from a
// hand-made cumulative table.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "records/emfswt.h"
#include "records/paprop.h"
#include "records/phnccm.h"
#include "records/resnuc.h"
#include "records/sumcou.h"
#include "records/trackr.h"
#include "records/zqxmat.h"
#include "records/zqxstk.h"
#include "runtime/random.h"
#include "support/capture.h"
#include "transport/kaskad_services.h"

namespace {

using namespace zqora;

// SetUp maps this region to this material, so a bias set at index kMat applies to photons started
// in kRegion.
constexpr int kRegion = 3, kMat = 17;  // lead
constexpr double kMuon = 0.105658389;

// The routines under test work on global records, so the fixture resets the fields that steer them
// and then reads the pushed entries straight from ZQXSTK. The spare arrays hold distinct numbers
// so that a shifted copy shows up.
struct Handover : ::testing::Test {
  zqtest::Capture cap;
  double spare[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  int ispare[11] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
  int history = 0;
  // The tables of cases also call this directly before each case. It does not touch the cumulative
  // table in PHMPCM, but it resets RESNUC, which holds the target mass set by table().
  void SetUp() override {
    static const Zqxmat zqxmat{};
    ZQXMAT = zqxmat;
    ZQXMAT.medzqx(kRegion, 1) = kMat;
    TRACKR.iprodc = 1;
    PAPROP.biasin[7] = 0.0;
    PAPROP.lprbsi = false;
    PHMPCM.biphmp[kMat] = 0.0;
    PHMPCM.lprbmp = false;
    RESNUC = Resnuc{};
    // These three add up to 12, the value expected later in nevent of a pushed entry.
    SUMCOU.numdec = 3, SUMCOU.ntstar = 4, SUMCOU.neulow = 5;
    Zqxstk& z = ZQXSTK;
    z.npzqxa = 0;
    // The first particle pushed must therefore get number 101.
    z.nparma = 100;
    // Leftovers in the slots the pushes use.
    for (int k = 1; k <= 3; ++k) {
      // For cmpath, dchzqx, lchzqx and txnor these values differ from the 0, false and -2 that a
      // push must leave, so a field that is not written is noticed.
      z.cmpath[k] = 9.0, z.dchzqx[k] = 9.0, z.lchzqx[k] = true;
      z.txnor[k] = 0.5, z.lfrphn[k] = true, z.frcphn[k] = 9.0;
    }
  }
  // pphnev on a 50 MeV photon along x of weight 1, generation llo.
  bool photonuclear(double& wee, int llo = 1) {
    // Starts false, so a true result can only come from the call. True means that the photon goes
    // on in the shower; its weight may have been changed through wee.
    bool lpsurv = false;
    pphnev(0.05, 1, 0, 0, 0, 1, 0, 1.5, 2.5, 3.5, kRegion, 4, wee, 0.25, 1e-9, llo, 7, spare, ispare, history, 0.02,
           lpsurv);
    return lpsurv;
  }
  bool muon_pair(double egam, double& wee, int llo = 1, double tx = 0, double ty = 0, double tz = 1) {
    bool lpsurv = false;
    pmupev(egam, tx, ty, tz, 0, 0, 0, 1.5, 2.5, 3.5, kRegion, 4, wee, 0.25, 1e-9, llo, 7, spare, ispare, history,
           0.0, lpsurv);
    return lpsurv;
  }
  // Queues the numbers that the next draws of zqrndm return, which fixes the outcome of a
  // roulette. zqrndm_script_left tells how many were not used.
  void script(std::initializer_list<double> r) { zqrndm_script(std::vector<double>(r)); }
  // A table with all its weight in the cells (energy bin, angle bin, weight).
  struct Cell {
    // Both bins count from 0, while the arrays filled from them count from 1.
    int i, j;
    double w;
  };
  // Energy bin i starts at 0.2 + 0.05 i GeV, so bin 10 covers 0.70 to 0.75 GeV. The target mass is
  // set here too, so call this after SetUp.
  static void table(std::initializer_list<Cell> cells) {
    Phmpcm& c = PHMPCM;
    c.emupmn = 0.2;
    c.dltmup = 0.05;
    // The width of the angle bins changes with the energy bin, so using the wrong row shows up.
    // Energy bin 10 reads delsql[11] = 0.31.
    for (int i = 1; i <= 200; ++i) c.delsql[i] = 0.2 + 0.01 * i;
    std::vector<double> dens(10001, 0.0);
    // There are 50 angle bins to each of the 200 energy bins: cell (10, 0) is entry 501 and cell
    // (12, 3) is entry 604.
    for (const Cell& x : cells) dens[50 * x.i + x.j + 1] = x.w;
    c.cmphmp[0] = 0.0;
    // The sum is not normalised: the last entry is the total weight, and it stays 0 for an empty
    // table.
    for (int k = 1; k <= 10000; ++k) c.cmphmp[k] = c.cmphmp[k - 1] + dens[k];
    RESNUC.amntar = 193.7291;  // 208Pb
  }
};

// With a bias of 0.2 each scheme keeps the expected weights. Sharing pushes 0.2 and leaves 0.8.
// Roulette (negative bias) pushes 0.2 and removes the photon, at its full weight, with probability
// 0.2. For a secondary when only primaries are biased, the whole photon interacts with probability
// 0.2 and otherwise nothing happens.
TEST_F(Handover, PhotonuclearBiasingCases) {
  struct Case {
    const char* name;
    double bias;
    bool biased_material, primaries_only;
    int llo;
    double r;  // the survival number, when one is drawn
    bool pushed;
    double w_pushed, wee_after;
    bool survives;
  } cases[] = {
      {"analogue", 0.0, true, false, 1, -1, true, 1.0, 1.0, false},
      {"material not biased", 0.2, false, false, 1, -1, true, 1.0, 1.0, false},
      {"share", 0.2, true, false, 1, -1, true, 0.2, 0.8, true},
      {"roulette, photon removed", -0.2, true, false, 1, 0.1, true, 0.2, 1.0, false},
      {"roulette, photon survives", -0.2, true, false, 1, 0.5, true, 0.2, 1.0, true},
      {"primaries only, secondary skipped", 0.2, true, true, 2, 0.5, false, 0.0, 1.0, true},
      {"primaries only, secondary analogue", 0.2, true, true, 2, 0.1, true, 1.0, 1.0, false},
      {"primaries only, primary biased", 0.2, true, true, 1, -1, true, 0.2, 0.8, true},
  };
  for (const Case& c : cases) {
    // Without the reset the entries of earlier cases would stay on the stack and the expected
    // count of 0 or 1 would fail.
    SetUp();
    PAPROP.biasin[7] = c.bias;
    PAPROP.lprbsi = c.primaries_only;
    ZQXMAT.libsnm[kMat] = c.biased_material;
    if (c.r >= 0) script({c.r});
    double wee = 1.0;
    EXPECT_EQ(photonuclear(wee, c.llo), c.survives) << c.name;
    // A scripted number left over would mean that the case was decided without a draw.
    EXPECT_EQ(zqrndm_script_left(), 0) << c.name;
    EXPECT_DOUBLE_EQ(wee, c.wee_after) << c.name;
    ASSERT_EQ(ZQXSTK.npzqxa, c.pushed ? 1 : 0) << c.name;
    if (c.pushed) {
      EXPECT_DOUBLE_EQ(ZQXSTK.wtzqx[1], c.w_pushed) << c.name;
    }
  }
}

TEST_F(Handover, RouletteKeepsThePhotonInEightyPercent) {
  PAPROP.biasin[7] = -0.2;
  ZQXMAT.libsnm[kMat] = true;
  int survived = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    // Emptying the stack makes each push land in slot 1, which is the one checked below.
    ZQXSTK.npzqxa = 0;
    double wee = 1.0;
    survived += photonuclear(wee);
    EXPECT_DOUBLE_EQ(wee, 1.0);
    EXPECT_DOUBLE_EQ(ZQXSTK.wtzqx[1], 0.2);
  }
  // Four standard deviations of a binomial share: sqrt(0.8 * 0.2 / 20000) is 0.0028, so the
  // tolerance is about 0.011.
  EXPECT_NEAR(survived / double(n), 0.8, 4 * std::sqrt(0.16 / n));
}

TEST_F(Handover, PhotonuclearEntryIsMarkedForTheForcedInteraction) {
  // A nonzero start shows that the hand-over itself clears the field.
  RESNUC.ichbln = 5;
  double wee = 0.7;
  EXPECT_FALSE(photonuclear(wee));
  const Zqxstk& z = ZQXSTK;
  ASSERT_EQ(z.npzqxa, 1);
  EXPECT_EQ(RESNUC.ichbln, 0);
  EXPECT_EQ(z.ilozqx[1], 7);
  EXPECT_TRUE(z.lfrphn[1]);
  // The 0.02 passed as the last number to pphnev comes back with its sign reversed.
  EXPECT_DOUBLE_EQ(z.frcphn[1], -0.02);
  EXPECT_DOUBLE_EQ(z.pmozqx[1], 0.05);
  EXPECT_DOUBLE_EQ(z.tkezqx[1], 0.05);
  EXPECT_DOUBLE_EQ(z.wtzqx[1], 0.7);
  EXPECT_EQ(z.numpar[1], 101);
  EXPECT_EQ(z.nparma, 101);
  EXPECT_EQ(z.nevent[1], 12);
  EXPECT_EQ(z.lozqx[1], 1);
  EXPECT_EQ(z.louse[1], 7);
  EXPECT_EQ(z.nrgzqx[1], kRegion);
  EXPECT_EQ(z.nlattc[1], 4);
  EXPECT_DOUBLE_EQ(z.xzqx[1], 1.5);
  EXPECT_DOUBLE_EQ(z.zzqx[1], 3.5);
  EXPECT_DOUBLE_EQ(z.txzqx[1], 1.0);
  EXPECT_DOUBLE_EQ(z.typol[1], 1.0);
  EXPECT_DOUBLE_EQ(z.dfnear[1], 0.25);
  EXPECT_DOUBLE_EQ(z.agestk[1], 1e-9);
  EXPECT_DOUBLE_EQ(z.aknshr[1], -2.0);
  EXPECT_EQ(z.igroup[1], 0);
  EXPECT_DOUBLE_EQ(z.sparek(11, 1), 11.0);
  EXPECT_EQ(z.ispark(1, 1), 11);
  // What the hand-over does not carry is cleared.
  EXPECT_EQ(z.cmpath[1], 0.0);
  EXPECT_EQ(z.dchzqx[1], 0.0);
  EXPECT_FALSE(z.lchzqx[1]);
  EXPECT_EQ(z.txnor[1], -2.0);
}

// The photon's weight drops to 0.8 although nothing is pushed, so the 0.2 share is gone. The muon
// pair behaves differently: without room it leaves the weight alone.
TEST_F(Handover, PhotonuclearWithoutRoomLosesTheShareAndStopsAfterAThousandLosses) {
  ZQXSTK.npzqxa = 69971;
  PAPROP.biasin[7] = 0.2;
  ZQXMAT.libsnm[kMat] = true;
  double wee = 1.0;
  EXPECT_TRUE(photonuclear(wee));
  EXPECT_DOUBLE_EQ(wee, 0.8);
  EXPECT_EQ(ZQXSTK.npzqxa, 69971);
  // The list-directed line, folded below 80 columns.
  const std::string line = "  **** Photonuclear interaction not performed\n  because of missing room in ZQORA stack ***\n";
  EXPECT_EQ(cap.out(), line);
  EXPECT_EQ(cap.err(), line);
  zqtest::TempDir dir;
  int losses = 2;  // the number of the next loss: the first was above
  const zqtest::ChildResult r = zqtest::run_child(dir.path(), [&] {
    try {
      // When a call throws, losses is not advanced, so the line printed names the loss that
      // stopped the run. If none throws up to 1001, the child returns 0 and both checks below
      // fail.
      for (; losses <= 1001; ++losses) {
        double w = 1.0;
        photonuclear(w);
      }
    } catch (const RunStopped& e) {
      std::printf("stopped after %d losses: %s\n", losses, e.text().c_str());
      return e.status();
    }
    return 0;
  });
  EXPECT_NE(r.out.find("stopped after 1001 losses: PPHNEV_NMSSRM"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 1);
}

TEST_F(Handover, MuonPairBiasingCases) {
  table({{10, 0, 1.0}});
  struct Case {
    const char* name;
    double bias;
    bool primaries_only;
    int llo;
    double r;
    bool pushed;
    double w_pushed, wee_after;
    bool survives;
  } cases[] = {
      {"analogue", 0.0, false, 1, -1, true, 1.0, 1.0, false},
      {"share", 0.1, false, 1, -1, true, 0.1, 0.9, true},
      {"roulette, removed", -0.1, false, 1, 0.05, true, 0.1, 1.0, false},
      {"roulette, survives", -0.1, false, 1, 0.5, true, 0.1, 1.0, true},
      {"primaries only, skipped", 0.1, true, 2, 0.5, false, 0, 1.0, true},
      {"primaries only, analogue", 0.1, true, 2, 0.05, true, 1.0, 1.0, false},
  };
  for (const Case& c : cases) {
    SetUp();
    // Must follow SetUp, which would otherwise wipe the target mass. With a single filled cell,
    // the choice of cell does not depend on the number drawn.
    table({{10, 0, 1.0}});
    PHMPCM.biphmp[kMat] = c.bias;
    PHMPCM.lprbmp = c.primaries_only;
    if (c.r >= 0) script({c.r});
    double wee = 1.0;
    EXPECT_EQ(muon_pair(2.0, wee, c.llo), c.survives) << c.name;
    EXPECT_DOUBLE_EQ(wee, c.wee_after) << c.name;
    ASSERT_EQ(ZQXSTK.npzqxa, c.pushed ? 2 : 0) << c.name;
    if (!c.pushed) continue;
    EXPECT_DOUBLE_EQ(TRACKR.wscrng, c.w_pushed) << c.name;
    for (int k = 1; k <= 2; ++k) {
      EXPECT_DOUBLE_EQ(ZQXSTK.wtzqx[k], c.w_pushed) << c.name;
      // The muons are one generation further than the photon, whereas the photonuclear entry keeps
      // the photon's own generation.
      EXPECT_EQ(ZQXSTK.lozqx[k], c.llo + 1) << c.name;
    }
  }
}

// In both refusals the photon survives with its full weight despite the 0.1 bias, so no weight is
// lost.
TEST_F(Handover, MuonPairNotMadeWithoutRoomOrWithAnEmptyTable) {
  PHMPCM.biphmp[kMat] = 0.1;
  table({{10, 0, 1.0}});
  ZQXSTK.npzqxa = 69971;
  double wee = 1.0;
  EXPECT_TRUE(muon_pair(2.0, wee));
  EXPECT_DOUBLE_EQ(wee, 1.0);
  EXPECT_EQ(ZQXSTK.npzqxa, 69971);
  EXPECT_EQ(cap.err(), "  **** Photomuon interaction not performed\n  because of missing room in ZQORA stack ***\n");
  ZQXSTK.npzqxa = 0;
  table({});
  EXPECT_TRUE(muon_pair(2.0, wee));
  EXPECT_DOUBLE_EQ(wee, 1.0);
  EXPECT_EQ(ZQXSTK.npzqxa, 0);
}

TEST_F(Handover, MuonsFollowTheTableAndConserveEnergy) {
  // Weights over three energy bins and four angle bins.
  const std::vector<Cell> cells = {{10, 0, 1}, {10, 1, 2}, {10, 3, 1}, {11, 0, 3}, {11, 2, 2},
                                   {12, 1, 1}, {12, 2, 4}, {12, 3, 2}, {11, 1, 0.5}};
  // Sets the grid and the target mass only. The helper takes an initializer list, so the weights
  // of the vector are filled in by hand below.
  table({});
  {
    Phmpcm& c = PHMPCM;
    std::vector<double> dens(10001, 0.0);
    for (const Cell& x : cells) dens[50 * x.i + x.j + 1] = x.w;
    for (int k = 1; k <= 10000; ++k) c.cmphmp[k] = c.cmphmp[k - 1] + dens[k];
  }
  double total = 0;
  for (const Cell& x : cells) total += x.w;
  const int n = 20000;
  std::vector<int> hits(cells.size(), 0);
  const double egam = 3.0;
  const double u = 0.6, v = 0.0, w = 0.8;  // photon direction
  int strays = 0;
  for (int ev = 0; ev < n; ++ev) {
    ZQXSTK.npzqxa = 0;
    double wee = 1.0;
    muon_pair(egam, wee, 1, u, v, w);
    ASSERT_EQ(ZQXSTK.npzqxa, 2);
    const Zqxstk& z = ZQXSTK;
    const double e1 = z.tkezqx[1] + kMuon, e2 = z.tkezqx[2] + kMuon;
    // Energy: the recoil's kinetic energy goes to the second muon.
    ASSERT_NEAR(e1 + e2, egam, 1e-12);
    // The sum holds whichever of the two muon codes is pushed first.
    EXPECT_EQ(z.ilozqx[1] + z.ilozqx[2], 21);
    EXPECT_EQ(z.numpar[2], z.numpar[1] + 1);
    // Momentum: what is left for the target, in the shower unit.
    const double g = EMFSWT.gv2emf;
    EXPECT_NEAR(RESNUC.pxres, (egam * u - z.pmozqx[1] * z.txzqx[1] - z.pmozqx[2] * z.txzqx[2]) * g, 1e-9);
    const double prec = std::hypot(RESNUC.pxres, RESNUC.pyres, RESNUC.pzres) / g;
    EXPECT_LT(prec, 0.1);
    // The first muon's energy bin and scaled angle.
    const double th = std::acos(std::fmin(1.0, z.txzqx[1] * u + z.tyzqx[1] * v + z.tzzqx[1] * w));
    const int i = static_cast<int>(std::floor((e1 - PHMPCM.emupmn) / PHMPCM.dltmup));
    // The angle is tabulated in units of muon mass over energy. In energy bin 12 the bins are 0.33
    // wide, so angle bin 3 runs from 0.99 to 1.32.
    const double s = th * e1 / kMuon;
    const int j = static_cast<int>(std::floor(s / PHMPCM.delsql[i + 1] + 1e-9));
    bool found = false;
    for (std::size_t c = 0; c < cells.size(); ++c)
      if (cells[c].i == i && cells[c].j == j) ++hits[c], found = true;
    strays += !found;
  }
  // A stray is a pair found in a cell that was given no weight.
  EXPECT_EQ(strays, 0);
  double chi2 = 0;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    // The weights add up to 16.5, so even the lightest cell, 0.5, expects about 606 pairs, plenty
    // for a chi-square test.
    const double e = n * cells[c].w / total;
    chi2 += (hits[c] - e) * (hits[c] - e) / e;
  }
  EXPECT_LT(chi2, 26.1);  // 8 degrees of freedom, 0.1 %
}

TEST_F(Handover, ExactCellEdgeMovesToTheNextCell) {
  // The total is 2, so r = 0.5 gives exactly 1, the value the cumulative holds from entry 501 to
  // 1000. The search must go on to the first entry above it, 1001, which is cell (20, 0). No bias
  // is set, so no draw is spent on a roulette first.
  table({{10, 0, 1.0}, {20, 0, 1.0}});
  // r = 0.5 is the upper edge of the first cell: the pair comes from the second.
  script({0.5, 0.5});
  double wee = 1.0;
  muon_pair(3.0, wee);
  ASSERT_EQ(ZQXSTK.npzqxa, 2);
  const double e1 = ZQXSTK.tkezqx[1] + kMuon;
  // The middle of energy bin 20 is 0.2 + 20.5 * 0.05 = 1.225 GeV; stopping at the first cell would
  // give an energy between 0.70 and 0.75 GeV.
  EXPECT_NEAR(e1, PHMPCM.emupmn + 20.5 * PHMPCM.dltmup, 1e-12);
}

}  // namespace
