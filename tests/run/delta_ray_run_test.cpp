// Explicit delta rays and muon photonuclear interactions in whole runs.
// 100 GeV positive muons through 1 m of iron (787 g/cm2), pairs and
// bremsstrahlung off: with delta rays above 1 MeV the energy the knock-on
// electrons carry, d0dpdx [ln(Tmax/T1) - beta^2 + Tmax^2/(4E^2)] X = 0.60
// GeV, arrives as electro-magnetic showers and leaves the muon's continuous
// loss (1.70 GeV without delta rays, the Bethe value). 1 TeV muons through 1 m of lead with
// photonuclear interactions but no hadron production leave b_nucl E X,
// about 0.45 GeV, as nuclear recoils. Knock-on electrons above 1 MeV of
// 100 GeV muons in 0.5 mm of graphite leave it at the rate of the
// free-electron cross section.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "support/balance.h"
#include "support/child.h"

namespace {

using zqtest::balance_value;

std::string deck(const char* energy, const char* material, const char* extra, int primaries) {
  char start[81];
  std::snprintf(start, sizeof start, "START     %10.1f\n", static_cast<double>(primaries));
  char beam[81];
  std::snprintf(beam, sizeof beam, "BEAM      %10s                                                  MUON+\n", energy);
  char assign[81];
  std::snprintf(assign, sizeof assign, "ASSIGNMA  %10s    target\n", material);
  char fluct[81];
  std::snprintf(fluct, sizeof fluct, "IONFLUCT        -1.0                          %4s\n", material);
  char pairs[81];
  std::snprintf(pairs, sizeof pairs, "PAIRBREM        -3.0      -1.0      -1.0      %4s\n", material);
  return std::string(
             "TITLE\n"
             "Muons through 1 m of matter\n"
             "GLOBAL\n") +
         beam +
         "BEAMPOS         0.0       0.0      -1.0\n"
         "GEOBEGIN                                                              COMBNAME\n"
         "  0 0 Slab\n"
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
         "ASSIGNMA      VACUUM    vacuum\n" +
         assign + fluct + pairs + extra + start + "STOP\n";
}

struct MuonRun {
  std::string listing;
  double value(const char* label) const { return balance_value(listing, label); }
};

MuonRun run(const char* energy, const char* material, const char* extra, int primaries) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck(energy, material, extra, primaries));
  MuonRun d{zqtest::slurp(dir / "fort.11")};
  EXPECT_EQ(r.status, 0) << d.listing.substr(d.listing.size() > 3000 ? d.listing.size() - 3000 : 0);
  // What is missing is the binding energy the muons' photonuclear events
  // spend (a few MeV per event).
  EXPECT_NEAR(d.value("GeV missing"), 0.0, 0.005);
  return d;
}

TEST(DeltaRayRun, KnockOnElectronsOfMuonsInIron) {
  const MuonRun none = run("-100.0", "IRON", "DELTARAY        -1.0                          IRON\n", 500);
  const MuonRun delta = run("-100.0", "IRON", "DELTARAY       0.001                          IRON\n", 500);
  EXPECT_NEAR(none.value("GeV hadron and muon dE/dx"), 1.70, 0.05);
  // Without knock-on electrons the showers come from the neutral pions of
  // the photonuclear events alone.
  EXPECT_LT(none.value("GeV electro-magnetic showers"), 0.05);
  const double em = delta.value("GeV electro-magnetic showers");
  // The mean of 500 muons: the spread of the knock-on energy is large.
  // The 1/T^2 spectrum up to the 90 GeV kinematic limit, with its spin
  // term, gives each muon a spread of about 1.8 GeV in 1 m of iron, so the
  // mean of 500 spreads by 0.08 GeV: three of those either way (the
  // cascade of the photonuclear events draws its own random numbers, which
  // moves the sample; 2000 muons give 0.67).
  EXPECT_NEAR(em, 0.60, 0.24);
  EXPECT_NEAR(delta.value("GeV hadron and muon dE/dx"), none.value("GeV hadron and muon dE/dx") - 0.60, 0.02);
  EXPECT_NE(delta.listing.find("***** Restricted energy loss tabulated in"), std::string::npos);
  EXPECT_NE(delta.listing.find("***** Delta ray production activated above  1.0000E-03 GeV *****"), std::string::npos);
  EXPECT_EQ(delta.listing.find("explicit delta rays not available"), std::string::npos);
  EXPECT_EQ(delta.listing.find("explicit delta-ray production not available"), std::string::npos);
  EXPECT_EQ(delta.listing.find("Delta-ray production not yet available"), std::string::npos);
}

// About 0.014 interactions per muon with a mean transfer of 29 GeV and a
// spread ten times larger: 20,000 muons give the mean within about 40 %
// (100,000 gave 0.441 GeV).
TEST(DeltaRayRun, LongRunningPhotonuclearLossOfMuonsInLeadDepositedLocally) {
  const MuonRun r = run("-1000.0", "LEAD",
                        "MUPHOTON         2.0                          LEAD\n"
                        "DELTARAY        -1.0                          LEAD\n",
                        20000);
  EXPECT_NEAR(r.value("GeV nuclear recoils and heavy fragments"), 0.45, 0.2);
  EXPECT_NE(r.listing.find("Muon photonuc. inter. without hadron prod."), std::string::npos);
}

// The number of knock-on electrons above T1 = 1 MeV that 100 GeV muons
// make in 0.5 mm of graphite (the built-in carbon: 2.0 g/cm3, 0.1 g/cm2,
// Z/A = 0.49954), from the spin-1/2 free-electron cross section integrated
// from T1 to Tmax = 90.26 GeV: 0.000153537 Z/A rho X / beta^2 [1/T1 -
// 1/Tmax - (beta^2/Tmax) ln(Tmax/T1) + (Tmax - T1)/(2 E^2)] = 7.6688e-3 per
// muon. The electrons are counted where they leave the slab (a one-way
// boundary current of electrons from the carbon to the vacuum around it),
// with transport and production cuts of 0.1 MeV there: the default
// electron cut of the shower follows the delta-ray threshold, and an
// electron slowed below it in the slab would not be counted. Those that
// leave with more than 0.5 MeV are the knock-on electrons but the few that
// stop or leave below that (a 1 MeV electron crosses 0.07 g/cm2 at its 45
// degrees, losing 0.12 MeV) and the few secondary electrons above it (1e6
// muons gave 7.56e-3). 4e5 muons count about 3000 electrons, a spread of
// 1.8 %; the band is 8 %.
TEST(DeltaRayRun, KnockOnElectronsOfMuonsFollowTheFreeElectronCrossSection) {
  using cardtest::card;
  const std::string deck =
      card("TITLE") + "Knock-on electrons of muons in 0.5 mm of graphite\n" + card("GLOBAL") +
      card("BEAM", {"-100.0"}, "MUON+") + card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
      "  0 0 Graphite slab\n"
      "SPH blkbody 0.0 0.0 0.0 10000.0\n"
      "SPH void 0.0 0.0 0.0 5000.0\n"
      "RPP slab -1000.0 1000.0 -1000.0 1000.0 0.0 0.05\n"
      "END\n"
      "blkhole 5 +blkbody -void\n"
      "vacuum 5 +void -slab\n"
      "target 5 +slab\n"
      "END\n" +
      card("GEOEND") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
      card("ASSIGNMA", {"CARBON", "target"}) + card("DELTARAY", {"0.001", "", "", "CARBON"}) +
      card("PAIRBREM", {"-3.0", "-1.0", "-1.0", "CARBON"}) + card("MUPHOTON", {"-1.0", "", "", "CARBON"}) +
      card("EMFCUT", {"-1.0E-4", "1.0E-4", "0.0", "target"}) +
      card("EMFCUT", {"-1.0E-4", "1.0E-4", "1.0", "CARBON"}, "PROD-CUT") +
      // Logarithmic: 60 bins from 1e-4 to 100 GeV, ten a decade.
      card("USRBDX", {"-1.0", "ELECTRON", "-47.0", "target", "vacuum", "1.0"}, "electrons") +
      card("USRBDX", {"100.0", "1.0E-4", "60.0", "0.0", "0.0", "1.0"}, "&") + card("START", {"400000.0"}) +
      card("STOP");
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto recs = usrdump::read_records((dir / "fort.47").string());
  ASSERT_EQ(recs.size(), 3u);
  const std::vector<float> current = usrdump::reals(recs[2]);
  ASSERT_EQ(current.size(), 60u);
  // Electrons per muon above bin edge k (1e-4 GeV times 10^(k/10)); one
  // angle bin of 2 pi sr, area 1 cm2.
  auto above = [&](int k) {
    double n = 0.0;
    for (int i = k; i < 60; ++i) n += current[i] * 1e-4 * (std::pow(10.0, (i + 1) / 10.0) - std::pow(10.0, i / 10.0));
    return n * 2.0 * 3.14159265358979324;
  };
  EXPECT_NEAR(above(7), 7.6688e-3, 0.08 * 7.6688e-3);  // above 0.501 MeV
  // Well above the threshold the spectrum falls as 1/T^2: above 10 MeV,
  // 7.6616e-4 (1e6 muons gave 7.33e-4); about 300 electrons, the band 20 %.
  EXPECT_NEAR(above(20), 7.6616e-4, 0.20 * 7.6616e-4);
}

}  // namespace
