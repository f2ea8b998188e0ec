// 100 GeV positive muons through 1 m of iron (787 g/cm2): the energy they
// leave with pair production and bremsstrahlung folded into the continuous
// loss exceeds that of ionisation alone by b E X, b = 5.8e-6 cm2/g the
// published radiative coefficient of iron at 100 GeV (about 0.45 GeV); with
// explicit production above 0.5 MeV (pairs) and 1 MeV (photons) the same
// energy arrives as electro-magnetic showers instead. The listing carries
// the option lines of the bremsstrahlung and no stand-in lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/balance.h"
#include "support/child.h"

namespace {

using zqtest::balance_value;

std::string deck(const char* pairbrem, int primaries, double gev = 100.0) {
  char start[81], beam[81];
  std::snprintf(start, sizeof start, "START     %10.1f\n", static_cast<double>(primaries));
  std::snprintf(beam, sizeof beam, "BEAM      %10.1f%50sMUON+\n", -gev, "");
  return std::string(
             "TITLE\n"
             "Muons through 1 m of iron\n"
             "GLOBAL\n") +
         beam +
         std::string(
             "BEAMPOS         0.0       0.0      -1.0\n"
             "GEOBEGIN                                                              COMBNAME\n"
             "  0 0 Iron slab\n"
             "SPH blkbody 0.0 0.0 0.0 10000.0\n"
             "SPH void 0.0 0.0 0.0 5000.0\n"
             "RCC target 0.0 0.0 0.0 0.0 0.0 100.0 1000.0\n"
             "END\n"
             "blkhole 5 +blkbody -void\n"
             "vacuum 5 +void -target\n"
             "target 5 +target\n"
             "END\n"
             "GEOEND\n"
             "ASSIGNMA    BLCKHOLE   blkhole\n"
             "ASSIGNMA      VACUUM    vacuum\n"
             "ASSIGNMA        IRON    target\n"
             // Mean ionisation and no explicit knock-on electrons: their
             // fluctuations (delta rays up to 90 GeV) would swamp the
             // radiative part, so showers come from the radiative
             // processes alone.
             "IONFLUCT        -1.0                          IRON\n"
             "DELTARAY        -1.0                          IRON\n") +
         pairbrem + start + "STOP\n";
}

struct Deposit {
  double ionisation = 0.0, showers = 0.0;
  std::string listing;
  double total() const { return ionisation + showers; }
};

Deposit run(const char* pairbrem, int primaries, double gev = 100.0) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck(pairbrem, primaries, gev));
  Deposit d;
  d.listing = zqtest::slurp(dir / "fort.11");
  EXPECT_EQ(r.status, 0) << d.listing.substr(d.listing.size() > 3000 ? d.listing.size() - 3000 : 0);
  d.ionisation = balance_value(d.listing, "GeV hadron and muon dE/dx");
  d.showers = balance_value(d.listing, "GeV electro-magnetic showers");
  // What is missing is the binding energy the nuclear interactions of the
  // muons' photonuclear events spend. It follows the few hadron showers of
  // a run, so it is heavy-tailed: about 0.002 GeV per muon for 2000 muons,
  // 0.008 in one of some 30 runs looked at.
  EXPECT_NEAR(balance_value(d.listing, "GeV missing"), 0.0, 0.012);
  return d;
}

constexpr const char* kNone = "PAIRBREM        -3.0      -1.0      -1.0      IRON\n";
constexpr const char* kContinuous = "PAIRBREM         3.0      -1.0      -1.0      IRON\n";

TEST(MuonRadiative, ContinuousAndExplicitPairsInIron) {
  const Deposit none = run(kNone, 2000);
  const Deposit cont = run(kContinuous, 2000);
  // Pairs explicit above 0.5 MeV, bremsstrahlung kept continuous: the
  // pair spectrum fluctuates little, so 2000 muons compare closely.
  const Deposit pairs = run("PAIRBREM         3.0    0.0005      -1.0      IRON\n", 2000);
  // The difference carries the heavy-tailed hadron showers of the muons'
  // photonuclear events of both runs: over independent seeds it comes out
  // at 0.39-0.45 GeV (mean about 0.416, spread about 0.02), so the band is
  // 20 %, which still catches a wrong factor in either treatment.
  const double radiative = cont.total() - none.total();
  EXPECT_NEAR(radiative, 5.8e-6 * 100.0 * 787.4, 0.20 * 5.8e-6 * 100.0 * 787.4);
  // Explicit pairs carry the loss the continuous treatment gives, within
  // three times the spread of 2000 muons (about 0.02 GeV).
  EXPECT_NEAR(pairs.total(), cont.total(), 0.06) << pairs.total() << " " << cont.total();
  EXPECT_GT(pairs.showers, none.showers + 0.15);
  EXPECT_EQ(none.listing.find("counted as 0"), std::string::npos);
  for (const Deposit* d : {&cont, &pairs}) {
    EXPECT_EQ(d->listing.find("counted as 0"), std::string::npos);
    EXPECT_NE(d->listing.find("  **** Nuclear form factor 'a la Kelner' selected      ****"), std::string::npos);
    EXPECT_NE(d->listing.find("  **** Standard Coulomb correction selected            ****"), std::string::npos);
  }
  EXPECT_NE(cont.listing.find("***** Average pair production energy loss added         *****"), std::string::npos);
  EXPECT_NE(pairs.listing.find("***** Exp. pair production activated above  5.0000E-04 GeV *****"),
            std::string::npos);
}

// Without fluctuations, delta rays and photonuclear interactions the loss
// is deterministic: the continuous pair and bremsstrahlung loss over 1 m of
// iron is b E X at the mean energy along the path, b from a numerical
// integration of the published formulas (pair production by Kelner,
// Kokoulin and Petrukhin; bremsstrahlung with their nuclear form factor and
// the atomic electrons): 5.371e-6 cm2/g at 100 GeV, 7.044e-6 at 1 TeV.
TEST(MuonRadiative, ContinuousLossFollowsTheRadiativeCoefficients) {
  struct Case {
    double gev, b;
  } cases[] = {{100.0, 5.371e-6}, {1000.0, 7.044e-6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gev);
    const std::string off = std::string("MUPHOTON        -1.0                          IRON\n");
    const Deposit ion = run((std::string(kNone) + off).c_str(), 5, c.gev);
    const Deposit all = run((std::string(kContinuous) + off).c_str(), 5, c.gev);
    EXPECT_EQ(all.showers, 0.0);
    const double mean_energy = c.gev + 0.105658389 - 0.5 * all.ionisation;
    const double radiative = all.ionisation - ion.ionisation;
    EXPECT_NEAR(radiative / (787.4 * mean_energy), c.b, 0.015 * c.b) << radiative;
  }
}

// Both explicit: the photons' hard spectrum needs many more muons. The
// showers of the photons radiated near the back face partly leave the iron,
// so the explicit run deposits up to about 0.1 GeV less.
TEST(MuonRadiative, LongRunningExplicitPairsAndPhotonsInIron) {
  const Deposit cont = run(kContinuous, 20000);
  const Deposit both = run("PAIRBREM         3.0    0.0005     0.001      IRON\n", 20000);
  EXPECT_LT(both.total(), cont.total() + 0.05);
  EXPECT_GT(both.total(), cont.total() - 0.15);
  EXPECT_NE(both.listing.find("***** Exp. bremsstrahlung activated above   1.0000E-03 GeV *****"),
            std::string::npos);
}

// Each option of the card prints its form-factor and Coulomb lines.
TEST(MuonRadiative, BremsstrahlungOptionLines) {
  struct Case {
    const char* sdum;
    const char* form;
    const char* coulomb;
  } cases[] = {
      {"SAKUMO", "'a la Sakumoto' selected    ", "Standard Coulomb correction selected            "},
      {"PETRUK", "'a la Petrukhin' selected   ", "Standard Coulomb correction selected            "},
      {"ROZENT", "'a la Rozental' selected    ", "Standard Coulomb correction selected            "},
      {"KELNER", "'a la Kelner' selected      ", "Standard Coulomb correction selected            "},
      {"SANOFC", "'a la Sakumoto' selected    ", "No Coulomb correction selected                  "},
      {"PENOFC", "'a la Petrukhin' selected   ", "No Coulomb correction selected                  "},
      {"RONOFC", "'a la Rozental' selected    ", "No Coulomb correction selected                  "},
      {"KENOFC", "'a la Kelner' selected      ", "No Coulomb correction selected                  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sdum);
    const std::string card = std::string("PAIRBREM         3.0      -1.0      -1.0      IRON") +
                             "                    " + c.sdum + "\n";
    const Deposit d = run(card.c_str(), 1);
    EXPECT_NE(d.listing.find(std::string("  **** Nuclear form factor ") + c.form + "****"), std::string::npos);
    EXPECT_NE(d.listing.find(std::string("  **** ") + c.coulomb + "****"), std::string::npos);
  }
}

}  // namespace
