// Leptonic muon and tau decays: the products and their helicities, energy
// and momentum balance at rest and in flight, the Michel spectrum, the spin
// correlation of the neutrino of the lepton's flavour, the asymmetry of the
// charged lepton, the normalisation of
// a polarisation, and the decay-direction biasing of three-body decays.
#include <cmath>
#include <vector>

#include "decay_fixture.h"

namespace {

using namespace decaytest;

struct Leptonic : DecayTest {
  // Direct call of muodcy at rest with a polarisation (x -2: none).
  static void muon(int ij, double px, double py, double pz, double we = 1.0) {
    GENSTK.np = GENSTK.np0;
    muodcy(ij, 0.0, 0.0, 0.0, 0.0, 1.0, px, py, pz, we);
  }
};

TEST_F(Leptonic, ProductsAndBalance) {
  struct Case {
    int ij;
    double ekin;
    int codes[3];
    double helicity_b, helicity_n;
  } cases[] = {{10, 0.0, {4, 28, 5}, +1, -1}, {11, 0.0, {3, 27, 6}, -1, +1}, {10, 0.3, {4, 28, 5}, +1, -1},
               {11, 2.0, {3, 27, 6}, -1, +1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ij);
    SCOPED_TRACE(c.ekin);
    const double m = mass(c.ij), p = std::sqrt(c.ekin * (c.ekin + 2 * m));
    for (int k = 0; k < 50; ++k) {
      // A surviving copy in entry 1: the products follow it.
      GENSTK.np0 = 1;
      double pz = 1.0, px = 0.0, py = 0.0;
      muodcy(c.ij, p, c.ekin, 0.0, 0.6, 0.8, px, py, pz, 0.5);
      ASSERT_EQ(GENSTK.np, 4);
      for (int j = 0; j < 3; ++j) EXPECT_EQ(GENSTK.kpart[2 + j], c.codes[j]);
      expect_consistent(2, 0.5);
      double e, sx, sy, sz;
      sums(2, e, sx, sy, sz);
      EXPECT_NEAR(e, c.ekin + m, 1e-12 * (c.ekin + m));
      EXPECT_NEAR(sx, 0.0, 1e-12);
      EXPECT_NEAR(sy, 0.6 * p, 1e-12 * (1 + p));
      EXPECT_NEAR(sz, 0.8 * p, 1e-12 * (1 + p));
      EXPECT_EQ(GENSTK.cxrpol[2], -2.0);
      EXPECT_NEAR(helicity(3), c.helicity_b, 1e-12);
      EXPECT_NEAR(helicity(4), c.helicity_n, 1e-12);
    }
  }
}

// The positron energy fraction x = 2E/M of unpolarised decays with a
// massless positron follows x^2 (3 - 2x): chi-square over 20 bins below the
// 1e-3 point (43.82 for 19 degrees of freedom).
TEST_F(Leptonic, MichelSpectrum) {
  PAPROP.am[4] = 0.0;
  const double m = mass(10);
  const int n = 60000, bins = 20;
  std::vector<int> count(bins);
  for (int i = 0; i < n; ++i) {
    muon(10, -2.0, 0.0, 0.0);
    const double x = 2.0 * GENSTK.tki[1] / m;
    ASSERT_LE(x, 1.0 + 1e-12);
    ++count[std::min(bins - 1, static_cast<int>(x * bins))];
  }
  const auto cdf = [](double x) { return 2.0 * x * x * x - x * x * x * x; };
  double chi2 = 0.0;
  for (int b = 0; b < bins; ++b) {
    const double expected = n * (cdf((b + 1.0) / bins) - cdf(1.0 * b / bins));
    chi2 += (count[b] - expected) * (count[b] - expected) / expected;
  }
  EXPECT_LT(chi2, 43.82);
}

// Polarised along +z at rest, the electron neutrino of MUON+ has a mean
// cosine of -1/3 with z, the electron antineutrino of MUON- +1/3; a
// polarisation along -z mirrors it. Unpolarised, it is 0.
TEST_F(Leptonic, SpinCorrelationOfTheNeutrino) {
  struct Case {
    int ij;
    double pz;
    double mean;
  } cases[] = {{10, 1.0, -1.0 / 3}, {11, 1.0, 1.0 / 3}, {10, -1.0, 1.0 / 3}, {10, -2.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ij);
    SCOPED_TRACE(c.pz);
    const int n = 40000;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
      muon(c.ij, c.pz == -2.0 ? -2.0 : 0.0, 0.0, c.pz == -2.0 ? 0.0 : c.pz);
      sum += GENSTK.czr[3];
    }
    EXPECT_NEAR(sum / n, c.mean, 0.01);
  }
}

// The charged lepton of a muon polarised along +z at rest follows
// x^2 [(3 - 2x) + s (2x - 1) cos], s = +1 for MUON+ and -1 for MUON-: its mean
// cosine with z is s/9 over the whole spectrum and, worked out from that
// density, s 0.2103 above x = 0.75. The muons of pion decays at rest, with
// the polarisation the pion decay gives them, emit it backward: -1/9 to
// their direction for both charges.
TEST_F(Leptonic, AsymmetryOfTheChargedLepton) {
  for (const int ij : {10, 11}) {
    SCOPED_TRACE(ij);
    const double m = mass(ij), s = ij == 10 ? 1.0 : -1.0;
    const int n = 100000;
    double sum = 0.0, high = 0.0;
    int nhigh = 0;
    for (int i = 0; i < n; ++i) {
      muon(ij, 0.0, 0.0, 1.0);
      sum += GENSTK.czr[1];
      if (2.0 * (GENSTK.tki[1] + mass(GENSTK.kpart[1])) / m > 0.75) high += GENSTK.czr[1], ++nhigh;
    }
    EXPECT_NEAR(sum / n, s / 9.0, 0.006);
    EXPECT_NEAR(high / nhigh, s * 0.2103, 0.008);
  }
  for (const int ij : {13, 14}) {
    SCOPED_TRACE(ij);
    const int mu = ij == 13 ? 10 : 11;
    const int n = 50000;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
      GENSTK.np0 = 0;
      pikdcy(ij, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, mu, ij == 13 ? 27 : 28);
      const double ux = GENSTK.cxr[1], uy = GENSTK.cyr[1], uz = GENSTK.czr[1];
      double px = GENSTK.cxrpol[1], py = GENSTK.cyrpol[1], pz = GENSTK.czrpol[1];
      muon(mu, px, py, pz);
      sum += GENSTK.cxr[1] * ux + GENSTK.cyr[1] * uy + GENSTK.czr[1] * uz;
    }
    EXPECT_NEAR(sum / n, -1.0 / 9.0, 0.008);
  }
}

// A polarisation of squared length 1.21 is reported and rescaled to
// second order, to 1.00269125 times a unit vector; a unit one is taken as
// it is, without a message. A tilted polarisation gives the correlation
// along its own axis.
TEST_F(Leptonic, PolarisationNormalisation) {
  double px = 0.0, py = 0.0, pz = 1.1;
  muodcy(10, 0.0, 0.0, 0.0, 0.0, 1.0, px, py, pz, 1.0);
  EXPECT_NEAR(pz, 1.00269125, 1e-14);
  EXPECT_NE(cap.err().find(" Muodcy: cosine troubles!! TXYZ  1.21  0.  0.  1.1"), std::string::npos) << cap.err();
  double tx = 0.0, ty = 0.6, tz = 0.8;
  taldcy(42, 0.0, 0.0, 0.0, 0.0, 1.0, tx, ty, tz, 1.0);
  EXPECT_EQ(ty, 0.6);
  EXPECT_EQ(cap.err().find("Taldcy"), std::string::npos);

  const int n = 40000;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    muon(10, 0.0, 0.6, -0.8);
    sum += 0.6 * GENSTK.cyr[3] - 0.8 * GENSTK.czr[3];
  }
  EXPECT_NEAR(sum / n, -1.0 / 3, 0.01);
}

// TAU- decays into an electron in 0.1783/0.3518 of the decays, into a
// muon otherwise, each with a tau neutrino and the lepton's antineutrino.
TEST_F(Leptonic, TauChannels) {
  const int n = 20000;
  int electrons = 0;
  for (int i = 0; i < n; ++i) {
    GENSTK.np = 0;
    double px = -2.0, py = 0.0, pz = 0.0;
    taldcy(42, 0.0, 0.0, 0.0, 0.0, 1.0, px, py, pz, 1.0);
    ASSERT_EQ(GENSTK.np, 3);
    ASSERT_EQ(GENSTK.kpart[2], 43);
    if (GENSTK.kpart[1] == 3) {
      ++electrons;
      EXPECT_EQ(GENSTK.kpart[3], 6);
    } else {
      ASSERT_EQ(GENSTK.kpart[1], 11);
      EXPECT_EQ(GENSTK.kpart[3], 28);
    }
  }
  const double f = 0.1783 / 0.3518;
  EXPECT_NEAR(electrons / double(n), f, 4.0 * std::sqrt(f * (1 - f) / n));
}

// With three-body biasing off every product weight is the given weight;
// with it on, the biased neutrino leaves along +z preferentially and the
// weights average back to the given weight, polarised or not.
TEST_F(Leptonic, BiasedNeutrino) {
  DCDRBS.ldcdrb[10] = true;
  for (int i = 0; i < 100; ++i) {
    muon(10, 0.0, 0.0, 1.0, 0.7);
    for (int j = 1; j <= 3; ++j) ASSERT_EQ(GENSTK.wei[j], 0.7);
  }
  DCDRBS.l3bddb = true;
  DCDRBS.k12ddb = 5;  // the electron neutrino, in position 3
  for (double pz : {-2.0, 1.0}) {
    SCOPED_TRACE(pz);
    const int n = 40000;
    double wsum = 0.0, zsum = 0.0, wz = 0.0;
    for (int i = 0; i < n; ++i) {
      muon(10, pz == -2.0 ? -2.0 : 0.0, 0.0, pz == -2.0 ? 0.0 : pz);
      ASSERT_TRUE(DCDRBS.ldcdbc);
      ASSERT_EQ(DCDRBS.kpdcdr, 3);
      EXPECT_EQ(GENSTK.wei[1], GENSTK.wei[3]);
      wsum += GENSTK.wei[3];
      zsum += GENSTK.czr[3];
      wz += GENSTK.wei[3] * GENSTK.czr[3];
    }
    EXPECT_NEAR(wsum / n, 1.0, 0.02);
    EXPECT_GT(zsum / n, 0.5);
    // The weighted mean cosine is the analogue one.
    EXPECT_NEAR(wz / n, pz == 1.0 ? -1.0 / 3 : 0.0, 0.02);
  }
}

// A muon polarised along -z decays in the frame whose z axis is mirrored;
// the biasing axis is mirrored the same way, so that the biased neutrino
// still leaves preferentially along the preferred direction (+x here).
TEST_F(Leptonic, BiasedNeutrinoOfAMuonPolarisedAlongMinusZ) {
  Dcdrbs& d = DCDRBS;
  d.ldcdrb[10] = d.l3bddb = true;
  d.k12ddb = 5;
  d.udcdrb = 1.0;
  d.wdcdrb = 0.0;
  d.sdcdrb = 1.0;
  const int n = 4000;
  double xsum = 0.0;
  for (int i = 0; i < n; ++i) {
    muon(10, 0.0, 0.0, -1.0);
    xsum += GENSTK.cxr[3];
  }
  EXPECT_GT(xsum / n, 0.6);
}

}  // namespace
