// The test driver zqchain run as a program: energy, momentum, charge, baryon
// number and strangeness of every fragmented chain, with and without the
// decays, no stand-in left on the main output, the multiplicity and the
// transverse momenta of quark chains against measured figures, equal lines
// for equal seeds, the refusals of bad arguments.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/child.h"

namespace {

using zqtest::ChildResult;
using zqtest::TempDir;

// Runs the driver in a child process with dir as its directory and hands back its status and both
// output streams. The arguments come by value because argv needs writable char pointers, and args
// has to outlive the call since argv only points into its strings.
ChildResult zqchain(const TempDir& dir, std::vector<std::string> args, const std::string& input = "") {
  return zqtest::run_child(
      dir.path(),
      [&]() -> int {
        std::vector<char*> argv{const_cast<char*>("zqchain")};
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(ZQORA_ZQCHAIN, argv.data());
        // execv returns only when it fails. 127, the shell's code for a command that cannot be
        // run, matches neither the 0 nor the 1 the tests expect, so a driver that does not start
        // fails the test.
        return 127;
      },
      input);
}

using Figures = std::map<std::string, double>;

// Turns "name value" lines into a map. Names and their order are both checked, but a value is
// stored under the expected name even when the printed one differs.
Figures figures(const std::string& out) {
  static const std::vector<std::string> kNames = {
      "chains",           "hadrons_per_chain",  "charged_per_chain", "mean_pt_charged_pions_GeV",
      "max_energy_error", "max_momentum_error", "charge_violations", "baryon_violations",
      "strangeness_violations", "chains_given_up", "low_mass_fraction"};
  Figures f;
  const std::vector<std::string> lines = zqtest::lines_of(out);
  // A wrong line count fails without stopping here. The loop then covers the shorter of the two
  // lists, and a figure left out makes a later at() throw.
  EXPECT_EQ(lines.size(), kNames.size()) << out;
  for (std::size_t i = 0; i < lines.size() && i < kNames.size(); ++i) {
    const std::size_t blank = lines[i].find(' ');
    EXPECT_EQ(lines[i].substr(0, blank), kNames[i]);
    f[kNames[i]] = std::stod(lines[i].substr(blank + 1));
  }
  return f;
}

// Every call expects status 0 and a silent error stream. These are EXPECTs because gtest's ASSERT
// cannot be used in a function that returns a value, so the output is parsed even after a failed
// run.
Figures run(const TempDir& dir, const std::string& type, const std::string& codes, const std::string& mass,
            int chains, bool decay = false, int seed = 1, bool route = false) {
  std::vector<std::string> args{"--type", type, "--codes", codes, "--mass", mass, "--chains", std::to_string(chains),
                                "--seed", std::to_string(seed)};
  if (decay) args.push_back("--decay");
  if (route) args.push_back("--route");
  const ChildResult r = zqchain(dir, args);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  return figures(r.out);
}

// The two momentum and energy errors get a rounding tolerance, while the violation counts must be
// exactly zero. Requiring no chain given up keeps a run from passing with unfinished chains.
void expect_conserved(const Figures& f, const std::string& what) {
  EXPECT_LE(f.at("max_energy_error"), 1e-10) << what;
  EXPECT_LE(f.at("max_momentum_error"), 1e-10) << what;
  EXPECT_EQ(f.at("charge_violations"), 0) << what;
  EXPECT_EQ(f.at("baryon_violations"), 0) << what;
  EXPECT_EQ(f.at("strangeness_violations"), 0) << what;
  EXPECT_EQ(f.at("chains_given_up"), 0) << what;
}

TEST(Zqchain, QuarkChainsConserveEverything) {
  TempDir dir;
  expect_conserved(run(dir, "3", "1,7", "10", 10000), "u-ubar 10 GeV");
  const std::string listing = zqtest::slurp(dir / "fort.11");
  EXPECT_EQ(listing.find("stand-in"), std::string::npos);
}

TEST(Zqchain, EveryChainTypeConservesWithAndWithoutDecays) {
  TempDir dir;
  // Antiquark codes are the quark codes plus 6, so 3,9 is s with anti-s and 7,7,8 mirrors 1,1,2.
  // Four chains, two masses and decays off or on make 16 runs.
  const struct {
    const char *type, *codes;
  } kChains[] = {{"4", "1,1,2"}, {"4", "7,7,8"}, {"5", "1,2,7,8"}, {"3", "3,9"}};
  for (const auto& c : kChains)
    for (const char* mass : {"10", "30"})
      for (const bool decay : {false, true})
        expect_conserved(run(dir, c.type, c.codes, mass, 1500, decay),
                         std::string(c.codes) + " at " + mass + (decay ? " with decays" : ""));
}

TEST(Zqchain, MultiplicityAndTransverseMomentumOfQuarkChains) {
  TempDir dir;
  const Figures low = run(dir, "3", "1,7", "10.47", 2000), high = run(dir, "3", "1,7", "29", 2000);
  const Figures low_d = run(dir, "3", "1,7", "10.47", 2000, true), high_d = run(dir, "3", "1,7", "29", 2000, true);
  EXPECT_GT(high.at("hadrons_per_chain"), low.at("hadrons_per_chain") * 1.2);
  // The measured figures quoted below grow by 12.87 / 8.35 = 1.54, well inside the window of 1.2
  // to 2.0.
  const double growth = high_d.at("charged_per_chain") / low_d.at("charged_per_chain");
  EXPECT_GT(growth, 1.2);
  EXPECT_LT(growth, 2.0);
  // Charged multiplicity of e+e- annihilation: 8.35 at 10.47 GeV, 12.87 at 29 GeV. Its
  // events also hold heavy flavours and hard gluons, and count the charged products
  // of K0S and Lambda, which stay undecayed here: a u-ubar chain lies somewhat below.
  EXPECT_GT(low_d.at("charged_per_chain"), 0.7 * 8.35);
  EXPECT_LT(low_d.at("charged_per_chain"), 1.2 * 8.35);
  EXPECT_GT(high_d.at("charged_per_chain"), 0.65 * 12.87);
  EXPECT_LT(high_d.at("charged_per_chain"), 1.2 * 12.87);
  // Decays must raise the charged count, as when a neutral rho becomes two charged pions.
  EXPECT_GT(low_d.at("charged_per_chain"), low.at("charged_per_chain"));
  // Pion transverse momenta against the chain axis: near 0.35 GeV/c, and hardly
  // dependent on the chain mass.
  for (const Figures* f : {&low_d, &high_d}) {
    EXPECT_GT(f->at("mean_pt_charged_pions_GeV"), 0.35 / 2.0);
    EXPECT_LT(f->at("mean_pt_charged_pions_GeV"), 0.35 * 2.0);
  }
  // The bounds above allow 0.175 to 0.70 GeV/c at each mass; this ratio is the tighter test,
  // holding the change between the masses to 20 %.
  EXPECT_NEAR(high_d.at("mean_pt_charged_pions_GeV") / low_d.at("mean_pt_charged_pions_GeV"), 1.0, 0.2);
}

// The seed is spelled out as 1 because route is the last defaulted parameter and cannot be set
// without it.
Figures routed(const TempDir& dir, const std::string& type, const std::string& codes, const std::string& mass,
               int chains, bool decay = false) {
  return run(dir, type, codes, mass, chains, decay, 1, true);
}

TEST(Zqchain, LightChainsBecomeOneBreakup) {
  TempDir dir;
  const Figures light = routed(dir, "3", "1,8", "1.0", 1000, true);
  EXPECT_EQ(light.at("low_mass_fraction"), 1.0);
  expect_conserved(light, "u dbar 1.0 GeV");
  const std::string listing = zqtest::slurp(dir / "fort.11");
  EXPECT_NE(listing.find(" Lmchin: chain type"), std::string::npos);
  const Figures band = routed(dir, "3", "1,8", "1.3", 2000, true);
  // With 2000 chains and a share of one half the statistical spread is about 0.011, so 0.03 is
  // some 2.7 deviations. The fixed seed keeps the outcome repeatable.
  EXPECT_NEAR(band.at("low_mass_fraction"), 0.5, 0.03);
  expect_conserved(band, "u dbar 1.3 GeV");
  const Figures heavy = routed(dir, "3", "1,8", "1.6", 500);
  EXPECT_EQ(heavy.at("low_mass_fraction"), 0.0);
  expect_conserved(heavy, "u dbar 1.6 GeV");
  // A quark against a diquark, an antiquark against an antidiquark.
  for (const char* codes : {"1,1,2", "7,7,8"}) {
    const Figures baryon = routed(dir, "4", codes, "1.8", 1000, true);
    EXPECT_EQ(baryon.at("low_mass_fraction"), 1.0) << codes;
    expect_conserved(baryon, std::string(codes) + " 1.8 GeV");
  }
  // Without the option no chain takes the low-mass way.
  EXPECT_EQ(run(dir, "3", "1,8", "1.0", 200).at("low_mass_fraction"), 0.0);
}

TEST(Zqchain, LightChainBelowEveryBreakupStopsTheRun) {
  TempDir dir;
  // The lightest pair for u with anti-d, a charged and a neutral pion, needs about 0.275 GeV, so
  // 0.2 GeV leaves no breakup open. The child is started directly because run() would expect
  // status 0.
  const ChildResult r =
      zqchain(dir, {"--type", "3", "--codes", "1,8", "--mass", "0.2", "--chains", "10", "--route"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(zqtest::slurp(dir / "fort.11").find("3800"), std::string::npos);
}

TEST(Zqchain, EqualSeedsEqualLines) {
  TempDir dir;
  const std::vector<std::string> args{"--type", "5", "--codes", "1,2,7,8", "--mass", "20", "--chains", "300",
                                      "--seed", "7"};
  const ChildResult a = zqchain(dir, args), b = zqchain(dir, args);
  EXPECT_EQ(a.status, 0);
  EXPECT_EQ(a.out, b.out);
  std::vector<std::string> other = args;
  // This replaces the seed's value, which works only while the seed is the last entry of args.
  other.back() = "8";
  EXPECT_NE(a.out, zqchain(dir, other).out);
}

TEST(Zqchain, BadArgumentsGiveTheUsageLine) {
  TempDir dir;
  // The rows cover no arguments, types on either side of 3 to 5, an antiquark placed first, too
  // many or too few codes, a quark joined to two antiquarks, a b quark pair, a negative mass, zero
  // chains, a trailing comma and an unknown option.
  const std::vector<std::vector<std::string>> kBad = {
      {},
      {"--type", "2", "--codes", "1,7", "--mass", "10"},
      {"--type", "6", "--codes", "1,7", "--mass", "10"},
      {"--type", "3", "--codes", "7,1", "--mass", "10"},
      {"--type", "3", "--codes", "1,1,2", "--mass", "10"},
      {"--type", "4", "--codes", "1,7,8", "--mass", "10"},
      {"--type", "5", "--codes", "1,2,7", "--mass", "10"},
      {"--type", "3", "--codes", "5,11", "--mass", "10"},
      {"--type", "3", "--codes", "1,7", "--mass", "-1"},
      {"--type", "3", "--codes", "1,7", "--mass", "10", "--chains", "0"},
      {"--type", "3", "--codes", "1,7,", "--mass", "10"},
      {"--type", "3", "--codes", "1,7", "--mass", "10", "--colour"},
  };
  for (const auto& args : kBad) {
    const ChildResult r = zqchain(dir, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    // The whole error stream is compared, so a new option in the usage text, or an extra message,
    // has to be matched here.
    EXPECT_EQ(r.err,
              "usage: zqchain --type T --codes a,b[,c[,d]] --mass M [--chains N] [--seed S] [--decay] [--route]\n");
  }
}

}  // namespace
