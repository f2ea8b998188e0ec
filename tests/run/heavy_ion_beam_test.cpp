// Heavy-ion beams from the BEAM and HI-PROPE cards through the whole
// program: the beam momentum, given per nucleon, becomes the whole ion's at
// the set-up, and the ion is transported to the summary. A beam that leaves
// no positive momentum to sample ends with a message instead of looping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "input/deck_helpers.h"
#include "support/balance.h"
#include "support/child.h"
#include "../../tools/usrdump/usrdump_core.h"

namespace {

using cardtest::card;

// The README's water cylinder with the example's BEAM card replaced.
std::string water_deck(const std::string& beam) {
  std::string deck = zqtest::slurp(std::string(ZQORA_SOURCE_DIR) + "/examples/example.inp");
  const std::size_t at = deck.find("BEAM ");
  deck.replace(at, deck.find('\n', at) + 1 - at, beam);
  return deck;
}

// 100 carbon ions of 0.1 GeV per nucleon (1.2 GeV each) stop in the water,
// along a range of about 2.6 cm (the proton range at the same energy per
// nucleon, 7.72 g/cm2, times A/Z^2 = 1/3), or interact on the way (about
// one in ten) and leave their energy at the star: the whole energy goes to
// dE/dx and the stars' local deposits.
TEST(HeavyIonBeam, CarbonIonsStopInWater) {
  const std::string depth = card("USRBIN", {"10.", "ENERGY", "-21.", "10.", "10.", "4."}, "depth") +
                            card("USRBIN", {"-10.", "-10.", "0.", "1.", "1.", "40."}, "&");
  std::string deck = water_deck(card("BEAM", {"-0.1"}, "HEAVYION") + card("HI-PROPE", {"6.0", "12.0"}));
  deck.insert(deck.find("START"), depth);
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  const std::string out = zqtest::slurp(dir / "fort.11");
  ASSERT_EQ(r.status, 0) << out;
  EXPECT_NE(out.find("\n Heavy Ion option initialized inside Evvini    601230\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Kinetic energy per nucleon:  0.1000000     (GeV/amu)"), std::string::npos) << out;
  EXPECT_NE(out.find(" Total number of primaries run:            100 for a weight of: 1.000000E+02"),
            std::string::npos);
  EXPECT_NE(out.find("\n   1.2000E+00  (100.%) GeV available per beam particle divided into\n"), std::string::npos);
  const auto line_value = [&](const std::string& label) {
    const std::size_t at = out.find(label);
    return at == std::string::npos ? -1.0 : std::stod(out.substr(out.rfind('\n', at) + 1, 13));
  };
  // What the ion-ion events emit and what their nuclei evaporate stays in
  // the water or escapes from it (neutrons and photons); their nuclear
  // reactions spend or release binding energy (the "missing" share).
  const double escaping = line_value(" GeV particles escaping the system");
  EXPECT_GT(escaping, 0.0);
  EXPECT_LT(escaping, 0.02 * 1.2);
  EXPECT_NEAR(zqtest::deposited_in_matter(out) + escaping + line_value(" GeV missing"), 1.2, 1e-4);
  EXPECT_LT(std::fabs(line_value(" GeV missing")), zqtest::kBindingShare * 1.2);
  const std::string tag = "Total number of inelastic interactions (stars):";
  ASSERT_NE(out.find(tag), std::string::npos);
  const int stars = std::stoi(out.substr(out.find(tag) + tag.size()));
  EXPECT_GT(stars, 2);
  EXPECT_LT(stars, 30);
  // Every ion that made no star stops, and so does an ion whose collision
  // with a hydrogen nucleus passed it through (the recoil protons of
  // elastic collisions on hydrogen stop too and share the total), and at
  // most two heavy fragments of each ion-ion event.
  const std::size_t table = out.find(" Number of stopping particles per beam particle:");
  ASSERT_NE(table, std::string::npos);
  const std::size_t ion = out.find(") HEAVYION", table);
  ASSERT_NE(ion, std::string::npos);
  const double stopped = 100.0 * std::stod(out.substr(out.rfind('\n', ion) + 1, 13));
  EXPECT_GE(stopped, 100 - stars - 1e-6);
  EXPECT_LE(stopped, 100 + 2 * stars + 1e-6);

  const auto recs = usrdump::read_records((dir / "fort.21").string());
  ASSERT_EQ(recs.size(), 3u);
  ASSERT_EQ(recs[2].size(), 4u * 40);
  std::vector<float> e(40);
  std::memcpy(e.data(), recs[2].data(), recs[2].size());
  double total = 0.0;
  float peak = 0.0f;
  for (int i = 0; i < 40; ++i) {
    total += e[i] * 20.0 * 20.0 * 0.1;  // GeV/cm3 times the slice volume
    peak = std::max(peak, e[i]);
  }
  // The ions' own deposit, down to a tenth of the Bragg peak (4e-3 GeV/cm3);
  // what the light particles of the ion-ion events carry further stays near
  // 1e-4 GeV/cm3, some 3 % of the peak, up and down with the histories of a
  // few fragments.
  int last = -1;
  for (int i = 0; i < 40; ++i)
    if (e[i] > 0.1f * peak) last = i;
  // The light particles of the ion-ion events and of the evaporation leave
  // some of their energy outside the binned 4 cm.
  EXPECT_LE(total, zqtest::deposited_in_matter(out) + 1e-4);
  EXPECT_GT(total, zqtest::deposited_in_matter(out) - 0.02 * 1.2);
  EXPECT_GE(last, 23) << "range below 2.4 cm";
  EXPECT_LE(last, 27) << "range beyond 2.8 cm";
  for (int i = 0; i < last; ++i) EXPECT_GT(e[i], 0.0f) << "slice " << i;
}

// Faster ions (1.2 GeV per nucleon) cross the 30 cm of water and escape.
TEST(HeavyIonBeam, FastCarbonIonsCrossTheWater) {
  const auto r = cardtest::run_deck(water_deck(card("BEAM", {"-1.2"}, "HEAVYION") + card("HI-PROPE", {"6.0", "12.0"})));
  ASSERT_EQ(r.status, 0) << r.main_out;
  EXPECT_TRUE(r.contains("\n   1.4400E+01  (100.%) GeV available per beam particle divided into\n")) << r.main_out;
  EXPECT_FALSE(r.contains("\n   0.0000E+00  ( 0.0%)   0.0000E+00 ( 0.0%) GeV particles escaping the system\n"));
}

// Carbon ions of 0.4 GeV per nucleon through 10 cm of water, where they
// slow to about 0.33 GeV per nucleon. Above the ion-ion model's range an
// ion makes nuclear events only on hydrogen (a 0.33-0.4 GeV proton on the
// carbon, whose measured reaction cross section is 222 mb); its collisions
// with oxygen, for which no model is present, leave it as it was and make
// no star. The carbon stars per ion are thus 1 - exp(-n_H sigma L) with
// n_H = 6.686e22 cm-3: 0.138 (0.40 if the oxygen collisions counted too).
TEST(HeavyIonBeam, FastCarbonIonsMakeStarsOnlyOnHydrogen) {
  std::string deck = water_deck(card("BEAM", {"-0.4"}, "HEAVYION") + card("HI-PROPE", {"6.0", "12.0"}));
  const std::string body = "RCC target 0.0 0.0 0.0 0.0 0.0 30.0 10.0";
  deck.replace(deck.find(body), body.size(), "RCC target 0.0 0.0 0.0 0.0 0.0 10.0 10.0");
  const std::size_t start = deck.find("START");
  deck.replace(start, deck.find('\n', start) + 1 - start, card("START", {"2000."}));
  const auto r = cardtest::run_deck(deck);
  ASSERT_EQ(r.status, 0) << r.main_out;
  const std::string& out = r.main_out;
  const std::size_t table = out.find(" Number of stars generated per beam particle:");
  ASSERT_NE(table, std::string::npos);
  const std::size_t ion = out.find(") generated by HEAVYION", table);
  ASSERT_NE(ion, std::string::npos);
  const double stars = std::stod(out.substr(out.rfind('\n', ion) + 1, 13));
  const double expected = 1.0 - std::exp(-6.686e22 * 222e-27 * 10.0);
  // 3.5 standard deviations of 2000 ions and 5% on the cross section.
  const double sd = std::sqrt(expected * (1.0 - expected) / 2000.0);
  EXPECT_NEAR(stars, expected, 3.5 * sd + 0.05 * expected) << out.substr(table, 600);
  RecordProperty("carbon_stars_per_ion", std::to_string(stars));
}

// Carbon ions of 0.4 GeV per nucleon stopping in the water, with their
// fragments: a NET-CHRG binning that spreads its scores along the steps
// (kind 10) holds the same charges as one that scores at points (kind 0),
// since every charge is left where its particle stops. The stopped ions'
// charges used to be shared over their last range-out step, and the
// heavy fragments' over their last step: 3.09 charges per ion lay in other
// depth bins, 0.022 of them the fragments'.
TEST(HeavyIonBeam, StoppedIonsAndFragmentsLeaveTheirChargeWhereTheyStop) {
  std::string deck = water_deck(card("BEAM", {"-0.4"}, "HEAVYION") + card("HI-PROPE", {"6.0", "12.0"}));
  for (const auto& [kind, unit] : {std::pair{"10.", "-21."}, std::pair{"0.", "-22."}})
    deck.insert(deck.find("START"), card("USRBIN", {kind, "NET-CHRG", unit, "10.", "10.", "30."}, "charge") +
                                        card("USRBIN", {"-10.", "-10.", "0.", "1.", "1.", "3000."}, "&"));
  zqtest::TempDir dir;
  const auto r = zqtest::run_zqora(dir.path(), deck);
  ASSERT_EQ(r.status, 0) << zqtest::slurp(dir / "fort.11");
  std::vector<std::vector<float>> q;
  for (const char* unit : {"fort.21", "fort.22"}) {
    const auto recs = usrdump::read_records((dir / unit).string());
    ASSERT_EQ(recs.size(), 3u) << unit;
    q.push_back(usrdump::reals(recs[2]));
    ASSERT_EQ(q.back().size(), 3000u) << unit;
  }
  const double cell = 20.0 * 20.0 * 0.01;
  double stopped = 0.0, apart = 0.0;
  for (std::size_t i = 0; i < 3000; ++i) {
    apart += std::fabs(q[0][i] - q[1][i]) * cell;
    stopped += q[1][i] * cell;
  }
  EXPECT_LT(apart, 1e-4) << "charge per ion in other depth bins with the scores spread along the steps";
  EXPECT_GT(stopped, 4.0);
}

// A beam momentum below what the source takes as positive, with no spread,
// can never be sampled: the run ends with a message, not a loop.
TEST(HeavyIonBeam, UnsampleableMomentumEndsTheRun) {
  const auto r = cardtest::run_deck(water_deck(card("BEAM", {"1E-17"}, "PROTON")));
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.contains(" *** No positive beam momentum in  1000000 samplings: check the BEAM card ***"))
      << r.main_out;
  EXPECT_TRUE(r.contains("Abort called from STBMPM reason NO POSITIVE BEAM MOMENTUM"));
}

}  // namespace
