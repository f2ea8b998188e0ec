// zqincoll collide --channel inel: the inelastic collision on one nucleon
// with the products placed by the shared block, on a free proton (exact
// four-momentum), in carbon (charge and baryon number exact, one hole per
// collision), near the one-pion threshold in carbon and on helium-4 below
// it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/nucmod_driver.h"

namespace zqtest {
namespace {

std::map<std::string, double> inel(const TempDir& dir, const std::string& target, int proj, double t,
                                   int events = 10000) {
  const std::string args = target + " --seed 1 collide --proj " + std::to_string(proj) +
                           " --targ 1 --ekin " + std::to_string(t) + " --channel inel --events " +
                           std::to_string(events);
  const ChildResult r = run_tool(ZQORA_ZQINCOLL, dir, args);
  EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
  return values_of(r.out);
}

void expect_balanced(const std::map<std::string, double>& v) {
  EXPECT_EQ(v.at("charge_violations"), 0);
  EXPECT_EQ(v.at("baryon_violations"), 0);
  EXPECT_EQ(v.at("strangeness_violations"), 0);
  EXPECT_EQ(v.at("conservation_messages"), 0);
}

// p p and pi+ p at 1 GeV, pbar p at 2 GeV, K+ p at 3 GeV on a free proton:
// the products carry the pair's four-momentum and at least one pion.
TEST(IncollInelastic, FreeProtonKeepsFourMomentum) {
  TempDir dir;
  struct Case {
    int proj;
    double t;
  };
  for (const Case& c : {Case{1, 1.0}, Case{13, 1.0}, Case{2, 2.0}, Case{15, 3.0}}) {
    SCOPED_TRACE(c.proj);
    auto v = inel(dir, "--A 1 --Z 1", c.proj, c.t);
    expect_balanced(v);
    EXPECT_EQ(v.at("refused_fraction"), 0);
    EXPECT_GE(v.at("max_energy_error"), 0);
    EXPECT_LE(v.at("max_energy_error"), 1e-9);
    EXPECT_GE(v.at("max_momentum_error"), 0);
    EXPECT_LE(v.at("max_momentum_error"), 1e-9);
    EXPECT_GE(v.at("mean_pions"), 1.0);
    EXPECT_EQ(v.at("holes_per_accepted"), 1);
  }
}

// Protons in carbon: exact charge and baryon number, one hole per
// accepted collision, few refusals at 10 GeV, the pion of NN -> NN pi above
// its threshold, and more pions at higher energy.
TEST(IncollInelastic, ProtonsInCarbon) {
  TempDir dir;
  const auto low = inel(dir, "--A 12 --Z 6", 1, 1.0);
  const auto high = inel(dir, "--A 12 --Z 6", 1, 10.0);
  for (const auto* v : {&low, &high}) {
    expect_balanced(*v);
    EXPECT_EQ(v->at("holes_per_accepted"), 1);
    EXPECT_EQ(v->at("cycles_per_accepted"), 1);
    EXPECT_EQ(v->at("outcome_faults"), 0);
  }
  EXPECT_LT(high.at("refused_fraction"), 0.5);
  EXPECT_GE(low.at("mean_pions"), 1.0);
  EXPECT_GT(high.at("mean_pions"), 2.0);
  EXPECT_GT(high.at("mean_products"), low.at("mean_products"));
}

// Nucleons of 0.6 GeV in the well of carbon: a partner moving along with
// the projectile can leave the pair below the NN -> NN pi threshold, where
// the resonance model has no inelastic channel; such a collision is
// refused, so that every accepted one makes its pion.
TEST(IncollInelastic, NucleonsNearThePionThresholdMakeTheirPion) {
  TempDir dir;
  for (int proj : {1, 8}) {
    SCOPED_TRACE(proj);
    const auto v = inel(dir, "--A 12 --Z 6", proj, 0.6, 5000);
    expect_balanced(v);
    EXPECT_EQ(v.at("outcome_faults"), 0);
    EXPECT_LT(v.at("refused_fraction"), 0.5);
    EXPECT_GE(v.at("mean_pions"), 1.0);
  }
}

// Other projectiles in carbon keep charge and baryon number as well.
TEST(IncollInelastic, PionsKaonsAntinucleonsInCarbon) {
  TempDir dir;
  for (int proj : {13, 14, 15, 16, 2}) {
    SCOPED_TRACE(proj);
    auto v = inel(dir, "--A 12 --Z 6", proj, 2.0, 3000);
    expect_balanced(v);
    EXPECT_LT(v.at("refused_fraction"), 0.5);
    EXPECT_GT(v.at("mean_products"), 2.0);
  }
}

// Helium-4 below the one-pion threshold (m(projectile) + M(He4) + m(pi0) +
// 1 MeV above the initial invariant mass): a nucleon or pion projectile is
// refused every time and leaves nothing, an antinucleon goes on.
TEST(IncollInelastic, LightTargetBelowOnePionThreshold) {
  TempDir dir;
  struct Case {
    int proj;
    double t;
    bool refused;
  };
  for (const Case& c : {Case{1, 0.1, true}, Case{8, 0.12, true}, Case{13, 0.1, true}, Case{2, 0.1, false}}) {
    SCOPED_TRACE(c.proj);
    auto v = inel(dir, "--A 4 --Z 2", c.proj, c.t, 2000);
    EXPECT_EQ(v.at("outcome_faults"), 0);
    if (c.refused) EXPECT_EQ(v.at("refused_fraction"), 1);
    else EXPECT_LT(v.at("refused_fraction"), 1);
  }
  // Above it the nucleon collides.
  auto v = inel(dir, "--A 4 --Z 2", 1, 1.0, 2000);
  EXPECT_LT(v.at("refused_fraction"), 1);
  expect_balanced(v);
}

}  // namespace
}  // namespace zqtest
