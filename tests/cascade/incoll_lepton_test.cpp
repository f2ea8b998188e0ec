// zqincoll collide --channel nu|lep: neutrino and charged-lepton
// interactions on one bound or free nucleon, each in a fresh event; the
// balance on a free nucleon, the removal-energy transfer and the trial
// report of refused events in carbon, events from the external file and a
// file event made for another direction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "cascade/nucmod_driver.h"

namespace zqtest {
namespace {

// Only the charged-current quasi-elastic channel.
const std::string kQeOnly =
    "--set lqelnc=0 --set lrescc=0 --set lresnc=0 --set ldiscc=0 --set ldisnc=0 --set lchacc=0 --set lchanc=0 ";

std::map<std::string, double> collide(const TempDir& dir, const std::string& args, ChildResult* raw = nullptr) {
  const ChildResult r = run_tool(ZQORA_ZQINCOLL, dir, args);
  EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
  if (raw) *raw = r;
  return values_of(r.out);
}

void expect_sound(const std::map<std::string, double>& v) {
  EXPECT_EQ(v.at("charge_violations"), 0);
  EXPECT_EQ(v.at("baryon_violations"), 0);
  EXPECT_EQ(v.at("outcome_faults"), 0);
}

// anti-nu_mu p -> mu+ n on a free proton: the pair's four-momentum kept.
TEST(IncollLepton, FreeProtonQuasiElastic) {
  TempDir dir;
  ChildResult raw;
  auto v = collide(dir, "--A 1 --Z 1 --seed 1 " + kQeOnly +
                            "collide --channel nu --proj 28 --targ 1 --ekin 1.0 --events 3000", &raw);
  expect_sound(v);
  EXPECT_EQ(v.at("accepted_fraction"), 1);
  EXPECT_EQ(v.at("quasi_elastic_fraction"), 1);
  EXPECT_LE(v.at("max_energy_error"), 1e-9);
  EXPECT_LE(v.at("max_momentum_error"), 1e-9);
  EXPECT_NE(raw.out.find("channel 8 10 1\n"), std::string::npos) << raw.out;
  // The mu+ of a quasi-elastic anti-neutrino event is mostly of positive
  // helicity.
  EXPECT_GT(v.at("mean_polprl"), 0.5);
  EXPECT_LE(v.at("mean_polprl"), 1.0);
  // Every channel on: the other channels appear, and still balance.
  auto all = collide(dir, "--A 1 --Z 0 --seed 2 collide --channel nu --proj 27 --targ 8 --ekin 3.0 --events 1000");
  expect_sound(all);
  EXPECT_LT(all.at("quasi_elastic_fraction"), 0.9);
  EXPECT_LE(all.at("max_energy_error"), 1e-9);
  EXPECT_LE(all.at("max_momentum_error"), 1e-9);
}

// Resonance channels with the Delta kept whole (lrsrei): the Delta leaves
// the collision with the mass the generator gave it, often below the
// nominal 1.232 GeV. On a free neutron the final state balances exactly
// and every event is placed; in oxygen the binding bookkeeping counts the
// Delta's kinetic energy from its own mass and the collisions are placed
// (a kinetic energy counted from the nominal mass came out negative and
// stopped the run).
TEST(IncollLepton, DeltaKeptWholeKeepsItsOwnMass) {
  const std::string resonance_only =
      "--set lrsrei=1 --set lqelcc=0 --set lqelnc=0 --set ldiscc=0 --set ldisnc=0 --set lchacc=0 --set lchanc=0 ";
  TempDir dir;
  ChildResult raw;
  auto free_n = collide(dir, "--A 1 --Z 0 --seed 4 " + resonance_only +
                                 "collide --channel nu --proj 27 --targ 8 --ekin 1.0 --events 2000", &raw);
  expect_sound(free_n);
  EXPECT_EQ(free_n.at("accepted_fraction"), 1);
  EXPECT_LE(free_n.at("max_energy_error"), 1e-9);
  EXPECT_LE(free_n.at("max_momentum_error"), 1e-9);
  // mu- Delta+ (charged current) and nu_mu Delta0 (neutral current).
  EXPECT_NE(raw.out.find("channel 11 54 "), std::string::npos) << raw.out;
  EXPECT_NE(raw.out.find("channel 27 55 "), std::string::npos) << raw.out;
  auto oxygen = collide(dir, "--A 16 --Z 8 --seed 4 " + resonance_only +
                                 "collide --channel nu --proj 27 --targ 8 --ekin 1.0 --events 2000");
  expect_sound(oxygen);
  EXPECT_GT(oxygen.at("accepted_fraction"), 0.8);
}

// nu_mu on the neutrons of carbon: the removal-energy correction moves
// energy between the nucleon and the muon without changing their sum; a
// refused generated event is reported as a Pauli-blocked trial.
TEST(IncollLepton, CarbonRemovalEnergyAndTrialReport) {
  TempDir dir;
  const std::string run = "--A 12 --Z 6 --seed 3 --set lrmlpn=1 " + kQeOnly +
                          "collide --channel nu --proj 27 --targ 8 --ekin 0.5 --events 3000";
  auto v = collide(dir, run);
  expect_sound(v);
  EXPECT_GT(v.at("accepted_fraction"), 0.5);
  EXPECT_GT(v.at("refused_fraction"), 0);
  EXPECT_EQ(v.at("lnupau_fraction"), v.at("refused_fraction"));
  EXPECT_EQ(v.at("lspcrs_fraction"), 0);
  EXPECT_LE(v.at("removal_energy_error"), 1e-12);
  EXPECT_EQ(v.at("max_energy_error"), -1);
}

// No channel open: the generator gives no final state, every event is
// refused and reported as a blocked trial, under special sampling also as
// a request to sample again.
TEST(IncollLepton, NoFinalStateIsABlockedTrial) {
  TempDir dir;
  const std::string closed = kQeOnly + "--set lqelcc=0 ";
  auto v = collide(dir, "--A 12 --Z 6 " + closed + "collide --channel nu --proj 27 --targ 8 --ekin 1.0 --events 50");
  expect_sound(v);
  EXPECT_EQ(v.at("refused_fraction"), 1);
  EXPECT_EQ(v.at("lnupau_fraction"), 1);
  EXPECT_EQ(v.at("lspcrs_fraction"), 0);
  auto s = collide(dir, "--A 12 --Z 6 --set lspcsm=1 " + closed +
                            "collide --channel nu --proj 27 --targ 8 --ekin 1.0 --events 50");
  EXPECT_EQ(s.at("lspcrs_fraction"), 1);
}

// Events from the external file: a refused one is no trial; on a free
// nucleon at rest along +z the file's momenta are kept; one made for
// another direction stops the run.
TEST(IncollLepton, FileEvents) {
  TempDir dir;
  auto v = collide(dir, "--A 12 --Z 6 --seed 4 collide --channel nu --proj 27 --targ 8 --ekin 1.0 --events 2000 --tape");
  expect_sound(v);
  EXPECT_EQ(v.at("lnupau_fraction"), 0);
  EXPECT_EQ(v.at("lspcrs_fraction"), 0);
  EXPECT_GT(v.at("accepted_fraction"), 0.5);
  auto f = collide(dir, "--A 1 --Z 0 --seed 4 " + kQeOnly +
                            "collide --channel nu --proj 27 --targ 8 --ekin 1.0 --events 500 --tape");
  expect_sound(f);
  EXPECT_EQ(f.at("accepted_fraction"), 1);
  EXPECT_LE(f.at("max_tape_momentum_change"), 1e-12);
  EXPECT_GE(f.at("max_tape_momentum_change"), 0);
  const ChildResult r = run_tool(ZQORA_ZQINCOLL, dir,
                                 "--A 12 --Z 6 collide --channel nu --proj 27 --targ 8 --ekin 1.0 --events 5 --tape "
                                 "--off-axis");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE((r.out + r.err).find("STOP:NUNCLN-LRTSEC-NOT-YET-IMPLEMENTED"), std::string::npos) << r.out << r.err;
}

// mu+ on the protons of carbon: quasi-elastic mu+ p only, no trial report.
TEST(IncollLepton, ChargedLeptonInCarbon) {
  TempDir dir;
  ChildResult raw;
  auto v = collide(dir, "--A 12 --Z 6 --seed 5 collide --channel lep --proj 10 --targ 1 --ekin 2.0 --events 2000", &raw);
  expect_sound(v);
  // Most refusals are slow protons blocked by the Fermi sea.
  EXPECT_GT(v.at("accepted_fraction"), 0.3);
  EXPECT_EQ(v.at("quasi_elastic_fraction"), 1);
  EXPECT_EQ(v.at("lnupau_fraction"), 0);
  EXPECT_NE(raw.out.find("channel 1 10 1\n"), std::string::npos) << raw.out;
  auto f = collide(dir, "--A 1 --Z 1 --seed 5 collide --channel lep --proj 11 --targ 1 --ekin 2.0 --events 1000");
  expect_sound(f);
  EXPECT_EQ(f.at("accepted_fraction"), 1);
  EXPECT_LE(f.at("max_energy_error"), 1e-9);
  EXPECT_LE(f.at("max_momentum_error"), 1e-9);
}

TEST(IncollLepton, RefusedArguments) {
  TempDir dir;
  for (const char* args : {"collide --channel nu --proj 10 --targ 1 --ekin 1", "collide --channel lep --proj 27 --targ 1 --ekin 1",
                           "collide --channel lep --proj 10 --targ 1 --ekin 1 --tape",
                           "collide --channel nu --proj 27 --targ 8 --ekin 1 --off-axis"}) {
    const ChildResult r = run_tool(ZQORA_ZQINCOLL, dir, args);
    EXPECT_EQ(r.status, 1) << args;
  }
}

}  // namespace
}  // namespace zqtest
