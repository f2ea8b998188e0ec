// N-body phase space: the edge cases of the mass and particle-count checks,
// the pair mode, energy and momentum balance for 2 to 12 particles, and the
// three-body energy spectrum of massless particles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "deexcite/explod.h"
#include "runtime/random.h"
#include "support/capture.h"

namespace {

using namespace zqora;

struct Explosion {
  std::vector<double> m, e, px, py, pz;
  explicit Explosion(std::vector<double> masses)
      : m(std::move(masses)), e(m.size()), px(m.size()), py(m.size()), pz(m.size()) {}
  void run(double etot) { explod(static_cast<int>(m.size()), m.data(), etot, e.data(), px.data(), py.data(), pz.data()); }
  double p(std::size_t k) const { return std::sqrt(px[k] * px[k] + py[k] * py[k] + pz[k] * pz[k]); }
  // |E - sum E_k| + |sum p_k| componentwise.
  double imbalance(double etot) const {
    double de = etot, sx = 0, sy = 0, sz = 0;
    for (std::size_t k = 0; k < m.size(); ++k) {
      de -= e[k];
      sx += px[k];
      sy += py[k];
      sz += pz[k];
    }
    return std::fabs(de) + std::fabs(sx) + std::fabs(sy) + std::fabs(sz);
  }
  int at_rest() const {
    int n = 0;
    for (std::size_t k = 0; k < m.size(); ++k)
      if (p(k) == 0.0 && e[k] == m[k]) ++n;
    return n;
  }
};

struct Explod : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    reset_random_generator();
    zq64in(1234, 5678, 0, 0);
  }
};

TEST_F(Explod, EdgeCases) {
  struct Case {
    const char* what;
    std::vector<double> masses;
    double etot;
    int at_rest;  // particles left with their mass and no momentum
    int reps = 20;
  };
  const double sum3 = 0.1 + 0.2 + 0.3;
  const std::vector<double> twelve = {0.1, 0.0, 0.2, 0.13, 0.0, 0.5, 0.938, 0.14, 0.0005, 0.0, 0.3, 0.05};
  const Case cases[] = {
      {"two bodies above threshold", {0.1, 0.2}, 1.0, 0},
      {"two equal masses at threshold", {0.5, 0.5}, 1.0, 2},
      {"three bodies within rounding below the masses", {0.1, 0.2, 0.3}, sum3 * (1.0 - 5e-16), 3},
      {"three bodies with next to no energy: one pair shares it", {0.1, 0.2, 0.3}, sum3 + 1e-16 * sum3, 1},
      // Some 10^6 attempts each: phase space of twelve bodies is rarely accepted.
      {"twelve bodies, massless ones among them", twelve, 5.0, 0, 1},
      {"massless pair", {0.0, 0.0}, 0.3, 0},
  };
  ASSERT_GT(cases[3].etot, sum3);  // the next double above the mass sum
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int rep = 0; rep < c.reps; ++rep) {
      Explosion x(c.masses);
      x.run(c.etot);
      EXPECT_EQ(x.at_rest(), c.at_rest);
      EXPECT_LE(x.imbalance(c.etot), 2e-14 * c.etot);
      for (std::size_t k = 0; k < c.masses.size(); ++k) {
        EXPECT_GE(x.e[k], c.masses[k] * (1.0 - 1e-15));
        // A massless product's momentum is its energy.
        if (c.masses[k] == 0.0) {
          EXPECT_NEAR(x.p(k), x.e[k], 1e-15 * c.etot);
        }
      }
      if (c.masses.size() == 2 && c.at_rest == 0) {
        const double m1 = c.masses[0], m2 = c.masses[1], e2 = c.etot - 0.5 * (c.etot + (m1 - m2) * (m1 + m2) / c.etot);
        EXPECT_NEAR(x.p(1), std::sqrt(e2 * e2 - m2 * m2), 1e-15);
        EXPECT_NEAR(x.px[0] + x.px[1], 0.0, 1e-16);
        EXPECT_NEAR(x.pz[0] + x.pz[1], 0.0, 1e-16);
      }
    }
  }
  // The balance never needed reporting.
  EXPECT_EQ(cap.err(), "");
}

TEST_F(Explod, RefusedRequests) {
  Explosion thirteen(std::vector<double>(13, 0.01));
  zqtest::expect_abort([&] { thirteen.run(1.0); }, "EXPLOD", "STOP:EXPLOD-NPEXPL-NCYCMX");
  EXPECT_NE(cap.out().find(" *** Explod: too many particles!! 13 12"), std::string::npos) << cap.out();

  Explosion heavy({0.5, 0.6});
  zqtest::expect_abort([&] { heavy.run(1.0); }, "EXPLOD", "STOP:EXPLOD-AMTOT-ETOTEX");
  const std::string line = " *** Explod: total energy < mass !!  1.00000000000000      1.10000000000000        2"
                           " 0.500000000000000     0.600000000000000    \n";
  EXPECT_NE(cap.err().find(line), std::string::npos) << cap.err();
  EXPECT_NE(cap.out().find(line), std::string::npos) << cap.out();
}

// Three massless particles share E uniformly over the Dalitz plot: the
// energy of particle 1 has the density 8 E1 / E^2 on [0, E/2]. Chi-square
// over 10 bins at the 1e-3 level (27.88 for 9 degrees of freedom).
TEST_F(Explod, MasslessThreeBodySpectrum) {
  const int n = 40000, bins = 10;
  std::vector<int> count(bins);
  for (int i = 0; i < n; ++i) {
    Explosion x({0.0, 0.0, 0.0});
    x.run(2.0);
    const int b = static_cast<int>(x.e[0] * bins);  // E/2 = 1
    ASSERT_LT(b, bins);
    ++count[b];
  }
  double chi2 = 0.0;
  for (int b = 0; b < bins; ++b) {
    const double lo = 1.0 * b / bins, hi = (b + 1.0) / bins;
    const double expected = n * (hi * hi - lo * lo);
    chi2 += (count[b] - expected) * (count[b] - expected) / expected;
  }
  EXPECT_LT(chi2, 27.88);
}

}  // namespace
