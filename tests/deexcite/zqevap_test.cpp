// The test driver zqevap run as a program: the break-up tables printed, the
// break-up stage on light nuclei at rest with its tallies against values
// worked out from the standard mass excesses (the 3-alpha threshold of
// 12C, the p + t against n + 3He share of 4He), energy, momentum, charge
// and baryon number in every event, equal lines for equal seeds, the
// level-density parameter of the density stage against the damped form
// worked out by hand, and the refusals of bad arguments.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "support/child.h"

namespace {

using zqtest::ChildResult;
using zqtest::TempDir;

ChildResult zqevap(const TempDir& dir, std::vector<std::string> args) {
  return zqtest::run_child(dir.path(), [&]() -> int {
    std::vector<char*> argv{const_cast<char*>("zqevap")};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(ZQORA_ZQEVAP, argv.data());
    return 127;
  });
}

using Tallies = std::map<std::string, double>;

// The "name value" lines, in order, with the names checked.
Tallies named_lines(const std::string& out, const std::vector<std::string>& names) {
  Tallies t;
  const std::vector<std::string> lines = zqtest::lines_of(out);
  EXPECT_EQ(lines.size(), names.size()) << out;
  for (std::size_t i = 0; i < lines.size() && i < names.size(); ++i) {
    const std::size_t blank = lines[i].find(' ');
    EXPECT_EQ(lines[i].substr(0, blank), names[i]);
    t[names[i]] = std::stod(lines[i].substr(blank + 1));
  }
  return t;
}

// The break-up stage's lines.
Tallies tallies(const std::string& out) {
  static const std::vector<std::string> kNames = {
      "events",    "neutrons",         "protons",           "deuterons",          "tritons",
      "helium3",   "alphas",           "heavy_per_event",   "unbroken_fraction",  "kinetic_MeV",
      "resamplings", "max_energy_error", "max_momentum_error", "charge_violations", "baryon_violations",
      "events_per_second"};
  return named_lines(out, kNames);
}

Tallies stage(const TempDir& dir, int a, int z, double u, int events, int seed = 1) {
  const ChildResult r = zqevap(dir, {"--stage", "breakup", "--A", std::to_string(a), "--Z", std::to_string(z),
                                     "--U", std::to_string(u), "--events", std::to_string(events), "--seed",
                                     std::to_string(seed)});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  return tallies(r.out);
}

// Energy and momentum within `limit` of the nucleus's, no charge or baryon violated.
void expect_conserved(const Tallies& t, double limit) {
  EXPECT_LE(t.at("max_energy_error"), limit);
  EXPECT_LE(t.at("max_momentum_error"), limit);
  EXPECT_EQ(t.at("charge_violations"), 0);
  EXPECT_EQ(t.at("baryon_violations"), 0);
}

void expect_balanced(const Tallies& t) {
  expect_conserved(t, 1e-8);
  EXPECT_EQ(t.at("resamplings"), 0);
}

TEST(Zqevap, PrintTables) {
  TempDir dir;
  const ChildResult r = zqevap(dir, {"--print-tables"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const std::string listing = zqtest::slurp(dir / "fort.11");
  EXPECT_NE(listing.find("\n   ***   Level List  ***  \n"), std::string::npos);
  EXPECT_NE(listing.find("\n     6    2    4    0    0    1   0.00000     0\n"), std::string::npos);
  EXPECT_NE(listing.find("\n     5 Break-up combinations found for A: 4 Z: 2\n"), std::string::npos);
  EXPECT_EQ(listing.find("Abort"), std::string::npos);
  const std::size_t at = listing.find("\n  Iposfb: ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_GT(std::stoi(listing.substr(at + 10)), 11);
}

TEST(Zqevap, CarbonIntoThreeAlphas) {
  TempDir dir;
  const Tallies t = stage(dir, 12, 6, 10.0, 2000);
  EXPECT_EQ(t.at("events"), 2000);
  EXPECT_EQ(t.at("alphas"), 3.0);
  for (const char* k : {"neutrons", "protons", "deuterons", "tritons", "helium3", "heavy_per_event",
                        "unbroken_fraction"})
    EXPECT_EQ(t.at(k), 0.0) << k;
  // 10 MeV less the 3-alpha threshold 3 (2.42491) - 0 = 7.27473 MeV.
  EXPECT_NEAR(t.at("kinetic_MeV"), 10.0 - 7.27473, 0.01);
  expect_balanced(t);
  EXPECT_GT(t.at("events_per_second"), 0.0);
}

TEST(Zqevap, ConservationOnLightNuclei) {
  struct Case {
    int a, z;
    double u;
  };
  for (const Case& c : {Case{16, 8, 30.0}, Case{10, 5, 20.0}, Case{7, 3, 15.0}, Case{4, 0, 1.0}}) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.z));
    TempDir dir;
    const Tallies t = stage(dir, c.a, c.z, c.u, 2000);
    expect_balanced(t);
    EXPECT_EQ(t.at("unbroken_fraction"), 0.0);
    const double baryons = t.at("neutrons") + t.at("protons") + 2 * t.at("deuterons") +
                           3 * (t.at("tritons") + t.at("helium3")) + 4 * t.at("alphas");
    if (c.a == 4) {
      EXPECT_EQ(t.at("neutrons"), 4.0);  // four free neutrons share the whole MeV
      EXPECT_NEAR(t.at("kinetic_MeV"), 1.0, 1e-9);
    } else {
      EXPECT_LT(baryons, c.a);  // heavier fragments too
      EXPECT_GT(t.at("heavy_per_event"), 0.0);
    }
  }
}

TEST(Zqevap, HeliumFourChannelShares) {
  // At 22 MeV only p + t and n + 3He are open. Their weights go as
  // K^(1/2) (m1 m2 / (m1 + m2))^(3/2), the spin and volume factors being
  // equal; p + t keeps K = Q - B above its barrier B.
  const double q_pt = 22.0 + 2.42491 - 7.28897 - 14.94981, q_n3 = 22.0 + 2.42491 - 8.07132 - 14.93121;
  const double rc = 2.173 * (1 + 0.006103) / (1 + 0.009443);
  const double k_pt = q_pt - 1.4399651731164018 / (rc * (1 + std::cbrt(3.0)));
  const double mp = 938.272, mt = 2808.921, mn = 939.565, m3 = 2808.391;
  const double ratio = std::sqrt(k_pt / q_n3) * std::pow(mp * mt / (mp + mt) / (mn * m3 / (mn + m3)), 1.5);
  const double share = ratio / (1 + ratio);
  TempDir dir;
  const Tallies t = stage(dir, 4, 2, 22.0, 10000);
  expect_balanced(t);
  EXPECT_NEAR(t.at("protons"), share, 0.02);
  EXPECT_NEAR(t.at("tritons"), share, 0.02);
  EXPECT_NEAR(t.at("neutrons") + t.at("protons"), 1.0, 1e-12);
  EXPECT_NEAR(t.at("helium3"), 1 - t.at("tritons"), 1e-12);
  EXPECT_EQ(t.at("alphas"), 0.0);
  // Mean kinetic energy from the two shares.
  EXPECT_NEAR(t.at("kinetic_MeV"), t.at("protons") * q_pt + t.at("neutrons") * q_n3, 1e-3);
}

// 12C at 30 MeV has channels of two to four fragments open, excited levels
// included. The expected multiplicities come from an enumeration of every
// channel over the particle-stable and long-lived levels of the level list
// (fort.11 of --print-tables), with the standard mass excesses, the weight
// K^(1.5n - 2.5) (S/G) W^(n-1) (prod m / sum m)^(3/2) (2 pi)^(3(n-1)/2) /
// Gamma(3(n-1)/2), S the product of the 2J + 1, G that of the factorials of
// identical fragments, W = (4 pi/3) 1.18^3 12 fm^3 / (2 pi hbar c)^3, K = Q
// less the Coulomb barrier of the configuration. The leading channels are
// p + 11B 0.319, d + 10B 0.285, n + 11C 0.263, 3He + 9Be 0.068, three
// alphas (8Be included) 0.046 and 6Li + 6Li 0.012. The mean kinetic energy
// is the mean Q, plus 0.092 MeV for each 8Be that falls apart. The
// tolerances are 4 to 5 standard deviations of 40000 events.
TEST(Zqevap, CarbonAtThirtyMeVChannelShares) {
  TempDir dir;
  const Tallies t = stage(dir, 12, 6, 30.0, 40000);
  expect_balanced(t);
  EXPECT_NEAR(t.at("neutrons"), 0.2663, 0.010);
  EXPECT_NEAR(t.at("protons"), 0.3245, 0.010);
  EXPECT_NEAR(t.at("deuterons"), 0.2853, 0.010);
  EXPECT_LT(t.at("tritons"), 0.001);
  EXPECT_NEAR(t.at("helium3"), 0.0675, 0.006);
  EXPECT_NEAR(t.at("alphas"), 0.1452, 0.015);
  EXPECT_NEAR(t.at("heavy_per_event"), 0.9657, 0.006);
  EXPECT_EQ(t.at("unbroken_fraction"), 0.0);
  EXPECT_NEAR(t.at("kinetic_MeV"), 6.998, 0.1);
}

TEST(Zqevap, NineNeutronsStayTogether) {
  TempDir dir;
  const Tallies t = stage(dir, 9, 0, 1.0, 20);
  EXPECT_EQ(t.at("unbroken_fraction"), 1.0);
  EXPECT_EQ(t.at("neutrons"), 0.0);
  EXPECT_NE(zqtest::slurp(dir / "fort.11").find(" *** Frmbrk: a bag of  9 identical nucleons, cannot be managed ***"),
            std::string::npos);
}

TEST(Zqevap, EqualSeedsEqualLines) {
  TempDir d1, d2, d3;
  const std::vector<std::string> args{"--stage", "breakup", "--A", "16", "--Z", "8", "--U", "30", "--events", "500",
                                      "--seed", "7"};
  const ChildResult a = zqevap(d1, args), b = zqevap(d2, args);
  std::vector<std::string> other = args;
  other.back() = "8";
  const ChildResult c = zqevap(d3, other);
  std::vector<std::string> la = zqtest::lines_of(a.out), lb = zqtest::lines_of(b.out), lc = zqtest::lines_of(c.out);
  ASSERT_EQ(la.size(), 16u);
  ASSERT_EQ(lb.size(), 16u);
  ASSERT_EQ(lc.size(), 16u);
  la.pop_back(), lb.pop_back(), lc.pop_back();
  EXPECT_EQ(la, lb);
  EXPECT_NE(la, lc);
}

// The barrier stage: "name value" lines, in order.
Tallies barrier_stage(int a, int z, double u) {
  static const std::vector<std::string> kNames = {"barrier_MeV",         "hump_MeV",  "transmission",
                                                  "fission_probability", "ground_2J", "ground_parity"};
  TempDir dir;
  char ub[40];
  std::snprintf(ub, sizeof ub, "%.12g", u);
  const ChildResult r =
      zqevap(dir, {"--stage", "barrier", "--A", std::to_string(a), "--Z", std::to_string(z), "--U", ub});
  EXPECT_EQ(r.status, 0) << r.err;
  return named_lines(r.out, kNames);
}

TEST(Zqevap, FissionBarrierStage) {
  // 238U: the systematics Gamma_n / Gamma_f = 10^(0.165 x 3.6) at 20 MeV,
  // closed below 6 MeV; the inner hump 0.713 MeV below the outer one.
  const Tallies u20 = barrier_stage(238, 92, 20.0);
  EXPECT_NEAR(u20.at("fission_probability"), 0.2030, 0.0005);
  EXPECT_NEAR(u20.at("transmission"), 1.0, 1e-6);
  EXPECT_EQ(u20.at("hump_MeV"), 0.713);
  EXPECT_EQ(u20.at("ground_2J"), 0);
  EXPECT_EQ(u20.at("ground_parity"), 1);
  EXPECT_EQ(barrier_stage(238, 92, 5.0).at("fission_probability"), 0.0);
  // At the printed barrier the outer hump passes half, the inner one all.
  const Tallies top = barrier_stage(238, 92, u20.at("barrier_MeV"));
  EXPECT_NEAR(top.at("transmission"), 0.50, 0.01);
  EXPECT_EQ(barrier_stage(270, 107, 30.0).at("fission_probability"), 0.0);
  // 208Pb: about 27 MeV from lead fission data; the level-density branch.
  const Tallies pb = barrier_stage(208, 82, 60.0);
  EXPECT_GT(pb.at("barrier_MeV"), 22.0);
  EXPECT_LT(pb.at("barrier_MeV"), 32.0);
  EXPECT_EQ(pb.at("hump_MeV"), 0.0);
  EXPECT_GT(pb.at("fission_probability"), 0.0);
  EXPECT_LT(pb.at("fission_probability"), 0.1);
  EXPECT_EQ(pb.at("ground_2J"), 0);
}

// The density stage's lines for (A, Z) at U.
Tallies density_stage(int a, int z, double u) {
  static const std::vector<std::string> kNames = {
      "shell_MeV", "pairing_MeV", "mass_derived", "separation_MeV", "a_U", "a_U_low", "a_U_asymptotic",
      "a_Sn", "a_Sn_low", "a_Sn_asymptotic"};
  TempDir dir;
  char ub[32];
  std::snprintf(ub, sizeof ub, "%.12g", u);
  const ChildResult r =
      zqevap(dir, {"--stage", "density", "--A", std::to_string(a), "--Z", std::to_string(z), "--U", ub});
  EXPECT_EQ(r.status, 0) << r.err;
  return named_lines(r.out, kNames);
}

// The level-density parameter of the default options worked out by hand
// from the printed shell correction S and pairing energy D: the asymptotic
// value A (0.1125 + 0.000122 A), the low-energy value max(1 + g S, 0.05)
// times it with g = 0.325 / A^(1/3), and between them the damping
// (1 - exp(-g U')) / (g U') at U' = U - D. The separation energy of 208Pb
// is the measured 7.368 MeV.
TEST(Zqevap, DensityStage) {
  struct Case {
    int a, z;
    double u;
  };
  for (const Case c : {Case{208, 82, 7.0}, Case{56, 26, 20.0}, Case{238, 92, 6.0}}) {
    SCOPED_TRACE(c.a);
    const Tallies t = density_stage(c.a, c.z, c.u);
    const double atilde = c.a * (0.1125 + 0.000122 * c.a);
    const double g = 0.325 / std::cbrt(double(c.a));
    const double low = std::max(1.0 + g * t.at("shell_MeV"), 0.05) * atilde;
    EXPECT_NEAR(t.at("a_U_asymptotic"), atilde, 1e-9 * atilde);
    EXPECT_NEAR(t.at("a_U_low"), low, 1e-9 * atilde);
    EXPECT_EQ(t.at("mass_derived"), 0.0);
    for (const char* which : {"U", "Sn"}) {
      const double u = std::string(which) == "U" ? c.u : t.at("separation_MeV");
      const double x = std::max(g * (u - t.at("pairing_MeV")), 1e-5);
      const double damp = (1.0 - std::exp(-x)) / x;
      EXPECT_NEAR(t.at(std::string("a_") + which), low * damp + (1.0 - damp) * atilde, 1e-8 * atilde) << which;
    }
  }
  EXPECT_NEAR(density_stage(208, 82, 7.0).at("separation_MeV"), 7.368, 0.002);
}

TEST(Zqevap, RefusedArgumentsAndAborts) {
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--stage", "evaporation", "--A", "12", "--Z", "6", "--U", "10"},
      {"--stage", "breakup", "--A", "12", "--Z", "6"},
      {"--stage", "breakup", "--A", "twelve", "--Z", "6", "--U", "10"},
      {"--stage", "breakup", "--A", "12", "--Z", "6", "--U", "10", "--events", "0"},
      {"--stage", "breakup", "--A", "12", "--Z", "6", "--U", "10", "--seed"},
      {"--print-tables", "--A", "12"},
      {"--stage", "barrier", "--A", "238", "--Z", "92"},
  };
  for (const auto& args : bad) {
    TempDir dir;
    const ChildResult r = zqevap(dir, args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(zqtest::lines_of(r.err).size(), 1u);
    EXPECT_EQ(r.err.rfind("usage: zqevap ", 0), 0u) << r.err;
  }
  // A nucleus the break-up refuses: its abort, status 1.
  TempDir dir;
  const ChildResult r = zqevap(dir, {"--stage", "breakup", "--A", "3", "--Z", "4", "--U", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(zqtest::slurp(dir / "fort.11").find("STOP:FRMBRK-IARES-IZRES-INRES"), std::string::npos);
  TempDir big;
  const ChildResult far = zqevap(big, {"--stage", "barrier", "--A", "340", "--Z", "120", "--U", "10"});
  EXPECT_EQ(far.status, 1);
  EXPECT_NE(zqtest::slurp(big / "fort.11").find("NUCLEUS OUT OF TABLES"), std::string::npos);
}


// --- The chain stage --------------------------------------------------------

// The chain stage's "name value" lines, in order.
Tallies chain_stage(const std::vector<std::string>& extra) {
  static const std::vector<std::string> kNames = {
      "events", "photons", "neutrons", "protons", "deuterons", "tritons", "helium3", "alphas", "heavy_fragments",
      "heavy_per_event", "unbroken_fraction", "kinetic_MeV", "fission_fraction", "fission_heavy_A",
      "fission_tke_MeV", "residual_A", "residual_U_MeV", "neutron_mean_MeV", "neutron_slope_MeV", "resamplings",
      "max_energy_error", "max_momentum_error", "charge_violations", "baryon_violations", "events_per_second"};
  TempDir dir;
  std::vector<std::string> args{"--stage", "chain"};
  args.insert(args.end(), extra.begin(), extra.end());
  const ChildResult r = zqevap(dir, args);
  EXPECT_EQ(r.status, 0) << r.err;
  return named_lines(r.out, kNames);
}

void expect_chain_balanced(const Tallies& t) {
  expect_conserved(t, 1e-9);
  EXPECT_EQ(t.at("photons"), 0);
}

// Hot lead: one neutron per S_n + 2T (a plain Weisskopf chain gives 9.1 to
// 9.5), a Maxwellian summed spectrum of inverse slope 1.2 to 2.2 MeV, few
// charged particles, rare fission.
TEST(ZqevapChain, HotLeadEvaporatesNeutrons) {
  const Tallies t = chain_stage({"--A", "208", "--Z", "82", "--U", "100", "--events", "2000"});
  expect_chain_balanced(t);
  EXPECT_GE(t.at("neutrons"), 8.0);
  EXPECT_LE(t.at("neutrons"), 11.0);
  const double slope = t.at("neutron_slope_MeV");
  EXPECT_GE(slope, 1.2);
  EXPECT_LE(slope, 2.2);
  EXPECT_NEAR(t.at("neutron_mean_MeV"), 2.0 * slope, 0.25 * 2.0 * slope);
  EXPECT_LT(t.at("protons") + t.at("alphas"), 0.5);
  EXPECT_LT(t.at("fission_fraction"), 0.02);
  EXPECT_GT(t.at("residual_A"), 150.0);
}

// 165Ho at 13 MeV can emit one neutron only (S_n = 7.989 MeV, S_2n above
// 13 MeV; charged particles stay below their barriers). The neutron's
// spectrum follows the width's integrand, ((E - x) + beta) rho(x) over the
// residual's excitation x, with rho(x) = exp(2 sqrt(a x)) x^(-5/4), E = 13 -
// 7.989 - 0.221 (the continuum onset of odd-odd 164Ho) = 4.790 MeV, a =
// 24.43 /MeV (the density stage's value for 164Ho at E) and beta = 0.0179
// MeV; the neutron takes 164/165 of E - x, the recoil the rest. Its mean,
// 0.849 MeV, lies near 2T = 2 sqrt(E/a) = 0.886 MeV.
TEST(ZqevapChain, OneNeutronFollowsTheWeisskopfSpectrum) {
  constexpr double e = 4.790, a = 24.43, beta = 0.0179, share = 0.99389;
  double w = 0.0, we = 0.0;
  constexpr int n = 100000;
  for (int i = 0; i < n; ++i) {
    const double eps = (i + 0.5) * e / n, x = e - eps;
    const double rho = std::exp(2.0 * std::sqrt(a * x)) * std::pow(x, -1.25);
    w += (eps + beta) * rho, we += eps * (eps + beta) * rho;
  }
  const double mean = share * we / w;
  EXPECT_NEAR(mean, 0.849, 0.001);
  const Tallies t = chain_stage({"--A", "165", "--Z", "67", "--U", "13", "--events", "100000"});
  expect_chain_balanced(t);
  EXPECT_EQ(t.at("neutrons"), 1.0);
  EXPECT_EQ(t.at("residual_A"), 164.0);
  // The spread of the spectrum is 0.57 MeV: 0.0018 MeV on the mean.
  EXPECT_NEAR(t.at("neutron_mean_MeV"), mean, 0.01);
}

// Uranium at 20 MeV fissions; the heavy fragment near A = 139 and the
// kinetic energy of the pair near 0.1189 Z^2/A^(1/3) + 7.3 = 169.7 MeV.
TEST(ZqevapChain, UraniumFissions) {
  const Tallies t = chain_stage({"--A", "238", "--Z", "92", "--U", "20", "--events", "2000"});
  expect_chain_balanced(t);
  EXPECT_GT(t.at("fission_fraction"), 0.1);
  EXPECT_LT(t.at("fission_fraction"), 0.9);
  EXPECT_GE(t.at("fission_heavy_A"), 134.0);
  EXPECT_LE(t.at("fission_heavy_A"), 142.0);
  EXPECT_GE(t.at("fission_tke_MeV"), 160.0);
  EXPECT_LE(t.at("fission_tke_MeV"), 180.0);
  EXPECT_NEAR(t.at("heavy_per_event"), 2.0 * t.at("fission_fraction"), 1e-9);
}

TEST(ZqevapChain, LightAndMediumNucleiBalance) {
  struct Case {
    const char *a, *z, *u, *j2;
  } cases[] = {{"12", "6", "30", "-"}, {"56", "26", "50", "-"}, {"56", "26", "50", "20"}, {"27", "13", "40", "7"}};
  for (const Case& c : cases) {
    std::vector<std::string> args{"--A", c.a, "--Z", c.z, "--U", c.u, "--events", "1000"};
    if (std::string(c.j2) != "-") args.insert(args.end(), {"--J2", c.j2});
    const Tallies t = chain_stage(args);
    SCOPED_TRACE(std::string(c.a) + " " + c.j2);
    expect_chain_balanced(t);
    EXPECT_EQ(t.at("fission_fraction"), 0.0);
    double light = 0.0;
    for (const char* k : {"neutrons", "protons", "deuterons", "tritons", "helium3", "alphas"}) light += t.at(k);
    EXPECT_GT(light, 1.0);
  }
}

TEST(ZqevapChain, RefusesABadSpin) {
  TempDir dir;
  for (const char* j2 : {"-2", "x", "401"}) {
    const ChildResult r = zqevap(dir, {"--stage", "chain", "--A", "56", "--Z", "26", "--U", "10", "--J2", j2});
    EXPECT_EQ(r.status, 1) << j2;
    EXPECT_NE(r.err.find("usage: zqevap"), std::string::npos);
  }
}

}  // namespace

namespace {

// The gamma stage on nuclei at rest: photons plus recoil carry U, every
// event emits, and 12C below its second level emits exactly one photon.
TEST(Zqevap, GammaStageConservesTheExcitation) {
  static const std::vector<std::string> kNames = {"events",           "gamma_multiplicity", "events_without_photon",
                                                  "gamma_energy_MeV", "recoil_MeV",         "max_energy_error"};
  struct Case {
    const char *a, *z, *u;
    double ue;
  } cases[] = {{"208", "82", "5", 5.0}, {"56", "26", "6", 6.0}, {"12", "6", "4.4", 4.4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.a);
    TempDir dir;
    const ChildResult r =
        zqevap(dir, {"--stage", "gamma", "--A", k.a, "--Z", k.z, "--U", k.u, "--events", "500"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Tallies t = named_lines(r.out, kNames);
    EXPECT_NEAR(t.at("gamma_energy_MeV") + t.at("recoil_MeV"), k.ue, 1e-6);
    EXPECT_LE(t.at("max_energy_error"), 1e-9);
    EXPECT_EQ(t.at("events_without_photon"), 0.0);
    EXPECT_GE(t.at("gamma_multiplicity"), 1.0);
    if (k.ue == 4.4) {
      EXPECT_EQ(t.at("gamma_multiplicity"), 1.0);
    }
  }
}

// Odd nuclei at 3 MeV end their gamma cascade on the published first
// excited level: its line (within 1 keV) comes in a good share of the
// events. Without a first level the cascade ran down a rotational band
// instead (63Cu: no 0.670 MeV line, a false one at 0.55 MeV in 28 % of the
// events). 56Fe, whose levels come from the built-in table, is the control.
TEST(Zqevap, GammaCascadeOfOddNucleiEndsOnTheirFirstLevel) {
  static const std::vector<std::string> kNames = {"events",     "gamma_multiplicity", "events_without_photon",
                                                  "gamma_energy_MeV", "recoil_MeV", "max_energy_error",
                                                  "line_photons_per_event"};
  struct Case {
    const char *a, *z, *line;
    double least;  // photons in the line per event
  } cases[] = {{"63", "29", "0.6696", 0.5}, {"65", "29", "0.7706", 0.5}, {"31", "15", "1.2661", 0.5},
               {"45", "21", "0.0124", 0.2}, {"56", "26", "0.8468", 0.5}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.a);
    TempDir dir;
    const ChildResult r = zqevap(
        dir, {"--stage", "gamma", "--A", k.a, "--Z", k.z, "--U", "3", "--line", k.line, "--events", "2000"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Tallies t = named_lines(r.out, kNames);
    EXPECT_GE(t.at("line_photons_per_event"), k.least);
    EXPECT_NEAR(t.at("gamma_energy_MeV") + t.at("recoil_MeV"), 3.0, 1e-6);
  }
}

}  // namespace

namespace {

// The whole de-excitation through the driver: every nucleus ends in its
// ground state, energy and momentum balance with the driver's masses,
// charge and baryon number are kept, and no energy report is written. Hot
// lead evaporates its neutrons and leaves below the neutron separation
// energy (6.5 to 9 MeV for the isotopes reached) to photons; uranium
// fissions into two stored fragments; oxygen breaks up through the driver.
TEST(Zqevap, FullStageThroughTheDriver) {
  static const std::vector<std::string> kNames = {
      "events", "photons", "neutrons", "protons", "deuterons", "tritons", "helium3", "alphas", "heavy_fragments",
      "kinetic_MeV", "fission_fraction", "heavy_kinds_per_fission", "residual_A", "gamma_energy_MeV",
      "residual_excitation_MeV", "resamplings", "max_energy_error", "max_momentum_error", "charge_violations",
      "baryon_violations", "events_per_second"};
  struct Case {
    const char *a, *z, *u;
  } cases[] = {{"208", "82", "100"}, {"238", "92", "20"}, {"16", "8", "40"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.a);
    TempDir dir;
    const ChildResult r = zqevap(dir, {"--stage", "full", "--A", k.a, "--Z", k.z, "--U", k.u, "--events", "1000"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Tallies t = named_lines(r.out, kNames);
    expect_conserved(t, 1e-9);
    EXPECT_EQ(t.at("residual_excitation_MeV"), 0.0);
    const std::string out = zqtest::slurp(dir / "fort.11");
    EXPECT_EQ(out.find("energy conservation"), std::string::npos) << out;
    const std::string a = k.a;
    if (a == "208") {
      EXPECT_GE(t.at("neutrons"), 8.0);
      EXPECT_LE(t.at("neutrons"), 11.0);
      EXPECT_GE(t.at("gamma_energy_MeV"), 2.0);
      EXPECT_LE(t.at("gamma_energy_MeV"), 10.0);
      EXPECT_GT(t.at("residual_A"), 150.0);
    } else if (a == "238") {
      EXPECT_GT(t.at("fission_fraction"), 0.1);
      EXPECT_LT(t.at("fission_fraction"), 0.9);
      EXPECT_EQ(t.at("heavy_kinds_per_fission"), 2.0);
    } else {
      EXPECT_GT(t.at("heavy_fragments") + t.at("alphas"), 0.5);
      EXPECT_LT(t.at("residual_A"), 16.0);
    }
  }
}

}  // namespace
