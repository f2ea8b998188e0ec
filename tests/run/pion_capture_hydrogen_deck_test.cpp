// Negative pions stopping in a grain of liquid hydrogen through the whole
// program: every pion is captured by a proton and gives a neutron with
// either a neutral pion (charge exchange) or a 129.4 MeV photon (radiative
// capture). The two go as the measured Panofsky ratio 1.546 : 1, so 0.6072
// of the captures give a neutral pion and 0.3928 a photon. The listing's
// table of secondaries of inelastic interactions counts them before the
// neutral pions decay.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "input/deck_helpers.h"
#include "support/balance.h"

namespace {

using cardtest::card;

std::string deck(int primaries) {
  return card("TITLE", {}) + "pi- at rest in a grain of liquid hydrogen\n" + card("BEAM", {"-1.0E-09"}, "PION-") +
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

TEST(PionCaptureOnHydrogen, ChargeExchangeAndRadiativeCaptureInThePanofskyRatio) {
  constexpr int kPions = 20000;
  const auto r = cardtest::run_deck(deck(kPions));
  ASSERT_EQ(r.status, 0) << r.main_out;
  const std::string& out = r.main_out;
  const std::string tag = "Total number of inelastic interactions (stars):";
  ASSERT_NE(out.find(tag), std::string::npos);
  EXPECT_EQ(std::stoi(out.substr(out.find(tag) + tag.size())), kPions);
  const std::map<std::string, double> made = zqtest::summary_table(
      out, "Number of secondaries generated in inelastic interactions per beam particle:", ") ");
  ASSERT_TRUE(made.count("PIZERO") && made.count("PHOTON") && made.count("NEUTRON")) << out;
  EXPECT_DOUBLE_EQ(made.at("NEUTRON"), 1.0);
  // One standard deviation of either share is 0.0035 at 20000 captures.
  const double exchange = 1.546 / 2.546;
  EXPECT_NEAR(made.at("PIZERO"), exchange, 0.014);
  EXPECT_NEAR(made.at("PHOTON"), 1.0 - exchange, 0.014);
  EXPECT_NEAR(made.at("PIZERO") + made.at("PHOTON"), 1.0, 1e-4);
}

}  // namespace
