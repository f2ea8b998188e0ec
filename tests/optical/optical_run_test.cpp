// Whole runs with optical photons: Cherenkov light of muons in water
// (yield, absorption of every photon, the ring in the absorber behind the
// water, Beer-Lambert attenuation) and scintillation light in proportion
// to the deposit, read from the run summary and from the user deposit dump.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <utility>
#include <sstream>
#include <string>

#include "input/deck_helpers.h"
#include "input/zqoram.h"
#include "runtime/abort.h"
#include "support/datadir.h"

namespace {

using cardtest::card;

// What the deposit dump saw of the optical absorptions (code 50): energy by
// region, and in the absorber (region 4) the energy-weighted mean radius and
// the energy beyond the radii r_cut[0..2] (set by the test before the run).
double e_region[8] = {};
double r_sum = 0.0, r_weight = 0.0;
double r_cut[3] = {1e30, 1e30, 1e30}, e_beyond[3] = {};

// The example deck of Cherenkov light in water, with its lines changed by
// the (pattern, replacement) pairs in order.
std::string example_deck(std::initializer_list<std::pair<const char*, const char*>> edits) {
  std::string text = zqtest::slurp(ZQORA_SOURCE_DIR "/examples/cherenkov_water.inp");
  for (const auto& [pattern, replacement] : edits)
    text = std::regex_replace(text, std::regex(pattern, std::regex::multiline), replacement);
  return text;
}

// The water deck with the given absorption coefficient of the water, the
// deposit dump on (its deposits go to this program's endraw).
std::string water_deck(const char* absorption, const char* start) {
  const std::string prop = std::string("OPT-PROP        1.33") + absorption + "       0.0     WATER";
  const std::string dump = std::string(card("USERDUMP", {"100.0", "49.0", "3.0"}, "dump")) + start;
  return example_deck({{"^OPT-PROP        1.33       0.0       0.0     WATER$", prop.c_str()},
                       {"^START .*$", dump.c_str()}});
}

struct DeckResult {
  int status = -1;
  std::string listing;
  std::string err;
  std::string unit24;  // the estimator file on unit 24, when the deck writes one
  std::map<std::string, double> v;
};

void print_dump() {
  std::printf("water %.12g\nabsorber %.12g\nrmean %.12g\n", e_region[3], e_region[4],
              r_sum / std::max(r_weight, 1e-300));
  for (int i = 0; i < 3; ++i) std::printf("beyond%d %.12g\n", i, e_beyond[i] / std::max(r_weight, 1e-300));
}

DeckResult run(const std::string& deck) {
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_child(dir.path(), [] {
    zqora::reset_input_state_for_tests();
    zqtest::use_data_directory();
    const int st = zqora::run_program([] { zqora::zqoram(0); });
    print_dump();
    return st;
  }, deck);
  DeckResult out;
  out.status = r.status;
  out.listing = zqtest::slurp(dir / "fort.11");
  out.err = r.out + r.err + zqtest::slurp(dir / "fort.15");
  if (std::filesystem::exists(dir / "fort.24")) out.unit24 = zqtest::slurp(dir / "fort.24");
  std::istringstream in(r.out);
  std::string name;
  double value;
  while (in >> name >> value) out.v[name] = value;
  return out;
}

// The example deck as a slab of scintillating water (3 % of the deposit as
// light of 30 eV photons, no optical properties, so every photon is absorbed
// in the water) from z = 0 to the given depth (cm), vacuum behind it, with
// the given beam and START cards.
std::string scintillating_slab(const std::string& beam, const std::string& depth, const std::string& start) {
  const std::string water = "RCC water 0.0 0.0 0.0 0.0 0.0 " + depth + " 50.0";
  const std::string behind = "RCC absorb 0.0 0.0 " + depth + " 0.0 0.0 1.0 50.0";
  return example_deck({{"^BEAM .*$", beam.c_str()},
                       {"^RCC water .*$", water.c_str()},
                       {"^RCC absorb .*$", behind.c_str()},
                       {"^ASSIGNMA    ALUMINUM  absorber$", "ASSIGNMA      VACUUM  absorber"},
                       {"^OPT-PROP.*\n", ""},
                       {"^OPT-PROD.*$", "OPT-PROD      3.0E-8      0.03       0.0     WATER                    SCINTILL"},
                       {"^START .*$", start.c_str()}});
}

double number_after(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) {
    ADD_FAILURE() << "no " << label;
    return -1.0;
  }
  return std::stod(text.substr(at + label.size(), 30));
}

// The value of one line of the energy balance (prompt column).
double balance(const std::string& listing, const std::string& label) {
  std::istringstream in(listing);
  std::string l;
  while (std::getline(in, l)) {
    if (l.size() > label.size() && l.compare(l.size() - label.size(), label.size(), label) == 0)
      return std::stod(l.substr(0, 14));
  }
  ADD_FAILURE() << "no line ending in " << label;
  return -1.0;
}

TEST(OpticalRun, CherenkovLightOfMuonsInWaterIsAbsorbedBehindIt) {
  const int primaries = 20;
  // The ring: uniform in radius up to 10 cm tan(theta), theta = 41.24 degrees.
  const double beta = 10.0 / std::sqrt(100.0 + 0.1056583755 * 0.1056583755), bn = beta * 1.33;
  const double theta = std::acos(1.0 / bn), deg = 3.14159265358979 / 180.0;
  const double rmax = 10.0 * std::tan(theta);
  r_cut[0] = 10.0 * std::tan(theta - 0.3 * deg);
  r_cut[1] = 10.0 * std::tan(theta + 0.3 * deg);
  r_cut[2] = rmax / 2.0;
  const DeckResult r = run(water_deck("       0.0", "START           20.0"));
  ASSERT_EQ(r.status, 0) << r.err << r.listing.substr(r.listing.size() > 3000 ? r.listing.size() - 3000 : 0);
  const double n = number_after(r.listing, "Total number of optical photons generated:");
  // Frank-Tamm for beta = 0.999944 and n = 1.33 between 400 and 700 nm.
  const double per_cm = 369810071977.6781 * (1.0 - 1.0 / (bn * bn)) * (1.2398424401186473e-13 / 4e-5 -
                                                                         1.2398424401186473e-13 / 7e-5);
  EXPECT_NEAR(per_cm, 213.5, 0.1);
  EXPECT_NEAR(n / primaries / 10.0, per_cm, 0.02 * per_cm);
  // Every photon is absorbed: 100 % absorptions in the optical table.
  EXPECT_NE(r.listing.find("Number of optical photon interactions per beam particle"), std::string::npos);
  EXPECT_EQ(r.v.at("water"), 0.0);
  EXPECT_GT(r.v.at("absorber"), 0.0);
  EXPECT_NEAR(theta / deg, 41.24, 0.01);
  EXPECT_NEAR(rmax, 8.77, 0.01);
  // Light reaches the edge at theta - 0.3 degrees, hardly any beyond
  // theta + 0.3 degrees (the muon's own scattering), half of it inside
  // half the radius.
  EXPECT_GT(r.v.at("beyond0"), 0.005);
  EXPECT_LT(r.v.at("beyond1"), 0.002);
  EXPECT_NEAR(r.v.at("beyond2"), 0.5, 0.02);
  EXPECT_NEAR(r.v.at("rmean"), rmax / 2.0, 0.01 * rmax);
}

TEST(OpticalRun, AbsorptionInTheWaterFollowsBeerLambert) {
  const DeckResult r = run(water_deck("       0.1", "START           10.0"));
  ASSERT_EQ(r.status, 0);
  const double c = 1.0 / (10.0 / std::sqrt(100.0 + 0.1056583755 * 0.1056583755) * 1.33);
  const double expected = c * (1.0 - std::exp(-1.0 / c));  // mean over the emission depth
  EXPECT_NEAR(expected, 0.553, 0.001);
  const double f = r.v.at("absorber") / (r.v.at("absorber") + r.v.at("water"));
  EXPECT_NEAR(f, expected, 0.015);
}

TEST(OpticalRun, ScintillationLightIsAFixedFractionOfTheDeposit) {
  // 1 cm of scintillating water without optical properties, nothing behind.
  const std::string deck = example_deck(
      {{"^RCC water .*$", "RCC water 0.0 0.0 0.0 0.0 0.0 1.0 50.0"},
       {"^RCC absorb .*$", "RCC absorb 0.0 0.0 1.0 0.0 0.0 1.0 50.0"},
       {"^ASSIGNMA    ALUMINUM  absorber$", "ASSIGNMA      VACUUM  absorber"},
       {"^OPT-PROP.*\n", ""},
       {"^OPT-PROD.*$", "OPT-PROD      3.0E-9      0.03       0.0     WATER                    SCINTILL"}});
  const DeckResult r = run(deck);
  ASSERT_EQ(r.status, 0) << r.err << r.listing.substr(r.listing.size() > 3000 ? r.listing.size() - 3000 : 0);
  const double light = balance(r.listing, "electro-magnetic showers");
  const double dedx = balance(r.listing, "hadron and muon dE/dx");
  ASSERT_GT(light, 0.0);
  EXPECT_NEAR(light / (light + dedx), 0.03, 0.02 * 0.03);  // the yield follows the deposit
}

// Protons of 30 MeV and alphas of 33 MeV stop in 5 cm of scintillating
// water without optical properties (its light is absorbed where it is
// made): the light is 3 % of everything deposited, the last part of the
// range below the transport threshold included (before, the steps below
// the threshold made no light: 1.99 % and 2.12 %).
TEST(OpticalRun, StoppingParticlesScintillateOverTheirWholeRange) {
  struct Case {
    const char* beam;
  } cases[] = {{"BEAM          0.2395                                                  PROTON"},
               {"BEAM             0.5                                                  4-HELIUM"}};
  for (const Case& c : cases) {
    const DeckResult r = run(scintillating_slab(c.beam, "5.0", "START           20.0"));
    ASSERT_EQ(r.status, 0) << c.beam << r.err;
    const double light = number_after(r.listing, "Total number of optical photons generated:") * 3e-8 / 20.0;
    const double deposit = balance(r.listing, "hadron and muon dE/dx") + balance(r.listing, "electro-magnetic showers") +
                           balance(r.listing, "nuclear recoils and heavy fragments");
    ASSERT_GT(deposit, 0.02) << c.beam;  // the beam stops in the water
    EXPECT_NEAR(light / deposit, 0.03, 0.01 * 0.03) << c.beam;
  }
}

// 10 GeV/c muons with a time cut-off of 0.2 ns, from 1 cm before the water:
// each one stops 4.9955 cm into the water (v t_cut - 1 cm, v = 0.999944 c),
// within a step that would have gone on, and shines only that far. Its
// Cherenkov light is 213.5 photons per cm of that path; its scintillation
// light 3 % of what it deposits there. The photons themselves have no time
// cut-off. Before, the light of the whole step was made, as if the muon
// had gone on: 1710 Cherenkov photons per muon instead of 1066, and 4.8 %
// of the deposit as scintillation light.
TEST(OpticalRun, LightEndsWhereTheParticlesTimeRunsOut) {
  const double path = 29.9792458 * (10.0 / std::sqrt(100.0 + 0.1056583755 * 0.1056583755)) * 0.2 - 1.0;
  EXPECT_NEAR(path, 4.9955, 1e-4);
  const char* cut = "TIME-CUT         0.2                          10.0\nSTART            5.0";
  {
    SCOPED_TRACE("Cherenkov light");
    const DeckResult r = run(example_deck({{"^START .*$", cut}}));
    ASSERT_EQ(r.status, 0) << r.err;
    const double bn = 10.0 / std::sqrt(100.0 + 0.1056583755 * 0.1056583755) * 1.33;
    const double per_cm = 369810071977.6781 * (1.0 - 1.0 / (bn * bn)) *
                          (1.2398424401186473e-13 / 4e-5 - 1.2398424401186473e-13 / 7e-5);
    const double n = number_after(r.listing, "Total number of optical photons generated:") / 5.0;
    EXPECT_NEAR(n, per_cm * path, 0.02 * per_cm * path);
  }
  {
    SCOPED_TRACE("scintillation light");
    const DeckResult r = run(scintillating_slab("BEAM            10.0                                                  MUON+",
                                                "10.0", cut));
    ASSERT_EQ(r.status, 0) << r.err;
    const double light = number_after(r.listing, "Total number of optical photons generated:") * 3e-8 / 5.0;
    const double dedx = balance(r.listing, "hadron and muon dE/dx") + balance(r.listing, "electro-magnetic showers");
    ASSERT_GT(dedx, 0.0);
    EXPECT_NEAR(light / dedx, 0.03, 0.03 * 0.03);
  }
}

// Electrons and photons of a few MeV in 20 cm of scintillating water
// without optical properties: the light is 3 % of the deposit also where
// the shower leaves energy at a point (a particle below its cut-off, the
// local deposit of a photoelectric or Compton event) and where the
// shower is off and the transport leaves the electron's energy on the
// spot. Below the default photon cut-off (3.33 MeV) a 1 MeV photon leaves
// all its energy on the water's entrance face: light starts there and the
// part emitted backwards escapes, so its yield is compared with the beam
// energy. Before, the point deposits made no light: 0.0200 for 1 MeV
// photons with low cut-offs, 0 in the other cases.
TEST(OpticalRun, PointDepositsOfShowersScintillate) {
  const char* low_cuts = "EMFCUT       -0.0001   0.00001       0.0    target    target\n"
                         "EMFCUT       -0.0001   0.00001       1.0     WATER     WATER          PROD-CUT\n";
  struct Case {
    const char* name;
    const char* beam;
    const char* extra;  // cards before START
    const char* start;
    double energy;      // beam energy (GeV), 0: compare with the deposit
  } cases[] = {
      {"photons, low cut-offs", "BEAM          -0.001                                                  PHOTON", low_cuts,
       "START          500.0", 0.0},
      {"photons below the cut-off", "BEAM          -0.001                                                  PHOTON", "",
       "START          200.0", 0.001},
      {"electrons, shower off", "BEAM           -0.01                                                  ELECTRON",
       "EMF                                                                   EMF-OFF\n", "START           20.0", 0.01},
  };
  for (const Case& c : cases) {
    const std::string start = std::string(c.extra) + c.start;
    const DeckResult r = run(scintillating_slab(c.beam, "20.0", start));
    ASSERT_EQ(r.status, 0) << c.name << r.err;
    const double primaries = std::stod(std::string(c.start).substr(10));
    const double light = number_after(r.listing, "Total number of optical photons generated:") * 3e-8 / primaries;
    const double deposit = balance(r.listing, "hadron and muon dE/dx") + balance(r.listing, "electro-magnetic showers");
    const double escape = balance(r.listing, "particles escaping the system");
    if (c.energy > 0.0) {
      EXPECT_NEAR(deposit + escape, c.energy, 1e-4 * c.energy) << c.name;  // nothing lost
    }
    EXPECT_NEAR(light / (c.energy > 0.0 ? c.energy : deposit), 0.03, 0.01 * 0.03) << c.name;
  }
}

// Cherenkov light of muons crossing 1 cm of water that disperses as
// n = 1.33 - 0.05 (lambda/550 nm - 1) between 400 and 700 nm, then 300 cm
// of the same water, then aluminium (absorbing at once). The group index
// n - lambda dn/dlambda is 1.33 + 0.05 = 1.38 at every wavelength, so the
// light reaches the aluminium between 18.23 and 18.63 ns after the muon
// started (the muon's flight to the emission point, then the path
// (301 cm - depth) beta n at 1.38/c, n from 1.3232 at 700 nm to 1.3436 at
// 400 nm); a photon time cut of 18.1 ns kills all of it, one of 18.8 ns
// none. Light killed by the cut-off stops where its time runs out, at
// least 2 cm short of the aluminium (0.13 ns at the fastest, whose
// velocity along the slab is 0.75 c / 1.38): none of it travels in the
// last 2 cm of the slab.
std::string dispersive_deck(const char* cut) {
  return std::string(card("TITLE")) + "Arrival time of Cherenkov light after 300 cm of dispersive water\n" +
         card("BEAM", {"10.0", "", "", "", "", ""}, "MUON+") + card("BEAMPOS", {"0.0", "0.0", "-0.5"}) +
         card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 radiator and a long transparent slab\n"
         "SPH blkbody 0.0 0.0 0.0 100000.0\n"
         "RPP front -1000.0 1000.0 -1000.0 1000.0 -1.0 0.0\n"
         "RPP rad -1000.0 1000.0 -1000.0 1000.0 0.0 1.0\n"
         "RPP slab -1000.0 1000.0 -1000.0 1000.0 1.0 301.0\n"
         "RPP end -1000.0 1000.0 -1000.0 1000.0 301.0 302.0\n"
         "END\n"
         "blkhole 5 +blkbody -front -rad -slab -end\n"
         "vacuum 5 +front\n"
         "target 5 +rad\n"
         "guide 5 +slab\n"
         "absorber 5 +end\n"
         "END\n" +
         card("GEOEND") + card("MATERIAL", {"", "", "1.0"}, "WATER") +
         card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER") + card("MATERIAL", {"", "", "1.0"}, "WATER2") +
         card("COMPOUND", {"2.0", "HYDROGEN", "1.0", "OXYGEN"}, "WATER2") + card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) +
         card("ASSIGNMA", {"VACUUM", "vacuum"}) + card("ASSIGNMA", {"WATER", "target"}) +
         card("ASSIGNMA", {"WATER2", "guide"}) + card("ASSIGNMA", {"ALUMINUM", "absorber"}) +
         card("OPT-PROP", {"1.33", "0.0", "0.0", "WATER", "WATER2"}) +
         card("OPT-PROP", {"-0.05", "0.0", "0.0", "WATER", "WATER2"}, "&1") +
         card("OPT-PROP", {"4.0E-5", "5.5E-5", "7.0E-5", "WATER", "WATER2"}, "WV-LIMIT") +
         card("OPT-PROD", {"4.0E-5", "7.0E-5", "0.0", "WATER"}, "CEREN-WV") +
         card("DELTARAY", {"-1.0", "0.0", "0.0", "HYDROGEN", "WATER2"}) +
         card("PAIRBREM", {"-3.0", "0.0", "0.0", "HYDROGEN", "WATER2"}) + card("TIME-CUT", {cut, "", "", "7.0"}) +
         card("USRBIN", {"10.0", "OPTIPHOT", "24.0", "1000.0", "1000.0", "301.0"}, "last2cm") +
         card("USRBIN", {"-1000.0", "-1000.0", "299.0", "1.0", "1.0", "1.0"}, "&") + card("START", {"20.0"}) +
         card("STOP");
}

// The optical table's row ending in `label` (prompt column).
double optical_row(const std::string& listing, const std::string& label) {
  const std::size_t table = listing.find("Number of optical photon interactions per beam particle");
  if (table == std::string::npos) {
    ADD_FAILURE() << "no optical table";
    return -1.0;
  }
  return balance(listing.substr(table), label);
}

TEST(OpticalRun, DispersiveWaterDelaysLightByItsGroupIndex) {
  struct Case {
    const char* cut;
    bool killed;
  } cases[] = {{"18.1", true}, {"18.8", false}};
  for (const Case& c : cases) {
    const DeckResult r = run(dispersive_deck(c.cut));
    ASSERT_EQ(r.status, 0) << r.err << r.listing.substr(r.listing.size() > 3000 ? r.listing.size() - 3000 : 0);
    const double kill = optical_row(r.listing, "time-kill"), absorbed = optical_row(r.listing, "absorptions");
    EXPECT_GT(kill + absorbed, 150.0) << c.cut;  // about 214 photons per muon
    EXPECT_EQ(c.killed ? absorbed : kill, 0.0) << c.cut;
    // Light fluence in the last 2 cm of the slab.
    const std::size_t data = r.unit24.find("this is a track-length binning");
    ASSERT_NE(data, std::string::npos) << c.cut;
    std::istringstream in(r.unit24.substr(r.unit24.find('\n', data) + 1));
    double fluence = -1.0;
    in >> fluence;
    if (c.killed) {
      EXPECT_EQ(fluence, 0.0) << c.cut;
    } else {
      EXPECT_GT(fluence, 0.0) << c.cut;
    }
  }
}

// Scintillation light added to the Cherenkov deck: unpolarised photons
// reach the water's surfaces at every angle, nearly normal ones included,
// and leave them with a polarisation across their new direction (before,
// rounding in the tangent of a near-normal incidence left 753 "bad
// polarization after surface" lines in 10 muons).
TEST(OpticalRun, PolarisationStaysAcrossTheDirectionAtSurfaces) {
  const DeckResult r = run(example_deck(
      {{"^(OPT-PROD.*CEREN-WV)$", "$1\nOPT-PROD      3.0E-9      0.03       0.0     WATER                    SCINTILL"},
       {"^START .*$", "START            3.0"}}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GT(balance(r.listing, "electro-magnetic showers"), 0.0);
  EXPECT_EQ(r.err.find("bad polarization"), std::string::npos) << r.err.substr(0, 2000);
}

}  // namespace

namespace zqora {
// The deposit dump of this test program: optical absorptions by region,
// and the radius of those in the absorber.
void endraw(int icode, int mreg, double rull, double xsco, double ysco, double) {
  if (icode != 50 || mreg < 1 || mreg > 7) return;
  e_region[mreg] += rull;
  if (mreg == 4) {
    const double r = std::hypot(xsco, ysco);
    for (int i = 0; i < 3; ++i)
      if (r > r_cut[i]) e_beyond[i] += rull;
    r_sum += r * rull;
    r_weight += rull;
  }
}
}  // namespace zqora
