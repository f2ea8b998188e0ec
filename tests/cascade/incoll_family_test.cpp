// zqincoll collide for antinucleons, kaons and antikaons: conservation on a
// free proton in both channels, the outgoing pair of a charge exchange in
// carbon, and the stops of a charge exchange whose charges do not fit.
#include <gtest/gtest.h>

#include <string>

#include "cascade/nucmod_driver.h"

namespace zqtest {
namespace {

// On a lone proton at rest a collision has one partner and no nuclear medium, so energy and
// momentum must balance to rounding. An exchange row moves one unit of charge: antiproton (2) on
// proton (1) has total charge 0 and must leave antineutron (9) and neutron (8).
TEST(IncollFamilies, FreeProtonConservesAndGivesTheExchangePair) {
  TempDir dir;
  const struct {
    int proj;
    const char* channel;
    const char* pair;
  } rows[] = {{2, "el", "channel 2 1 1\n"},  {2, "cx", "channel 9 8 1\n"},   {9, "el", "channel 9 1 1\n"},
              {15, "el", "channel 15 1 1\n"}, {24, "cx", "channel 15 8 1\n"}, {16, "el", "channel 16 1 1\n"},
              {16, "cx", "channel 25 8 1\n"}, {25, "el", "channel 25 1 1\n"}};
  for (const auto& r : rows) {
    const std::string args = "--A 1 --Z 1 --seed 3 collide --proj " + std::to_string(r.proj) +
                             " --targ 1 --ekin 0.8 --channel " + r.channel + " --events 5000";
    const ChildResult c = run_tool(ZQORA_ZQINCOLL, dir, args);
    // A failed run ends the test here, since the lookups by name below would throw on figures that
    // were not printed.
    ASSERT_EQ(c.status, 0) << args << "\n" << c.err;
    EXPECT_NE(c.out.find(r.pair), std::string::npos) << args << "\n" << c.out;
    // The pair line is not a plain figure: read the figures without it.
    const std::string figures = c.out.substr(0, c.out.find("channel "));
    // Without a pair line, find gives npos and substr keeps the whole output.
    const auto v = values_of(figures);
    EXPECT_EQ(v.at("accepted_fraction"), 1) << args;
    EXPECT_LE(v.at("max_energy_error"), 1e-9) << args;
    EXPECT_LE(v.at("max_momentum_error"), 1e-9) << args;
    EXPECT_EQ(v.at("charge_violations"), 0) << args;
    EXPECT_EQ(v.at("baryon_violations"), 0) << args;
    EXPECT_EQ(v.at("strangeness_violations"), 0) << args;
    EXPECT_EQ(v.at("outcome_faults"), 0) << args;
  }
}

// K+ (15) on a neutron (8) has charge +1, which K0 (24) and a proton (1) carry away.
TEST(IncollFamilies, KaonExchangeInCarbon) {
  TempDir dir;
  const ChildResult c =
      run_tool(ZQORA_ZQINCOLL, dir, "--A 12 --Z 6 --seed 1 collide --proj 15 --targ 8 --ekin 0.5 --channel cx --events 2000");
  ASSERT_EQ(c.status, 0) << c.err;
  EXPECT_NE(c.out.find("channel 24 1 1\n"), std::string::npos) << c.out;
  const auto v = values_of(c.out.substr(0, c.out.find("channel ")));
  // A bound partner lets some collisions be refused, hence a floor here and a hole count taken per
  // accepted collision.
  EXPECT_GT(v.at("accepted_fraction"), 0.5);
  EXPECT_EQ(v.at("holes_per_accepted"), 1);
  EXPECT_EQ(v.at("outcome_faults"), 0);
}

// Each pair would need a nucleon of impossible charge: K+ p has charge +2, so a K0 would leave +2
// for the nucleon, and antiproton on neutron would leave -1.
TEST(IncollFamilies, UnfitChargeExchangeStops) {
  TempDir dir;
  const struct {
    const char* args;
    const char* text;
  } rows[] = {{"--A 12 --Z 6 collide --proj 2 --targ 8 --ekin 0.5 --channel cx --events 5", "ANCNUC-IREACT_CHX"},
              {"--A 1 --Z 1 collide --proj 15 --targ 1 --ekin 0.5 --channel cx --events 5", "KAONUC-IREACT_CHX"},
              {"--A 1 --Z 1 collide --proj 25 --targ 1 --ekin 0.5 --channel cx --events 5", "STOP:KBANUC-IREACT_CHX"}};
  for (const auto& r : rows) {
    const ChildResult c = run_tool(ZQORA_ZQINCOLL, dir, r.args);
    EXPECT_EQ(c.status, 1) << r.args;
    // Both streams are searched, so the stop text may appear in either.
    EXPECT_NE((c.out + c.err).find(r.text), std::string::npos) << r.args << "\n" << c.out << c.err;
  }
}

}  // namespace
}  // namespace zqtest
