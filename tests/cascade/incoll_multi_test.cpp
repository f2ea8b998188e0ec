// zqincoll collide, the channels that make particles: the inelastic
// collision on the three target hits of a Glauber configuration in lead,
// the annihilation of a slow antiproton, and the decay of a bound proton
// in carbon, each checked for exact charge and baryon number and for the
// bookkeeping of holes, collisions and dropped hits.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "cascade/nucmod_driver.h"

namespace zqtest {
namespace {

std::map<std::string, double> collide(const TempDir& dir, const std::string& args) {
  const ChildResult r = run_tool(ZQORA_ZQINCOLL, dir, args);
  EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
  return values_of(r.out);
}

void expect_balanced(const std::map<std::string, double>& v) {
  EXPECT_GT(v.at("events"), 0);
  EXPECT_EQ(v.at("charge_violations"), 0);
  EXPECT_EQ(v.at("baryon_violations"), 0);
}

TEST(IncollMulti, ThreeHitsInLead) {
  TempDir dir;
  auto v = collide(dir, "--A 208 --Z 82 --seed 1 collide --proj 1 --targ 1 --ekin 20 --channel inel --hits 3 "
                        "--events 2000");
  expect_balanced(v);
  EXPECT_EQ(v.at("cycles_per_accepted"), 1);
  EXPECT_NEAR(v.at("iabcou_per_accepted"), v.at("holes_per_accepted") - 1, 1e-9);
  // Three holes whenever no hit was dropped; a drop lowers nhttrg and
  // ntargt together.
  EXPECT_EQ(v.at("hole_faults"), 0);
  EXPECT_EQ(v.at("drop_faults"), 0);
  EXPECT_GT(v.at("accepted_fraction"), 0.9);
  EXPECT_GT(v.at("hits_dropped_per_event"), 0);
  EXPECT_LT(v.at("holes_per_accepted"), 3);
  EXPECT_GT(v.at("holes_per_accepted"), 2.8);
  EXPECT_GT(v.at("products_per_event"), 6);
  // With the Coulomb energies accounted apart (their differences shared
  // among the products, or the projectile and the hits).
  auto c = collide(dir, "--A 208 --Z 82 --seed 5 --set lsacou=1 collide --proj 1 --ekin 20 --channel inel --hits 4 "
                        "--events 500");
  expect_balanced(c);
  EXPECT_EQ(c.at("hole_faults"), 0);
  EXPECT_EQ(c.at("drop_faults"), 0);
}

TEST(IncollMulti, SlowAntiprotonAnnihilates) {
  TempDir dir;
  for (const std::string target : {"--A 1 --Z 1", "--A 12 --Z 6"}) {
    auto v = collide(dir, target + " --seed 1 collide --proj 2 --targ 1 --ekin 0.1 --channel ann --events 2000");
    expect_balanced(v);
    EXPECT_EQ(v.at("baryon_events"), 0) << target;
    EXPECT_EQ(v.at("cycles_per_accepted"), 1);
    EXPECT_EQ(v.at("holes_per_accepted"), 1);
    // About 5 pions per annihilation at rest, 3 charged and 2 neutral.
    EXPECT_NEAR(v.at("mean_pions"), 5.0, 1.0) << target;
  }
  auto h = collide(dir, "--A 1 --Z 1 --seed 1 collide --proj 2 --targ 1 --ekin 0.1 --channel ann --events 2000");
  EXPECT_EQ(h.at("rejected_fraction"), 0);
  EXPECT_LE(h.at("max_energy_error"), 1e-9);
  EXPECT_LE(h.at("max_momentum_error"), 1e-9);
}

TEST(IncollMulti, BoundProtonDecays) {
  TempDir dir;
  struct Case {
    const char* code;
    bool further;  // a product decays further
  };
  // p -> e+ pi0, p -> e+ omega, p -> pi+ K0S.
  for (const Case& c : {Case{"340375000", false}, Case{"341875000", true}, Case{"396125000", false}}) {
    auto v = collide(dir, std::string("--A 12 --Z 6 --seed 1 collide --channel dcy --ncdcy ") + c.code +
                              " --events 2000");
    expect_balanced(v);
    EXPECT_EQ(v.at("formation_code_faults"), 0) << c.code;
    EXPECT_EQ(v.at("secondary_decays_per_accepted"), c.further ? 1 : 0) << c.code;
    EXPECT_EQ(v.at("cycles_per_accepted"), 1);
    EXPECT_GT(v.at("accepted_fraction"), 0.9) << c.code;
  }
}

TEST(IncollMulti, BadArgumentsAreRefused) {
  TempDir dir;
  for (const char* args : {"--A 208 --Z 82 collide --proj 1 --ekin 20 --channel inel --hits 40",
                           "collide --proj 1 --targ 1 --ekin 0.1 --channel ann",
                           "collide --channel dcy --ncdcy 12",
                           "--A 1 collide --channel dcy --ncdcy 340375000",
                           "collide --channel dcy --ncdcy 340375000 --hits 2"}) {
    const ChildResult r = run_tool(ZQORA_ZQINCOLL, dir, std::string(args) + " --events 1");
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_NE(r.err.find("usage: zqincoll"), std::string::npos) << args;
  }
}

}  // namespace
}  // namespace zqtest
