// Capture-gamma cascades of xenon and cadmium-113: energy and momentum
// balance of every cascade, the line intensities of the primary transitions
// against the level schemes, the cadmium two-photon step, and the aborts.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lowneut/capgam.h"
#include "lowneut/lowneut.h"
#include "nuclear/nuclear.h"
#include "records/genstk.h"
#include "support/capture.h"
#include "support/nuclear_load.h"

namespace {

using namespace zqora;

constexpr double kAmu = 0.9312389069362119;
constexpr double kMn = 0.93956563;

double mass(int a, int z) {
  int izz0 = 0;
  return 0.001 * exmsaz(a, z, true, izz0) + a * kAmu;
}

struct Photon {
  double e, p[3];
};

std::vector<Photon> photons() {
  std::vector<Photon> v;
  for (int n = 1; n <= GENSTK.np; ++n)
    v.push_back({GENSTK.tki[n], {GENSTK.tki[n] * GENSTK.cxr[n], GENSTK.tki[n] * GENSTK.cyr[n],
                                 GENSTK.tki[n] * GENSTK.czr[n]}});
  return v;
}

class Cascade : public ::testing::Test {
 protected:
  zqtest::Capture cap;
  std::vector<int> igsec = std::vector<int>(MXP + 1, -1);
  void SetUp() override {
    load_nuclear_data();
    GENSTK.np = 0;
  }
  // One cascade of target (a, z) for a neutron of kinetic energy ekn along
  // a fixed direction; returns the photons.
  std::vector<Photon> run(int a, int z, double ekn) {
    GENSTK.np = 0;
    const double pln = std::sqrt(ekn * (ekn + 2 * kMn));
    const double t[3] = {0.6, 0.0, 0.8};
    if (z == 54)
      xengam(ekn, pln, t[0], t[1], t[2], 0.5, igsec.data(), a);
    else
      cd113a(ekn, pln, t[0], t[1], t[2], 0.5, igsec.data());
    std::vector<Photon> v = photons();
    // The final nucleus takes the momentum the photons leave; its kinetic
    // energy and the photons' must make the capture energy.
    double pr[3] = {pln * t[0], pln * t[1], pln * t[2]}, eg = 0;
    for (const Photon& g : v) {
      eg += g.e;
      for (int k = 0; k < 3; ++k) pr[k] -= g.p[k];
    }
    const double mf = mass(a + 1, z);
    const double trec = std::sqrt(pr[0] * pr[0] + pr[1] * pr[1] + pr[2] * pr[2] + mf * mf) - mf;
    EXPECT_NEAR(eg + trec, mass(a, z) + kMn + ekn - mf, 1e-9) << a;
    for (int n = 1; n <= GENSTK.np; ++n) {
      EXPECT_EQ(GENSTK.kpart[n], 7);
      EXPECT_EQ(GENSTK.wei[n], 0.5);
      EXPECT_EQ(igsec[static_cast<std::size_t>(n)], 0);
      EXPECT_EQ(GENSTK.cxrpol[n], -2.0);
    }
    return v;
  }
};

TEST_F(Cascade, EveryCascadeConservesEnergyAndMomentum) {
  const int targets[][2] = {{124, 54}, {126, 54}, {128, 54}, {129, 54}, {130, 54},
                            {131, 54}, {132, 54}, {134, 54}, {136, 54}, {113, 48}};
  for (const auto& t : targets)
    for (double ekn : {2.53e-11, 1e-7, 0.0})
      for (int k = 0; k < 50; ++k) run(t[0], t[1], ekn);
}

// Share of first photons that reach each final level of the capture state,
// against the cumulative table.
TEST_F(Cascade, PrimaryLineIntensitiesFollowTheSchemes) {
  for (int a : {124, 126, 128, 129, 130, 131, 132, 134, 136}) {
    const LevelScheme& s = *xenon_scheme_table(a);
    const double avail = mass(a, 54) + kMn + 2.53e-11 - mass(a + 1, 54);
    std::vector<int> hits(static_cast<std::size_t>(s.n + 1), 0);
    const int nrun = 4000;
    for (int k = 0; k < nrun; ++k) {
      const std::vector<Photon> v = run(a, 54, 2.53e-11);
      const double ef = avail - v.front().e;  // excitation left, less a recoil below 0.1 keV
      int best = 1;
      for (int i = 1; i < s.n; ++i)
        if (std::abs(s.e[i - 1] * 1e-6 - ef) < std::abs(s.e[best - 1] * 1e-6 - ef)) best = i;
      ++hits[static_cast<std::size_t>(best)];
    }
    double prev = 0;
    for (int j = 1; j <= s.cols && s.f(j, s.n) > 0; ++j) {
      const double p = s.b(j, s.n) - prev;
      prev = s.b(j, s.n);
      const double f = hits[static_cast<std::size_t>(s.f(j, s.n))] / double(nrun);
      EXPECT_NEAR(f, p, 4 * std::sqrt(p * (1 - p) / nrun) + 1e-3) << a << " to level " << s.f(j, s.n);
    }
    EXPECT_NEAR(prev, 1.0, 1e-12);
  }
}

TEST_F(Cascade, Xenon134AlongLevel12GivesTheLevelEnergyLessTheRecoil) {
  const double e12 = 2151.52e-6;
  int seen = 0;
  for (int k = 0; k < 200 && seen < 5; ++k) {
    const std::vector<Photon> v = run(134, 54, 2.53e-11);
    if (v.size() != 2 || std::abs(v[1].e - e12) > 1e-6) continue;
    ++seen;
    const double m = mass(135, 54);
    // At rest the photon would carry e12 (2m + e12) / (2 (m + e12)); the
    // recoil of the first photon Doppler-shifts it by under 0.1 keV.
    EXPECT_LT(std::abs(v[1].e - e12 * (2 * m + e12) / (2 * (m + e12))), 1e-7);
    EXPECT_LT(v[1].e, e12 + 1e-7);
  }
  EXPECT_GT(seen, 0);
}

TEST_F(Cascade, UnknownXenonTargetAborts) {
  zqtest::expect_abort([&] { run(125, 54, 2.53e-11); }, "XENGAM", "XENGAM-INVALID-XE-ISOTOPE");
}

// The cadmium capture state: 11.26 % tabulated primaries (photon energies
// of the two-body decay into the final level), the rest through the
// two-photon step; the mean energy released is the separation energy.
TEST_F(Cascade, CadmiumCaptureSplitsIntoLinesAndTheTwoPhotonStep) {
  const LevelScheme& s = cd114_scheme_table();
  const double u = mass(113, 48) + kMn, m114 = mass(114, 48);
  const int nrun = 6000;
  int lines = 0, two_photon_to_ground = 0;
  double esum = 0;
  for (int k = 0; k < nrun; ++k) {
    const std::vector<Photon> v = run(113, 48, 0.0);
    for (const Photon& g : v) esum += g.e;
    bool line = false;
    for (int j = 1; j <= 31 && !line; ++j) {
      const double mf = m114 + s.e[static_cast<std::size_t>(s.f(j, 67) - 1)] * 1e-6;
      line = std::abs(v.front().e - (u - mf) * (u + mf) / (2 * u)) < 1e-9;
    }
    lines += line;
    if (!line && v.size() == 2) ++two_photon_to_ground;
  }
  EXPECT_NEAR(lines / double(nrun), 0.1126, 4 * std::sqrt(0.1126 * 0.8874 / nrun));
  // Two photons straight to the ground state: 0.017311 of the continuum
  // table, plus the tabulated primary to the ground state (0.00247).
  EXPECT_NEAR(two_photon_to_ground / double(nrun), 0.017311, 0.006);
  EXPECT_NEAR(esum / nrun, 9.043e-3, 0.03 * 9.043e-3);
}

// The first cadmium capture writes the preparation line with the total
// probability, 1.0, once.
TEST_F(Cascade, CadmiumPreparationLineOnce) {
  reset_cd113a();
  run(113, 48, 2.53e-11);
  run(113, 48, 2.53e-11);
  const std::string out = cap.out();
  const auto at = out.find(" *** XCD114 (NCD114) ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(out.find(" *** XCD114 (NCD114) ", at + 1), std::string::npos);
  EXPECT_EQ(out.substr(at, out.find('\n', at) - at), " *** XCD114 (NCD114)   1.");
}

}  // namespace
