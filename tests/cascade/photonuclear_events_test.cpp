// Photonuclear events made by the photonuclear event routine on one target
// nucleus, through the cascade test driver run as a program (its
// --photonuclear mode, as the shower hands a photon over): energy,
// momentum, charge and baryon number of every event against the photon and
// the target at rest, in each energy region; the residuals and neutrons of
// the giant resonance of lead-208; no pion below the pion threshold; both
// charge states of single-pion photoproduction on the proton.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/child.h"
#include "support/driver.h"

namespace {

std::map<std::string, double> photonuclear_run(const char* target, const char* ekin, const char* events) {
  zqtest::TempDir dir;
  const std::vector<std::string> args = {"--target", target, "--proj", "7", "--ekin", ekin, "--events", events,
                                         "--seed", "1", "--photonuclear"};
  const auto r = zqtest::run_test_driver(dir.path(), ZQORA_ZQCASC, args);
  EXPECT_EQ(r.status, 0) << r.err;
  return zqtest::values_of(r.out);
}

// Every region: giant resonance, quasi-deuteron, Delta, the neutral pion in
// place of the hadronic photon below 3.5 GeV, and the vector mesons above.
// At 5 GeV a meson whose momentum falls below the chain threshold is
// replaced by a neutral pion: kept at the meson's energy with the pion's
// mass it gave the event m^2/2E (some 60 MeV/c) more momentum than the
// photon brought and, boosted back, some 20 keV of energy (relative errors
// of 3e-4 and 1e-7 on lead).
TEST(PhotonuclearEvents, BalanceInEveryRegion) {
  struct Case {
    const char* target;
    const char* ekin;
  };
  for (const Case& c : {Case{"208,82", "0.0135"}, Case{"63,29", "0.03"}, Case{"63,29", "0.1"}, Case{"63,29", "0.3"},
                        Case{"208,82", "2.0"}, Case{"208,82", "5.0"}, Case{"63,29", "5.0"}, Case{"16,8", "5.0"}}) {
    SCOPED_TRACE(std::string(c.target) + " at " + c.ekin + " GeV");
    auto v = photonuclear_run(c.target, c.ekin, "300");
    EXPECT_EQ(v["events"], 300.0);
    EXPECT_LE(v["max_energy_error"], 1e-12);
    EXPECT_LE(v["max_momentum_error"], 1e-10);
    EXPECT_EQ(v["charge_violations"], 0.0);
    EXPECT_EQ(v["baryon_violations"], 0.0);
  }
}

// Lead-208 at the giant-resonance peak (13.5 MeV, below the two-neutron
// threshold of 14.1 MeV): every event is (gamma,n) to lead-207, the
// neutron evaporation-like (mean near 1 MeV; the most it can have is
// 13.5 - 7.37 = 6.1 MeV), the rest of the energy in photons. At 20 MeV
// (below the three-neutron threshold, 22.2 MeV) two neutrons leave in most
// events, lead-206.
TEST(PhotonuclearEvents, LeadGiantResonanceResiduals) {
  auto v = photonuclear_run("208,82", "0.0135", "1000");
  EXPECT_EQ(v["residual_207_82"], 1.0);
  EXPECT_EQ(v["neutrons_per_event"], 1.0);
  EXPECT_GT(v["neutron_mean_ekin_GeV"], 0.0005);
  EXPECT_LT(v["neutron_mean_ekin_GeV"], 0.002);
  const double photons = v["photons_per_event"] * v["photon_mean_energy_GeV"];
  EXPECT_NEAR(photons + v["neutron_mean_ekin_GeV"], 0.0135 - 0.00737, 1e-4);
  v = photonuclear_run("208,82", "0.02", "1000");
  EXPECT_GT(v["residual_206_82"], 0.5);
  EXPECT_EQ(v["residual_205_82"], 0.0);
  EXPECT_GT(v["neutrons_per_event"], 1.5);
}

// 130 MeV on copper, below pion production on a nucleon at rest
// (about 150 MeV) and within the Fermi motion's reach only rarely: the
// photon is absorbed by a nucleon pair and no pion leaves.
TEST(PhotonuclearEvents, NoPionBelowThreshold) {
  auto v = photonuclear_run("63,29", "0.13", "1000");
  EXPECT_EQ(v["pions_per_event"], 0.0);
  EXPECT_GT(v["protons_per_event"] + v["neutrons_per_event"], 2.0);
}

// 300 MeV photons on the proton, at the Delta resonance, make one pion
// each: gamma p to pi0 p or pi+ n, the first the larger (measured some 55 %;
// two thirds of the Delta's decays). The photon stands there as a neutral
// pion of the same invariant mass; the resonance model had lost its pi0 p
// channel as the elastic scattering of that pion, so every event was pi+ n.
TEST(PhotonuclearEvents, ProtonDeltaGivesBothChargeStates) {
  auto v = photonuclear_run("1,1", "0.3", "2000");
  EXPECT_EQ(v["pions_per_event"], 1.0);
  EXPECT_EQ(v["protons_per_event"] + v["neutrons_per_event"], 1.0);
  EXPECT_GT(v["neutrons_per_event"], 0.2);
  EXPECT_LT(v["neutrons_per_event"], 0.5);
  EXPECT_LE(v["max_energy_error"], 1e-12);
  EXPECT_LE(v["max_momentum_error"], 1e-10);
}

}  // namespace
