// The test driver zqintra: the services of the intranuclear transport on the
// particle table and options of a run.
#include <gtest/gtest.h>

#include <cmath>

#include "cascade/nucmod_driver.h"
#include "input/paprop.h"
#include "records/paprop.h"
#include "records/part.h"

namespace zqtest {
namespace {

// The driver runs as a child process and its printed values are looked up by name. The status is
// asserted first, so a failed run ends the test with its error text before any value is read.
TEST(IntraDriver, FuncsGiveTheWorkedValues) {
  TempDir dir;
  const ChildResult r = run_tool(ZQORA_ZQINTRA, dir, "funcs");
  ASSERT_EQ(r.status, 0) << r.err;
  auto v = values_of(r.out);
  EXPECT_NEAR(v.at("fpauco_0"), 0.5, 1e-15);
  EXPECT_NEAR(v.at("fpauco_j1zero"), 1.0, 1e-12);
  EXPECT_NEAR(v.at("paufnp_full"), 0.0, 1e-14);
  EXPECT_NEAR(v.at("paufnp_zero"), 1.0, 1e-14);
  EXPECT_NEAR(v.at("rnccrr_default_fm"), 0.56, 1e-15);
  // The charged-pion mass of the particle table.
  zqora::derive_paprop();
  // The table is filled in this process too, because the child's copy cannot be read here.
  // Dividing by the expected mean makes 0.01 a relative tolerance: 2 / 0.1396 is about 14.3, so
  // about 0.14 either way.
  EXPECT_NEAR(v.at("rtaufr_mean_fm") / (2.0 / zqora::PAPROP.am[13]), 1.0, 0.01);
  EXPECT_NEAR(v.at("cstabs_mean_pizero"), 0.0, 0.01);
  const double t = 100.0;
  const double a1 = std::exp(-1.0004403762 / t) * (1.0 + 1.583565e-10 * t * t) / (1.0 + 2.83579e-05 * t * t);
  // A density proportional to 1 + a1 x on -1 to 1 has the mean a1 / 3. At t = 100, a1 is about
  // 0.771 and the expected mean about 0.257; the tolerance leaves room for sampling noise.
  EXPECT_NEAR(v.at("cstabs_mean_piplus"), a1 / 3.0, 0.006);
  // The same seed gives the same lines.
  EXPECT_EQ(run_tool(ZQORA_ZQINTRA, dir, "funcs --seed 1").out, r.out);
  // Together with the equality above, this shows that the default seed is 1 and that the option
  // really reaches the random numbers.
  EXPECT_NE(run_tool(ZQORA_ZQINTRA, dir, "funcs --seed 7").out, r.out);
}

// --- path: a sharp sphere of radius R = 1.12 A^(1/3) fm ---------------------

constexpr const char* kLeadNeutron = "path --uniform --code 8 --A 208 --Z 82";

double deg(double rad) { return rad * 180.0 / 3.14159265358979323846; }

TEST(IntraDriver, StraightPathIsTheChordOfTheSphere) {
  TempDir dir;
  const ChildResult r = run_tool(ZQORA_ZQINTRA, dir, std::string(kLeadNeutron) + " --ekin 0.1 --b 3 --straight");
  ASSERT_EQ(r.status, 0) << r.err;
  auto v = values_of(r.out);
  const double big_r = 1.12 * std::cbrt(208.0);
  EXPECT_NEAR(v.at("radius_fm"), big_r, 1e-12);
  // Half the chord, the radius and the impact parameter form a right triangle. With R about 6.636
  // fm and b = 3 fm the path is about 11.84 fm.
  EXPECT_NEAR(v.at("path_fm") / (2.0 * std::sqrt(big_r * big_r - 9.0)), 1.0, 1e-9);
  EXPECT_NEAR(v.at("deflection_deg"), 0.0, 1e-9);
  EXPECT_NEAR(v.at("closest_approach_fm"), 3.0, 1e-9);
  EXPECT_EQ(v.at("reflections"), 0);
}

TEST(IntraDriver, RefractionFollowsSnellsLaw) {
  TempDir dir;
  const ChildResult r = run_tool(ZQORA_ZQINTRA, dir, std::string(kLeadNeutron) + " --ekin 0.1 --b 3");
  ASSERT_EQ(r.status, 0) << r.err;
  auto v = values_of(r.out);
  const double big_r = v.at("radius_fm"), b = v.at("b_fm");
  // The momenta outside and inside from the well depth: minus the Fermi
  // energy of the 126 neutrons at 0.16 fm^-3 minus 0.008 GeV.
  const double m = zqora::PART.am[8];
  // The Fermi momentum is hbar c times the cube root of 3 pi^2 times the neutron density, here the
  // 126/208 share of 0.16. It comes to about 0.280 GeV/c, which makes the well about 0.049 GeV
  // deep.
  const double pf = 0.197327053 * std::cbrt(3.0 * 9.869604401089358 * 0.16 * 126.0 / 208.0);
  const double depth = std::sqrt(pf * pf + m * m) - m + 0.008;
  const double p_out = std::sqrt(0.1 * (0.1 + 2.0 * m));
  const double p_in = std::sqrt(std::pow(m + 0.1 + depth, 2) - m * m);
  EXPECT_NEAR(v.at("p_out_GeV"), p_out, 1e-12);
  EXPECT_NEAR(v.at("p_in_GeV"), p_in, 1e-12);
  // Angular momentum is conserved at the surface, so the faster particle inside passes closer to
  // the centre: 3 fm becomes about 2.43 fm.
  const double b_in = b * p_out / p_in;  // p_out b = p_in b'
  EXPECT_NEAR(v.at("closest_approach_fm"), b_in, 1e-9);
  EXPECT_NEAR(v.at("path_fm") / (2.0 * std::sqrt(big_r * big_r - b_in * b_in)), 1.0, 1e-6);
  // Entry and exit bend the path by the same angle in the same sense, hence the factor 2; the
  // total is about 10.8 degrees.
  EXPECT_NEAR(v.at("deflection_deg"), deg(2.0 * (std::asin(b / big_r) - std::asin(b_in / big_r))), 1e-6);
  EXPECT_LE(v.at("max_energy_drift"), 1e-12);
  EXPECT_LE(v.at("max_angmom_drift"), 1e-12);
  EXPECT_EQ(v.at("reflections"), 0);
  // One chord per bin on the way in and out, one through the turning bin.
  EXPECT_EQ(v.at("chords"), 2 * (20 - std::ceil(b_in / (big_r / 20))) + 1);
}

TEST(IntraDriver, RepulsiveStepReflectsTotally) {
  TempDir dir;
  const ChildResult r = run_tool(ZQORA_ZQINTRA, dir, std::string(kLeadNeutron) + " --v0 0.05 --ekin 0.06 --b 4");
  ASSERT_EQ(r.status, 0) << r.err;
  auto v = values_of(r.out);
  const double big_r = v.at("radius_fm");
  // Snell's law would need a sine above 1 inside, so no refracted path exists. This is asserted
  // because the expectations below hold only for total reflection.
  ASSERT_GT(4.0 * v.at("p_out_GeV") / v.at("p_in_GeV"), big_r);
  EXPECT_EQ(v.at("reflections"), 1);
  EXPECT_EQ(v.at("path_fm"), 0.0);
  // Mirror reflection at an incidence angle of asin(4 / R), about 37 degrees, turns the particle
  // by about 106 degrees.
  EXPECT_NEAR(v.at("deflection_deg"), 180.0 - 2.0 * deg(std::asin(4.0 / big_r)), 1e-9);
}

// --- coulomb: the entry of the projectile on 208Pb ---------------------------

TEST(IntraDriver, HeadOnProtonTurnsAtTheClosestApproach) {
  TempDir dir;
  const ChildResult r = run_tool(ZQORA_ZQINTRA, dir, "coulomb --code 1 --A 208 --Z 82 --ekin 0.005 --b 0");
  ASSERT_EQ(r.status, 0) << r.err;
  auto v = values_of(r.out);
  EXPECT_GT(v.at("coulpt_GeVfm"), 0.0);
  // Head on, the proton stops where its Coulomb energy equals its kinetic energy, at strength /
  // 0.005, or roughly 23.6 fm.
  EXPECT_NEAR(v.at("rgiven_fm") / (v.at("coulpt_GeVfm") / 0.005), 1.0, 1e-12);
  EXPECT_EQ(v.at("bfcmax"), 0.0);  // below the barrier at the entry radius
  EXPECT_EQ(v.at("orbit_error"), 0.0);
  EXPECT_EQ(v.at("angmom_error"), 0.0);
}

TEST(IntraDriver, CoulombOrbitEntryLiesOnTheOrbit) {
  TempDir dir;
  const ChildResult r = run_tool(ZQORA_ZQINTRA, dir, "coulomb --code 1 --A 208 --Z 82 --ekin 0.1 --b 4");
  ASSERT_EQ(r.status, 0) << r.err;
  auto v = values_of(r.out);
  // The Coulomb strength: fine-structure constant times hbar c times 82.
  EXPECT_NEAR(v.at("coulpt_GeVfm"), 0.0014399651731164017 * 82, 0.0014399651731164017 * 2);
  EXPECT_LE(v.at("orbit_error"), 1e-12);
  EXPECT_LE(v.at("angmom_error"), 1e-12);
  EXPECT_GT(v.at("bfcmax"), 0.9);
  EXPECT_LT(v.at("bfcmax"), 1.0);
  EXPECT_GT(v.at("bimmax_fm"), 0.0);
}

TEST(IntraDriver, NeutronBeyondTheWellEntersAtItsImpactParameter) {
  TempDir dir;
  const ChildResult r = run_tool(ZQORA_ZQINTRA, dir, "coulomb --code 8 --A 208 --Z 82 --ekin 0.1 --b 30");
  ASSERT_EQ(r.status, 0) << r.err;
  auto v = values_of(r.out);
  // Without charge there is no orbit to bend: the entry radius stays at the impact parameter and
  // the comparisons can be exact.
  EXPECT_EQ(v.at("coulpt_GeVfm"), 0.0);
  EXPECT_EQ(v.at("rgiven_fm"), 30.0);
  EXPECT_EQ(v.at("bfcmax"), 1.0);
  EXPECT_EQ(v.at("orbit_error"), 0.0);
  EXPECT_LE(v.at("angmom_error"), 1e-15);
}

// Without the uniform option there is no closed formula for the path, so bounds, conservation and
// repeatability are checked instead.
TEST(IntraDriver, PathThroughTheStoredNucleusIsRepeatable) {
  TempDir dir;
  const std::string args = "path --code 1 --A 208 --Z 82 --ekin 0.1 --b 4";
  const ChildResult r = run_tool(ZQORA_ZQINTRA, dir, args);
  ASSERT_EQ(r.status, 0) << r.err;
  auto v = values_of(r.out);
  EXPECT_GT(v.at("chords"), 0);
  EXPECT_GT(v.at("path_fm"), 0.0);
  EXPECT_LT(v.at("closest_approach_fm"), 4.0);  // the attractive well pulls the path in
  EXPECT_LE(v.at("max_energy_drift"), 1e-12);
  EXPECT_EQ(run_tool(ZQORA_ZQINTRA, dir, args).out, r.out);
}

TEST(IntraDriver, BadArgumentsGiveTheUsage) {
  TempDir dir;
  // The cases cover a missing command, option or value, a zero seed, text for a number, a negative
  // b, Z above A, an option of the other command and an unknown command.
  for (const char* args : {"", "funcs --seed", "funcs --seed 0", "funcs --seed x", "path", "path --A 208 --Z 82",
                           "path --A 208 --Z 82 --code 8 --ekin 0.1 --b -1", "coulomb --A 208 --Z 82 --code 8 --ekin 0.1 --b 1 --uniform",
                           "path --A 208 --Z 82 --code 8 --ekin x --b 1", "path --A 208 --Z 300 --code 8 --ekin 0.1 --b 1", "walk"}) {
    const ChildResult r = run_tool(ZQORA_ZQINTRA, dir, args);
    EXPECT_EQ(r.status, 1) << args;
    // Nothing may reach standard output before the arguments are rejected; the usage belongs on
    // the error stream.
    EXPECT_EQ(r.out, "") << args;
    EXPECT_NE(r.err.find("usage: zqintra"), std::string::npos) << args;
  }
}

}  // namespace
}  // namespace zqtest
