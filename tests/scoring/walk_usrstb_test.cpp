// Track-length mesh scoring of a whole step: the step's polyline shared over
// Cartesian, mirrored, transformed, R-Phi-Z and region binnings.
#include <cmath>

#include "estim_fixture.h"
#include "records/chrtdf.h"
#include "records/scohlp.h"
#include "records/trackr.h"
#include "records/usrbn.h"
#include "scoring/rotdefi.h"
#include "scoring/usrstb.h"

namespace zqtest {
namespace {

using namespace zqora;

struct TrackBins : EstimTest {
  void SetUp() override {
    EstimTest::SetUp();
    TRACKR = Trackr{};
    rtmtxi();
  }
  // A step through the given points.
  void step(std::initializer_list<std::array<double, 3>> pts) {
    int i = 0;
    double len = 0;
    for (const auto& p : pts) {
      TRACKR.xtrack[i] = p[0], TRACKR.ytrack[i] = p[1], TRACKR.ztrack[i] = p[2];
      if (i > 0) {
        const double d = std::hypot(p[0] - TRACKR.xtrack[i - 1], p[1] - TRACKR.ytrack[i - 1], p[2] - TRACKR.ztrack[i - 1]);
        TRACKR.ttrack[i] = d;
        len += d;
      }
      ++i;
    }
    TRACKR.ntrack = i - 1;
    TRACKR.ctrack = len;
    TRACKR.wscrng = 1;
  }
  double cell(int nb, int k) { return BLNKCM.gmstor(USRBN.kbusbn[nb] + k); }
};

TEST_F(TrackBins, StepSharedOverCells) {
  usrbin(W(10, 8, -21, 4, 1, 1), "cart");  // x 0..4 in 4 cells
  usrbin(W(0, -1, -1, 4, 1, 1), "&");
  usrbin(W(13, 8, -21, 2, 1, 1), "mirror");  // symmetric in x, x 0..2 in 2 cells
  usrbin(W(0, -1, -1, 2, 1, 1), "&");
  usrbin(W(11, 8, -21, 2, 5, 10), "rz");  // r 0..2 in 2 shells around (5, 5)
  usrbin(W(0, 5, 0, 2, 1, 1), "&");
  usrbin(W(10, 1, -21, 4, 1, 1), "protons");
  usrbin(W(0, -1, -1, 4, 1, 1), "&");
  usbset();
  // Two segments: x -1.5 -> 1.5, then 1.5 -> 2.5 (weight 2: the amount is twice the length).
  step({{-1.5, 0, 0}, {1.5, 0, 0}, {2.5, 0, 0}});
  usrstb(8, 0, 0, 0, 1, 2 * 4.0, 0, 2, 1.0);
  EXPECT_NEAR(cell(1, 0), 2.0, 1e-14);
  EXPECT_NEAR(cell(1, 1), 2.0, 1e-14);
  EXPECT_NEAR(cell(1, 2), 1.0, 1e-14);
  EXPECT_EQ(cell(1, 3), 0.0);
  // Mirrored: x < 0 scored through the mirrored pass, x > 0 through the plain one.
  EXPECT_NEAR(cell(2, 0), 2.0 + 2.0, 1e-14);
  EXPECT_NEAR(cell(2, 1), 1.0 + 2.0, 1e-14);
  EXPECT_EQ(cell(3, 0) + cell(3, 1), 0.0);
  EXPECT_EQ(cell(4, 0), 0.0);

  // The R-Phi-Z binning: a step leaving its axis.
  step({{5, 5, 1}, {7.5, 5, 1}});
  usrstb(8, 0, 0, 0, 1, 2.5, 0, 2, 1.0);
  EXPECT_NEAR(cell(3, 0), 1.0, 1e-14);
  EXPECT_NEAR(cell(3, 1), 1.0, 1e-14);
  EXPECT_EQ(SCOHLP.iscrng, 0);
}

TEST_F(TrackBins, TransformedBinning) {
  FString<10> name;
  Array<double, 1, 6> w{};
  w[1] = 3, w[3] = 90, w[6] = 10;  // new = R (old + (0, 0, 10)); old x becomes -new y
  setrot(w, name);
  usrbin(W(10, 8, -21, 4, 1, 11), "cart");
  usrbin(W(0, -1, 9, 4, 1, 1), "&");
  USRBN.krtnbn[1] = 3;
  usbset();
  // Along old y from 0.5 to 2.5 at old z 0: in the binning's frame x 0.5 -> 2.5, z 10.
  step({{0.5, 0.5, 0}, {0.5, 2.5, 0}});
  usrstb(8, 0, 0, 0, 1, 2.0, 0, 2, 1.0);
  EXPECT_NEAR(cell(1, 0), 0.5, 1e-14);
  EXPECT_NEAR(cell(1, 1), 1.0, 1e-14);
  EXPECT_NEAR(cell(1, 2), 0.5, 1e-14);
}

TEST_F(TrackBins, NegativeAmountIsReported) {
  usrbin(W(10, 8, -21, 4, 1, 1), "cart");
  usrbin(W(0, -1, -1, 4, 1, 1), "&");
  usbset();
  step({{0.5, 0, 0}, {1.5, 0, 0}});
  usrstb(8, 0, 0, 0, 1, -1.0, 7, 2, 1.0);
  EXPECT_EQ(cell(1, 0) + cell(1, 1), 0.0);
  EXPECT_NE(cap.out().find("*** Usrsco: neg. en. dep."), std::string::npos) << cap.out();
}

TEST_F(TrackBins, EnergyDepositsAtPointsAndAlongTracks) {
  usrbin(W(0, 208, -21, 4, 1, 1), "point");  // x 0..4 in 4 cells
  usrbin(W(0, -1, -1, 4, 1, 1), "&");
  usrbin(W(10, 208, -21, 4, 1, 1), "along");
  usrbin(W(0, -1, -1, 4, 1, 1), "&");
  usrbin(W(1, 208, -21, 2, 5, 10), "rz");  // r 0..2 in 2 shells around (5, 5)
  usrbin(W(0, 5, 0, 2, 1, 1), "&");
  usbset();
  // A point deposit: the step carries no deposits along its track.
  usrsco(211, 2.5, 0, 0, 1, 0.75, 0, 2, 0.0);
  EXPECT_EQ(cell(1, 2), 0.75);
  EXPECT_EQ(cell(2, 2), 0.75);
  usrsco(211, 6.5, 5, 0.5, 1, 0.25, 0, 2, 0.0);
  EXPECT_EQ(cell(3, 1), 0.25);
  // Every segment with its own deposit: each is shared along its segment.
  step({{0.5, 0, 0}, {1.5, 0, 0}, {3.5, 0, 0}});
  TRACKR.mtrack = 2;
  TRACKR.dtrack[1] = 1.0;
  TRACKR.dtrack[2] = 4.0;
  usrsco(211, 0, 0, 0, 1, 5.0, 0, 2, 0.0);
  EXPECT_EQ(cell(1, 0), 5.0);  // the point form takes the position given
  EXPECT_NEAR(cell(2, 0), 0.5, 1e-14);
  EXPECT_NEAR(cell(2, 1), 0.5 + 1.0, 1e-14);
  EXPECT_NEAR(cell(2, 2), 0.75 + 2.0, 1e-14);
  EXPECT_NEAR(cell(2, 3), 1.0, 1e-14);
  // Fewer deposit records than segments: the total is shared by length.
  BLNKCM.gmstor(USRBN.kbusbn[2] + 0) = BLNKCM.gmstor(USRBN.kbusbn[2] + 1) = 0;
  BLNKCM.gmstor(USRBN.kbusbn[2] + 2) = BLNKCM.gmstor(USRBN.kbusbn[2] + 3) = 0;
  TRACKR.mtrack = 1;
  usrsco(211, 0, 0, 0, 1, 3.0, 0, 2, 0.0);
  EXPECT_NEAR(cell(2, 0), 0.5, 1e-14);
  EXPECT_NEAR(cell(2, 1), 1.0, 1e-14);
  EXPECT_NEAR(cell(2, 2), 1.0, 1e-14);
  EXPECT_NEAR(cell(2, 3), 0.5, 1e-14);
}

TEST_F(TrackBins, MomentumDepositsAlongTheTrack) {
  usrbin(W(10, 231, -21, 4, 1, 1), "px");
  usrbin(W(0, -1, -1, 4, 1, 1), "&");
  usbset();
  ASSERT_TRUE(USRBN.lmombn[1]);
  step({{0.5, 0, 0}, {1.5, 0, 0}, {3.5, 0, 0}});
  TRACKR.mtrack = 2;
  TRACKR.dptrck(1, 1) = 0.5;
  TRACKR.dptrck(1, 2) = -1.0;
  TRACKR.dptrck(2, 2) = 7.0;  // another component: not this binning's
  usrsmb(231, 0, 0, 0, 1, -0.5, 0, 2, 0.0);
  EXPECT_NEAR(cell(1, 0), 0.25, 1e-14);
  EXPECT_NEAR(cell(1, 1), 0.25 - 0.25, 1e-14);
  EXPECT_NEAR(cell(1, 2), -0.5, 1e-14);
  EXPECT_NEAR(cell(1, 3), -0.25, 1e-14);
  usrsco(211, 0, 0, 0, 1, 1.0, 0, 2, 0.0);  // energy deposits do not reach momentum binnings
  EXPECT_NEAR(cell(1, 0), 0.25, 1e-14);
}

}  // namespace
}  // namespace zqtest
