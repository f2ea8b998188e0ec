// The channel cross sections: the channels an interaction type and a
// current select, one target left alone, the impossible quasi-elastic
// channel, the table interpolation (thresholds, the first point, above the
// last point, between points) and the stops.
#include <array>
#include <cmath>

#include "nu_tables_fixture.h"

namespace zqtest {
namespace {

using namespace zqora;

// sigma/E = 10^(0.5 x) on the grid (x = log10 E): linear in the logarithm,
// which the four-point interpolation reproduces; DIS CC on neutrons starts
// at point 40.
double growing(int ch, int it, int j, int ie) {
  if (ch == 1 && it == 2 && j < 6 && ie < 40) return 0.0;
  return std::pow(10.0, 0.5 * (-1.0 + 0.04 * ie));
}

class NixsstTest : public NuTablesTest {
 protected:
  void SetUp() override {
    NuTablesTest::SetUp();
    TableFile t;
    t.value = growing;
    ASSERT_EQ(read(t), 0);
    all_channels_on();
  }
  static std::array<double, 8> channels(int t) {
    const Nuinfo& u = NUINFO;
    return {u.sgqecc[t], u.sgqenc[t], u.sgrscc[t], u.sgrsnc[t], u.sgdscc[t], u.sgdsnc[t], u.sgchcc[t], u.sgchnc[t]};
  }
};

TEST_F(NixsstTest, TypesAndCurrentsSelectTheirChannels) {
  struct Case {
    int icccur, idint;
    const char* on;  // which of the eight channels may be non-zero
  };
  const Case cases[] = {
      {-1, -1, "11111111"}, {-1, 5, "00001111"}, {0, -1, "01010101"},
      {1, -1, "10101010"},  {1, 2, "00100000"},  {-1, 1, "11000000"},
  };
  for (const Case& c : cases) {
    double sg[2] = {9.0, 9.0};
    nixsst(kNuMu, -1, c.icccur, c.idint, 20.0, true, sg);
    for (int t = 1; t <= 2; ++t) {
      const auto v = channels(t);
      double sum = 0.0;
      for (int k = 0; k < 8; ++k) {
        sum += v[k];
        if (c.on[k] == '0') {
          EXPECT_EQ(v[k], 0.0) << c.icccur << " " << c.idint << " channel " << k;
        } else if (!(t == 1 && k == 0)) {
          EXPECT_GT(v[k], 0.0) << c.icccur << " " << c.idint << " channel " << k;
        }
      }
      EXPECT_DOUBLE_EQ(sg[t - 1], sum);
    }
  }
  // A switched-off channel is 0.
  NUINFO.lresnc = false;
  double sg[2];
  nixsst(kNuMu, -1, -1, -1, 5.0, true, sg);
  EXPECT_EQ(NUINFO.sgrsnc[1], 0.0);
}

TEST_F(NixsstTest, OneTargetLeavesTheOtherAlone) {
  NUINFO.sgdscc[1] = 7.0;
  double sg[2] = {7.0, 7.0};
  nixsst(kNuMu, kNeutron, -1, -1, 5.0, true, sg);
  EXPECT_EQ(sg[0], 7.0);
  EXPECT_EQ(NUINFO.sgdscc[1], 7.0);
  EXPECT_GT(sg[1], 0.0);
  EXPECT_GT(NUINFO.sgdscc[2], 0.0);
  EXPECT_EQ(NIKNCM.ktnikn, kNeutron);  // left describing the last channel
  EXPECT_EQ(NIKNCM.idnikn, 4);
  EXPECT_EQ(NIKNCM.icnikn, 0);
}

TEST_F(NixsstTest, ImpossibleQuasiElasticChannelAtLowEnergy) {
  double sg[2];
  nixsst(kNuMu, kProton, -1, 1, 0.1, true, sg);
  EXPECT_EQ(NUINFO.sgqecc[1], 0.0);
  EXPECT_GT(NUINFO.sgqenc[1], 0.0);
  EXPECT_DOUBLE_EQ(sg[0], NUINFO.sgqenc[1]);
}

TEST_F(NixsstTest, TableInterpolation) {
  // Deep-inelastic CC nu_mu on a neutron: e0 = 0.1 GeV, first point 40
  // (E = 10^0.6 GeV).
  const double e40 = std::pow(10.0, 0.6);
  struct Case {
    double e;
    double expected;  // 1e-38 cm2
  };
  const Case cases[] = {
      {0.1, 0.0},                                       // at e0
      {0.105, 0.0},                                     // just above e0, below the first point
      {e40 * 1.0001, std::pow(e40 * 1.0001, 1.5)},      // just above the first point
      {50.0, std::pow(50.0, 1.5)},                      // between points
      {std::pow(10.0, 5.4), std::pow(10.0, 5.4 * 1.5)}, // the last point
      {1e6, std::pow(10.0, 2.7) * 1e6},                 // above it: sigma/E of the last point
  };
  for (const Case& c : cases) {
    bool below = false;
    niknst(kNuMu, kNeutron, 1, 3, c.e, true, below);
    const double v = below ? 0.0 : dsccin(0, 0, 0, 0) * 1e11;
    EXPECT_NEAR(v, c.expected, 1e-9 * c.expected + 1e-300) << c.e;
    // The proton has every point.
    if (c.e > 0.1) {
      EXPECT_NEAR(dsrsin(3, 1, 3, true, c.e) * 1e11, std::pow(std::min(c.e, std::pow(10.0, 5.4)), 0.5) * c.e,
                  1e-9 * std::pow(c.e, 1.5))
          << c.e;
    }
  }
  // Projectile indices: nu_tau (43) is 5, the NC index of anti-nu_e (6) is 2.
  bool below = false;
  niknst(PART.iptokp[43], kProton, 1, 3, 100.0, true, below);
  EXPECT_NEAR(dsccin(0, 0, 0, 0), dsrsin(5, 1, 3, true, 100.0), 1e-20);
  EXPECT_EQ(dsrsin(2, 2, 4, false, 0.05), 0.0);
}

TEST_F(NixsstTest, UnknownTypesStopTheRun) {
  for (int idint : {0, 6}) {
    const auto s = stop_of([&] {
      double sg[2];
      nixsst(kNuMu, -1, -1, idint, 5.0, true, sg);
    });
    EXPECT_EQ(s.first, " STOP:NIXSST-UNKNOWN-INTERACTION-TYPE");
    EXPECT_EQ(s.second, 1);
  }
  const auto s = stop_of([] { dsrsin(3, 2, 5, true, 5.0); });
  EXPECT_EQ(s.first, " STOP: DSRSIN-??" "?-UNKNOWN INT. TYPE");
  EXPECT_EQ(s.second, 1);
  EXPECT_NE(cap.out().find(" *** Dsrsin??" "? 2 3 T ***"), std::string::npos) << cap.out();
}

}  // namespace
}  // namespace zqtest
