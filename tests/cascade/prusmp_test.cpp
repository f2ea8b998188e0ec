// Sampling of the energy left to a particle-hole configuration: every case
// against its state density by a chi-square test, the single particle
// without hole, the reduction of case 4 to the general case, the lowered
// upper limits, the trial number and the out-of-order call.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "cascade/preeq.h"
#include "runtime/random.h"
#include "support/capture.h"

namespace {

using namespace zqora;

struct Config {
  int nn, np, nhole;
  int jemiss = 1;
  double e, f, a, b, flammx = 1.0;
};

struct Trials {
  int iflag = 0, ntent = 0, isampl = -1;
  bool lsprej = false;
  double uumax = 0, flammx = 0;
};

Array<int, 1, 2> parts(const Config& c) { return Array<int, 1, 2>{{c.nn, c.np}}; }

Trials set_up(const Config& c) {
  Trials s;
  s.uumax = c.b;
  s.flammx = c.flammx;
  double u = 0;
  const Array<double, 1, 2> unused{};
  prusmp(s.iflag, s.ntent, s.isampl, u, c.nhole, parts(c), c.nn + c.np + c.nhole, c.jemiss, s.lsprej, unused,
         unused, s.flammx, c.f, c.e, 0.0, s.uumax, c.a);
  return s;
}

// Trial k of a set-up; false when it is rejected.
bool trial(const Config& c, Trials& s, int k, double& u) {
  int iflag = k, ntent = 0, isampl = 0;
  const Array<double, 1, 2> unused{};
  prusmp(iflag, ntent, isampl, u, c.nhole, parts(c), c.nn + c.np + c.nhole, c.jemiss, s.lsprej, unused, unused,
         s.flammx, c.f, c.e, 0.0, s.uumax, c.a);
  return iflag > 0;
}

// The state densities of the remaining configurations (up to a factor).
double density(int isampl, double u, double f, int n) {
  switch (isampl) {
    case 1: return (f - u) * (f - u);  // with a = 0 below: (F + a - U)^2 shifted by a in the test
    case 2: return u <= f ? u : std::max(2 * f - u, 0.0);
    case 3: return u <= f ? u : f;
    case 4: return u <= f ? u * u : u <= 2 * f ? u * u - 2 * (u - f) * (u - f) : 2 * f * f;
    case 5: return u <= f ? u * u : f * (2 * u - f);
    case 6: return u <= f ? u * u * u : u <= 2 * f ? u * u * u - 2 * std::pow(u - f, 3) : 6 * f * f * (u - f);
    default: return std::pow(u, n - 2);
  }
}

// The chi-square that dof degrees of freedom exceed with probability about
// 1e-4 (Wilson-Hilferty): a sampling that follows its density passes each
// case almost surely, for any seed; a wrong density gives a chi-square of
// many times dof at 100000 draws.
double chi2_limit(int dof) {
  constexpr double kZ = 3.719;  // the normal quantile of 1 - 1e-4
  const double v = 2.0 / (9.0 * dof);
  return dof * std::pow(1.0 - v + kZ * std::sqrt(v), 3);
}

TEST(Prusmp, EveryCaseFollowsItsDensity) {
  struct Case {
    int isampl;
    Config c;
  } cases[] = {
      {1, {1, 0, 1, 1, 0.08, 0.03, 0.0, 0.08}},    {2, {1, 0, 2, 1, 0.08, 0.03, 0.002, 0.08}},
      {2, {0, 1, 2, 2, 0.08, 0.03, 0.04, 0.05}},   {3, {1, 1, 1, 1, 0.08, 0.03, 0.002, 0.08}},
      {3, {2, 0, 1, 1, 0.08, 0.03, 0.04, 0.08}},   {4, {1, 1, 2, 1, 0.08, 0.03, 0.002, 0.08}},
      {5, {2, 1, 1, 1, 0.08, 0.03, 0.002, 0.08}},  {5, {1, 2, 1, 2, 0.08, 0.03, 0.04, 0.08}},
      {6, {2, 1, 2, 1, 0.08, 0.03, 0.002, 0.08}},  {6, {2, 1, 2, 1, 0.08, 0.03, 0.045, 0.08}},
      {6, {2, 1, 2, 1, 0.08, 0.03, 0.065, 0.08}},  {7, {2, 2, 3, 1, 0.08, 0.03, 0.002, 0.07}},
  };
  constexpr int kBins = 20, kDraws = 100000;
  // The sequence from its default start, whatever ran before in the process.
  reset_random_generator();
  for (const Case& k : cases) {
    const Config& c = k.c;
    Trials s = set_up(c);
    ASSERT_EQ(s.isampl, k.isampl);
    const double lo = c.a, hi = s.uumax;
    std::array<double, kBins> seen{}, expected{};
    int accepted = 0;
    for (int i = 1; i <= kDraws; ++i) {
      double u = 0;
      if (!trial(c, s, i, u)) continue;
      ASSERT_GE(u, lo * (1 - 1e-12));
      ASSERT_LE(u, hi * (1 + 1e-12));
      seen[std::min(kBins - 1, static_cast<int>((u - lo) / (hi - lo) * kBins))] += 1;
      ++accepted;
    }
    // Expected contents by Simpson integration of the density over each bin.
    const int n = c.nn + c.np + c.nhole;
    const auto rho = [&](double u) { return k.isampl == 1 ? density(1, u - c.a, c.f, n) : density(k.isampl, u, c.f, n); };
    double total = 0;
    for (int b = 0; b < kBins; ++b) {
      const double u0 = lo + (hi - lo) * b / kBins, u1 = lo + (hi - lo) * (b + 1) / kBins;
      double sum = 0;
      constexpr int kSteps = 64;
      for (int j = 0; j <= kSteps; ++j) {
        const double w = (j == 0 || j == kSteps) ? 1 : (j % 2 ? 4 : 2);
        sum += w * rho(u0 + (u1 - u0) * j / kSteps);
      }
      expected[b] = sum;
      total += sum;
    }
    double chi2 = 0;
    int dof = -1;
    for (int b = 0; b < kBins; ++b) {
      const double ex = expected[b] / total * accepted;
      if (ex <= 0) continue;
      chi2 += (seen[b] - ex) * (seen[b] - ex) / ex;
      ++dof;
    }
    EXPECT_LT(chi2, chi2_limit(dof)) << "case " << k.isampl << " a " << c.a << " dof " << dof;
  }
}

// Integral of f over [lo, hi] (trapezoids on a fine grid: the densities
// have only kinks).
double integral(const std::function<double(double)>& f, double lo, double hi) {
  constexpr int kSteps = 20000;
  double sum = 0.5 * (f(lo) + f(hi));
  for (int j = 1; j < kSteps; ++j) sum += f(lo + (hi - lo) * j / kSteps);
  return sum * (hi - lo) / kSteps;
}

TEST(Prusmp, MeanTrialNumberIsTheEnvelopeOverTheDensity) {
  // The expected number of trials is N flammx times the envelope's integral
  // up to uumax over the density's up to E (the envelope is the density
  // itself except in the rejected pieces: U^2 in case 4, U^3 between F and
  // 2F in case 6).
  struct Case {
    int isampl;
    Config c;
  } cases[] = {
      {2, {1, 0, 2, 1, 0.08, 0.03, 0.002, 0.05, 1.5}}, {3, {2, 0, 1, 1, 0.08, 0.03, 0.002, 0.07, 0.8}},
      {4, {1, 1, 2, 1, 0.08, 0.03, 0.002, 0.07, 0.7}}, {5, {1, 2, 1, 2, 0.08, 0.03, 0.002, 0.07, 0.6}},
      {6, {2, 1, 2, 1, 0.08, 0.03, 0.002, 0.07, 0.9}}, {7, {2, 2, 3, 1, 0.08, 0.03, 0.002, 0.07, 0.3}},
  };
  for (const Case& k : cases) {
    const Config& c = k.c;
    const int n = c.nn + c.np + c.nhole;
    const auto rho = [&](double u) { return density(k.isampl, u, c.f, n); };
    const auto env = [&](double u) {
      if (k.isampl == 4) return u * u;
      if (k.isampl == 6 && u > c.f && u <= 2 * c.f) return u * u * u;
      return rho(u);
    };
    const double npj = k.c.jemiss == 1 ? c.nn : c.np;
    const double aipro = npj * c.flammx * integral(env, 0, c.b) / integral(rho, 0, c.e);
    constexpr int kSetups = 20000;
    double sum = 0;
    for (int i = 0; i < kSetups; ++i) sum += set_up(c).ntent;
    EXPECT_NEAR(sum / kSetups, aipro, 0.015) << "case " << k.isampl;
  }
}

TEST(Prusmp, SingleParticleWithoutHole) {
  const Config c{1, 0, 0, 1, 0.05, 0.03, 0.004, 0.05, 0.25};
  Trials s = set_up(c);
  EXPECT_EQ(s.isampl, 0);
  EXPECT_EQ(s.ntent, 1);
  EXPECT_EQ(s.flammx, 1.0);
  EXPECT_FALSE(s.lsprej);
  double u = -1;
  EXPECT_TRUE(trial(c, s, 1, u));
  EXPECT_EQ(u, 0.004);
}

TEST(Prusmp, CaseFourWithDeepFermiSeaIsTheGeneralCase) {
  // One particle and two holes left, F >= E: the same numbers as the general
  // case of four excitons with one nucleon of the emitted kind.
  const Config four{1, 1, 2, 1, 0.02, 0.03, 0.001, 0.02, 2.0};
  const Config seven{1, 3, 0, 1, 0.02, 0.03, 0.001, 0.02, 2.0};
  const std::vector<double> r = {0.3, 0.11, 0.52, 0.97, 0.04};
  zqrndm_script(r);
  Trials s4 = set_up(four);
  std::vector<double> u4(4);
  for (int i = 1; i <= 4; ++i) trial(four, s4, i, u4[i - 1]);
  zqrndm_script(r);
  Trials s7 = set_up(seven);
  EXPECT_EQ(s4.isampl, 7);
  EXPECT_EQ(s7.isampl, 7);
  EXPECT_FALSE(s4.lsprej);
  EXPECT_EQ(s4.ntent, s7.ntent);
  for (int i = 1; i <= 4; ++i) {
    double u = 0;
    trial(seven, s7, i, u);
    EXPECT_EQ(u, u4[i - 1]);
  }
}

TEST(Prusmp, UpperLimitsAndTrialNumbers) {
  // The hole depth lowers uumax to F (one hole) and 2F (two holes).
  EXPECT_EQ(set_up({1, 0, 1, 1, 0.08, 0.03, 0.0, 0.08}).uumax, 0.03);
  EXPECT_EQ(set_up({1, 0, 2, 1, 0.08, 0.03, 0.0, 0.08}).uumax, 0.06);
  EXPECT_EQ(set_up({1, 0, 2, 1, 0.08, 0.03, 0.0, 0.05}).uumax, 0.05);
  // One hole, a = 0, b = F: w = 1, aipro = flammx: 0.4 gives no trial when
  // the draw exceeds it, one when below; 2.4 gives two or three.
  const double hi[] = {0.7}, lo[] = {0.1};
  zqrndm_script(hi);
  EXPECT_EQ(set_up({1, 0, 1, 1, 0.08, 0.03, 0.0, 0.08, 0.4}).ntent, 0);
  zqrndm_script(lo);
  EXPECT_EQ(set_up({1, 0, 1, 1, 0.08, 0.03, 0.0, 0.08, 0.4}).ntent, 1);
  zqrndm_script(hi);
  EXPECT_EQ(set_up({1, 0, 1, 1, 0.08, 0.03, 0.0, 0.08, 2.4}).ntent, 2);
  // No excitation: iflag -2 and no trial.
  const Trials none = set_up({2, 2, 3, 1, 0.0, 0.03, 0.0, 0.0});
  EXPECT_EQ(none.iflag, -2);
  EXPECT_EQ(none.ntent, 0);
}

TEST(Prusmp, SamplingOutOfOrderAborts) {
  zqtest::Capture cap;
  const Config c{2, 1, 2, 1, 0.08, 0.03, 0.002, 0.08};
  Trials s = set_up(c);
  double u = 0;
  trial(c, s, 1, u);
  zqtest::expect_abort([&] { trial(c, s, 3, u); }, "PRUSMP", "ICOUNT!=IFLAG");
}

}  // namespace
