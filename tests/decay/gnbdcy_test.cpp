// Phase-space decay of a moving particle: isotropy at rest, massless
// products, the laboratory boost, and the Dalitz weight with its draws.
#include <cmath>

#include "decay_fixture.h"

namespace {

using namespace decaytest;

struct Gnbdcy : DecayTest {
  double ek[3], pt[3], cx[3], cy[3], cz[3];
  void decay(double umo, double ekin, int n, const double* am, bool dalitz, double tz = 1.0) {
    gnbdcy(umo, 0.0, ekin, std::sqrt(1.0 - tz * tz), 0.0, tz, n, am, ek, pt, cx, cy, cz, dalitz);
  }
};

// At rest the flight direction does not matter: the directions are
// isotropic; massless products get momentum = kinetic energy exactly.
TEST_F(Gnbdcy, AtRest) {
  const double am[3] = {0.0, 0.000511, 0.000511};
  const int n = 20000;
  double zsum = 0.0;
  for (int k = 0; k < n; ++k) {
    decay(0.135, 0.0, 3, am, false);
    zsum += cz[0];
    EXPECT_EQ(pt[0], ek[0]);
    double e = 0.0, pz = 0.0;
    for (int j = 0; j < 3; ++j) {
      e += ek[j] + am[j];
      pz += pt[j] * cz[j];
    }
    EXPECT_NEAR(e, 0.135, 1e-15);
    EXPECT_NEAR(pz, 0.0, 1e-15);
  }
  EXPECT_NEAR(zsum / n, 0.0, 4.0 / std::sqrt(3.0 * n));
}

// In flight the products carry the parent's energy and momentum, and a
// massless one its kinetic energy as momentum.
TEST_F(Gnbdcy, InFlight) {
  const double am[2] = {0.0, 0.0}, m = 0.135, t = 1.0, p = std::sqrt(t * (t + 2 * m));
  for (int k = 0; k < 100; ++k) {
    decay(m, t, 2, am, false, 0.6);
    EXPECT_NEAR(ek[0] + ek[1], t + m, 1e-14);
    EXPECT_NEAR(pt[0] * cz[0] + pt[1] * cz[1], 0.6 * p, 1e-14);
    EXPECT_NEAR(pt[0] * cx[0] + pt[1] * cx[1], 0.8 * p, 1e-14);
    EXPECT_EQ(pt[0], ek[0]);
    EXPECT_EQ(pt[1], ek[1]);
  }
}

// With the Dalitz weight each phase-space configuration is kept with
// probability (1 + 0.032 x) / 1.032, x the pair's squared mass over the
// parent's; the draws are explod's and then one acceptance number.
TEST_F(Gnbdcy, DalitzWeight) {
  const double am[3] = {0.0, 0.000511, 0.000511}, m = 0.135;
  for (int k = 0; k < 200; ++k) {
    int is1, is2, n1, n2;
    zqrnoc(is1, is2, n1, n2);
    // Replay the same numbers by hand.
    double e[3], px[3], py[3], pz[3];
    int attempts = 0;
    for (;;) {
      ++attempts;
      explod(3, am, m, e, px, py, pz);
      const double es = e[1] + e[2], xs = px[1] + px[2], ys = py[1] + py[2], zs = pz[1] + pz[2];
      const double x = (es * es - xs * xs - ys * ys - zs * zs) / (m * m);
      if (zqrndm() < (1.0 + 0.032 * x) / 1.032) break;
    }
    zq64in(is1, is2, n1, n2);
    decay(m, 0.0, 3, am, true);
    for (int j = 0; j < 3; ++j) ASSERT_NEAR(ek[j] + am[j], e[j], 1e-15) << attempts;
  }
}

}  // namespace
