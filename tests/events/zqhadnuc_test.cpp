// The test driver zqhadnuc run as a program: every figure for four
// collisions of the chain-model range, with the centre-of-mass energy
// worked out from the masses, exact conservation, the share of
// single-chain events, the multiplicities of the two-chain event against
// the measured p p ones, the resonance-model entry with its channel
// fractions, equal lines for equal arguments and the refusals of bad
// arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "support/driver.h"

namespace {

using zqtest::TempDir;

zqtest::ChildResult zqhadnuc(const TempDir& dir, const std::vector<std::string>& args) {
  return zqtest::run_test_driver(dir.path(), ZQORA_ZQHADNUC, args);
}

// Energy and momentum to 1e-9 of sqrt(s), charge, baryon number and
// strangeness in every collision.
template <class Values>
void expect_conserved(Values& v) {
  EXPECT_LE(v["max_energy_error"], 1e-9);
  EXPECT_LE(v["max_momentum_error"], 1e-9);
  EXPECT_EQ(v["charge_violations"], 0.0);
  EXPECT_EQ(v["baryon_violations"], 0.0);
  EXPECT_EQ(v["strangeness_violations"], 0.0);
}

const std::vector<std::string> kNames = {
    "sqrts_GeV",          "resamplings",       "hadrons_per_event",      "charged_per_event",
    "diffractive_fraction", "projectile_excited_fraction", "single_chain_fraction", "elastic_fraction",
    "no_baryon_fraction", "mean_leading_baryon_xf", "max_energy_error", "max_momentum_error", "charge_violations",
    "baryon_violations",  "strangeness_violations"};

TEST(Zqhadnuc, EveryFigureConservedForFourCollisions) {
  // Particle masses (GeV): proton, neutron, charged pion.
  const double mp = 0.93827231, mn = 0.93956563, mpi = 0.13956995;
  struct Case {
    const char* proj;
    const char* targ;
    const char* plab;
    double m1, m2, p;
  };
  const Case cases[] = {{"1", "1", "10", mp, mp, 10.0},
                        {"13", "1", "20", mpi, mp, 20.0},
                        {"2", "1", "10", mp, mp, 10.0},
                        {"1", "8", "50", mp, mn, 50.0}};
  for (const Case& c : cases) {
    TempDir dir;
    const auto r = zqhadnuc(dir, {"--proj", c.proj, "--targ", c.targ, "--plab", c.plab, "--events", "10000",
                                  "--seed", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto lines = zqtest::lines_of(r.out);
    ASSERT_EQ(lines.size(), kNames.size()) << r.out;
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, lines[i].find(' ')), kNames[i]);
    auto v = zqtest::values_of(r.out);
    const double e1 = std::sqrt(c.p * c.p + c.m1 * c.m1);
    const double sqrts = std::sqrt(c.m1 * c.m1 + c.m2 * c.m2 + 2.0 * c.m2 * e1);
    EXPECT_NEAR(v["sqrts_GeV"], sqrts, 1e-3) << c.proj << " " << c.targ;
    expect_conserved(v);
    EXPECT_GE(v["hadrons_per_event"], 2.0);
    EXPECT_GT(v["diffractive_fraction"], 0.0);
    EXPECT_GT(v["projectile_excited_fraction"], 0.0);
    EXPECT_LT(v["projectile_excited_fraction"], 1.0);
    // A leading baryon of the projectile's side carries most of the forward momentum.
    if (std::string(c.proj) == "13") EXPECT_EQ(v["mean_leading_baryon_xf"], -1.0);
    else EXPECT_GT(v["mean_leading_baryon_xf"], 0.2);
    // Two chains: more than the two colliding hadrons come out.
    EXPECT_GT(v["hadrons_per_event"], 4.0);
    // Two chains that gave back the colliding pair are remade.
    EXPECT_LT(v["elastic_fraction"], 0.01);
  }
  TempDir dir;
  EXPECT_NEAR(zqtest::values_of(zqhadnuc(dir, {"--proj", "1", "--targ", "1", "--plab", "10"}).out)["sqrts_GeV"],
              4.5397, 1e-3);
}

// Single diffraction at 100 GeV/c: for p p about a quarter of the
// inelastic collisions (7.8 mb of 31 mb), either proton excited alike;
// pi- p and K- p diffract too; every event conserves.
TEST(Zqhadnuc, DiffractionAt100GeV) {
  struct Case {
    const char* proj;
    const char* events;
    double lo, hi;
  };
  for (const Case& c : {Case{"1", "20000", 0.15, 0.32}, Case{"14", "5000", 0.03, 1.0}, Case{"16", "5000", 0.03, 1.0}}) {
    TempDir dir;
    const auto r = zqhadnuc(dir, {"--proj", c.proj, "--targ", "1", "--plab", "100", "--events", c.events, "--seed", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto v = zqtest::values_of(r.out);
    EXPECT_GT(v["diffractive_fraction"], c.lo) << c.proj;
    EXPECT_LT(v["diffractive_fraction"], c.hi) << c.proj;
    if (std::string(c.proj) == "1") {
      EXPECT_NEAR(v["projectile_excited_fraction"], 0.5, 0.03);
      RecordProperty("pp100_diffractive_fraction", std::to_string(v["diffractive_fraction"]));
      RecordProperty("pp100_mean_leading_baryon_xf", std::to_string(v["mean_leading_baryon_xf"]));
    }
    EXPECT_LE(v["max_energy_error"], 1e-9);
    EXPECT_LE(v["max_momentum_error"], 1e-9);
    EXPECT_EQ(v["charge_violations"] + v["baryon_violations"] + v["strangeness_violations"], 0.0);
    EXPECT_EQ(v["resamplings"], 0.0);
  }
}

// The mean charged multiplicity of inelastic p p collisions, from the fit
// 0.88 + 0.44 ln s + 0.118 ln^2 s (s in GeV^2) of the bubble-chamber and
// ISR data: 3.29 at 10 GeV/c and 6.43 at 100 GeV/c.
double measured_charged(double plab) {
  const double m = 0.93827231, s = 2.0 * m * m + 2.0 * m * std::sqrt(plab * plab + m * m), l = std::log(s);
  return 0.88 + 0.44 * l + 0.118 * l * l;
}

TEST(Zqhadnuc, TwoChainMultiplicitiesFollowProtonProton) {
  std::map<std::string, double> charged;
  for (const char* plab : {"10", "100"}) {
    TempDir dir;
    const auto r = zqhadnuc(dir, {"--proj", "1", "--targ", "1", "--plab", plab, "--events", "20000", "--seed", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto v = zqtest::values_of(r.out);
    const double want = measured_charged(std::stod(plab));
    EXPECT_NEAR(v["charged_per_event"], want, 0.15 * want) << plab;
    charged[plab] = v["charged_per_event"];
    EXPECT_LE(v["max_energy_error"], 1e-9);
    EXPECT_LE(v["max_momentum_error"], 1e-9);
    EXPECT_EQ(v["charge_violations"] + v["baryon_violations"] + v["strangeness_violations"], 0.0);
    if (std::string(plab) == "100") {
      EXPECT_GT(v["mean_leading_baryon_xf"], 0.30);
      EXPECT_LT(v["mean_leading_baryon_xf"], 0.65);
    }
  }
  const double ratio = charged["100"] / charged["10"];
  EXPECT_GT(ratio, 1.6);
  EXPECT_LT(ratio, 2.3);
  // pi+ p and pbar p at 50 GeV/c conserve the same way.
  for (const char* proj : {"13", "2"}) {
    TempDir dir;
    const auto r = zqhadnuc(dir, {"--proj", proj, "--targ", "1", "--plab", "50", "--events", "5000", "--seed", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto v = zqtest::values_of(r.out);
    EXPECT_GT(v["charged_per_event"], 4.0) << proj;
    EXPECT_LE(v["max_energy_error"], 1e-9) << proj;
    EXPECT_EQ(v["charge_violations"] + v["baryon_violations"] + v["strangeness_violations"], 0.0) << proj;
  }
}

// At 400 GeV/c about one collision in a thousand makes a charm pair; a
// charmed hadron decays weakly and can change the strangeness, so those
// collisions are left out of the strangeness test (20000 collisions hold
// two such decays). Every other collision conserves exactly, and the
// charged multiplicity follows the measured one (8.97).
TEST(Zqhadnuc, ConservedAt400GeVBesideCharmDecays) {
  TempDir dir;
  const auto r = zqhadnuc(dir, {"--proj", "1", "--targ", "1", "--plab", "400", "--events", "20000", "--seed", "1"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto v = zqtest::values_of(r.out);
  expect_conserved(v);
  EXPECT_EQ(v["resamplings"], 0.0);
  const double want = measured_charged(400.0);
  EXPECT_NEAR(want, 8.97, 0.01);
  EXPECT_NEAR(v["charged_per_event"], want, 0.15 * want);
}

// The share of single-chain events at 10 GeV/c on a proton: the number of
// annihilation diagrams times the cross section per diagram over the
// inelastic cross section, from the parametrisation of the measured cross
// sections (pi- p: 2 x 2.41 / 22.20 mb).
TEST(Zqhadnuc, SingleChainFractionsFollowTheCrossSectionsLongRunning) {
  struct Case {
    const char* proj;
    double fraction;
  };
  const Case cases[] = {{"14", 0.217}, {"13", 0.122}, {"16", 0.268}, {"2", 0.302}, {"1", 0.0}};
  for (const Case& c : cases) {
    TempDir dir;
    const auto r = zqhadnuc(dir, {"--proj", c.proj, "--targ", "1", "--plab", "10", "--events", "20000", "--seed", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto v = zqtest::values_of(r.out);
    if (c.fraction == 0.0) EXPECT_EQ(v["single_chain_fraction"], 0.0);
    else EXPECT_NEAR(v["single_chain_fraction"], c.fraction, 0.015) << c.proj;
    EXPECT_EQ(v["charge_violations"], 0.0) << c.proj;
    EXPECT_EQ(v["baryon_violations"], 0.0) << c.proj;
    EXPECT_EQ(v["strangeness_violations"], 0.0) << c.proj;
    EXPECT_LE(v["max_energy_error"], 1e-9) << c.proj;
    EXPECT_LE(v["max_momentum_error"], 1e-9) << c.proj;
    EXPECT_EQ(zqtest::slurp(dir / "fort.11").find("conservation failure"), std::string::npos) << c.proj;
  }
}

// The resonance model at grid points of measured rows: pi+ p at 1.5 GeV/c
// (20 mb elastic and 9.9 mb pi+ N(1520) of 43.1 mb), p p at 4.43 GeV/c
// (13 of 41.8 mb elastic; about 0.3 in compilations of measured cross
// sections); a positive elastic flag leaves no elastic event, and for p p
// opens the pion-deuteron channel.
TEST(Zqhadnuc, ResonanceModelChannelFractionsAtMeasuredRows) {
  struct Case {
    const char* proj;
    const char* plab;
    const char* flags;
    double elastic, n1520;
  };
  const Case cases[] = {{"13", "1.5", "0,0,0,0", 20.0 / 43.1, 9.9 / 43.1},
                        {"13", "1.5", "1,-1,0,0", 0.0, -1.0},
                        {"1", "4.43", "0,0,0,0", 13.0 / 41.8, -1.0},
                        {"1", "1.2", "1,0,0,0", 0.0, -1.0}};
  for (const Case& c : cases) {
    TempDir dir;
    const auto r = zqhadnuc(dir, {"--proj", c.proj, "--targ", "1", "--plab", c.plab, "--flags", c.flags, "--events",
                                  "20000", "--seed", "1", "--entry", "hadriv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = zqtest::lines_of(r.out);
    ASSERT_GT(lines.size(), kNames.size());
    auto v = zqtest::values_of(r.out);
    EXPECT_NEAR(v["elastic_fraction"], c.elastic, 0.015) << c.proj << " " << c.flags;
    if (c.n1520 > 0.0) {
      EXPECT_NEAR(v["channel_13_63"], c.n1520, 0.015);
    }
    // Without the elastic channel p p also makes pi+ and a deuteron, its
    // angle from the pion-deuteron distribution, without a message.
    if (std::string(c.flags) == "1,0,0,0") {
      EXPECT_GT(v["channel_13_-3"], 0.01);
      EXPECT_EQ(zqtest::slurp(dir / "fort.11").find("CSTABS"), std::string::npos);
    }
    expect_conserved(v);
    EXPECT_EQ(v["resamplings"], 0.0);
  }
}

// Antinucleons on a nucleon below the chain threshold, as the interaction
// dispatcher asks the resonance model on hydrogen (elastic channel left
// out): the share of collisions that leave no baryon follows the measured
// annihilation cross section over the non-elastic one, about 58 of 66 mb at
// 1 GeV/c, 40 of 57 mb at 2 GeV/c and 23 of 46 mb at 4.5 GeV/c for p-bar p
// (the annihilation falls about as p^-0.7 from 64 mb at 1 GeV/c; p-bar n
// alike).
TEST(Zqhadnuc, AntinucleonsAnnihilateInTheResonanceModel) {
  struct Case {
    const char* targ;
    const char* plab;
    double lo, hi;
  };
  const Case cases[] = {{"1", "1", 0.75, 0.95}, {"1", "2", 0.60, 0.80}, {"1", "4.5", 0.40, 0.60}, {"8", "3", 0.48, 0.70}};
  for (const Case& c : cases) {
    TempDir dir;
    const auto r = zqhadnuc(dir, {"--proj", "2", "--targ", c.targ, "--plab", c.plab, "--flags", "1,0,0,0", "--events",
                                  "10000", "--seed", "1", "--entry", "hadriv"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto v = zqtest::values_of(r.out);
    EXPECT_EQ(v["elastic_fraction"], 0.0) << c.targ << " " << c.plab;
    EXPECT_GT(v["no_baryon_fraction"], c.lo) << c.targ << " " << c.plab;
    EXPECT_LT(v["no_baryon_fraction"], c.hi) << c.targ << " " << c.plab;
    expect_conserved(v);
    EXPECT_EQ(v["resamplings"], 0.0);
  }
}

TEST(Zqhadnuc, EqualArgumentsGiveEqualLines) {
  TempDir a, b, c;
  const std::vector<std::string> args{"--proj", "13", "--targ", "8", "--plab", "7", "--events", "300", "--seed", "5"};
  const auto r1 = zqhadnuc(a, args), r2 = zqhadnuc(b, args);
  EXPECT_EQ(r1.status, 0);
  EXPECT_EQ(r1.out, r2.out);
  // Below the threshold the driver falls back to the resonance model.
  const auto r3 = zqhadnuc(c, {"--proj", "13", "--targ", "1", "--plab", "0.5", "--events", "10"});
  EXPECT_EQ(r3.status, 0) << r3.err;
  EXPECT_NE(zqtest::slurp(c / "fort.11").find(" *** Hhflev: call to Hadriv !! ***"), std::string::npos);
}

TEST(Zqhadnuc, BadArgumentsGiveTheUsageLine) {
  const std::vector<std::vector<std::string>> bad = {
      {"--proj", "1", "--targ", "1", "--plab", "10", "--colour", "red"},
      {"--proj", "1", "--targ", "1"},
      {"--proj", "451", "--targ", "1", "--plab", "10"},
      {"--proj", "1", "--targ", "1", "--plab"},
      {"--proj", "1", "--targ", "1", "--plab", "10", "--entry", "other"},
      {"--proj", "1", "--targ", "1", "--plab", "10", "--flags", "1,2,3"},
  };
  for (const auto& args : bad) {
    TempDir dir;
    const auto r = zqhadnuc(dir, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("usage: zqhadnuc ", 0), 0u) << r.err;
    EXPECT_EQ(zqtest::lines_of(r.err).size(), 1u);
  }
}

}  // namespace
