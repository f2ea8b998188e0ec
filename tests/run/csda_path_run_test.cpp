// Whole runs of protons and alphas stopping in aluminium and lead with
// nuclear interactions, delta rays and loss fluctuations switched off: the
// track length of the beam particle in the target (a USRTRACK spectrum
// integrated over energy, times the volume) is then its continuous-slowing-
// down path. The path gained between a low and a high beam energy is
// checked against the integral of 1/S(E) of the Bethe formula with the
// density effect, the shell correction (Barkas-Berger, held at its value at
// eta = 0.13 below it), and the Barkas (the program's table of the
// impact-parameter function) and Bloch terms, done independently of the
// program (midpoint rule in ln E, 20,000 points, K = 0.307075 MeV cm2/mol,
// the mean excitation energy and the Sternheimer parameters the listing
// prints: aluminium I = 166 eV, 2.699 g/cm3; lead I = 823 eV, 11.35
// g/cm3). Without the shell, Barkas and Bloch terms the paths are 0.1 to
// 0.3 % shorter in aluminium and 1.6 to 3.7 % in lead; a mean excitation
// energy off by 10 % would move them by more than 1 %.
//
// Whole paths in water, from the beam energy to rest, of protons, alphas
// and carbon ions, against the stopping formula integrated independently
// and whatever the step settings.
//
// With the loss fluctuations on, each step's sampled loss must keep the
// mean of the tables: 250 MeV protons through 1 mm of lead deposit the same
// energy with and without fluctuations (the statistical error of 200,000
// protons is 0.02 %).
//
// Where the protons stop: the charge binnings against the path, and the
// spread of the stopping depth against Bohr's straggling.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "../../tools/usrdump/usrdump_core.h"
#include "input/deck_helpers.h"
#include "support/balance.h"
#include "support/child.h"

namespace zqtest {
namespace {

using cardtest::card;
using cardtest::number;

constexpr double kLength = 100.0, kRadius = 50.0;
constexpr int kBins = 400;

// A cylinder of `material` (radius 50 cm, `length` long) along z from 0,
// hit by a pencil beam of `particle` of kinetic energy `ekin` (GeV), with no
// nuclear interactions and no delta rays; `cards` go before START.
std::string cylinder_deck(const std::string& particle, const std::string& material, double ekin, double length,
                          const std::string& cards, int primaries) {
  const std::string geo = "  0 0 cylinder\nSPH blkbody 0.0 0.0 0.0 10000.0\nSPH void 0.0 0.0 0.0 1000.0\n"
                          "RCC target 0.0 0.0 0.0 0.0 0.0 " + number(length) + " " + number(kRadius) +
                          "\nEND\nblkhole 5 +blkbody -void\nvacuum 5 +void -target\ntarget 5 +target\nEND\n";
  return card("TITLE") + "cylinder\n" + card("GLOBAL") + card("BEAM", {number(-ekin)}, particle) +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") + geo + card("GEOEND") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {material, "target"}) + card("THRESHOL", {"0.0", "0.0", "1.0E+5", "1.0E+5"}) +
         card("DELTARAY", {"-1.0", "0.0", "0.0", material, material}) + cards +
         card("START", {number(primaries)}) + card("STOP");
}

// Deterministic path (cm) of `particle` of kinetic energy `ekin` (GeV)
// stopping in a cylinder of `material`.
double csda_path(const std::string& particle, const std::string& material, double ekin) {
  const double volume = std::numbers::pi * kRadius * kRadius * kLength;
  const std::string cards = card("IONFLUCT", {"-1.0", "-1.0", "0.0", material, material}) +
                            card("USRTRACK", {"1.0", particle, "-22.0", "target", number(volume), number(kBins)}, "path") +
                            card("USRTRACK", {number(1.01 * ekin), "0.0"}, "&");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), cylinder_deck(particle, material, ekin, kLength, cards, 4));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const auto recs = usrdump::read_records((dir / "fort.22").string());
  EXPECT_GE(recs.size(), 3u);
  if (recs.size() < 3) return 0.0;
  double sum = 0.0;
  for (float v : usrdump::reals(recs[2])) sum += v;
  return sum * (1.01 * ekin / kBins) * volume;
}

TEST(CsdaPathRun, GainBetweenTwoEnergiesFollowsTheBetheIntegral) {
  struct Case {
    const char* particle;
    const char* material;
    double low, high;  // GeV
    double bethe;      // cm, path from low to high
  };
  const std::vector<Case> cases = {
      {"PROTON", "ALUMINUM", 0.01, 0.1, 3.6464},   {"PROTON", "ALUMINUM", 0.01, 0.25, 17.938},
      {"PROTON", "LEAD", 0.01, 0.1, 1.4476},       {"PROTON", "LEAD", 0.01, 0.25, 6.7540},
      {"4-HELIUM", "ALUMINUM", 0.04, 0.4, 3.6652}, {"4-HELIUM", "LEAD", 0.04, 1.0, 6.7791},
  };
  for (const Case& c : cases) {
    const double gain = csda_path(c.particle, c.material, c.high) - csda_path(c.particle, c.material, c.low);
    EXPECT_NEAR(gain / c.bethe, 1.0, 0.004) << c.particle << " in " << c.material << " from " << c.low << " to "
                                            << c.high << " GeV: " << gain << " cm";
  }
}

// Whole paths in water, from the beam energy to rest, with the proton and
// alpha transport thresholds at 10 keV: 1, 10, 100 and 250 MeV protons,
// 5.3 MeV alphas and 290 MeV/u carbon ions (the ion the tables are built
// for). The independent values integrate 1/S(E) from 1 eV (midpoint rule
// in ln E, 20,000 points) of the stopping formula, written afresh from the
// physics of the program's tables: water of I = 75 eV, Z/A = 0.55508 and
// its Sternheimer parameters, the published water coefficients of the
// proton and alpha low-energy stopping (a shell term that makes the Bethe
// formula reproduce them, with the Barkas and Bloch terms and the shell
// term's 0.2/eta^2 fall-off above eta^2 = 0.2), the velocity floor and the
// screened nuclear stopping. That formula is the program's printed dE/dx
// table to its four digits. Reference tables give 0.002458, 0.1230, 7.718
// and 37.94 g/cm2 for the protons.
//
// What the program adds on the way: its range table, whose first point
// extends the path of the lowest momenta proportionally to zero and so
// leaves out the nuclear stopping that dominates there, ends every path
// below the threshold (0.05 um of water for protons; 0.3 um for the
// alphas, whose path below it is the proton's at the same velocity over
// their effective charge squared: 1 MeV protons go 0.2 % and the alphas
// 0.8 % further than the integral); linear interpolation of the tables and
// the integration over each step move the rest by 0.1 % at most. The
// carbon ions' value is the proton path at the same velocity times
// (M_C/m_p)/36; the Barkas, Bloch and Mott terms and the effective charge
// of the carbon ion at the end of its path make the program's 0.13 %
// longer. Steps that lose up to a fifth of their momentum (ZQORAFIX; a
// tenth by default) or are at most 0.01 cm long (STEPSIZE) move the
// 100 MeV proton path by 0.25 % at most: the integration over a step
// converges to the path of the tables as the steps shrink.
TEST(CsdaPathRun, WholePathsInWaterFollowTheStoppingFormula) {
  struct Case {
    const char* particle;
    double ekin, emax;  // GeV: beam card (per nucleon for the ion), top of the track spectrum
    double length;      // cm of water
    std::string cards;
    double path, tol;  // independent path (cm), relative tolerance
    const char* what;
  };
  const std::string target_steps = card("STEPSIZE", {"0.0", "0.01", "target", "target"});
  const std::vector<Case> cases = {
      {"PROTON", 0.001, 0.001, 1.0, "", 0.0024587, 0.004, "1 MeV protons"},
      {"PROTON", 0.01, 0.01, 1.0, "", 0.12303, 0.002, "10 MeV protons"},
      {"PROTON", 0.1, 0.1, 10.0, "", 7.7176, 0.002, "100 MeV protons"},
      {"PROTON", 0.25, 0.25, 50.0, "", 37.948, 0.002, "250 MeV protons"},
      {"PROTON", 0.1, 0.1, 10.0, card("ZQORAFIX", {"0.2", "", "", "WATER"}), 7.7176, 0.004,
       "100 MeV protons, a fifth of the momentum per step"},
      {"PROTON", 0.1, 0.1, 10.0, card("ZQORAFIX", {"0.02", "", "", "WATER"}), 7.7176, 0.002,
       "100 MeV protons, a fiftieth of the momentum per step"},
      {"PROTON", 0.1, 0.1, 10.0, target_steps, 7.7176, 0.002, "100 MeV protons, steps of 0.01 cm"},
      {"4-HELIUM", 0.0053, 0.0053, 0.1, "", 0.0041056, 0.012, "5.3 MeV alphas"},
      {"HEAVYION", 0.29, 3.48, 30.0, card("HI-PROPE", {"6.0", "12.0"}), 16.297, 0.004, "290 MeV/u carbon ions"},
  };
  for (const Case& c : cases) {
    const double volume = std::numbers::pi * kRadius * kRadius * c.length;
    const std::string cards = card("IONFLUCT", {"-1.0", "-1.0", "0.0", "WATER", "WATER"}) +
                              card("MCSTHRES", {"-1.0E+5", "-1.0E+5"}) +
                              card("PART-THR", {"-1.0E-5", "4-HELIUM", "PROTON"}) + c.cards +
                              card("USRTRACK", {"1.0", c.particle, "-22.0", "target", number(volume), "1000.0"}, "path") +
                              card("USRTRACK", {number(1.01 * c.emax), "0.0"}, "&");
    TempDir dir;
    const ChildResult r = run_zqora(dir.path(), cylinder_deck(c.particle, "WATER", c.ekin, c.length, cards, 2));
    ASSERT_EQ(r.status, 0) << c.what << r.out << r.err;
    const auto recs = usrdump::read_records((dir / "fort.22").string());
    ASSERT_GE(recs.size(), 3u) << c.what;
    double sum = 0.0;
    for (float v : usrdump::reals(recs[2])) sum += v;
    const double path = sum * (1.01 * c.emax / 1000.0) * volume;
    EXPECT_NEAR(path / c.path, 1.0, c.tol) << c.what << ": " << path << " cm against " << c.path << " cm";
  }
}

// Whole paths of the alphas of polonium-210 (5.304 MeV) and polonium-212
// (8.785 MeV) in the known compound AIR, against their measured ranges in
// air at 15 C and 760 mm (3.87 and 8.57 cm, 1.2250e-3 g/cm3: 4.741 and
// 10.498 mg/cm2), on the compound's density of 1.20479e-3 g/cm3. Air's
// alpha stopping below 10 MeV is the gas-phase sets of nitrogen and oxygen
// added up by Bragg's rule: 4.837 and 10.597 mg/cm2, 2.0 and 0.9 % longer
// (the path below the transport threshold adds 0.8 %, as in water). Air's
// set computed from its mean excitation energy, which knows no gas phase,
// gave 4.488 and 10.055 mg/cm2, 5.3 and 4.2 % short.
TEST(CsdaPathRun, AlphaRangesInAirMatchTheMeasuredOnes) {
  const struct {
    double ekin;   // GeV
    double range;  // g/cm2
  } cases[] = {{0.005304, 4.741e-3}, {0.008785, 10.498e-3}};
  constexpr double kAir = 1.20479e-3, kAirLength = 20.0;
  for (const auto& c : cases) {
    const double volume = std::numbers::pi * kRadius * kRadius * kAirLength;
    const std::string cards = card("IONFLUCT", {"-1.0", "-1.0", "0.0", "AIR", "AIR"}) +
                              card("MCSTHRES", {"-1.0E+5", "-1.0E+5"}) + card("PART-THR", {"-1.0E-5", "4-HELIUM"}) +
                              card("USRTRACK", {"1.0", "4-HELIUM", "-22.0", "target", number(volume), "1000.0"}, "path") +
                              card("USRTRACK", {number(1.01 * c.ekin), "0.0"}, "&");
    TempDir dir;
    const ChildResult r = run_zqora(dir.path(), cylinder_deck("4-HELIUM", "AIR", c.ekin, kAirLength, cards, 2));
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const auto recs = usrdump::read_records((dir / "fort.22").string());
    ASSERT_GE(recs.size(), 3u);
    double sum = 0.0;
    for (float v : usrdump::reals(recs[2])) sum += v;
    const double range = sum * (1.01 * c.ekin / 1000.0) * volume * kAir;
    EXPECT_NEAR(range / c.range, 1.0, 0.03) << 1000.0 * c.ekin << " MeV alphas: " << 1e3 * range << " mg/cm2 against "
                                            << 1e3 * c.range;
  }
}

// Ionisation energy deposited per primary (GeV) by 250 MeV protons in 1 mm
// of lead, with the loss fluctuations on or off.
double lead_deposit(bool fluctuations, int primaries) {
  const std::string cards = fluctuations ? "" : card("IONFLUCT", {"-1.0", "-1.0", "0.0", "LEAD", "LEAD"});
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), cylinder_deck("PROTON", "LEAD", 0.25, 0.1, cards, primaries));
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  return balance_value(slurp(dir / "fort.11"), "GeV hadron and muon dE/dx");
}

TEST(CsdaPathRun, SampledLossKeepsTheMeanOfTheTables) {
  const double mean = lead_deposit(false, 2000);
  const double sampled = lead_deposit(true, 200000);
  ASSERT_GT(mean, 0.002);
  // 2.2910 MeV per proton; the fluctuations used to give 2.2950 (+0.17 %).
  EXPECT_NEAR(sampled / mean, 1.0, 8e-4) << sampled << " GeV against " << mean << " GeV";
}

// Where 100 MeV protons stop in water, with multiple scattering off for the
// beam (MCSTHRES) so that the stopping depth is the path: the NET-CHRG
// binnings put each proton's charge at its end point, in a binning that
// spreads its scores along the steps (kind 10) as in one that scores at
// points (kind 0). The stopped charge used to be shared over the last
// range-out step, which put the mean stopping depth 0.060 cm short of the
// path (half the range of the 10 MeV threshold) and widened the spread
// from 0.0847 to 0.0908 cm. The spread of the path is Bohr's
// straggling, 4 pi r_e^2 (m_e c^2)^2 N_e (1 - beta^2/2) / (1 - beta^2) per
// cm over S^3, integrated independently of the program from 1 to 100 MeV
// with the Bethe stopping power of the listing's water (I = 75 eV,
// Z/A = 0.55508, its Sternheimer parameters): 0.0860 cm. The program's
// fluctuations give 1.5 % less; 4,000 protons give the spread to 1.1 %.
TEST(CsdaPathRun, ProtonsStopAtTheEndOfTheirPathWithBohrsStraggling) {
  constexpr double z0 = 7.0, z1 = 8.4, bohr = 0.0860;
  constexpr int nz = 280, primaries = 4000;
  const double volume = std::numbers::pi * kRadius * kRadius * kLength;
  std::string cards = card("MCSTHRES", {"-1.0E+5", "-1.0E+5"}) +
                      card("USRTRACK", {"1.0", "PROTON", "-22.0", "target", number(volume), "100.0"}, "path") +
                      card("USRTRACK", {"0.101", "0.0"}, "&");
  // Kind 10 on unit 23, kind 0 on unit 24.
  for (const auto& [kind, unit] : {std::pair{"10.0", "-23.0"}, std::pair{"0.0", "-24.0"}})
    cards += card("USRBIN", {kind, "NET-CHRG", unit, "50.0", "50.0", number(z1)}, "stop") +
             card("USRBIN", {"-50.0", "-50.0", number(z0), "1.0", "1.0", number(nz)}, "&");
  TempDir dir;
  const ChildResult r = run_zqora(dir.path(), cylinder_deck("PROTON", "WATER", 0.1, kLength, cards, primaries));
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  const auto trk = usrdump::read_records((dir / "fort.22").string());
  ASSERT_GE(trk.size(), 3u);
  double path = 0.0;
  for (float v : usrdump::reals(trk[2])) path += v * (0.101 / 100.0) * volume;

  const double dz = (z1 - z0) / nz, cell = 100.0 * 100.0 * dz;
  std::vector<std::vector<float>> stops;
  for (const char* unit : {"fort.23", "fort.24"}) {
    const auto recs = usrdump::read_records((dir / unit).string());
    ASSERT_EQ(recs.size(), 3u) << unit;
    stops.push_back(usrdump::reals(recs[2]));
    ASSERT_EQ(stops.back().size(), static_cast<std::size_t>(nz)) << unit;
  }
  double n = 0.0, s1 = 0.0, s2 = 0.0, apart = 0.0;
  for (int i = 0; i < nz; ++i) {
    apart += std::fabs(stops[0][i] - stops[1][i]) * cell;
    const double q = stops[0][i] * cell, z = z0 + (i + 0.5) * dz;
    n += q;
    s1 += q * z;
    s2 += q * z * z;
  }
  EXPECT_LT(apart, 1e-5) << "charge per proton in other depth bins with the scores spread along the steps";
  ASSERT_NEAR(n, 1.0, 1e-3);
  const double mean = s1 / n, sigma = std::sqrt(s2 / n - mean * mean - dz * dz / 12.0);
  EXPECT_NEAR(mean, path, 0.003) << "stopping depth against the path";
  EXPECT_NEAR(sigma / bohr, 1.0, 0.05) << sigma << " cm";
  RecordProperty("range_straggling_cm", std::to_string(sigma));
}

}  // namespace
}  // namespace zqtest
