// Two-body leptonic pion and kaon decays with the lepton's polarisation,
// and the semileptonic kaon decays with their form factors.
#include <cmath>

#include "decay_fixture.h"

namespace {

using namespace decaytest;

struct PionKaon : DecayTest {};

// At rest the lepton and the neutrino are back to back with the two-body
// momentum; both helicities are -1 for a positive parent, +1 for a
// negative one, for the muonic and the electronic channels alike.
TEST_F(PionKaon, TwoBodyAtRest) {
  struct Case {
    int ij, kp1, kp2;
    double helicity;
  } cases[] = {{13, 10, 27, -1}, {14, 11, 28, +1}, {15, 10, 27, -1}, {16, 3, 6, +1}, {13, 4, 5, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ij);
    SCOPED_TRACE(c.kp1);
    const double m = mass(c.ij), ml = mass(c.kp1), pstar = (m * m - ml * ml) / (2 * m);
    for (int k = 0; k < 20; ++k) {
      GENSTK.np0 = 1;
      pikdcy(c.ij, 0.0, 0.0, 0.0, 0.0, 1.0, 0.5, c.kp1, c.kp2);
      ASSERT_EQ(GENSTK.np, 3);
      EXPECT_EQ(GENSTK.kpart[2], c.kp1);
      EXPECT_EQ(GENSTK.kpart[3], c.kp2);
      expect_consistent(2, 0.5);
      EXPECT_NEAR(GENSTK.plr[2], pstar, 1e-15);
      EXPECT_EQ(GENSTK.plr[3], GENSTK.plr[2]);
      EXPECT_NEAR(GENSTK.cxr[2] + GENSTK.cxr[3], 0.0, 1e-15);
      EXPECT_NEAR(GENSTK.czr[2] + GENSTK.czr[3], 0.0, 1e-15);
      EXPECT_NEAR(helicity(2), c.helicity, 1e-12);
      EXPECT_NEAR(helicity(3), c.helicity, 1e-12);
    }
  }
  // The muon of a pion decay at rest has 4.119 MeV.
  pikdcy(13, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 10, 27);
  EXPECT_NEAR(GENSTK.tki[GENSTK.np0 + 1], 0.004119, 1e-6);
}

// In flight the products carry the pion's energy and momentum, and the
// muon's polarisation is a unit vector. Its helicity in the laboratory, for
// a pion of 100 GeV, is the ultra-relativistic
// -((1 + r) - 2 r / y) / (1 - r), with y = E_mu / E_pi and r = (m_mu/m_pi)^2:
// -1 for the muons emitted forward, +1 for those emitted backward.
TEST_F(PionKaon, TwoBodyInFlight) {
  const double m = mass(13), p = 0.3, e0 = std::hypot(p, m);
  for (int k = 0; k < 200; ++k) {
    pikdcy(13, p, e0 - m, 0.0, 0.6, 0.8, 1.0, 10, 27);
    expect_consistent(1, 1.0);
    double e, sx, sy, sz;
    sums(1, e, sx, sy, sz);
    EXPECT_NEAR(e, e0, 1e-12);
    EXPECT_NEAR(sx, 0.0, 1e-12);
    EXPECT_NEAR(sy, 0.6 * p, 1e-12);
    EXPECT_NEAR(sz, 0.8 * p, 1e-12);
    const Genstk& g = GENSTK;
    EXPECT_NEAR(std::hypot(g.cxrpol[1], g.cyrpol[1], g.czrpol[1]), 1.0, 1e-12);
    EXPECT_NEAR(std::hypot(g.cxrpol[2], g.cyrpol[2], g.czrpol[2]), 1.0, 1e-12);
  }
  const double r = mass(10) * mass(10) / (m * m), ep = std::hypot(100.0, m);
  for (int k = 0; k < 2000; ++k) {
    pikdcy(13, 100.0, ep - m, 0.0, 0.6, 0.8, 1.0, 10, 27);
    const double y = (GENSTK.tki[1] + mass(10)) / ep;
    EXPECT_NEAR(helicity(1), -((1.0 + r) - 2.0 * r / y) / (1.0 - r), 1e-4) << y;
  }
}

// Biased at rest, the neutrino goes along the drawn direction, the muon
// opposite, both with the weight correction times the weight.
TEST_F(PionKaon, BiasedTwoBody) {
  DCDRBS.ldcdrb[13] = true;
  const int n = 20000;
  double wsum = 0.0, zsum = 0.0;
  for (int k = 0; k < n; ++k) {
    pikdcy(13, 0.0, 0.0, 0.0, 0.0, 1.0, 2.0, 10, 27);
    ASSERT_TRUE(DCDRBS.ldcdbc);
    EXPECT_EQ(GENSTK.wei[1], GENSTK.wei[2]);
    EXPECT_NEAR(GENSTK.czr[1], -GENSTK.czr[2], 1e-15);
    wsum += GENSTK.wei[2];
    zsum += GENSTK.czr[2];
  }
  EXPECT_NEAR(wsum / n, 2.0, 0.04);
  EXPECT_GT(zsum / n, 0.7);
}

// K_l3 at rest: momenta add up to zero and energies to the kaon mass; the
// neutrino's helicity is -1 with a positive lepton, +1 with a negative one;
// a bad request leaves np at np0.
TEST_F(PionKaon, SemileptonicKaons) {
  struct Case {
    int ij, pion, lepton, neutrino;
    double helicity;
  } cases[] = {{15, 23, 10, 27, -1}, {16, 23, 3, 6, +1}, {12, 14, 10, 27, -1}, {12, 13, 3, 6, +1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ij);
    SCOPED_TRACE(c.lepton);
    const double m = mass(c.ij);
    for (int k = 0; k < 200; ++k) {
      GENSTK.np0 = 0;
      kl3dcy(c.ij, 0.0, 0.0, 0.0, 0.0, 1.0, 0.25, c.pion, c.lepton, c.neutrino);
      ASSERT_EQ(GENSTK.np, 3);
      EXPECT_EQ(GENSTK.kpart[1], c.pion);
      EXPECT_EQ(GENSTK.kpart[2], c.lepton);
      EXPECT_EQ(GENSTK.kpart[3], c.neutrino);
      expect_consistent(1, 0.25);
      double e, sx, sy, sz;
      sums(1, e, sx, sy, sz);
      EXPECT_NEAR(e, m, 1e-12 * m);
      EXPECT_NEAR(std::hypot(sx, sy, sz), 0.0, 1e-12 * m);
      EXPECT_EQ(GENSTK.cxrpol[1], -2.0);
      EXPECT_EQ(GENSTK.cxrpol[2], -2.0);
      EXPECT_NEAR(helicity(3), c.helicity, 1e-12);
    }
  }
  struct Bad {
    int ij, pion, lepton, neutrino, code;
  } bad[] = {{19, 13, 10, 27, 1}, {15, 23, 13, 27, 2}, {12, 23, 10, 27, 3}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.code);
    GENSTK.np0 = 1;
    GENSTK.np = 1;
    kl3dcy(b.ij, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, b.pion, b.lepton, b.neutrino);
    EXPECT_EQ(GENSTK.np, 1);
    EXPECT_NE(cap.err().find(" *** KL3DCY: ERROR CODE " + std::to_string(b.code)), std::string::npos);
  }
}

// The Dalitz plot of K_l3 at rest against the textbook density
// f+^2 [A + B xi + C xi^2] (xi = f-/f+, f+ linear in q^2 with the slope of
// the channel, f- from the scalar slope), integrated on a grid here: the
// mean energies of the pion and of the charged lepton agree within the
// statistics of 60000 decays.
TEST_F(PionKaon, SemileptonicDalitzPlot) {
  struct Case {
    int ij, pion, lepton, neutrino;
    double lplus, lzero;
  } cases[] = {{15, 23, 4, 5, 0.0286, 0.0}, {15, 23, 10, 27, 0.033, 0.004}, {12, 14, 10, 27, 0.034, 0.025}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lepton);
    const double m = mass(c.ij), mp = mass(c.pion), ml = mass(c.lepton);
    const double epmax = (m * m + mp * mp - ml * ml) / (2 * m), elmax = (m * m + ml * ml - mp * mp) / (2 * m);
    double w = 0.0, wp = 0.0, wl = 0.0;
    const int grid = 600;
    for (int a = 0; a < grid; ++a) {
      const double ep = mp + (epmax - mp) * (a + 0.5) / grid, pp = std::sqrt(ep * ep - mp * mp);
      const double fplus = 1.0 + c.lplus * (m * m + mp * mp - 2 * m * ep) / (mp * mp);
      const double xi = (c.lzero - c.lplus) * (m * m - mp * mp) / (mp * mp) / fplus;
      const double eprime = epmax - ep;
      for (int b = 0; b < grid; ++b) {
        const double el = ml + (elmax - ml) * (b + 0.5) / grid, en = m - ep - el;
        const double pl = std::sqrt(el * el - ml * ml);
        if (en > pp + pl || en < std::fabs(pp - pl)) continue;
        const double ca = m * (2 * el * en - m * eprime) + ml * ml * (eprime / 4 - en);
        const double cb = ml * ml * (en - eprime / 2), cc = ml * ml * eprime / 4;
        const double r = fplus * fplus * (ca + cb * xi + cc * xi * xi);
        w += r, wp += r * ep, wl += r * el;
      }
    }
    const int n = 60000;
    double sp = 0.0, sl = 0.0;
    for (int i = 0; i < n; ++i) {
      GENSTK.np0 = 0;
      kl3dcy(c.ij, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, c.pion, c.lepton, c.neutrino);
      sp += GENSTK.tki[1] + mp;
      sl += GENSTK.tki[2] + ml;
    }
    EXPECT_NEAR(sp / n, wp / w, 0.0008);
    EXPECT_NEAR(sl / n, wl / w, 0.0008);
  }
}

}  // namespace
