// The scoring hooks: which estimators, detectors and region scores each kind
// of transport event reaches, the dropped negative contributions and the
// vacuum-deposit warnings.
#include <cmath>
#include <cstdio>
#include <sstream>

#include "estim_fixture.h"
#include "dedx/dedxtab.h"
#include "records/paprop.h"
#include "records/rdcycm.h"
#include "records/rsnccm.h"
#include "records/scexfl.h"
#include "records/scohlp.h"
#include "records/trackr.h"
#include "records/usrbn.h"
#include "records/usrtc.h"
#include "records/zqgsco.h"
#include "records/zqxmat.h"
#include "run/run.h"
#include "scoring/geoden.h"
#include "scoring/hooks.h"
#include "support/kept_records.h"

namespace zqtest {
namespace {

using namespace zqora;

constexpr int kWater = 3, kVacuum = 2;

struct Hooks : EstimTest {
  // What the tests switch on here (radioactive-decay scoring, residual
  // nuclei, score columns) is off again for the later tests of the process.
  KeptRecords<Trackr, Scohlp, Rsnccm, Rdcycm, Scexfl, Zqgsco, Paprop> kept_{TRACKR, SCOHLP, RSNCCM, RDCYCM,
                                                                           SCEXFL, ZQGSCO, PAPROP};
  void SetUp() override {
    EstimTest::SetUp();
    TRACKR = Trackr{};
    TRACKR.wscrng = 1.0;
    TRACKR.iprodc = 1;
    SCOHLP = Scohlp{};
    RSNCCM = Rsnccm{};
    RDCYCM = Rdcycm{};
    SCEXFL = Scexfl{};
    ZQGSCO = Zqgsco{};
    PAPROP = Paprop{};
    geoden_reset();
    reset_score_accumulators();
    saved_nregs = ZQXMAT.nregs;
    for (int r = 1; r <= 3; ++r) saved_media[r - 1][0] = ZQXMAT.medzqx(r, 1), saved_media[r - 1][1] = ZQXMAT.medzqx(r, 2);
    ZQXMAT.nregs = 3;
    for (int r = 1; r <= 3; ++r) ZQXMAT.medzqx(r, 1) = ZQXMAT.medzqx(r, 2) = kWater;
    ZQXMAT.medzqx(2, 1) = kVacuum;  // region 2 is vacuum for prompt radiation
    SUMCOU.weipri = 1.0;
    score_columns(0, 0, 0, 0);
  }
  int saved_nregs = 0, saved_media[3][2] = {};
  void TearDown() override {
    ZQXMAT.nregs = saved_nregs;
    for (int r = 1; r <= 3; ++r) ZQXMAT.medzqx(r, 1) = saved_media[r - 1][0], ZQXMAT.medzqx(r, 2) = saved_media[r - 1][1];
    EstimTest::TearDown();
  }
  void score_columns(int a, int b, int c, int d) {
    PAPROP.iscore[1] = a, PAPROP.iscore[2] = b, PAPROP.iscore[3] = c, PAPROP.iscore[4] = d;
  }
  double cell(int nb, int k) { return BLNKCM.gmstor(USRBN.kbusbn[nb] + k); }
  double mesh_sum(int nb) {
    double s = 0;
    const int n = USRBN.nxbin[nb] * USRBN.nybin[nb] * USRBN.nzbin[nb];
    for (int k = 0; k < n; ++k) s += cell(nb, k);
    return s;
  }
  // The four SCORE columns of region r in the printed table.
  std::vector<double> region_scores(int r) {
    genout();
    const std::string o = cap.out();
    char key[32];
    std::snprintf(key, sizeof key, "\n %6d ", r);
    const std::size_t p = o.find(key);
    std::vector<double> v;
    if (p == std::string::npos) return v;
    std::istringstream in(o.substr(p + 1 + 17, o.find('\n', p + 1) - p - 1 - 17));
    for (std::string tok; in >> tok;) {
      for (char& ch : tok)
        if (ch == 'D') ch = 'E';
      v.push_back(std::stod(tok));
    }
    if (!v.empty()) v.erase(v.begin());  // the volume
    return v;
  }
  // A straight step along x from x0 to x1 (y = z = 0) in n equal segments,
  // each with its own deposit de[i].
  void step_along_x(double x0, double x1, std::initializer_list<double> de) {
    const int n = static_cast<int>(de.size());
    const double len = (x1 - x0) / n;
    int i = 0;
    TRACKR.xtrack[0] = x0;
    for (double d : de) {
      ++i;
      TRACKR.xtrack[i] = x0 + i * len;
      TRACKR.ttrack[i] = len;
      TRACKR.dtrack[i] = d;
    }
    TRACKR.ntrack = n;
    TRACKR.mtrack = n;
    TRACKR.ctrack = x1 - x0;
  }
  int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }
};

// An energy deposit along a step reaches the track form of a mesh (shared by
// the segments' own deposits), the point form (whole at the deposit point)
// and the ENERGY column of the region scores; icntr 1 keeps it out of the
// meshes only.
TEST_F(Hooks, EnergyDepositReachesMeshesAndRegionScores) {
  usrbin(W(10, 208, -21, 4, 1, 1), "along");  // x 0..4 in 4 cells, along the step
  usrbin(W(0, -1, -1, 4, 1, 1), "&");
  usrbin(W(0, 208, -21, 4, 1, 1), "point");
  usrbin(W(0, -1, -1, 4, 1, 1), "&");
  usbset();
  score_columns(208, 0, 0, 0);
  TRACKR.wscrng = 2.0;
  TRACKR.tkniel = TRACKR.tkrnie = TRACKR.tkedpa = 0.5;
  step_along_x(0.5, 3.5, {0.1, 0.2, 0.3});  // segments 0.5-1.5, 1.5-2.5, 2.5-3.5
  const double wtsc = 2.0 * 0.6;
  geoden(208, 3.5 - 1e-9, 0, 0, 1, wtsc, 1003, 1, wtsc, 0);
  // Each half-segment in a cell gets half its own weighted deposit.
  EXPECT_NEAR(cell(1, 0), 0.1, 1e-14);
  EXPECT_NEAR(cell(1, 1), 0.1 + 0.2, 1e-14);
  EXPECT_NEAR(cell(1, 2), 0.2 + 0.3, 1e-14);
  EXPECT_NEAR(cell(1, 3), 0.3, 1e-14);
  EXPECT_NEAR(cell(2, 3), wtsc, 1e-14);
  EXPECT_NEAR(mesh_sum(2), wtsc, 1e-14);
  EXPECT_EQ(TRACKR.tkniel + TRACKR.tkrnie + TRACKR.tkedpa, 0.0);
  EXPECT_EQ(SCOHLP.iscrng, 0);
  EXPECT_EQ(SCOHLP.jscrng, 0);

  geoden(208, 1.0, 0, 0, 1, 5.0, 1003, 1, 5.0, 1);  // not for the meshes
  EXPECT_NEAR(mesh_sum(1) + mesh_sum(2), 2 * wtsc, 1e-14);
  const std::vector<double> r1 = region_scores(1);
  ASSERT_EQ(r1.size(), 4u);
  EXPECT_NEAR(r1[0], wtsc + 5.0, 1e-12);
}

// Dose binnings score energy per unit mass: the deposit over the density of
// the region's material times the region's density factor. DOSE takes
// every deposit, DOSE-EM only the electromagnetic ones; a vacuum region
// adds nothing.
TEST_F(Hooks, DoseIsEnergyPerUnitMass) {
  usrbin(W(2, 228, -21, 2, 0, 0), "dose");  // regions 1 and 2, one cell each
  usrbin(W(1, 0, 0, 1, 0, 0), "&");
  usrbin(W(2, 241, -21, 2, 0, 0), "dose-em");
  usrbin(W(1, 0, 0, 1, 0, 0), "&");
  usbset();
  const double rho = ZQXMAT.rho[kWater];
  ZQXMAT.rho[kWater] = 2.0;
  const int krfbgn = ADDRCM.krfbgn;
  ADDRCM.krfbgn = 1000000;  // a factor table above the binnings
  strhsc(1, 1.0, 1.25);     // other processes see 2.5 g/cm3 in region 1
  strhsc(2, 1.0, 1.0);
  geoden(208, 0.5, 0, 0, 1, 0.5, 1003, 1, 0.5, 0);
  geoden(211, 0.5, 0, 0, 1, 1.5, 1003, 1, 1.5, 0);
  geoden(211, 0.5, 0, 0, 2, 1.5, 1003, 1, 1.5, 0);  // vacuum
  ADDRCM.krfbgn = krfbgn;
  ZQXMAT.rho[kWater] = rho;
  EXPECT_DOUBLE_EQ(cell(1, 0), (0.5 + 1.5) / 2.5);
  EXPECT_DOUBLE_EQ(cell(2, 0), 1.5 / 2.5);
  EXPECT_EQ(cell(1, 1), 0.0);
  EXPECT_EQ(cell(2, 1), 0.0);
  EXPECT_EQ(cap.out().find("not available yet"), std::string::npos) << cap.out();
}

// Every hook that tests the contribution energy drops a negative one with
// one message on the error log and leaves the estimators, the region scores
// and the scoring context as they were; caller 1004 may deposit a negative
// energy.
TEST_F(Hooks, NegativeContributionIsDropped) {
  usrbin(W(0, 208, -21, 4, 1, 1), "point");
  usrbin(W(0, -1, -1, 4, 1, 1), "&");
  usrbin(W(0, 8, -21, 4, 1, 1), "stars");
  usrbin(W(0, -1, -1, 4, 1, 1), "&");
  usbset();
  score_columns(208, 8, 0, 0);
  SCOHLP.iscrng = 7;
  SCOHLP.jscrng = 9;
  geoden(208, 1, 0, 0, 3, 0.5, 1003, 1, -0.1, 0);
  geostr(8, 1, 0, 0, 3, 1.0, 1003, 1, -0.1);
  geotrk(8, 1, 0, 0, 3, 1.0, 1003, 1, -0.1);
  geobdx(8, 1, 0, 0, 1, 0, 0, 3, 1, 1.0, 1003, 1, -0.1);
  geocll(8, 1, 0, 0, 3, 1.0, 1003, 1, -0.1);
  EXPECT_EQ(mesh_sum(1) + mesh_sum(2), 0.0);
  EXPECT_EQ(SCOHLP.iscrng, 7);
  EXPECT_EQ(SCOHLP.jscrng, 9);
  const std::string err = cap.err();
  EXPECT_EQ(count(err, "GEODEN: negative Econtr:"), 5);
  // The crossing names the region entered, and its event kind.
  EXPECT_NE(err.find("\n   GEODEN: negative Econtr:    -0.10000       Icall =  1003  Ij =    8"
                     "  Mreg,Newreg =        3       1   Iest  =   2\n\n"),
            std::string::npos);
  EXPECT_EQ(err.rfind("\n   GEODEN: negative Econtr:    -0.10000       Icall =  1003  Ij =  208"
                      "  Mreg,Newreg =        3       3   Iest  =   0\n\n", 0),
            0u);
  const std::vector<double> r3 = region_scores(3);
  ASSERT_EQ(r3.size(), 4u);
  EXPECT_EQ(r3[0] + r3[1], 0.0);

  SCOHLP = Scohlp{};
  geoden(208, 1, 0, 0, 3, -0.1, 1004, 1, -0.1, 0);
  EXPECT_NEAR(cell(1, 1), -0.1, 1e-15);
  EXPECT_EQ(count(cap.err(), "GEODEN: negative Econtr:"), 5);
}

// At most ten vacuum warnings in the run, from geoden and geomom together;
// the deposits are scored all the same.
TEST_F(Hooks, VacuumWarningsStopAfterTen) {
  usrbin(W(0, 208, -21, 4, 1, 1), "point");
  usrbin(W(0, -1, -1, 4, 1, 1), "&");
  usbset();
  geomom(231, 1, 0, 0, 2, 0.25, 1003, 1, 0.25, 0);
  for (int i = 0; i < 11; ++i) geoden(208, 1, 0, 0, 2, 0.5, 1003, 1, 0.5, 0);
  geomom(231, 1, 0, 0, 2, 0.25, 1003, 1, 0.25, 0);
  geoden(208, 1, 0, 0, 1, 0.5, 1003, 1, 0.5, 0);  // not vacuum
  EXPECT_NEAR(cell(1, 1), 12 * 0.5, 1e-14);
  const std::string out = cap.out(), err = cap.err();
  EXPECT_EQ(count(out, "  MOM. DEPOSIT. IN VACUUM HERE"), 1);
  EXPECT_EQ(count(err, "  DEPOSIT. IN VACUUM HERE"), 1);
  EXPECT_EQ(count(out, "  *** Energy deposition in vacuum !!! "), 9);
  EXPECT_EQ(count(err, "  *** Energy deposition in vacuum !!! "), 9);
  EXPECT_EQ(count(out, "  IJ,XA,YA,ZA,MREG,WTSC,ICALL,LLO,ECONTR,ICNTR"), 10);
  EXPECT_EQ(count(err, "  IJ,XA,YA,ZA,MREG,WTSC,ICALL,LLO,ECONTR,ICNTR"), 10);
  // Decay radiation sees the region's other material.
  geoden_reset();
  TRACKR.iprodc = 2;
  geoden(208, 1, 0, 0, 2, 0.5, 1003, 1, 0.5, 0);
  EXPECT_EQ(count(cap.out(), "  *** Energy deposition in vacuum !!! "), 9);
}

// A track segment reaches the track-length binnings and the USRTRACK
// estimators, and nothing of the region scores.
TEST_F(Hooks, TrackSegmentReachesTrackLengthEstimators) {
  usrbin(W(10, 1, -21, 4, 1, 1), "protons");
  usrbin(W(0, -1, -1, 4, 1, 1), "&");
  usbset();
  usrtrk(W(1, 1, -24, 1, 2.0, 5), "trk");  // region 1, volume 2, 5 linear bins
  usrtrk(W(10, 0), "&");
  utcset();
  score_columns(201, 1, 0, 0);
  step_along_x(0.5, 2.5, {0, 0});
  TRACKR.mtrack = 0;
  TRACKR.wscrng = 1.5;
  geotrk(1, 2.5, 0, 0, 1, 1.5 * 2.0, 1003, 1, 3.0);
  EXPECT_NEAR(cell(1, 0), 0.75, 1e-14);
  EXPECT_NEAR(cell(1, 1), 1.5, 1e-14);
  EXPECT_NEAR(cell(1, 2), 0.75, 1e-14);
  double trk = 0;
  for (int k = 0; k < 5; ++k) trk += BLNKCM.gmstor(USRTC.kbustc[1] + k);
  EXPECT_NEAR(trk, 3.0, 1e-14);
  EXPECT_EQ(SCOHLP.iscrng, 0);
  const std::vector<double> r1 = region_scores(1);
  ASSERT_EQ(r1.size(), 4u);
  EXPECT_EQ(r1[0] + r1[1], 0.0);
}

// Stars in the mesh binnings: particle, fission and neutron-balance
// selection, with low-energy neutron stars counted only by the fission and
// balance binnings.
TEST_F(Hooks, StarsReachTheirBinnings) {
  const struct {
    int id;
    const char* name;
  } bins[] = {{8, "neutron"}, {201, "all-part"}, {219, "fissions"}, {220, "he-fiss"},
              {221, "le-fiss"}, {222, "neu-bala"}, {-2, "heavyion"}, {208, "energy"}};
  for (const auto& b : bins) {
    usrbin(W(0, b.id, -21, 4, 1, 1), b.name);
    usrbin(W(0, -1, -1, 4, 1, 1), "&");
  }
  usbset();
  score_columns(8, 222, 0, 0);
  struct Star {
    int ij, ktrack;
    bool fission;
    double x, weight;
  };
  const Star stars[] = {
      {8, 0, false, 0.5, 1.0},  // high-energy neutron star
      {8, 0, true, 1.5, 2.0},   // high-energy fission
      {8, 5, true, 2.5, 4.0},   // low-energy neutron fission (group 5)
      {-7, 0, false, 3.5, 8.0},  // heavy fragment
  };
  TRACKR.wninou = 0.25;
  for (const Star& s : stars) {
    TRACKR.ktrack = s.ktrack;
    TRACKR.lfsssc = s.fission;
    geostr(s.ij, s.x, 0, 0, 1, s.weight, 1003, 2, 1.0);
    EXPECT_EQ(SCOHLP.iscrng, 0);
  }
  // Expected cell contents per binning, cells 0..3.
  const double expected[8][4] = {
      {1, 2, 0, 0},           // NEUTRON: high-energy neutron stars only
      {1, 2, 0, 8},           // ALL-PART: no low-energy neutron stars
      {0, 2, 4, 0},           // FISSIONS
      {0, 2, 0, 0},           // HE-FISS
      {0, 0, 4, 0},           // LE-FISS
      {0.25, 0.25, 0.25, 0.25},  // NEU-BALA adds the neutron weight of each interaction
      {0, 0, 0, 8},           // HEAVYION
      {0, 0, 0, 0},           // ENERGY is not a star quantity
  };
  for (int nb = 1; nb <= 8; ++nb)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(cell(nb, k), expected[nb - 1][k]) << bins[nb - 1].name << " cell " << k;
  const std::vector<double> r1 = region_scores(1);
  ASSERT_EQ(r1.size(), 4u);
  EXPECT_EQ(r1[0], 3.0);  // the neutron stars of high energy
  EXPECT_EQ(r1[1], 1.0);  // NEU-BALA: wninou per star
}

// Star cells of R-Phi-Z and region meshes.
TEST_F(Hooks, StarCellsOfCylindricalAndRegionMeshes) {
  usrbin(W(1, 8, -21, 2, 0, 10), "rz");  // r 0..2 in 2 shells around the z axis, z 0..10
  usrbin(W(0, 0, 0, 2, 1, 1), "&");
  usrbin(W(2, 8, -21, 3, 0, 0), "regions");  // regions 1..3
  usrbin(W(1, 0, 0, 1, 1, 1), "&");  // from region 1 in steps of 1
  usbset();
  const struct {
    double x;
    int mreg;
    int rz_cell;  // -1: outside
  } rows[] = {
      {0.0, 1, 0},   // on the axis
      {1.0, 2, 1},   // on the inner face of the second shell
      {2.0, 3, -1},  // on the outer radius: not scored
  };
  double per_cell[2] = {0, 0};
  for (const auto& r : rows) {
    geostr(8, r.x, 0, 5, r.mreg, 1.0, 1003, 2, 1.0);
    if (r.rz_cell >= 0) per_cell[r.rz_cell] += 1.0;
  }
  EXPECT_EQ(cell(1, 0), per_cell[0]);
  EXPECT_EQ(cell(1, 1), per_cell[1]);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(cell(2, k), 1.0) << "region " << k + 1;
}

// Momentum deposits reach the binning of their component; a null weight is
// ignored and a step without momentum handed to the medium skips the meshes.
TEST_F(Hooks, MomentumDepositReachesItsComponent) {
  usrbin(W(0, 231, -21, 4, 1, 1), "x-mom");
  usrbin(W(0, -1, -1, 4, 1, 1), "&");
  usrbin(W(0, 232, -21, 4, 1, 1), "y-mom");
  usrbin(W(0, -1, -1, 4, 1, 1), "&");
  usbset();
  TRACKR.ntrack = 1;
  TRACKR.dptrck(1, 1) = 0.3;
  TRACKR.dptrck(2, 1) = 0.4;
  geomom(231, 1.5, 0, 0, 1, 0.3, 1003, 1, 0.3, 0);
  geomom(232, 1.5, 0, 0, 1, 0.4, 1003, 1, 0.4, 0);
  geomom(232, 1.5, 0, 0, 1, 0.0, 1003, 1, 0.0, 0);
  geomom(232, 1.5, 0, 0, 1, 0.4, 1003, 1, 0.4, 1);  // not for the meshes
  EXPECT_NEAR(cell(1, 1), 0.3, 1e-15);
  EXPECT_NEAR(cell(2, 1), 0.4, 1e-15);
  EXPECT_EQ(mesh_sum(1) + mesh_sum(2), 0.3 + 0.4);
  TRACKR.dptrck(1, 1) = TRACKR.dptrck(2, 1) = 1e-9;  // dp2 2e-18
  geomom(231, 1.5, 0, 0, 1, 0.3, 1003, 1, 0.3, 0);
  EXPECT_NEAR(cell(1, 1), 0.3, 1e-15);
  EXPECT_EQ(SCOHLP.iscrng, 0);
}

// Charge deposits reach the NET-CHRG binnings and the region column of the
// net charge; icntr 1 keeps them out of the meshes.
TEST_F(Hooks, ChargeDepositReachesNetChargeBinning) {
  usrbin(W(0, 242, -21, 4, 1, 1), "charge");
  usrbin(W(0, -1, -1, 4, 1, 1), "&");
  usrbin(W(0, 208, -21, 4, 1, 1), "energy");
  usrbin(W(0, -1, -1, 4, 1, 1), "&");
  usbset();
  score_columns(242, 208, 0, 0);
  geochr(1, 2.5, 0, 0, 1, 1.5, 1003, 2, 0.0, 0);
  geochr(3, 0.5, 0, 0, 1, -0.5, 1003, 2, 0.0, 0);
  geochr(3, 0.5, 0, 0, 1, -2.0, 1003, 2, 0.0, 1);
  EXPECT_EQ(cell(1, 2), 1.5);
  EXPECT_EQ(cell(1, 0), -0.5);
  EXPECT_EQ(mesh_sum(2), 0.0);
  EXPECT_EQ(SCOHLP.iscrng, 0);
  const std::vector<double> r1 = region_scores(1);
  ASSERT_EQ(r1.size(), 4u);
  EXPECT_EQ(r1[0], 1.5 - 0.5 - 2.0);
  EXPECT_EQ(r1[1], 0.0);
}

// The activity of the nucleus of an interaction: its own weight times the
// cooling-time weight; nothing without residual nuclei, an abort with more
// than one.
TEST_F(Hooks, ResidualNucleusReachesActivityBinning) {
  usrbin(W(0, 234, -21, 4, 1, 1), "activity");
  usrbin(W(0, -1, -1, 4, 1, 1), "&");
  usbset();
  USRBN.kdcyub[1] = 1;
  RDCYCM.lrddcy = true;
  RDCYCM.ntrdcy = 1;
  RDCYCM.werdcy[1] = 2.0;
  georsn(8, 0.5, 0, 0, 1, 3.0, 1003, 2, 0.0);  // no nuclei
  EXPECT_EQ(mesh_sum(1), 0.0);
  RSNCCM.nprsdl = 1;
  RSNCCM.wersdl[1] = 0.5;
  georsn(8, 0.5, 0, 0, 1, 3.0, 1003, 2, 0.0);
  EXPECT_EQ(cell(1, 0), 2.0 * 0.5);
  EXPECT_EQ(RSNCCM.iprsdl, 1);
  EXPECT_EQ(SCOHLP.iscrng, 0);
  // Analogue decays score no activity into the meshes.
  RDCYCM.lardcy = true;
  georsn(8, 0.5, 0, 0, 1, 3.0, 1003, 2, 0.0);
  EXPECT_EQ(mesh_sum(1), 1.0);
  RDCYCM.lardcy = false;
  RSNCCM.nprsdl = 2;
  expect_abort([] { georsn(8, 0.5, 0, 0, 1, 3.0, 1003, 2, 0.0); }, "USRACT", "LRDDCY && NPRSDL > 1");
}

}  // namespace
}  // namespace zqtest
