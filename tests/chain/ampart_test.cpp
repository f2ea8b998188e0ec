// The production mass of a particle: its limits derived at the first call,
// the N(1440) table, and the sampled masses.
#include <cmath>

#include "chain_fixture.h"

namespace chaintest {
namespace {

using Ampart = ChainTest;

TEST_F(Ampart, LowerLimitsOfTheDelta) {
  EXPECT_NEAR(PART.zmnabs[53], 2.39, 0.01);
  EXPECT_NEAR(PART.atnmna[53], 1.174, 0.001);
  EXPECT_EQ(PART.zmnabs[1], 0.0);
  EXPECT_EQ(PART.atnmna[13], 0.0);
}

TEST_F(Ampart, StableParticleDrawsNoNumber) {
  script({0.3});
  EXPECT_EQ(ampart(1, 3), PART.am[1]);
  EXPECT_EQ(ampart(23, 2), PART.am[23]);
  EXPECT_EQ(zqrndm_script_left(), 1);
}

TEST_F(Ampart, ResonanceMassesLieWithinTheirLimits) {
  const Part& p = PART;
  for (int kp : {33, 53, 208, 96}) {
    for (int iopt = 1; iopt <= 6; ++iopt) {
      const double lo = std::min(p.atnmna[kp], std::atan(iopt / 2.0));
      const double hi = std::min(1.5 * lo, std::atan(iopt / 2.0));
      const auto mass = [&](double z) { return std::sqrt(p.am[kp] * (p.am[kp] + z * p.ga[kp])); };
      script({0.0, 1.0 - 1e-16});
      EXPECT_NEAR(ampart(kp, iopt), mass(-std::tan(lo)), 1e-12);
      EXPECT_NEAR(ampart(kp, iopt), mass(std::tan(hi)), 1e-9);
      for (int k = 0; k < 200; ++k) {
        const double m = ampart(kp, iopt);
        ASSERT_GE(m, mass(-std::tan(lo)) - 1e-12);
        ASSERT_LE(m, mass(std::tan(hi)) + 1e-12);
      }
    }
  }
}

// The trapezoid average of the N(1440) table over its grid is the table's
// nucleon-pion share.
TEST_F(Ampart, Nstar1440TableAveragesToTheTwoBodyShare) {
  const Part& p = PART;
  const Decayc& d = DECAYC;
  const int k1 = p.k1[208];
  const double share = d.wt[k1 + 1];  // the weights are cumulative after chanwt
  double avg = 0.0;
  for (int iz = -10; iz <= 10; ++iz) avg += (std::abs(iz) == 10 ? 0.5 : 1.0) * p.rnrn14[iz];
  EXPECT_NEAR(avg / 20.0, share, 1e-12);
  EXPECT_LT(p.atmn14, 0.0);
  EXPECT_NEAR(p.atxn14, std::min(std::atan(3.0), -1.5 * p.atmn14), 1e-15);
  for (int iz = -10; iz <= 10; ++iz) EXPECT_LE(p.rnrn14[iz], 1.0);
}

}  // namespace
}  // namespace chaintest
