// Whole runs through the interaction dispatcher: the generator set-up's
// printout, 10 GeV protons on iron and on liquid hydrogen with the energy
// balance of the summary, pions on liquid hydrogen below the chain
// threshold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "support/balance.h"
#include "support/child.h"

namespace {

// 10 GeV protons (or those of the BEAM card's `beam`) into a cylinder of
// `length` cm of `material`, with the extra cards before START.
std::string proton_deck(const std::string& material, const std::string& length, const std::string& extra,
                        const std::string& beam = "-10.0") {
  return "TITLE\n" + beam + " GeV protons on " + material + "\nGLOBAL\nBEAM" +
         std::string(14 - beam.size(), ' ') + beam + "                                                    PROTON\n"
         "BEAMPOS         0.0       0.0     -10.0\n"
         "GEOBEGIN                                                              COMBNAME\n"
         "  0 0 A target cylinder in vacuum\nSPH blkbody 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 400.0\n"
         "RCC target 0.0 0.0 0.0 0.0 0.0 " +
         length +
         " 10.0\nEND\nblkhole 5 +blkbody -void\nvacuum 5 +void -target\ntarget 5 +target\nEND\nGEOEND\n" + extra +
         "ASSIGNMA    BLCKHOLE   blkhole\nASSIGNMA      VACUUM    vacuum\n"
         "ASSIGNMA" +
         std::string(12 - material.size(), ' ') + material + "    target\nSTART         200.0\nSTOP\n";
}

// The count after `tag` on the main output; -1 when absent.
double count_after(const std::string& out, const std::string& tag) {
  const std::size_t at = out.find(tag);
  return at == std::string::npos ? -1.0 : std::stod(out.substr(at + tag.size()));
}

// The per-primary number of secondaries of kind `name` in the table of
// secondaries made in inelastic interactions.
double secondaries_of(const std::string& out, const std::string& name) {
  const std::size_t table = out.find("Number of secondaries generated in inelastic interactions per beam particle:");
  if (table == std::string::npos) return -1.0;
  const std::size_t at = out.find(") " + name, table);
  if (at == std::string::npos) return -1.0;
  return std::stod(out.substr(out.rfind('\n', at) + 1, 13));
}

TEST(NuclearInteractions, TenGeVProtonsOnTwentyCentimetresOfIron) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), proton_deck("IRON", "20.0", ""));
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  // The set-up's notices and ion-model limits.
  for (const char* line :
       {"\n\n  **** Power exponent for grey particle correlations set at -13.****\n\n",
        "\n    Minimum kinetic energy for BME   :   1.0000E-03 (GeV/n)\n"
        "    Overall minimum kinetic energy for ion nuclear interactions:   1.0000E-03 (GeV/n)\n\n\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line;
  for (const char* gone : {"Overall maximum kinetic energy", " *** Nuclear interactions not available yet",
                           " *** INTRANUCLEAR TRANSPORT: not available yet",
                           " *** EVVINI: set-up", "EVEVAP: de-excitation not available",
                           " Evevap: failure in energy conservation!!"})
    EXPECT_EQ(out.find(gone), std::string::npos) << gone;
  // 20 cm of iron are 1.2 interaction lengths: most primaries make a star.
  EXPECT_GT(count_after(out, "Total number of inelastic interactions (stars):"), 0.6 * 200);
  EXPECT_GT(secondaries_of(out, "PROTON  "), 0.5);
  EXPECT_GT(secondaries_of(out, "NEUTRON "), 0.3);
  const double missing = zqtest::balance_value(out, "GeV missing");
  EXPECT_GT(missing, 0.0) << "the knock-outs spend binding energy";
  EXPECT_LT(missing, 0.05 * 10.0);
}

TEST(NuclearInteractions, TenGeVProtonsOnLiquidHydrogenKeepTheBalance) {
  zqtest::TempDir dir;
  const std::string lh2 = "MATERIAL         1.0    1.0079    0.0708       3.0                    HYDROGEN\n";
  const auto r = zqtest::run_zqora(dir.path(), proton_deck("HYDROGEN", "300.0", lh2));
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  // 3 m of liquid hydrogen are about 0.5 interaction lengths.
  EXPECT_GT(count_after(out, "Total number of inelastic interactions (stars):"), 0.2 * 200);
  EXPECT_LT(std::fabs(zqtest::balance_value(out, "GeV missing")), 0.01 * 10.0);
  // The chain collisions balance their energy: no warning on the error log.
  EXPECT_EQ(zqtest::slurp(dir / "fort.15").find("eotest failure"), std::string::npos);
}

// 100 GeV/c protons in 100 cm of liquid hydrogen: the collisions are two
// chains, with several charged secondaries in each star.
TEST(NuclearInteractions, HundredGeVProtonsInLiquidHydrogenMakeTwoChains) {
  zqtest::TempDir dir;
  const std::string lh2 = "MATERIAL         1.0    1.0079    0.0708       3.0                    HYDROGEN\n";
  const auto r = zqtest::run_zqora(dir.path(), proton_deck("HYDROGEN", "100.0", lh2, "100.0"));
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  const double stars = count_after(out, "Total number of inelastic interactions (stars):");
  ASSERT_GT(stars, 0.05 * 200);
  double charged = 0.0;
  for (const char* name : {"PROTON  ", "APROTON ", "PION+   ", "PION-   ", "KAON+   ", "KAON-   "})
    charged += std::max(secondaries_of(out, name), 0.0);
  EXPECT_GE(charged * 200.0 / stars, 4.0);
  const double e = std::sqrt(100.0 * 100.0 + 0.93827231 * 0.93827231) - 0.93827231;
  EXPECT_LT(std::fabs(zqtest::balance_value(out, "GeV missing")), 0.01 * e);
}

// 1.5 GeV/c pi+ in 1 m of liquid hydrogen: every star is a resonance-model
// collision (below the chain threshold), which makes neutral and negative
// pions and neutrons beside the pi+ and protons, about one per star.
TEST(NuclearInteractions, PionsOnLiquidHydrogenGoThroughTheResonanceModel) {
  zqtest::TempDir dir;
  const std::string deck =
      "TITLE\n1.5 GeV/c pi+ on 1 m of liquid hydrogen\nGLOBAL\n"
      "BEAM           1.5                                                    PION+\n"
      "BEAMPOS         0.0       0.0     -10.0\n"
      "GEOBEGIN                                                              COMBNAME\n"
      "  0 0 A target cylinder in vacuum\nSPH blkbody 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 400.0\n"
      "RCC target 0.0 0.0 0.0 0.0 0.0 100.0 10.0\nEND\nblkhole 5 +blkbody -void\nvacuum 5 +void -target\n"
      "target 5 +target\nEND\nGEOEND\n"
      "MATERIAL         1.0    1.0079    0.0708       3.0                    HYDROGEN\n"
      "ASSIGNMA    BLCKHOLE   blkhole\nASSIGNMA      VACUUM    vacuum\nASSIGNMA    HYDROGEN    target\n"
      "START        2000.0\nSTOP\n";
  const auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  // 1 m of liquid hydrogen is about a tenth of an interaction length.
  const double stars = count_after(out, "Total number of inelastic interactions (stars):") / 2000.0;
  EXPECT_GT(stars, 0.05);
  EXPECT_LT(stars, 0.2);
  const double others =
      secondaries_of(out, "PIZERO  ") + secondaries_of(out, "PION-   ") + secondaries_of(out, "NEUTRON ");
  EXPECT_GT(secondaries_of(out, "PIZERO  "), 0.0);
  EXPECT_GT(secondaries_of(out, "PION-   "), 0.0);
  EXPECT_GT(secondaries_of(out, "NEUTRON "), 0.0);
  EXPECT_GT(others / stars, 0.7);
  EXPECT_LT(others / stars, 1.5);
  EXPECT_LT(std::fabs(zqtest::balance_value(out, "GeV missing")), 0.01 * 1.5);
}

// Protons of kinetic energy `beam` (GeV, as on the BEAM card) into 20 cm
// of iron with the cascade off (the NEUTRONS defaults clear it and raise
// the thresholds that THRESHOL brings back to 0).
std::string cascade_off_deck(const std::string& beam, const std::string& primaries) {
  return "TITLE\n" + beam +
         " GeV protons on 20 cm of iron, cascade off\n"
         "DEFAULTS                                                              NEUTRONS\n"
         "BEAM      " +
         std::string(9 - beam.size(), ' ') + "-" + beam + std::string(50, ' ') + "PROTON\n"
         "BEAMPOS         0.0       0.0     -10.0\n"
         "GEOBEGIN                                                              COMBNAME\n"
         "  0 0 A target cylinder in vacuum\nSPH blkbody 0.0 0.0 0.0 1000.0\nSPH void 0.0 0.0 0.0 400.0\n"
         "RCC target 0.0 0.0 0.0 0.0 0.0 20.0 10.0\nEND\nblkhole 5 +blkbody -void\nvacuum 5 +void -target\n"
         "target 5 +target\nEND\nGEOEND\n"
         "THRESHOL                                 0.0       0.0\n"
         "ASSIGNMA    BLCKHOLE   blkhole\nASSIGNMA      VACUUM    vacuum\nASSIGNMA        IRON    target\n"
         "START     " +
         std::string(10 - primaries.size(), ' ') + primaries + "\nSTOP\n";
}

// 1.5 GeV protons on iron with the cascade off: the primary stars are made
// by the intermediate-energy model (the NEUTRONS defaults clear the cascade
// and raise the thresholds that THRESHOL brings back to 0), whose excited
// residuals the evaporation de-excites.
TEST(NuclearInteractions, IntermediateEnergyModelOnIronWithTheCascadeOff) {
  zqtest::TempDir dir;
  const std::string deck = cascade_off_deck("1.5", "500.0");
  const auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  EXPECT_EQ(out.find("VOSKEV: intermediate-energy hadron-nucleus model not available"), std::string::npos);
  EXPECT_GT(count_after(out, "Total number of inelastic interactions (stars):"), 0.6 * 500);
  EXPECT_GT(secondaries_of(out, "PROTON  "), 1.0);
  EXPECT_GT(secondaries_of(out, "NEUTRON "), 1.0);
  // The excited residuals are de-excited: light ions evaporate and no
  // excitation is left. What is missing is the binding energy the grey
  // nucleons and the evaporation spend (about 5 % of the beam energy).
  EXPECT_GT(secondaries_of(out, "4-HELIUM"), 0.1);
  EXPECT_GT(secondaries_of(out, "DEUTERON"), 0.02);
  EXPECT_EQ(zqtest::balance_value(out, "GeV residual excitation energy"), 0.0);
  const double missing = zqtest::balance_value(out, "GeV missing");
  EXPECT_GT(missing, 0.02 * 1.5);
  EXPECT_LT(missing, 0.07 * 1.5);
  const std::string err = zqtest::slurp(dir / "fort.15");
  for (const char* bad : {"conservation failure with Voskel", "eotest failure with Voskev", "Badly normalized"})
    EXPECT_EQ(err.find(bad), std::string::npos) << bad;
}

// 10 GeV protons on iron with the cascade off: the primary stars take the
// high-energy path (set-up, grey nucleons, the chains), and the
// leftover projectile never falls back to the intermediate-energy model
// at the primary momentum.
TEST(NuclearInteractions, HighEnergyModelOnIronWithTheCascadeOff) {
  zqtest::TempDir dir;
  const std::string deck = cascade_off_deck("10.0", "200.0");
  const auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  EXPECT_EQ(out.find(" *** COREVT: high-energy hadron-nucleus model not available"), std::string::npos);
  EXPECT_EQ(out.find(" *** NUCEVV: high-energy chains not available yet"), std::string::npos);
  EXPECT_EQ(out.find(" Voskel: projectile momentum"), std::string::npos);
  EXPECT_GT(count_after(out, "Total number of inelastic interactions (stars):"), 0.6 * 200);
  // Grey protons and neutrons besides the struck nucleons.
  EXPECT_GT(secondaries_of(out, "PROTON  "), 1.0);
  EXPECT_GT(secondaries_of(out, "NEUTRON "), 1.0);
  const double missing = zqtest::balance_value(out, "GeV missing");
  EXPECT_GT(missing, 0.0);
  EXPECT_LT(missing, 0.05 * 10.0);
  const std::string err = zqtest::slurp(dir / "fort.15");
  for (const char* bad : {"conservation failure with Nucevt", "eotest failure with Nucevv", "last nucleon failure"})
    EXPECT_EQ(err.find(bad), std::string::npos) << bad;
}

// 100 GeV protons on iron with the cascade off: the sea collisions make
// chains, and with the quasi-elastic stand-ins of the hadron-nucleon models
// a sea chain leaves a pion, so pions are among the secondaries of the
// inelastic interactions.
TEST(NuclearInteractions, SeaChainsOnIronAtHundredGeV) {
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), cascade_off_deck("100.0", "100.0"));
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out.substr(out.size() > 3000 ? out.size() - 3000 : 0);
  const double pions =
      secondaries_of(out, "PIZERO  ") + secondaries_of(out, "PION+   ") + secondaries_of(out, "PION-   ");
  EXPECT_GT(pions, 0.5);
  const double missing = zqtest::balance_value(out, "GeV missing");
  EXPECT_GT(missing, 0.0);
  EXPECT_LT(missing, 0.05 * 100.0);
  std::printf("100 GeV p on Fe: pions per primary %.4f, GeV missing %.4f\n", pions, missing);
  const std::string err = zqtest::slurp(dir / "fort.15");
  for (const char* bad : {"conservation failure with Nucevt", "eotest failure with Nucevv", "NHAD IN NUCEVT"})
    EXPECT_EQ(err.find(bad), std::string::npos) << bad;
}

}  // namespace
