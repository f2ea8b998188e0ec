// The helpers of the break-up event: the energy rescaling of a set of
// particles at rest as a whole (two particles solved directly, one of them
// at rest, several with one nearly at rest, the mass stop), the orbital
// momentum and weight of a channel against the compound's spin and parity
// (worked out by hand for each row), and the test whether a compound without
// an open channel may still break up.
#include <cmath>
#include <functional>
#include <numbers>

#include "breakup_fixture.h"
#include "runtime/abort.h"

namespace {

using namespace zqora;

struct Kinematics : zqtest::BreakupTest {};

double norm(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

// A plain stop with this text and the status of an error stop, not an abort.
void expect_stop(const std::function<void()>& f, const char* text) {
  try {
    f();
    ADD_FAILURE() << "no stop";
  } catch (const RunAborted&) {
    ADD_FAILURE() << "an abort, not a stop";
  } catch (const RunStopped& s) {
    EXPECT_EQ(s.text(), text);
    EXPECT_EQ(s.status(), 1);
  }
}

TEST_F(Kinematics, EcmsexTwoParticles) {
  // Particle 1 along (0.6, 0, 0.8): the direction stays, the energies are
  // those of a two-body decay of the new total.
  const double m[2] = {938.0, 3727.0};
  const double p0 = 20.0;
  double e[2] = {std::hypot(m[0], p0), std::hypot(m[1], p0)};
  double px[2] = {0.6 * p0, -0.6 * p0}, py[2] = {0, 0}, pz[2] = {0.8 * p0, -0.8 * p0};
  const double etot = e[0] + e[1], de = 1.5, enew = etot + de;
  ecmsex(2, etot, de, m, e, px, py, pz);
  const double e1 = (enew + (m[0] - m[1]) * (m[0] + m[1]) / enew) / 2, p = std::sqrt(e1 * e1 - m[0] * m[0]);
  EXPECT_NEAR(e[0], e1, 1e-9);
  EXPECT_NEAR(e[1], enew - e1, 1e-9);
  EXPECT_NEAR(px[0], 0.6 * p, 1e-9);
  EXPECT_NEAR(pz[0], 0.8 * p, 1e-9);
  EXPECT_EQ(py[0], 0.0);
  EXPECT_EQ(px[1], -px[0]);
  EXPECT_EQ(pz[1], -pz[0]);

  // Both at rest: a random direction of the same momentum.
  double e2[2] = {m[0], m[1]}, qx[2] = {}, qy[2] = {}, qz[2] = {};
  ecmsex(2, m[0] + m[1], de, m, e2, qx, qy, qz);
  const double enew2 = m[0] + m[1] + de, e12 = (enew2 + (m[0] - m[1]) * (m[0] + m[1]) / enew2) / 2;
  EXPECT_NEAR(norm(qx[0], qy[0], qz[0]), std::sqrt(e12 * e12 - m[0] * m[0]), 1e-9);
  EXPECT_NEAR(e2[0] + e2[1], enew2, 1e-9);
  EXPECT_EQ(qx[0] + qx[1], 0.0);
  EXPECT_EQ(qz[0] + qz[1], 0.0);
}

TEST_F(Kinematics, EcmsexSeveralParticlesOneNearlyAtRest) {
  // Three alphas and a proton with momenta summing to zero; the proton has
  // |p|^2/m^2 below 2e-4 (the series of its kinetic energy).
  const double m[4] = {3727.379, 3727.379, 3727.379, 938.272};
  double px[4] = {30.0, -18.0, -11.0, -1.0}, py[4] = {5.0, 12.0, -17.5, 0.5}, pz[4] = {-7.0, 9.0, -2.5, 0.5};
  double e[4], etot = 0.0;
  for (int k = 0; k < 4; ++k) {
    e[k] = std::sqrt(m[k] * m[k] + px[k] * px[k] + py[k] * py[k] + pz[k] * pz[k]);
    etot += e[k];
  }
  ASSERT_LT((px[3] * px[3] + py[3] * py[3] + pz[3] * pz[3]) / (m[3] * m[3]), 2e-4);
  const double x0[4] = {px[0], px[1], px[2], px[3]}, y0[4] = {py[0], py[1], py[2], py[3]},
               z0[4] = {pz[0], pz[1], pz[2], pz[3]};
  const double de = 2.7;
  ecmsex(4, etot, de, m, e, px, py, pz);
  double esum = 0.0, sx = 0.0, sy = 0.0, sz = 0.0;
  for (int k = 0; k < 4; ++k) esum += e[k], sx += px[k], sy += py[k], sz += pz[k];
  EXPECT_NEAR(esum, etot + de, 2e-15 * (etot + de) * 4);
  EXPECT_NEAR(sx, 0.0, 1e-12);
  EXPECT_NEAR(sy, 0.0, 1e-12);
  EXPECT_NEAR(sz, 0.0, 1e-12);
  // One common scale, every direction kept.
  const double f = px[0] / x0[0];
  EXPECT_GT(f, 1.0);
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(px[k], f * x0[k], 1e-12 * std::fabs(f * x0[k]) + 1e-14);
    EXPECT_NEAR(py[k], f * y0[k], 1e-12 * std::fabs(f * y0[k]) + 1e-14);
    EXPECT_NEAR(pz[k], f * z0[k], 1e-12 * std::fabs(f * z0[k]) + 1e-14);
  }
  EXPECT_EQ(cap.err().find("Ecmsex"), std::string::npos);
}

TEST_F(Kinematics, EcmsexHeavierThanItsEnergyStops) {
  const double m[3] = {1000.0, 1000.0, 1000.0};
  double e[3] = {1000.0, 1000.0, 1000.0}, px[3] = {}, py[3] = {}, pz[3] = {};
  expect_stop([&] { ecmsex(3, 2999.0, 5.0, m, e, px, py, pz); }, "STOP:ECMSEX-AMTOT-ETOTEX");
  EXPECT_NE(cap.out().find(" *** Ecmsex: total energy < mass!!"), std::string::npos);
}

// One channel of hand-made words in slot 1.
struct Orbital : Kinematics {
  static void channel(int smin, int smax, std::initializer_list<int> mult, int parity, double cenfbk = 0.0) {
    Frbkcm& f = FRBKCM;
    long w[2] = {0, 0}, power = 1;
    int k = 0;
    for (int m : mult) {
      if (k == 5) power = 1;
      w[k / 5] += m * power;
      power *= 73;
      ++k;
    }
    f.ifbcha(6, 1) = 1000 * smax + smin;
    f.ifbcha(7, 1) = static_cast<int>(w[0]);
    f.ifbcha(8, 1) = static_cast<int>(w[1]);
    f.ifbcha(9, 1) = parity;
    f.cenfbk[1] = cenfbk;
  }
};

TEST_F(Orbital, FrbkjpRows) {
  struct Row {
    const char* what;
    int smin, smax;
    std::initializer_list<int> mult;
    int parity, ifbpsf, jj, iprres;
    int llmin, lorbmx;
    double weight;
  };
  // Channel spins 1/2 and 3/2 once each (n + d): F = 1 + 2.
  const Row rows[] = {
      {"equal parities, 2J inside", 1, 3, {1, 1}, 1, 5, 3, 1, 0, 0, 1.0 / 3.0},
      // L = 1 couples 1/2 to 1/2, 3/2 and 3/2 to 1/2, 3/2, 5/2: 3/2 twice.
      {"opposite parities", 1, 3, {1, 1}, 1, 5, 3, -1, 2, 1, 2.0 / 3.0},
      // 2J = 15 from spins up to 3/2: L jumps to 6 (12 = 4 ceil(12/4)).
      {"2J far above, coupled", 1, 3, {1, 1}, 1, 10, 15, 1, 12, 6, 1.0 / 3.0},
      {"2J far above, beyond ifbpsf", 1, 3, {1, 1}, 1, 5, 15, 1, 12, 6, 1e-12},
      // 2J = 1 from spin 1/2 needs even L; 2J = 2 cannot be reached.
      {"forbidden", 1, 1, {1}, 1, 5, 2, 1, 8, -1, 0.0},
      {"spinless channel and compound", 0, 0, {1}, 1, 5, 0, 1, 0, 0, 1.0},
      // 2J = 1 below the channel spins 5/2 and 7/2 of the other parity:
      // 2L = 2 reaches 3/2 at the least, 2L = 6 reaches 1/2 from both (1 + 2
      // ways of F = 1 + 3).
      {"2J below the channel spins", 5, 7, {1, 2}, -1, 5, 1, 1, 6, 3, 0.75},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    channel(r.smin, r.smax, r.mult, r.parity);
    FRBKCM.ifbpsf = r.ifbpsf;
    int llmin = -5, lorbmx = -5;
    Array<double, 0, 36> w{};
    frbkjp(0, 0, r.jj, r.iprres, 1, 10.0, llmin, lorbmx, w);
    EXPECT_EQ(lorbmx, r.lorbmx);
    if (r.lorbmx >= 0) {
      EXPECT_EQ(llmin, r.llmin);
      EXPECT_NEAR(w[r.lorbmx], r.weight, 1e-15);
    }
  }
}

TEST_F(Orbital, FrbkjpBarrierAndRandomParity) {
  // The barrier L(L+1) cenfbk against K: mu = sqrt(1 - V/K).
  FRBKCM.ifbpsf = 5;
  channel(1, 3, {1, 1}, 1, 0.75 * 10.0 / 2.0);  // V = 2 cenfbk = 0.75 K at L = 1
  int llmin = 0, lorbmx = 0;
  Array<double, 0, 36> w{};
  frbkjp(0, 0, 3, -1, 1, 10.0, llmin, lorbmx, w);
  const double mu = 0.5, q = std::numbers::pi / 4;
  const double f = q * mu + std::pow(mu, 4) * ((1 - q) - 29.0 / 320.0 * (1 - mu * mu));
  ASSERT_EQ(lorbmx, 1);
  EXPECT_NEAR(w[1], 2.0 / 3.0 * f, 1e-15);
  frbkjp(0, 0, 3, -1, 1, 1.5, llmin, lorbmx, w);  // V above K
  EXPECT_EQ(w[1], 0.0);
  // A channel parity of 0 is drawn: both L = 0 and L = 1 turn up.
  channel(1, 3, {1, 1}, 0);
  int seen[2] = {0, 0};
  for (int i = 0; i < 200; ++i) {
    frbkjp(0, 0, 3, 1, 1, 10.0, llmin, lorbmx, w);
    ASSERT_TRUE(lorbmx == 0 || lorbmx == 1);
    ++seen[lorbmx];
  }
  EXPECT_GT(seen[0], 60);
  EXPECT_GT(seen[1], 60);
  // A spin of the range without a way to reach it stops the run.
  channel(1, 5, {1, 0, 1}, 1);
  expect_stop([&] { frbkjp(0, 0, 3, -1, 1, 10.0, llmin, lorbmx, w); }, "STOP:FRBKJP-JJMULT(JJO,JJOLD)=0");
}

TEST_F(Kinematics, LckfbkFromTheNearestNucleiWithLevels) {
  use_levels(zqtest::light_levels());
  build();
  struct Case {
    int n, z;
    bool expected;
  };
  // The nearest nucleus with levels and the fragments needed, N - k + 1.
  const Case cases[] = {
      {2, 2, true},    // has levels
      {4, 0, true},    // 3n, 2n have none: the neutron, 4 fragments
      {9, 0, false},   // 9 fragments
      {8, 1, true},    // the triton and 7 fragments, Z <= 1
      {9, 1, false},   // 8
      {7, 2, true},    // the alpha and 6 fragments
      {8, 2, false},   // 7 with Z > 1
      {2, 7, true},    // N <= Z: the alpha, 6 fragments
      {2, 8, false},   // 7 with N > 1
      {1, 7, true},    // 3He and 6 fragments, N <= 1
      {1, 9, false},   // 8
      {12, 11, false}, // Z above 10
      {13, 14, false}, // N above 12
  };
  for (const Case& c : cases) EXPECT_EQ(lckfbk(c.n, c.z), c.expected) << c.n << " " << c.z;
}

}  // namespace
