// Photon transport through the whole program: narrow-beam transmission of
// the example decks against the tabulated mass attenuation coefficients,
// the energy balance of a photon beam on a lead block, and the deposits of
// a photon beam reaching a mesh binning.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>

#include "input/deck_helpers.h"
#include "support/balance.h"
#include "support/child.h"

namespace {

using cardtest::card;

std::string read_deck(const std::string& path) { return zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/" + path); }

// The deck with its START card replaced.
std::string with_primaries(std::string deck, const std::string& n) {
  const std::size_t a = deck.find("\nSTART");
  const std::size_t b = deck.find('\n', a + 1);
  return deck.substr(0, a + 1) + card("START", {n}) + deck.substr(b + 1);
}

// The last number of a formatted result file.
double last_value(const std::string& text) {
  std::istringstream in(text);
  std::string line, last;
  while (std::getline(in, line))
    if (line.find_first_not_of(" ") != std::string::npos) last = line;
  return std::stod(last);
}

struct Attenuation {
  const char* deck;
  double rho_x;      // areal density of the slab (g/cm2)
  double bin_width;  // width of the energy bin (GeV)
  double mu;         // mass attenuation coefficient with coherent scattering (cm2/g)
  double tolerance;  // relative
};

class NarrowBeam : public ::testing::TestWithParam<Attenuation> {};

TEST_P(NarrowBeam, AttenuationAgreesWithTheTables) {
  const Attenuation& a = GetParam();
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), with_primaries(read_deck(a.deck), "40000.0"));
  ASSERT_EQ(r.status, 0) << r.err;
  // The summed fluence: the transmitted fraction times the 1 cm of the detector.
  const double t = last_value(zqtest::slurp(dir / "fort.21")) * a.bin_width;
  ASSERT_GT(t, 0.0);
  const double mu = -std::log(t) / a.rho_x;
  EXPECT_NEAR(mu / a.mu, 1.0, a.tolerance) << a.deck << ": transmission " << t << ", mu " << mu;
}

INSTANTIATE_TEST_SUITE_P(Decks, NarrowBeam,
                         ::testing::Values(Attenuation{"examples/attenuation_water.inp", 20.0, 2e-6, 0.07072, 0.025},
                                           Attenuation{"examples/attenuation_lead.inp", 2.0 * 11.35, 2e-5, 0.04972,
                                                       0.05},
                                           Attenuation{"examples/attenuation_lead_100kev.inp", 0.02 * 11.35, 2e-7,
                                                       5.549, 0.03}));

// A lead block in vacuum, photons of the given energy (GeV) on it.
std::string lead_block(const std::string& energy, const std::string& scoring, const std::string& primaries) {
  return card("TITLE") + "Photons on a lead block\n" + card("BEAM", {"-" + energy}, "PHOTON") +
         card("BEAMPOS", {"0.0", "0.0", "-1.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 Lead block\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 100.0\n"
         "RPP block -5.0 5.0 -5.0 5.0 0.0 5.0\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -block\n"
         "block 5 +block\n"
         "END\n"
         "GEOEND\n" +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"LEAD", "block"}) + card("EMF") +
         card("EMFCUT", {"-0.0001", "0.00001", "1.0", "LEAD", "LEAD"}, "PROD-CUT") + scoring +
         card("START", {primaries}) + card("STOP");
}

TEST(PhotonRun, EnergyBalanceOfALeadBlockCloses) {
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), lead_block("0.01", "", "2000.0"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = zqtest::slurp(dir / "fort.11");
  const std::smatch m = [&] {
    std::smatch mm;
    std::regex_search(out, mm, std::regex(R"(([-0-9.E+]+) +\( *([-0-9.]+) *%\) +GeV missing)"));
    return mm;
  }();
  ASSERT_FALSE(m.empty()) << out.substr(out.size() > 4000 ? out.size() - 4000 : 0);
  EXPECT_EQ(std::stod(m[2].str()), 0.0);
  const double em = zqtest::balance_value(out, " GeV electro-magnetic showers");
  const double esc = zqtest::balance_value(out, " GeV particles escaping the system");
  EXPECT_GT(em, 0.002);
  EXPECT_GT(esc, 0.0005);
  EXPECT_NEAR(em + esc, 0.01, 1e-6);
}

TEST(PhotonRun, DepositsReachAMeshBinning) {
  // One bin over the whole block: its energy density times the volume is
  // the shower deposit of the summary.
  const std::string usrbin = card("USRBIN", {"10.0", "ENERGY", "21.0", "5.0", "5.0", "5.0"}, "block") +
                             card("USRBIN", {"-5.0", "-5.0", "0.0", "1.0", "1.0", "1.0"}, "&");
  zqtest::TempDir dir;
  const zqtest::ChildResult r = zqtest::run_zqora(dir.path(), lead_block("0.001", usrbin, "1000.0"));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = zqtest::slurp(dir / "fort.11");
  const double em = zqtest::balance_value(out, " GeV electro-magnetic showers");
  const double mesh = last_value(zqtest::slurp(dir / "fort.21")) * 500.0;
  ASSERT_GT(em, 0.0);
  EXPECT_NEAR(mesh / em, 1.0, 1e-3);
}

}  // namespace
