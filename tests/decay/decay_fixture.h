// Set-up shared by the decay tests: the particle and decay tables as the
// start-up leaves them, the decay-direction biasing switched off, an empty secondary
// list, a fixed seed; and the sums and looks at the products on GENSTK.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "decay/decay.h"
#include "events/hnmodels.h"
#include "input/paprop.h"
#include "records/dcdrbs.h"
#include "records/genstk.h"
#include "records/paprop.h"
#include "records/part.h"
#include "runtime/random.h"
#include "support/capture.h"

namespace decaytest {

using namespace zqora;

// The first slots of GENSTK in the state the transport leaves them.
inline void clear_genstk() {
  Genstk& g = GENSTK;
  for (int i = 1; i <= 20; ++i) {
    g.kpart[i] = 0;
    g.cxr[i] = g.cyr[i] = g.czr[i] = g.tki[i] = g.plr[i] = g.wei[i] = g.agesec[i] = 0.0;
    g.cxrpol[i] = -2.0;
    g.cyrpol[i] = g.czrpol[i] = 0.0;
  }
  g.np = g.np0 = 0;
}

struct DecayTest : ::testing::Test {
  zqtest::Capture cap;
  void SetUp() override {
    PART = Part{};
    DECAYC = Decayc{};
    chanwt();
    ampart(1, 1);
    compute_discard_energies();
    derive_paprop();
    DCDRBS = Dcdrbs{};
    clear_genstk();
    reset_dcayev_warnings();
    reset_random_generator();
    zq64in(2718, 3141, 0, 0);
  }
  static double mass(int ij) { return PAPROP.am[ij]; }
  // Total energy and momentum of entries first..np.
  static void sums(int first, double& e, double& px, double& py, double& pz) {
    const Genstk& g = GENSTK;
    e = px = py = pz = 0.0;
    for (int i = first; i <= g.np; ++i) {
      e += g.tki[i] + mass(g.kpart[i]);
      px += g.plr[i] * g.cxr[i];
      py += g.plr[i] * g.cyr[i];
      pz += g.plr[i] * g.czr[i];
    }
  }
  // Every product from `first` on is a consistent entry: unit direction,
  // momentum matching the kinetic energy and mass, the given weight.
  static void expect_consistent(int first, double weight) {
    const Genstk& g = GENSTK;
    for (int i = first; i <= g.np; ++i) {
      const double m = mass(g.kpart[i]);
      EXPECT_NEAR(std::hypot(g.cxr[i], g.cyr[i], g.czr[i]), 1.0, 1e-12) << "entry " << i;
      EXPECT_NEAR(g.plr[i], std::sqrt(g.tki[i] * (g.tki[i] + 2.0 * m)), 1e-12 * (1.0 + g.plr[i])) << "entry " << i;
      EXPECT_GE(g.tki[i], 0.0) << "entry " << i;
      EXPECT_DOUBLE_EQ(g.wei[i], weight) << "entry " << i;
    }
  }
  // Cosine between the direction of entry i and its polarisation.
  static double helicity(int i) {
    const Genstk& g = GENSTK;
    return g.cxr[i] * g.cxrpol[i] + g.cyr[i] * g.cyrpol[i] + g.czr[i] * g.czrpol[i];
  }
  // Entry holding code `code` among first..np, 0 when none.
  static int find(int code, int first = 1) {
    for (int i = first; i <= GENSTK.np; ++i)
      if (GENSTK.kpart[i] == code) return i;
    return 0;
  }
  // Decay of ij at rest (unpolarised unless given), weight 1, no biasing.
  static void at_rest(int ij, double px = -2.0, double py = 0.0, double pz = 0.0) {
    double b = 0.0;
    dcayev(ij, 0.0, 0.0, 0.0, 0.0, 1.0, px, py, pz, 1.0, b);
  }
  // Decay of ij with momentum p along (0.6, 0, 0.8); the biasing factor
  // as dcayev hands it back.
  static double in_flight(int ij, double p, double w = 1.0, double biadec = 0.0) {
    const double m = mass(ij), t = std::hypot(p, m) - m;
    dcayev(ij, p, t, 0.6, 0.0, 0.8, -2.0, 0.0, 0.0, w, biadec);
    return biadec;
  }
};

}  // namespace decaytest
