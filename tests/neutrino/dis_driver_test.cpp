// The deep-inelastic commands of the test driver zqnu: the valence sum
// rules, the structure functions of the neutral and charged currents on
// both nucleons, the deep-inelastic cross sections against their measured
// size, and a missing parton grid.
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "nu_fixture.h"

namespace zqtest {
namespace {

constexpr double kCos2 = 0.94809169;

std::map<std::string, double> sf(const std::filesystem::path& dir, const char* proj, const char* targ,
                                 const char* current, const char* type = "3") {
  const ChildResult r = run_zqnu(dir, {"sf", "--proj", proj, "--targ", targ, "--x", "0.1", "--q2", "10",
                                       "--current", current, "--type", type});
  EXPECT_EQ(r.status, 0) << r.err;
  return values_of(r.out);
}

double p(std::map<std::string, double>& v, int j) { return v["pdf_" + std::to_string(j)]; }

TEST(Zqnu, ValenceSumRules) {
  TempDir dir;
  const ChildResult r = run_zqnu(dir.path(), {"sumrules", "--q2", "10"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto v = values_of(r.out);
  EXPECT_NEAR(v["uv_number"], 2.0, 0.02);
  EXPECT_NEAR(v["dv_number"], 1.0, 0.01);
}

TEST(Zqnu, StructureFunctionsOfBothCurrentsAndNucleons) {
  TempDir dir;
  auto nc = sf(dir.path(), "27", "1", "nc");
  auto ncn = sf(dir.path(), "27", "8", "nc");
  // The neutron: the proton's formula with u and d exchanged, on the same table.
  const double cu = 0.14320232, cd = 0.18465058;
  EXPECT_EQ(p(ncn, 1), p(nc, 1));
  EXPECT_NEAR(ncn["F2"], 2.0 * (cd * (p(nc, 1) + p(nc, 3) + p(nc, 4) + p(nc, 6)) + cu * (p(nc, 2) + p(nc, 5))),
              1e-9);
  EXPECT_NEAR(nc["F2"], 2.0 * (cd * (p(nc, 2) + p(nc, 3) + p(nc, 5) + p(nc, 6)) + cu * (p(nc, 1) + p(nc, 4))),
              1e-9);
  EXPECT_NEAR(nc["F1"], nc["F2"] / 0.2, 1e-8);
  EXPECT_NEAR(nc["F5"], nc["F2"] / 0.1, 1e-8);
  EXPECT_EQ(nc["F4"], 0.0);
  // Charged current on a proton: d and s Cabibbo-shared, refused partons 0.
  auto nu = sf(dir.path(), "27", "1", "cc");
  EXPECT_NEAR(p(nu, 2), kCos2 * p(nc, 2), 1e-9);
  EXPECT_NEAR(p(nu, 3), (1.0 - kCos2) * p(nc, 3), 1e-9);
  EXPECT_EQ(p(nu, 4), p(nc, 4));
  for (const int j : {1, 5, 6, 7, 15, 17}) EXPECT_EQ(p(nu, j), 0.0) << j;
  EXPECT_NEAR(nu["F2"], 2.0 * (p(nu, 2) + p(nu, 3) + p(nu, 4)), 1e-9);
  EXPECT_NEAR(nu["F3"], 2.0 / 0.1 * (p(nu, 2) + p(nu, 3) - p(nu, 4)), 1e-8);
  auto nubar = sf(dir.path(), "28", "1", "cc");
  EXPECT_NEAR(p(nubar, 5), kCos2 * p(nc, 5), 1e-9);
  EXPECT_NEAR(p(nubar, 6), (1.0 - kCos2) * p(nc, 6), 1e-9);
  for (const int j : {2, 3, 4}) EXPECT_EQ(p(nubar, j), 0.0) << j;
  // The charm channel takes the other Cabibbo shares.
  auto charm = sf(dir.path(), "27", "1", "cc", "4");
  EXPECT_NEAR(p(charm, 2), (1.0 - kCos2) * p(nc, 2), 1e-9);
  EXPECT_NEAR(p(charm, 3), kCos2 * p(nc, 3), 1e-9);
  EXPECT_EQ(p(charm, 4), 0.0);
}

TEST(Zqnu, AMissingPartonGridEndsTheRun) {
  // An installation folder with every data file but the grids.
  TempDir dir, data;
  for (const auto& e : std::filesystem::directory_iterator(kDataDir))
    if (e.path().extension() != ".grid") std::filesystem::create_symlink(e.path(), data / e.path().filename());
  const std::string zqopro = data.path().string() + "/";
  const char* old = std::getenv("ZQOPRO");
  const std::string saved = old ? old : "";
  setenv("ZQOPRO", zqopro.c_str(), 1);
  const ChildResult r = run_zqnu(dir.path(), {"sf", "--proj", "27", "--targ", "1", "--x", "0.1", "--q2", "10"});
  if (old) setenv("ZQOPRO", saved.c_str(), 1);
  else unsetenv("ZQOPRO");
  EXPECT_EQ(r.status, 1);
  const std::string out = slurp(dir / "fort.11");
  EXPECT_NE(out.find(" *** Impossible to open file ***"), std::string::npos) << out;
  EXPECT_NE(out.find("grv98lo.grid"), std::string::npos) << out;
  EXPECT_NE(out.find("PGRV98"), std::string::npos) << out;
  EXPECT_EQ(r.out.find("pdf_"), std::string::npos);
}

// sigma/E (1e-38 cm2/GeV) of the charged current, deep-inelastic plus
// charm, averaged over proton and neutron.
double isoscalar(const std::filesystem::path& dir, const char* proj, const char* energy) {
  double sum = 0.0;
  for (const char* targ : {"1", "8"}) {
    for (const char* type : {"3", "4"}) {
      const ChildResult r = run_zqnu(dir, {"disxs", "--proj", proj, "--targ", targ, "--energy", energy, "--type", type});
      EXPECT_EQ(r.status, 0) << r.err;
      auto v = values_of(r.out);
      EXPECT_GT(v["q2_max"], v["q2_min"]);
      sum += 0.5 * v["sigma_over_e_1e38"];
    }
  }
  return sum;
}

TEST(Zqnu, DeepInelasticCrossSectionsLongRunning) {
  TempDir dir;
  const double nu50 = isoscalar(dir.path(), "27", "50"), nubar50 = isoscalar(dir.path(), "28", "50");
  EXPECT_NEAR(nu50, 0.677, 0.15 * 0.677);
  EXPECT_NEAR(nubar50, 0.334, 0.15 * 0.334);
  EXPECT_NEAR(nubar50 / nu50, 0.49, 0.049);
  EXPECT_NEAR(isoscalar(dir.path(), "27", "100"), 0.677, 0.15 * 0.677);
  EXPECT_NEAR(isoscalar(dir.path(), "28", "100"), 0.334, 0.15 * 0.334);
  const double nu10 = isoscalar(dir.path(), "27", "10");
  EXPECT_GT(nu10, 0.45);
  EXPECT_LT(nu10, nu50);
  // The neutral current from Q2 = 0: about a third of the charged one.
  const ChildResult r = run_zqnu(dir.path(), {"disxs", "--proj", "27", "--targ", "1", "--energy", "5", "--current", "nc"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto v = values_of(r.out);
  EXPECT_EQ(v["q2_min"], 0.0);
  EXPECT_GT(v["sigma_over_e_1e38"], 0.05);
  EXPECT_LT(v["sigma_over_e_1e38"], 0.5);
}

TEST(Zqnu, DeepInelasticCrossSectionBelowThresholdAndBadArguments) {
  TempDir dir;
  ChildResult r = run_zqnu(dir.path(), {"disxs", "--proj", "27", "--targ", "1", "--energy", "0.2"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(values_of(r.out)["sigma_over_e_1e38"], 0.0);
  r = run_zqnu(dir.path(), {"sf", "--proj", "27", "--targ", "1", "--x", "1.5", "--q2", "10"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("usage: zqnu"), std::string::npos);
}

}  // namespace
}  // namespace zqtest
