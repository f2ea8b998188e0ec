// Decay-direction biasing: the product chosen for biasing, the exponential
// distribution about the axis with its weight correction, the axis at rest
// and in flight, and the user routine's default.
#include <cmath>

#include "decay_fixture.h"
#include "run/user.h"

namespace {

using namespace decaytest;

struct Biasing : DecayTest {};

// With the axis along +z and a = 0.25, (1 - e^-2)/(1 - e^-8) = 86.5 % of the
// directions have cos(theta) > 0.5. Each weight is the isotropic density
// 1/2 over the sampled one, a (1 - e^-8) / 2 exp((1 - cos(theta)) / a), so
// the weights average to 1 and restore the isotropic share 1/4 of the
// forward cone. (The weights reach 372 backwards: their variance is 46.5,
// and a plain mean of 10^5 of them is known to some 2 % only.)
TEST_F(Biasing, DirectionsAboutTheAxis) {
  Dcdrbs& d = DCDRBS;
  const double a = 0.25, e8 = std::exp(-2.0 / a);
  d.aldcdc = a;
  d.sth0dc = 0.0;
  d.cth0dc = 1.0;
  d.cph0dc = 1.0;
  d.sph0dc = 0.0;
  const int n = 100000;
  int forward = 0;
  double wsum = 0.0, w2 = 0.0, wforward = 0.0, wf2 = 0.0;
  for (int i = 0; i < n; ++i) {
    double x, y, z, w;
    dodcdb(x, y, z, w);
    ASSERT_NEAR(std::hypot(x, y, z), 1.0, 1e-12);
    ASSERT_NEAR(w, a * (1.0 - e8) / 2.0 * std::exp((1.0 - z) / a), 1e-9 * w);
    if (z > 0.5) {
      ++forward;
      wforward += w;
      wf2 += w * w;
    }
    wsum += w;
    w2 += w * w;
  }
  const double f = (1.0 - std::exp(-2.0)) / (1.0 - e8);
  EXPECT_NEAR(forward / double(n), f, 4.0 * std::sqrt(f * (1.0 - f) / n));
  const double mean = wsum / n, sigma = std::sqrt((w2 / n - mean * mean) / n);
  EXPECT_NEAR(mean, 1.0, 4.0 * sigma);
  const double mf = wforward / n, sf = std::sqrt((wf2 / n - mf * mf) / n);
  EXPECT_NEAR(mf, 0.25, 4.0 * sf);

  // The same about a tilted axis (0.6, 0, -0.8): the cosine with it.
  d.sth0dc = 0.6;
  d.cth0dc = -0.8;
  forward = 0;
  for (int i = 0; i < 20000; ++i) {
    double x, y, z, w;
    dodcdb(x, y, z, w);
    if (0.6 * x - 0.8 * z > 0.5) ++forward;
  }
  EXPECT_NEAR(forward / 20000.0, f, 4.0 * std::sqrt(f * (1.0 - f) / 20000));
}

// Which product is biased, and whether the decay is biased at all.
TEST_F(Biasing, CandidateProduct) {
  struct Case {
    const char* what;
    int kpa, kp2, kp3;
    bool flagged, three_body;
    int k12;
    bool biased;
    int position;
  } cases[] = {
      {"pion: the neutrino", 13, 27, 0, true, false, 0, true, 2},
      {"not flagged", 13, 27, 0, false, false, 0, false, 2},
      {"positron annihilation photon", 4, 7, 0, true, false, 0, true, 2},
      {"two-body without a neutrino", 17, 14, 0, true, false, 0, false, 2},
      {"three-body, three-body biasing off", 10, 28, 5, true, false, 0, false, 0},
      {"wished muon neutrinos: the antineutrino at 2", 10, 28, 6, true, true, 27 + 28000, true, 2},
      {"wished muon neutrinos at 3", 10, 6, 27, true, true, 27 + 28000, true, 3},
      {"neutrino only in third place", 15, 23, 5, true, true, 0, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DCDRBS = Dcdrbs{};
    DCDRBS.ldcdrb[c.kpa] = c.flagged;
    DCDRBS.l3bddb = c.three_body;
    DCDRBS.k12ddb = c.k12;
    stdcdb(c.kpa, 4, c.kp2, c.kp3, 0.0, 0.0, 0.0, 1.0, true);
    EXPECT_EQ(DCDRBS.ldcdbc, c.biased);
    EXPECT_EQ(DCDRBS.aldcdc, c.biased ? 0.25 : 2.0);
    if (c.position > 0) {
      EXPECT_EQ(DCDRBS.kpdcdr, c.position);
    }
  }
  // Two neutrinos, both or neither wished: either position, half the time each.
  DCDRBS = Dcdrbs{};
  DCDRBS.ldcdrb[10] = DCDRBS.l3bddb = true;
  int second = 0;
  for (int i = 0; i < 4000; ++i) {
    stdcdb(10, 4, 28, 5, 0.0, 0.0, 0.0, 1.0, true);
    second += DCDRBS.kpdcdr == 2;
  }
  EXPECT_NEAR(second, 2000, 4.0 * std::sqrt(1000.0));
}

// At rest the axis is the preferred direction itself. Without a strength
// of its own the user routine gives it: the default +z with 0.25; a strength
// of 0 from a user routine leaves the decay unbiased.
TEST_F(Biasing, AxisAtRestAndTheUserRoutine) {
  double u = 9, v = 9, w = 9;
  EXPECT_EQ(udcdrl(13, 2, 2, u, v, w), 0.25);
  EXPECT_EQ(u, 0.0);
  EXPECT_EQ(v, 0.0);
  EXPECT_EQ(w, 1.0);

  Dcdrbs& d = DCDRBS;
  d.ldcdrb[13] = true;
  d.udcdrb = 0.6;
  d.vdcdrb = 0.0;
  d.wdcdrb = 0.8;
  d.sdcdrb = 0.6;
  stdcdb(13, 10, 27, 0, 0.0, 0.0, 0.0, 1.0, true);
  EXPECT_EQ(d.cth0dc, 0.8);
  EXPECT_EQ(d.sth0dc, 0.6);
  EXPECT_EQ(d.aldcdc, 0.25);

  d.aldcdr = 0.0;  // the user routine decides
  stdcdb(13, 10, 27, 0, 0.0, 0.0, 0.0, 1.0, true);
  EXPECT_TRUE(d.ldcdbc);
  EXPECT_EQ(d.aldcdc, 0.25);
  EXPECT_EQ(d.cth0dc, 1.0);
  EXPECT_EQ(d.sdcdrb, 0.0);
}

// In flight the axis is the rest-frame direction that a massless product
// needs to travel along the preferred direction in the laboratory.
TEST_F(Biasing, AxisInFlightPointsTheProductAtTheDirection) {
  struct Case {
    double u, v, w;  // preferred direction
  } dirs[] = {{0.0, 0.0, 1.0}, {0.0, 0.0, -1.0}, {0.48, 0.64, 0.6}, {-1.0, 0.0, 0.0}};
  const double gam = 2.5, eta = std::sqrt(gam * gam - 1.0);
  const double tx = 0.36, ty = 0.48, tz = 0.8;  // parent direction
  for (const auto& c : dirs) {
    SCOPED_TRACE(c.w);
    Dcdrbs& d = DCDRBS;
    d.ldcdrb[13] = true;
    d.udcdrb = c.u;
    d.vdcdrb = c.v;
    d.wdcdrb = c.w;
    d.sdcdrb = std::hypot(c.u, c.v);
    d.cpdcdr = d.sdcdrb > 0 ? c.u / d.sdcdrb : 1.0;
    d.spdcdr = d.sdcdrb > 0 ? c.v / d.sdcdrb : 0.0;
    stdcdb(13, 10, 27, 0, eta * tx, eta * ty, eta * tz, gam, false);
    ASSERT_TRUE(d.ldcdbc);
    // A massless product of unit energy along the axis, boosted.
    const double rx = d.sth0dc * d.cph0dc, ry = d.sth0dc * d.sph0dc, rz = d.cth0dc;
    DecayMotion mo;
    mo.ldcrst = false;
    mo.gamcms = gam;
    mo.etax = eta * tx;
    mo.etay = eta * ty;
    mo.etaz = eta * tz;
    double t, p, cx, cy, cz;
    to_laboratory(mo, 1.0, rx, ry, rz, 0.0, t, p, cx, cy, cz);
    EXPECT_NEAR(cx, c.u, 1e-12);
    EXPECT_NEAR(cy, c.v, 1e-12);
    EXPECT_NEAR(cz, c.w, 1e-12);
  }
}

}  // namespace
