// Negative kaons and pions stopping in a grain of liquid hydrogen through
// the whole program; the listing's table of secondaries of inelastic
// interactions counts the capture products before any decay.
//
// Every kaon that does not decay on its way to rest (a few in 10^4) is
// captured by a proton and gives one hyperon and one pion, in
// the branching that the measured ratios give (Sigma- pi+ / Sigma+ pi- =
// 2.36, charged share 0.664 of all captures, Lambda share 0.189 of the
// neutral ones): Sigma- pi+ 0.466, Sigma+ pi- 0.198, Sigma0 pi0 0.272,
// Lambda pi0 0.064.
//
// Every captured pion gives a neutron with either a neutral pion (charge exchange)
// or a 129.4 MeV photon (radiative capture), in the measured Panofsky ratio
// 1.546 : 1: 0.6072 of the captures give a neutral pion and 0.3928 a photon.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "input/deck_helpers.h"
#include "support/balance.h"

namespace {

using cardtest::card;

// A beam of `particle` at rest in the grain, `primaries` of them.
std::string deck(const std::string& particle, int primaries) {
  return card("TITLE", {}) + particle + " at rest in a grain of liquid hydrogen\n" +
         card("BEAM", {"-1.0E-09"}, particle) +
         card("BEAMPOS", {"0.0", "0.0", "0.0"}) + card("GEOBEGIN", {}, "COMBNAME") +
         "  0 0 A grain of liquid hydrogen in vacuum\n"
         "SPH blkbody 0.0 0.0 0.0 1000.0\n"
         "SPH void 0.0 0.0 0.0 100.0\n"
         "SPH grain 0.0 0.0 0.0 1.0E-04\n"
         "END\n"
         "blkhole 5 +blkbody -void\n"
         "vacuum 5 +void -grain\n"
         "grain 5 +grain\n"
         "END\n" +
         card("GEOEND", {}) + card("MATERIAL", {"1.0", "", "0.0708"}, "HYDROGEN") +
         card("ASSIGNMA", {"BLCKHOLE", "blkhole"}) + card("ASSIGNMA", {"VACUUM", "vacuum"}) +
         card("ASSIGNMA", {"HYDROGEN", "grain"}) + card("START", {std::to_string(primaries) + ".0"}) +
         card("STOP", {});
}

// The number of stars of the run.
int stars(const std::string& out) {
  const std::string tag = "Total number of inelastic interactions (stars):";
  const std::size_t at = out.find(tag);
  return at == std::string::npos ? -1 : std::stoi(out.substr(at + tag.size()));
}

// The value in the first 13 columns of the line holding `label`.
double line_value(const std::string& out, const std::string& label, std::size_t from) {
  const std::size_t at = out.find(label, from);
  return at == std::string::npos ? -1.0 : std::stod(out.substr(out.rfind('\n', at) + 1, 13));
}

// Decays of `particle` per primary in the run summary. A few in 10^4 of
// the particles decay on the way to rest (their decay clock runs over the
// range-out from 1 eV) and are not captured.
double decayed(const std::string& out, const std::string& particle) {
  const std::map<std::string, double> t =
      zqtest::summary_table(out, "Number of particles decayed per beam particle:", ")  ");
  return t.count(particle) ? t.at(particle) : 0.0;
}

TEST(KaonCaptureOnHydrogen, GivesOneHyperonAndOnePionInTheMeasuredBranching) {
  const auto r = cardtest::run_deck(deck("KAON-", 4000));
  ASSERT_EQ(r.status, 0) << r.main_out;
  const std::string& out = r.main_out;
  const int captured = stars(out);
  EXPECT_NEAR(captured + 4000 * decayed(out, "KAON-"), 4000.0, 1e-6);
  EXPECT_GE(captured, 3990);
  const std::size_t table = out.find("Number of secondaries generated in inelastic interactions per beam particle:");
  ASSERT_NE(table, std::string::npos);
  // Two secondaries per capture, and nothing but the four pairs: each
  // charged sigma has its pion.
  EXPECT_DOUBLE_EQ(line_value(out, "(100.%)", table), 2.0 * captured / 4000) << out.substr(table, 300);
  struct Share {
    const char* label;
    double value, tol;  // 4-5 standard deviations at 4000 captures
  };
  const Share shares[] = {
      {") SIGMA-  ", 0.664 * 2.36 / 3.36, 0.035},
      {") SIGMA+  ", 0.664 / 3.36, 0.028},
      {") SIGMAZER", 0.811 * 0.336, 0.03},
      {") LAMBDA  ", 0.189 * 0.336, 0.018},
  };
  for (const Share& s : shares) EXPECT_NEAR(line_value(out, s.label, table), s.value, s.tol) << s.label;
  EXPECT_EQ(line_value(out, ") PION+   ", table), line_value(out, ") SIGMA-  ", table));
  EXPECT_EQ(line_value(out, ") PION-   ", table), line_value(out, ") SIGMA+  ", table));
  EXPECT_LT(line_value(out, ") PROTON  ", table), 1e-12);
}

TEST(PionCaptureOnHydrogen, ChargeExchangeAndRadiativeCaptureInThePanofskyRatio) {
  constexpr int kPions = 20000;
  const auto r = cardtest::run_deck(deck("PION-", kPions));
  ASSERT_EQ(r.status, 0) << r.main_out;
  const std::string& out = r.main_out;
  const int captured = stars(out);
  EXPECT_NEAR(captured + kPions * decayed(out, "PION-"), kPions, 1e-6);
  EXPECT_GE(captured, kPions - 10);
  const std::map<std::string, double> made = zqtest::summary_table(
      out, "Number of secondaries generated in inelastic interactions per beam particle:", ") ");
  ASSERT_TRUE(made.count("PIZERO") && made.count("PHOTON") && made.count("NEUTRON")) << out;
  EXPECT_DOUBLE_EQ(made.at("NEUTRON"), static_cast<double>(captured) / kPions);
  // One standard deviation of either share is 0.0035 at 20000 captures.
  const double exchange = 1.546 / 2.546;
  EXPECT_NEAR(made.at("PIZERO"), exchange, 0.014);
  EXPECT_NEAR(made.at("PHOTON"), 1.0 - exchange, 0.014);
  EXPECT_NEAR(made.at("PIZERO") + made.at("PHOTON"), 1.0, 1e-4);
}

}  // namespace
