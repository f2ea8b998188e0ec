// zqincoll collide on the absorption channels: radiative pion capture on a
// free proton against its two-body kinematics, pair and three-nucleon
// absorption in carbon, the charge rule, muon capture with its atomic
// photon and neutrino, deuteron break-up.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/nucmod_driver.h"

namespace zqtest {
namespace {

std::map<std::string, double> absorb(const std::string& args) {
  TempDir dir;
  const ChildResult r = run_tool(ZQORA_ZQINCOLL, dir, args);
  EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
  return values_of(r.out);
}

void expect_sound(const std::map<std::string, double>& v) {
  EXPECT_EQ(v.at("charge_violations"), 0);
  EXPECT_EQ(v.at("baryon_violations"), 0);
  EXPECT_EQ(v.at("outcome_faults"), 0);
}

// pi- p -> n gamma at rest: the photon takes (M^2 - m_n^2)/2M, M = m_pi + m_p.
TEST(IncollAbsorb, RadiativeCaptureOnFreeProton) {
  auto v = absorb("--A 1 --Z 1 collide --proj 14 --targ 1 --channel abrst --ekin 0 --events 10000");
  expect_sound(v);
  const double mpi = 0.13956995, mp = 0.93827231, mn = 0.93956563, m = mpi + mp;
  EXPECT_NEAR(v.at("photon_energy_MeV"), 1000 * (m * m - mn * mn) / (2 * m), 1e-6);
  EXPECT_NEAR(v.at("photon_energy_MeV"), 129.41, 0.01);
  EXPECT_EQ(v.at("accepted_fraction"), 1);
  EXPECT_LE(v.at("max_energy_error"), 1e-9);
  EXPECT_LE(v.at("max_momentum_error"), 1e-9);
  EXPECT_EQ(v.at("holes_per_accepted"), 1);
  EXPECT_EQ(v.at("collision_type"), -14001);
  EXPECT_EQ(v.at("neutrino_energy_MeV"), -1);
}

// The two-body kinematics solved again after the potentials (linvpi off)
// keeps the free system's energy and momentum too; in carbon it, the
// energy-dependent Pauli variant and the potential shared among the
// products (labvpr off) still absorb.
TEST(IncollAbsorb, ResolvedKinematicsAndPotentialVariants) {
  auto v = absorb("--A 1 --Z 1 --set linvpi=0 collide --proj 14 --targ 1 --channel abrst --ekin 0 --events 2000");
  expect_sound(v);
  EXPECT_EQ(v.at("accepted_fraction"), 1);
  EXPECT_LE(v.at("max_energy_error"), 1e-9);
  EXPECT_LE(v.at("max_momentum_error"), 1e-9);
  for (const char* set : {"--set linvpi=0", "--set lncedp=1", "--set labvpr=0", "--set linvpi=0 --set labvpr=0"}) {
    SCOPED_TRACE(set);
    for (const char* run : {"collide --proj 14 --targ 1,8 --channel abrst --ekin 0",
                            "collide --proj 13 --targ 8,1 --channel absrp --ekin 0.1",
                            "collide --proj 11 --targ 1 --channel abrst --ekin 0"}) {
      auto c = absorb(std::string("--A 12 --Z 6 ") + set + " " + run + " --events 1000");
      expect_sound(c);
      EXPECT_GT(c.at("accepted_fraction"), 0.2) << run;
    }
  }
}

// The cases of pair and three-nucleon absorption in carbon: holes, type
// code and the product kinds.
TEST(IncollAbsorb, PionAbsorptionInCarbon) {
  struct Case {
    const char* args;
    double holes, type;
    int products;
  };
  const Case cases[] = {
      {"--proj 14 --targ 1,8 --channel abrst --ekin 0", 2, -14018, 2},
      {"--proj 13 --targ 8,1 --channel absrp --ekin 0.1", 2, -13081, 2},
      {"--proj 23 --targ 8,1 --channel absrp --ekin 0.1", 2, -23081, 2},
      {"--proj 14 --targ 1,1,8 --channel absth --ekin 0", 3, -14118, 3},
      {"--proj 13 --targ 8,8,8 --channel absth --ekin 0.05", 3, -13888, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    auto v = absorb(std::string("--A 12 --Z 6 --seed 3 collide ") + c.args + " --events 2000");
    expect_sound(v);
    EXPECT_GT(v.at("accepted_fraction"), 0.3);
    EXPECT_EQ(v.at("holes_per_accepted"), c.holes);
    EXPECT_EQ(v.at("cycles_per_accepted"), 1);
    EXPECT_EQ(v.at("products_per_event"), c.products);
    EXPECT_EQ(v.at("collision_type"), c.type);
  }
}

// A first partner that cannot take the pion's charge refuses the
// absorption every time, and leaves nothing behind.
TEST(IncollAbsorb, WrongFirstPartnerIsRefused) {
  for (const char* args : {"--proj 13 --targ 1,8 --channel abrst --ekin 0",
                           "--proj 14 --targ 8,1 --channel absrp --ekin 0.1",
                           "--proj 13 --targ 1,8,8 --channel absth --ekin 0"}) {
    SCOPED_TRACE(args);
    auto v = absorb(std::string("--A 12 --Z 6 collide ") + args + " --events 500");
    EXPECT_EQ(v.at("accepted_fraction"), 0);
    EXPECT_EQ(v.at("outcome_faults"), 0);
  }
}

// The 1s binding 1/2 Z^2 e^2 / (a0 m_e / m_mu) for Z = 6 leaves as the
// photon; the neutrino takes (M^2 - m_n^2)/2M spread by the Fermi motion.
TEST(IncollAbsorb, MuonCaptureInCarbon) {
  auto one = absorb("--A 12 --Z 6 collide --proj 11 --targ 1 --channel abrst --ekin 0 --events 3000");
  expect_sound(one);
  const double e1s = 0.5 * 36 * 0.0014399651731164017 / (52917.72545476467 * 0.00051099906 / 0.1056583) * 1000;
  EXPECT_NEAR(one.at("photon_energy_MeV"), e1s, 1e-3 * e1s);
  EXPECT_NEAR(one.at("photon_energy_MeV"), 0.10128, 0.00001);
  EXPECT_GT(one.at("neutrino_energy_MeV"), 75);
  EXPECT_LT(one.at("neutrino_energy_MeV"), 100);
  EXPECT_EQ(one.at("holes_per_accepted"), 1);
  EXPECT_EQ(one.at("products_per_event"), 3);
  EXPECT_EQ(one.at("collision_type"), -1101);
  EXPECT_GT(one.at("accepted_fraction"), 0.2);
  auto pair = absorb("--A 12 --Z 6 collide --proj 11 --targ 1,8 --channel abrst --ekin 0 --events 3000");
  expect_sound(pair);
  EXPECT_EQ(pair.at("holes_per_accepted"), 2);
  EXPECT_EQ(pair.at("products_per_event"), 4);
  EXPECT_EQ(pair.at("collision_type"), -11018);
  EXPECT_GT(pair.at("accepted_fraction"), 0.05);
  EXPECT_NEAR(pair.at("photon_energy_MeV"), e1s, 1e-3 * e1s);
}

TEST(IncollAbsorb, DeuteronBreakUpInCarbon) {
  auto v = absorb("--A 12 --Z 6 collide --proj -3 --targ 1 --channel deust --ekin 0.2 --events 2000");
  expect_sound(v);
  EXPECT_GT(v.at("accepted_fraction"), 0.9);
  EXPECT_EQ(v.at("products_per_event"), 2);
  EXPECT_EQ(v.at("holes_per_accepted"), 0);
  EXPECT_EQ(v.at("cycles_per_accepted"), 0);
  EXPECT_EQ(v.at("collision_type"), -300000000);
}

TEST(IncollAbsorb, BadChannelArguments) {
  TempDir dir;
  for (const char* bad : {"collide --proj 14 --targ 1,8 --channel absth --ekin 0",
                          "collide --proj 14 --targ 1 --channel absrp --ekin 0.1",
                          "collide --proj 1 --targ 1,8 --channel abrst --ekin 0",
                          "collide --proj 14 --targ 1,8,8,8 --channel absth --ekin 0",
                          "collide --proj 14 --targ 1,2 --channel abrst --ekin 0",
                          "collide --proj 1 --targ 1,8 --channel el --ekin 0.1",
                          "--A 1 --Z 1 collide --proj 14 --targ 1,8 --channel abrst --ekin 0",
                          "--A 1 --Z 1 collide --proj -3 --targ 1 --channel deust --ekin 0.2"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(run_tool(ZQORA_ZQINCOLL, dir, bad).status, 1);
  }
}

}  // namespace
}  // namespace zqtest
